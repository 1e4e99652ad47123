/*
 * Turns the host's command-line arguments into a CamHostOptions, builds the help and version
 * texts, and checks that a path can be read as a file. Parsing is one pass over the arguments
 * followed by checks on the whole, and a refusal comes back as a message for the caller to print.
 * An empty string in the options means "not given", and both the parser and ScriptForm rely on
 * that. The help takes its script section from CamHostScriptLines, so that list follows the table
 * the script runner reads its lines by. The functions keep no state between calls.
 */
#include "platform/host/app/CamHostOptions.h"

#include "platform/host/app/CamHostScript.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/win/FileSystem.h"
#include "platform/win/WideText.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// The options are reset first, so a reused struct carries nothing over. On failure they hold
// whatever was read before the bad argument.
bool ParseCamHostOptions(std::vector<std::wstring> const& args, CamHostOptions& options, std::wstring& error)
{
    options = CamHostOptions();
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        std::wstring const& arg = args[i];
        if (arg == L"-h" || arg == L"--help")
        {
            // Returns before the closing checks, so help needs no model and later arguments go
            // unread. An error earlier on the line still wins: "--bogus -h" fails.
            options.help = true;
            return true;
        }
        if (arg == L"--version")
        {
            options.version = true;
            return true;
        }
        if (arg == L"--params" || arg == L"--data-folder" || arg == L"--addin-folder" || arg == L"--script" ||
            arg == L"-c" || arg == L"--post")
        {
            // An empty value is refused because it would look like an option not given. A value
            // may begin with a dash: "--params --post" takes "--post" as the parameter file.
            if (i + 1 >= args.size() || args[i + 1].empty())
            {
                error = L"option " + arg + L" needs a value";
                return false;
            }
            // Steps past the value so that the loop does not read it again as a model or an
            // option.
            std::wstring const& value = args[++i];
            // Each of these names one file or folder: a second would drop the first without a word.
            if (arg != L"-c")
            {
                // The last branch stands for --script, as -c is excluded above. A new option with
                // one value has to be added to the outer test, here and in the storing chain
                // below; otherwise it falls through to scriptPath here or to the commands there.
                std::wstring const* const given = arg == L"--params"         ? &options.paramsPath
                                                  : arg == L"--data-folder"  ? &options.dataFolder
                                                  : arg == L"--addin-folder" ? &options.addinFolder
                                                  : arg == L"--post"         ? &options.postFile
                                                                             : &options.scriptPath;
                if (!given->empty())
                {
                    error = L"option " + arg + L" given twice (" + *given + L" and " + value +
                            L"); it takes one value";
                    return false;
                }
            }
            if (arg == L"--params")
                options.paramsPath = value;
            else if (arg == L"--data-folder")
                options.dataFolder = value;
            else if (arg == L"--addin-folder")
                options.addinFolder = value;
            else if (arg == L"--post")
                options.postFile = value;
            else if (arg == L"--script")
                options.scriptPath = value;
            else
                options.commands.push_back(value);
            continue;
        }
        // A lone "-" is not taken for an option and goes on as a model path.
        if (arg.size() > 1 && arg[0] == L'-')
        {
            error = L"unknown option " + arg;
            return false;
        }
        if (!options.modelPath.empty())
        {
            error = L"more than one model given: " + options.modelPath + L" and " + arg;
            return false;
        }
        options.modelPath = arg;
    }
    // Checked after the loop because the model and the script options may come in either order.
    if (options.ScriptForm() && !options.modelPath.empty())
    {
        error = L"a model and a script cannot be run together";
        return false;
    }
    // --addin-folder alone does not make the script form, so it still needs a model.
    if (options.modelPath.empty() && !options.ScriptForm())
    {
        error = L"no model given";
        return false;
    }
    return true;
}

