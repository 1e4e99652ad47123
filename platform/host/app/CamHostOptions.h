#pragma once
// The command line of the host application: what to run and the host's folders.
#include <cstdint>
#include <string>
#include <vector>

struct CamHostOptions
{
    // The part to slice, binary or ASCII STL.
    std::wstring modelPath;
    // A parameter file holding a large-format planar-slice element; empty: the metric defaults.
    std::wstring paramsPath;
    // The host's data folder; empty: the default under the user's data folder. The family folder "Orvex",
    // which receives the output, lies inside it.
    std::wstring dataFolder;
    // The second form: add-ins run from script lines (--script FILE, then each -c LINE in order).
    std::wstring addinFolder;
    std::wstring scriptPath;
    std::vector<std::wstring> commands;
    // The active post processor file; empty: none.
    std::wstring postFile;
    bool help = false;
    bool version = false;

    bool ScriptForm() const { return !scriptPath.empty() || !commands.empty(); }
};

// Parses the arguments after the program name; false with a message for an unknown option, a missing value,
// an option of one value given twice (every option but -c), a missing model or more than one model.
bool ParseCamHostOptions(std::vector<std::wstring> const& args, CamHostOptions& options, std::wstring& error);

std::wstring CamHostHelpText();
// "camhost NUMBER (Orvex), host interface NUMBER".
std::wstring CamHostVersionText();

// Why the path cannot be read as a file ("No such file or directory", "Is a directory", "is not a regular
// file", or "holds N bytes; at most M are read" beyond a maxBytes other than 0); empty when it can. A FIFO is
// not opened, so never waited on.
std::wstring FileReadProblem(std::wstring const& path, std::uintmax_t maxBytes = 0);

// The largest post processor file the host takes (--post): its readers take it a line at a time, and a post
// processor file is some hundreds of kilobytes.
inline constexpr std::uintmax_t CamHostMaxPostFileBytes = 16 * 1024 * 1024;
