// camhost: the host application's command line.
#include "Tivu/Parallel.h"
#include "platform/host/app/CamHost.h"
#include "platform/host/app/CancelSignal.h"
#include "platform/win/ResourceFailure.h"
#include "platform/win/WholeFile.h"
#include "platform/win/WideText.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    tivu::RestartWithAllocatorCache(argv);
    winstub::PrepareForSystemLimits("camhost");
    tivu::PrepareAllocatorForThreads();
    std::vector<std::wstring> args;
    for (int i = 1; i < argc; ++i)
    {
        // Names are UTF-8 bytes here: an argument that is not would be read as another name (its odd bytes
        // replaced) and a run would write into a folder the user never named.
        std::string const given = argv[i];
        args.push_back(winstub::Utf8ToWide(given));
        if (winstub::WideToUtf8(args.back()) != given)
        {
            std::cerr << "camhost: argument " << i << " is not UTF-8 text (the bytes of a name in another "
                      << "encoding?); names are taken as UTF-8, as the file system here holds them" << std::endl;
            return CamHostExit::usage;
        }
    }
    // A test's stand-in for a full disk: every whole-file writer fails once it would hold more bytes.
    if (char const* space = std::getenv("ORVEX_TEST_WHOLE_FILE_SPACE"))
        winstub::SetWholeFileSpaceForTest(std::strtoll(space, nullptr, 10));
    InstallCancelOnInterrupt();
    int status = 1;
    // The entry guard: an exception ends the run with a message, never with a crash.
    try
    {
        status = RunCamHost(args, std::cout, std::cerr);
    }
    catch (std::exception const& e)
    {
        std::cerr << "camhost: " << winstub::FailureText(e) << std::endl;
    }
    RemoveCancelOnInterrupt();
    return status;
}
