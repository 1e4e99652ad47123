#pragma once
// The host application run from a command line: import the part, slice it, generate the large-format
// planar-slice toolpath and write its text and report into the family folder of the data folder.
#include <iosfwd>
#include <string>
#include <vector>

namespace CamHostExit
{
constexpr int done = 0;
constexpr int failed = 1;
constexpr int usage = 2;
constexpr int cancelled = 130;
} // namespace CamHostExit

// The host's operation id of the one planar-slice operation a command-line run makes.
constexpr int CamHostOperationId = 1;

// Runs the command (the arguments after the program name); progress and the summary go to out, errors to
// err, each line as UTF-8. Answers the exit status.
int RunCamHost(std::vector<std::wstring> const& args, std::ostream& out, std::ostream& err);
