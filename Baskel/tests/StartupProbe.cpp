// A program linked with the toolpath library that reports how the library's start-up went, so that tests can
// start the library in a process of its own under the conditions they prepare.
#include "Baskel/BaskelGlobals.h"
#include "platform/win/LibraryStartup.h"

#include <cstdio>

int main()
{
    std::printf("mutex=%d existed=%d logIt=%d failures=%zu cancelled=%d\n", BaskelHoldsNamedMutex() ? 1 : 0,
                BaskelNamedMutexExisted() ? 1 : 0, BaskelLogIt() ? 1 : 0, winstub::StartupFailures().size(),
                g_endTivuToolpathProcessing.load() ? 1 : 0);
    return 0;
}
