// The simulator program's start: the one application object, and the view windows made drawable.
#include "Pyravue/GlContext.h"
#include "Pyravue/PyravueApp.h"
#include "Pyravue/ViewThreads.h"
#include "platform/ui/WinApp.h"

namespace
{
PyravueApp theApp;
}

int main(int argc, char** argv)
{
    FollowWindowsForGl();
    int const code = uistub::RunApplication(argc, argv);
    // Reached only when the dialog could not run or ended without its close: the threads must not outlive
    // the objects they use.
    StopViewThreads();
    return code;
}
