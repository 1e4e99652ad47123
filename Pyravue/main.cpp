// The simulator program's start: the one application object, the dialog on the desktop when there is one,
// and the view windows made drawable.
#include "Pyravue/GlContext.h"
#include "Pyravue/PyravueApp.h"
#include "Pyravue/SimulatorState.h"
#include "Pyravue/ViewThreads.h"
#include "platform/gl/GlStub.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/WinApp.h"

#include <cstdlib>
#include <string_view>

namespace
{
PyravueApp theApp;
}

int main(int argc, char** argv)
{
    // The heat replay, its colours and the temperature legend are the user's choice: the launcher's command
    // line carries the file alone, so the switch is PYRAVUE_THERMAL=1 in the environment.
    if (char const* thermal = std::getenv("PYRAVUE_THERMAL"); thermal && std::string_view(thermal) == "1")
        g_thermalMode = true;
    FollowWindowsForGl();
    // A person watches the simulation: on a desktop the dialog is shown and the view drawn inside it.
    if (uistub::ShowDialogsOnDesktop())
        glstub::SetNativeParents(uistub::NativeWindowOf);
    int const code = uistub::RunApplication(argc, argv);
    // Reached only when the dialog could not run or ended without its close: the threads must not outlive
    // the objects they use.
    StopViewThreads();
    return code;
}
