// camhost: the host application's command line.
#include "platform/host/app/CamHost.h"
#include "platform/host/app/CancelSignal.h"
#include "platform/win/WideText.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::wstring> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(winstub::Utf8ToWide(argv[i]));
    InstallCancelOnInterrupt();
    int const status = RunCamHost(args, std::cout, std::cerr);
    RemoveCancelOnInterrupt();
    return status;
}
