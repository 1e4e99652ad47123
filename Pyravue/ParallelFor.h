#pragma once
// A parallel for over an index range on a small pool of one thread per processor (the caller takes part).
// The body gets sub-ranges [begin, end) of about grain indices; the call returns when all are done.
#include <cstddef>
#include <functional>

void ParallelForRanges(std::size_t count, std::size_t grain,
                       std::function<void(std::size_t begin, std::size_t end)> const& body);

template <class Body> void ParallelFor(std::size_t count, std::size_t grain, Body&& body)
{
    if (count <= grain)
    {
        if (count > 0)
            body(std::size_t(0), count);
        return;
    }
    ParallelForRanges(count, grain, std::function<void(std::size_t, std::size_t)>(std::forward<Body>(body)));
}
