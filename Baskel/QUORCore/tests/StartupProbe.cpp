// A program linked with the large-format library that reports how the library's start-up went, so that tests
// can start the library in a process of its own under the conditions they prepare.
#include "Baskel/QUORCore/QUORCoreGlobals.h"
#include "platform/win/LibraryStartup.h"

#include <cstdio>

int main()
{
    std::printf("mutex=%d existed=%d logIt=%d failures=%zu\n", QUORCoreHoldsNamedMutex() ? 1 : 0,
                QUORCoreNamedMutexExisted() ? 1 : 0, QUORCoreLogIt() ? 1 : 0,
                winstub::StartupFailures().size());
    return 0;
}
