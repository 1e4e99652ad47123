// camhost: the host application's command line.
#include "Tivu/Parallel.h"
#include "platform/host/app/CamHost.h"
#include "platform/host/app/CancelSignal.h"
#include "platform/win/WideText.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    tivu::RestartWithAllocatorCache(argv);
    tivu::PrepareAllocatorForThreads();
    std::vector<std::wstring> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(winstub::Utf8ToWide(argv[i]));
    InstallCancelOnInterrupt();
    int status = 1;
    // The entry guard: an exception ends the run with a message, never with a crash.
    try
    {
        status = RunCamHost(args, std::cout, std::cerr);
    }
    catch (std::exception const& e)
    {
        std::cerr << "camhost: " << e.what() << std::endl;
    }
    RemoveCancelOnInterrupt();
    return status;
}