namespace
{
// The script lines as the help lists them, from the parser's own table: the form in a column of 21 and its
// help beside it, or a longer form on a line of its own and its help below; continuation lines under the
// help.
std::wstring ScriptLinesHelp()
{
    // The "# TEXT" row in CamHostHelpText is spaced by hand to these same columns, 25 and then 21
    // wide, and must change with them.
    std::wstring const indent(25, L' ');
    constexpr std::size_t formWidth = 21;
    std::wstring text;
    for (CamHostScriptLine const& line : CamHostScriptLines())
    {
        std::wstring form = line.command;
        // A command without arguments, such as "show", gets no trailing blank.
        if (*line.arguments)
            form += std::wstring(L" ") + line.arguments;
        // Strictly less, so at least one blank parts form and help: "export-nci OP FILE" has 18
        // characters and is padded to 21, while "run [ADDIN:]ENTRY [OP]" has 22 and gets its own
        // line.
        bool beside = form.size() < formWidth;
        if (beside)
            form.resize(formWidth, L' ');
        else
            text += indent + form + L'\n';
        std::wstring const help = line.help;
        // Clearing beside after the first pass prints the form once. The last piece ends at
        // help.size(), so start becomes size + 1 and the loop stops; with <= an empty help still
        // prints its form.
        for (std::size_t start = 0; start <= help.size(); beside = false)
        {
            std::size_t const end = std::min(help.find(L'\n', start), help.size());
            text += indent + (beside ? form : std::wstring(formWidth, L' ')) +
                    help.substr(start, end - start) + L'\n';
            start = end + 1;
        }
    }
    return text;
}
} // namespace

// The exit statuses at the end are typed by hand and must agree with CamHostExit.
std::wstring CamHostHelpText()
{
    return L"Usage: camhost [options] MODEL.stl\n"
           L"       camhost [--data-folder DIR] [--addin-folder DIR] [--script FILE] [-c LINE]...\n"
           L"\n"
           L"Slices the part (binary or ASCII STL) at the layer height of a large-format planar-slice\n"
           L"parameter set, generates its toolpath and writes, into the family folder \"Orvex\" of the data\n"
           L"folder, the toolpath text (Toolpath.txt), the toolpath report (ToolpathReport.txt) and the\n"
           L"program header (APTNC.txt). Ctrl-C stops the generation.\n"
           L"\n"
           L"Options:\n"
           L"  --params FILE        parameter file holding a QUORPlanarSliceEngineParams element\n"
           L"                       (default: the metric defaults)\n"
           L"  --data-folder DIR    the host's data folder (default: camhost in the user's data folder,\n"
           L"                       $XDG_DATA_HOME or ~/.local/share)\n"
           L"  --post FILE          the active post processor file (default: none)\n"
           L"  --addin-folder DIR   the folder add-ins are loaded from (default: the build's lib folder)\n"
           L"  --script FILE        runs the script's lines, then those of -c, in order:\n" +
           ScriptLinesHelp() +
           L"                         # TEXT               a comment (as is an empty line)\n"
           L"                       A word in double quotes holds its blanks (a path: \"my models/a.stl\").\n"
           L"                       An answer that no dialog or question took fails the script at its end.\n"
           L"                       An entry's result is printed as its number; one with the host's unload\n"
           L"                       flag (0x80000000) set as the rest and \"unload\". A failed line, entry\n"
           L"                       or regeneration ends the script with its reason and the line's place\n"
           L"                       (FILE:LINE, or -c N).\n"
           L"  -c LINE              one script line (repeatable)\n"
           L"  -h, --help           this text\n"
           L"  --version            the program's and the host interface's versions\n"
           L"\n"
           L"Exit status: 0 done, 1 bad input or failed generation, 2 bad command line, 130 stopped by "
           L"Ctrl-C.\n";
}

std::wstring CamHostVersionText()
{
    return L"camhost 1.0 (Orvex), host interface " + std::to_wstring(hostsdk::HostInterfaceVersion) + L"\n";
}

std::wstring FileReadProblem(std::wstring const& path, std::uintmax_t maxBytes)
{
    // Opening tests the permission as well as the existence. O_NONBLOCK lets the open of a FIFO
    // without a writer return at once, and the type check below then turns it away.
    int const fd = ::open(winstub::ToPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return winstub::Utf8ToWide(std::strerror(errno));
    struct stat status = {};
    int const statted = ::fstat(fd, &status);
    // Saved before close, which may overwrite errno; it has meaning only when fstat failed.
    int const statError = errno;
    ::close(fd);
    if (statted != 0)
        return winstub::Utf8ToWide(std::strerror(statError));
    // A directory opens read-only without an error, so it has to be caught here.
    if (S_ISDIR(status.st_mode))
        return winstub::Utf8ToWide(std::strerror(EISDIR));
    if (!S_ISREG(status.st_mode))
        return L"is not a regular file";
    // A file of exactly maxBytes passes: with a limit of 16777216, one of 16777217 bytes is the
    // first refused.
    if (maxBytes != 0 && static_cast<std::uintmax_t>(status.st_size) > maxBytes)
        return L"holds " + std::to_wstring(status.st_size) + L" bytes; at most " + std::to_wstring(maxBytes) +
               L" are read";
    return {};
}
