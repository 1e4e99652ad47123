#pragma once
// The nearest-start ordering as a plain pass over the remaining paths per step: the reference the grid's
// order is held to by the tests and compared with in the benchmark.
#include "Baskel/Strategies/ThinWall/ThinWallGraph.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace pathorderscan
{
inline ThinWallGraph::Profiles OrderPathsByScan(ThinWallGraph::Profiles const& paths)
{
    if (paths.size() < 2)
        return paths;
    ThinWallGraph::Profiles remaining(paths.begin() + 1, paths.end());
    ThinWallGraph::Profiles result{paths.front()};
    while (!remaining.empty())
    {
        VectorEnt const end = result.back()->EndPt();
        std::size_t best = 0;
        double bestDistance = (remaining[0]->StartPt() - end).Length();
        for (std::size_t i = 1; i < remaining.size(); ++i)
        {
            double const d = (remaining[i]->StartPt() - end).Length();
            if (d < bestDistance)
            {
                best = i;
                bestDistance = d;
            }
        }
        result.push_back(remaining[best]);
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(best));
    }
    return result;
}
} // namespace pathorderscan
