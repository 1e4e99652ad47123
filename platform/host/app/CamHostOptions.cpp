#include "platform/host/app/CamHostOptions.h"

#include "platform/host/sdk/AddIns.h"
#include "platform/win/FileSystem.h"
#include "platform/win/WideText.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

bool ParseCamHostOptions(std::vector<std::wstring> const& args, CamHostOptions& options, std::wstring& error)
{
    options = CamHostOptions();
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        std::wstring const& arg = args[i];
        if (arg == L"-h" || arg == L"--help")
        {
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
            if (i + 1 >= args.size() || args[i + 1].empty())
            {
                error = L"option " + arg + L" needs a value";
                return false;
            }
            std::wstring const& value = args[++i];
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
    if (options.ScriptForm() && !options.modelPath.empty())
    {
        error = L"a model and a script cannot be run together";
        return false;
    }
    if (options.modelPath.empty() && !options.ScriptForm())
    {
        error = L"no model given";
        return false;
    }
    return true;
}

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
           L"  --script FILE        runs the script's lines, then those of -c, in order:\n"
           L"                         load NAME            load an add-in (NAME.so), check m_version, m_open\n"
           L"                         answer yes|no        the answer to the host's next yes/no question\n"
           L"                         press ID             the user presses the button ID of the next dialog\n"
           L"                         run [ADDIN:]ENTRY [OP]  run the add-in's entry (OP: the current operation)\n"
           L"                         export-nci OP FILE   write the operation's NCI run as text, a record a line\n"
           L"                         import-stl FILE [level N]  import the file's facets as a mesh entity\n"
           L"                         line X1 Y1 Z1 X2 Y2 Z2 [level N]  add a line entity, print its id\n"
           L"                         arc CX CY CZ R START END [level N]  add an arc in the top view (angles in\n"
           L"                           degrees, counter-clockwise when END > START), print its id\n"
           L"                         show                 print the next dialog's controls, one a line\n"
           L"                         regen OP|dirty       regenerate the operation (or every dirty one)\n"
           L"                         select all|none|ID...  the entities the user selects at the next prompt\n"
           L"                         chain none|ID,ID... ...  the chains the user makes at the next prompt\n"
           L"                         point X Y Z          the point the user gives at the next point prompt\n"
           L"                         end-point            the next point prompt ends without a point\n"
           L"                         pick ID...           the entities the user picks, in order, at the next\n"
           L"                                              ordered pick (made by then, not when read)\n"
           L"                         page N               choose page N of the open property sheet\n"
           L"                         rows LIST ROW...     the user selects these rows of the list control\n"
           L"                                              LIST of the next dialog (the first clicked, the\n"
           L"                                              rest Ctrl-clicked)\n"
           L"                         params OP FILE       store the parameter file (as --params reads it)\n"
           L"                                              over the planar-slice operation's parameters\n"
           L"                         file PATH            the file the user chooses at the next file dialog\n"
           L"                         # TEXT               a comment (as is an empty line)\n"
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

std::wstring FileReadProblem(std::wstring const& path)
{
    int const fd = ::open(winstub::ToPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return winstub::Utf8ToWide(std::strerror(errno));
    struct stat status = {};
    int const statted = ::fstat(fd, &status);
    int const statError = errno;
    ::close(fd);
    if (statted != 0)
        return winstub::Utf8ToWide(std::strerror(statError));
    if (S_ISDIR(status.st_mode))
        return winstub::Utf8ToWide(std::strerror(EISDIR));
    if (!S_ISREG(status.st_mode))
        return L"is not a regular file";
    return {};
}
