// camhost: starts the host program, camhost-main beside it, as the same process with the C allocator's larger
// per-thread cache in its environment. glibc reads the cache's size only as a process starts; the program
// would otherwise start itself a second time to set it, loading and relocating its libraries twice (tens of
// milliseconds a run), where this loads none of them.
#include "Tivu/AllocatorCache.h"

#include <sys/auxv.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// The address space the program takes to start, its libraries mapped and their start-up run (about 15 MB in
// a build without the sanitizers). Below it the system's loader could not map a library, or a library's
// start-up could not allocate and aborted the program.
constexpr rlim_t kStartRoom = rlim_t{16} << 20;
} // namespace

int main(int, char** argv)
{
    rlimit space{};
    if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur < kStartRoom)
    {
        std::fprintf(
            stderr,
            "camhost: not enough memory to start: the address-space limit (ulimit -v) is %llu kB, and "
            "the program and its libraries take %llu kB\n",
            static_cast<unsigned long long>(space.rlim_cur >> 10),
            static_cast<unsigned long long>(kStartRoom >> 10));
        return 1;
    }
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
    // A write beyond the file-size limit (ulimit -f) is a failed write the program reports, not a signal that
    // ends it without a word: ignored here, before the program's libraries start (its log is copied then),
    // and so for the program too, which the setting passes to.
    signal(SIGXFSZ, SIG_IGN);
    execv(program.c_str(), argv);
    std::fprintf(stderr, "camhost: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return 127;
}
