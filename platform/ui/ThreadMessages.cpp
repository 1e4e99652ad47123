/*
 * Gives threads small numbers on demand and maps such a number back to the thread id that the
 * window system posts by. A thread has to ask for its own number before another thread can post to
 * it.
 */
#include "platform/ui/ThreadMessages.h"

#include "platform/ui/WindowSystem.h"
#include "platform/win/Clock.h"

#include <map>
#include <mutex>
#include <thread>

namespace
{
struct ThreadNumbers
{
    std::mutex mutex;
    std::map<DWORD, std::thread::id> threads;
    DWORD next = 1;
};

ThreadNumbers& Numbers()
{
    static ThreadNumbers numbers;
    return numbers;
}
} // namespace

DWORD GetCurrentThreadId()
{
    thread_local DWORD number = 0;
    // 0 means this thread has no number yet, which is why counting starts at 1. Later calls read
    // the thread's own copy and take no lock.
    if (number == 0)
    {
        ThreadNumbers& numbers = Numbers();
        std::lock_guard lock(numbers.mutex);
        number = numbers.next++;
        numbers.threads[number] = std::this_thread::get_id();
    }
    return number;
}

BOOL PostThreadMessageW(DWORD thread, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The id is copied out so that the lock is released before the message is posted.
    std::thread::id id;
    {
        ThreadNumbers& numbers = Numbers();
        std::lock_guard lock(numbers.mutex);
        auto const found = numbers.threads.find(thread);
        if (found == numbers.threads.end())
            return FALSE;
        id = found->second;
    }
    uistub::detail::PostToThread(
        id, MSG{nullptr, message, wParam, lParam, static_cast<DWORD>(winstub::ClockNow()), POINT{0, 0}});
    return TRUE;
}
