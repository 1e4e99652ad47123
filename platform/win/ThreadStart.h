#pragma once
// Threads started the one way: a thread the system will not start (its stack cannot be mapped under an
// address-space limit, or the limit of processes is reached) is a failure that names what the thread was for,
// or, for a helper of a team that can do the work without it, no thread at all. std::thread itself throws a
// std::system_error "Resource temporarily unavailable" that, uncaught, aborts the program.
// Header only: the engine builds, which link nothing of the platform, start their helpers through it too.
#include "platform/win/ResourceFailure.h"

#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace winstub
{
// A thread running `work`; the system's refusal throws a ResourceFailure "not enough memory to start a thread
// PURPOSE" ("to listen for the Escape key").
template <class Work> std::thread StartThread(char const* purpose, Work&& work)
{
    try
    {
        return std::thread(std::forward<Work>(work));
    }
    catch (std::system_error const&)
    {
        throw ResourceFailure(std::string("not enough memory to start a thread ") + purpose);
    }
}

// A helper thread running `work`, or, when the system will not start one, a thread that is not joinable: the
// team goes on with the helpers it has (the caller's own thread doing the work when it has none).
template <class Work> std::thread TryStartThread(Work&& work) noexcept
{
    try
    {
        return std::thread(std::forward<Work>(work));
    }
    catch (...)
    {
        return std::thread();
    }
}
} // namespace winstub
