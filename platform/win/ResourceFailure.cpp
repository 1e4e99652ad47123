#include "platform/win/ResourceFailure.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <system_error>

namespace winstub
{
namespace
{
std::atomic<char const*> g_programName{nullptr};
std::terminate_handler g_previousTerminate = nullptr;

bool SystemErrorOf(std::exception const& failure, int& code)
{
    auto const* error = dynamic_cast<std::system_error const*>(&failure);
    if (!error || (error->code().category() != std::generic_category() &&
                   error->code().category() != std::system_category()))
        return false;
    code = error->code().value();
    return true;
}

// Straight to the descriptor: the streams may be what ran out, and another thread may be using them.
void WriteLine(std::string const& text)
{
    std::string const line = std::string(ProgramName()) + ": " + text + "\n";
    std::fflush(stdout);
    for (std::size_t done = 0; done < line.size();)
    {
        ssize_t const n = ::write(2, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
}

[[noreturn]] void TerminateOnResourceFailure()
{
    if (std::exception_ptr const current = std::current_exception())
    {
        try
        {
            std::rethrow_exception(current);
        }
        catch (std::exception const& failure)
        {
            if (IsResourceFailure(failure))
                EndProgramFor(FailureText(failure));
        }
        catch (...)
        {
        }
    }
    if (g_previousTerminate)
        g_previousTerminate();
    std::abort();
}
} // namespace

std::string FailureText(std::exception const& failure)
{
    if (dynamic_cast<ResourceFailure const*>(&failure))
        return failure.what();
    if (dynamic_cast<std::bad_alloc const*>(&failure))
        return "not enough memory";
    int code = 0;
    if (SystemErrorOf(failure, code))
    {
        if (code == ENOMEM)
            return "not enough memory";
        // What std::thread throws when the system will not start one (its stack could not be mapped).
        if (code == EAGAIN)
            return "not enough memory to start a thread";
    }
    return failure.what();
}

std::string FailureTextWhile(std::exception const& failure, std::string const& doing)
{
    if (dynamic_cast<ResourceFailure const*>(&failure) || !IsResourceFailure(failure))
        return FailureText(failure);
    return FailureText(failure) + " while " + doing;
}

bool AddressSpaceFor(std::size_t bytes)
{
    rlimit space{};
    if (getrlimit(RLIMIT_AS, &space) != 0 || space.rlim_cur == RLIM_INFINITY)
        return true;
    // Mapped and let go at once, never touched: it costs no memory, only the address space it asks for.
    void* const probe = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    munmap(probe, bytes);
    return true;
}

std::size_t ThreadStackBytes()
{
    rlimit stack{};
    // Without a stack limit the C library gives a thread 8 MB on this machine's kind.
    if (getrlimit(RLIMIT_STACK, &stack) != 0 || stack.rlim_cur == RLIM_INFINITY)
        return std::size_t{8} << 20;
    return static_cast<std::size_t>(stack.rlim_cur);
}

std::string CurrentFailureText()
{
    try
    {
        throw;
    }
    catch (std::exception const& failure)
    {
        return FailureText(failure);
    }
    catch (...)
    {
        return "an exception of unknown type";
    }
}

bool IsResourceFailure(std::exception const& failure)
{
    if (dynamic_cast<ResourceFailure const*>(&failure) || dynamic_cast<std::bad_alloc const*>(&failure))
        return true;
    int code = 0;
    return SystemErrorOf(failure, code) &&
           (code == ENOMEM || code == EAGAIN || code == EMFILE || code == ENFILE || code == EFBIG);
}

void PrepareForSystemLimits(char const* program)
{
    g_programName = program;
    std::signal(SIGXFSZ, SIG_IGN);
    // Each thread's heap of the C allocator takes 64 MB of address space, however little it holds: under an
    // address-space limit the heaps of a dozen threads took it all, and the next thread's stack or block
    // could not be had though the program used a fraction. There the heaps take at most a quarter of it
    // (threads beyond share them); without a limit the allocator keeps its own count.
    rlimit space{};
    if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY)
        mallopt(M_ARENA_MAX,
                static_cast<int>(std::clamp<rlim_t>(space.rlim_cur / (rlim_t{256} << 20), 1, 1024)));
    std::terminate_handler const previous = std::set_terminate(&TerminateOnResourceFailure);
    if (previous != &TerminateOnResourceFailure)
        g_previousTerminate = previous;
}

char const* ProgramName()
{
    char const* const name = g_programName.load();
    return name ? name : program_invocation_short_name;
}

void EndProgramFor(std::string const& text)
{
    WriteLine(text);
    std::_Exit(1);
}
} // namespace winstub
