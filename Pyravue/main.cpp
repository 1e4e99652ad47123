// The simulator program's start: the one application object, the dialog on the desktop, and the view windows
// made drawable.
#include "Pyravue/GlContext.h"
#include "Pyravue/PyravueApp.h"
#include "Pyravue/SimulatorState.h"
#include "Pyravue/ViewThreads.h"
#include "platform/gl/GlStub.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/WinApp.h"
#include "platform/win/ResourceFailure.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

namespace
{
PyravueApp theApp;

// Why no display could be opened. The toolkit says nothing of it; a connection that cannot even have a socket
// is the limit of open files (ulimit -n), which is then named.
std::string DisplayProblem()
{
    char const* const display = std::getenv("DISPLAY");
    if (!display || !*display)
        return "DISPLAY is not set";
    std::string why = std::string("the display ") + display + " cannot be opened";
    int const probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        why += std::string(": ") + std::strerror(errno);
    else
        ::close(probe);
    return why;
}
} // namespace

int main(int argc, char** argv)
{
    winstub::PrepareForSystemLimits("Pyravue");
    // The heat replay, its colours and the temperature legend are the user's choice: the launcher's command
    // line carries the file alone, so the switch is PYRAVUE_THERMAL=1 in the environment.
    if (char const* thermal = std::getenv("PYRAVUE_THERMAL"); thermal && std::string_view(thermal) == "1")
        g_thermalMode = true;
    FollowWindowsForGl();
    int code = 1;
    try
    {
        // A person watches the simulation: on a desktop the dialog is shown and the view drawn inside it.
        // Without one there is nothing to show, and a program drawing for no one would run on unseen until
        // killed.
        if (!uistub::ShowDialogsOnDesktop())
            winstub::EndProgramFor("no display to show the simulation on (" + DisplayProblem() + ")");
        glstub::SetNativeParents(uistub::NativeWindowOf);
        code = uistub::RunApplication(argc, argv);
    }
    catch (std::exception const& failure)
    {
        // The view threads may still run: the program ends at once, with what it was doing.
        winstub::EndProgramFor(winstub::FailureTextWhile(failure, SimulatorActivity()));
    }
    // Reached only when the dialog could not run or ended without its close: the threads must not outlive
    // the objects they use.
    StopViewThreads();
    return code;
}
