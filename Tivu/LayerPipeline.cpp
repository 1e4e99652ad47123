#include "Tivu/LayerPipeline.h"

#include "Tivu/Parallel.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace tivu
{
std::size_t RunLayerPipeline(std::size_t n, LayerPipeline const& pipeline)
{
    std::size_t const stepCount = pipeline.steps.size();
    if (n == 0 || stepCount == 0)
        return stepCount == 0 ? n : 0;
    std::size_t const threads = ThreadCount();
    std::size_t const window = pipeline.window > 0 ? pipeline.window : 4 * threads;
    // passed[k]: the steps layer k has passed; busy[k]: a thread runs one of them now.
    std::vector<std::size_t> passed(n, 0);
    std::vector<char> busy(n, 0);
    // owner[k]: the thread that began layer k.
    std::size_t const nobody = static_cast<std::size_t>(-1);
    std::vector<std::size_t> owner(n, nobody);
    std::size_t workers = 0;
    // The first layer not through every step.
    std::size_t lowest = 0;
    bool ended = false;
    std::exception_ptr failure;
    std::mutex mutex;
    std::condition_variable changed;

    // Under the lock: the oldest layer within the window whose next step may run now, or n. A step in order
    // goes first, as the others wait for it; then the oldest of the layers this thread began, then of the
    // layers none began, then of any. The oldest, so that layers leave the run in about the order they came
    // in; one's own, so that a layer is mostly made, read and freed by one thread: its memory stays in that
    // thread's cache and heap, where a free from another thread waits on the heap's lock.
    auto nextLayer = [&](std::size_t self) -> std::size_t
    {
        std::size_t const end = std::min(n, lowest + window);
        std::size_t fresh = n;
        std::size_t other = n;
        for (std::size_t k = lowest; k < end; ++k)
        {
            if (busy[k] || passed[k] == stepCount)
                continue;
            std::size_t const s = passed[k];
            if (pipeline.steps[s].inOrder)
            {
                if (k == 0 || passed[k - 1] > s)
                    return k;
                continue;
            }
            if (owner[k] == self)
                return k;
            if (owner[k] == nobody ? fresh == n : other == n)
                (owner[k] == nobody ? fresh : other) = k;
        }
        return fresh < n ? fresh : other;
    };
    // Under the lock: the layers whose next step may run now, up to `most`.
    auto runnable = [&](std::size_t most) -> std::size_t
    {
        std::size_t found = 0;
        std::size_t const end = std::min(n, lowest + window);
        for (std::size_t k = lowest; k < end && found < most; ++k)
        {
            if (busy[k] || passed[k] == stepCount)
                continue;
            std::size_t const s = passed[k];
            if (!pipeline.steps[s].inOrder || k == 0 || passed[k - 1] > s)
                ++found;
        }
        return found;
    };
    std::size_t sleeping = 0;
    auto worker = [&]
    {
        std::unique_lock<std::mutex> lock(mutex);
        std::size_t const self = workers++;
        for (;;)
        {
            if (!ended && pipeline.stop && pipeline.stop())
                ended = true;
            if (ended || lowest == n)
            {
                changed.notify_all();
                return;
            }
            std::size_t const k = nextLayer(self);
            if (k == n)
            {
                ++sleeping;
                changed.wait(lock);
                --sleeping;
                continue;
            }
            std::size_t const s = passed[k];
            busy[k] = 1;
            if (owner[k] == nobody)
                owner[k] = self;
            lock.unlock();
            try
            {
                pipeline.steps[s].run(k);
                lock.lock();
                passed[k] = s + 1;
            }
            catch (...)
            {
                lock.lock();
                if (!failure)
                    failure = std::current_exception();
                ended = true;
            }
            busy[k] = 0;
            while (lowest < n && passed[lowest] == stepCount)
                ++lowest;
            // This thread takes one of the steps that may run now; as many waiting threads as there are
            // others wake, not all of them for each step.
            if (ended || lowest == n)
                changed.notify_all();
            else
                for (std::size_t more = runnable(sleeping + 1); more > 1; --more)
                    changed.notify_one();
        }
    };
    std::size_t const count = std::max<std::size_t>(1, std::min({threads, window, n}));
    OnThreads(count, worker);
    if (failure)
        std::rethrow_exception(failure);
    return static_cast<std::size_t>(std::count(passed.begin(), passed.end(), stepCount));
}
} // namespace tivu
