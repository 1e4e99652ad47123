#pragma once
// The crossing splits by trying every pair of the list in turn, pass after pass: the reference the candidate
// grid's splits are held to by the tests and compared with in the benchmark.
#include "Baskel/Strategies/ThinWall/ThinWallGraph.h"

#include <cstddef>
#include <memory>
#include <unordered_set>

namespace crossingsplitscan
{
inline ThinWallGraph::Edges SplitAllCrossingEdgesByPairs(ThinWallGraph::Edges const& edges)
{
    ThinWallGraph::Edges result;
    ThinWallGraph::Edges work = edges;
    bool changed = true;
    while (changed)
    {
        changed = false;
        std::unordered_set<ThinWallGraphEdge const*> used;
        ThinWallGraph::Edges next;
        for (std::size_t i = 0; i < work.size(); ++i)
        {
            std::shared_ptr<ThinWallGraphEdge> const& a = work[i];
            if (used.count(a.get()))
                continue;
            if (changed)
            {
                next.push_back(a);
                continue;
            }
            bool split = false;
            for (std::size_t j = i + 1; j < work.size() && !split; ++j)
            {
                std::shared_ptr<ThinWallGraphEdge> const& b = work[j];
                if (used.count(b.get()))
                    continue;
                auto const pieces = ThinWallGraph::SplitCrossingEdges(a, b);
                if (pieces && !pieces->empty())
                {
                    changed = true;
                    split = true;
                    next.insert(next.end(), pieces->begin(), pieces->end());
                    used.insert(a.get());
                    used.insert(b.get());
                }
            }
            if (!split)
                result.push_back(a);
        }
        work = next;
    }
    return result;
}
} // namespace crossingsplitscan
