// camhost: starts the host program, camhost-main beside it, as the same process with the C allocator's larger
// per-thread cache in its environment. glibc reads the cache's size only as a process starts; the program
// would otherwise start itself a second time to set it, loading and relocating its libraries twice (tens of
// milliseconds a run), where this loads none of them.
#include "Tivu/AllocatorCache.h"

#include <sys/auxv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int, char** argv)
{
    std::string self(4096, '\0');
    ssize_t const length = readlink("/proc/self/exe", self.data(), self.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= self.size())
    {
        std::fprintf(stderr, "camhost: cannot find its own folder: %s\n", std::strerror(errno));
        return 127;
    }
    self.resize(static_cast<std::size_t>(length));
    std::string const program = self.substr(0, self.rfind('/') + 1) + "camhost-main";
    // A program run with raised privileges reads no tunables; camhost-main starts with what it is given.
    std::string const tunables =
        tivu::TunablesWithAllocatorCache(std::getenv("GLIBC_TUNABLES"), tivu::AffinityProcessors());
    if (!tunables.empty() && getauxval(AT_SECURE) == 0)
        setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
    execv(program.c_str(), argv);
    std::fprintf(stderr, "camhost: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return 127;
}
