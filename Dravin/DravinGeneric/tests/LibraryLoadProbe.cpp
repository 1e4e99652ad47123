// Loads the library named on the command line as the host loads its add-ins, in a process of its own, so
// that a second copy of a library the tests link is never started in their process; reports the outcome.
#include "platform/win/DynamicLibrary.h"
#include "platform/win/WideText.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    HMODULE const module = LoadLibraryW(winstub::Utf8ToWide(argv[1]).c_str());
    if (!module)
    {
        std::printf("refused: %s\n", winstub::WideToUtf8(winstub::LastLibraryError()).c_str());
        return 0;
    }
    std::printf("loaded\n");
    FreeLibrary(module);
    return 0;
}
