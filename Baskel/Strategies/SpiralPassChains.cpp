// The nesting tree of the boundary passes cut into chains a spiral can run through: one pass per nesting
// level, from an innermost pass outwards, each within 1.25 bead steps of the next.
#include "Baskel/Strategies/SpiralToolpath.h"

#include <limits>

namespace
{
Profile ClosedProfile(ClipperLib::Path const& path)
{
    Profile profile;
    profile.FromClipperPath(path, 0.0, true);
    return profile;
}

// The longer chain wins; of two equally long ones the one with the strictly greater score.
bool Beats(SpiralToolpath::Chain const& chain, double score, SpiralToolpath::Chain const& best,
           double bestScore)
{
    // A first chain beats the empty starting one by length alone, so its score does not matter
    // then.
    return chain.size() > best.size() || (chain.size() == best.size() && score > bestScore);
}
} // namespace

SpiralToolpath::ChainResult SpiralToolpath::GetSpiralPaths(std::shared_ptr<PathNode> node) const
{
    // A leaf starts a chain, and its area is the score that travels up unchanged. Ties between
    // equally long chains are thus decided by the area of their innermost passes, the larger one
    // winning.
    if (node->m_children.empty())
        return {node->XYArea(), Chain{node}, Chains{}};
    double const limit = LinkLimitSquared();
    Profile const own = ClosedProfile(node->m_path);
    double bestScore = 0.0;
    Chain best;
    Chains others;
    for (auto const& child : node->m_children)
    {
        auto [score, chain, more] = GetSpiralPaths(child);
        // Chains already cut off deeper in the tree are handed up as they are; only the child's
        // main chain can still be extended by this node.
        others.insert(others.end(), more.begin(), more.end());
        int64_t ia = -1, ib = -1;
        VectorEnt pa, pb;
        double d = 0.0;
        FindNearestPointsBetween(own, ClosedProfile(child->m_path), ia, ib, pa, pb, d);
        // Both sides are squared distances: with a limit of 6.25, passes 3 apart give 9 and are
        // parted. The child's chain then ends there and stands as a chain of its own.
        if (d > limit)
        {
            others.push_back(std::move(chain));
            continue;
        }
        if (Beats(chain, score, best, bestScore))
        {
            if (!best.empty())
                others.push_back(std::move(best));
            best = std::move(chain);
            bestScore = score;
        }
        else if (!chain.empty())
        {
            others.push_back(std::move(chain));
        }
    }
    // Appending the node after its children gives the order from inside to outside. With child
    // chains of 2 and 3 passes, the longer becomes 4 and the other goes to the others. If no child
    // is near enough, the node begins a new chain with score 0.
    best.push_back(node);
    return {bestScore, std::move(best), std::move(others)};
}

SpiralToolpath::Chains SpiralToolpath::GetSpiralPaths(PathTree tree) const
{
    double bestScore = 0.0;
    Chain best;
    Chains collected;
    // The roots are not nested in each other, so their chains are compared but not joined.
    for (auto const& root : tree)
    {
        auto [score, chain, more] = GetSpiralPaths(root);
        collected.insert(collected.end(), more.begin(), more.end());
        if (Beats(chain, score, best, bestScore))
        {
            if (!best.empty())
                collected.push_back(std::move(best));
            best = std::move(chain);
            bestScore = score;
        }
        else if (!chain.empty())
        {
            collected.push_back(std::move(chain));
        }
    }
    Chains result;
    // The best chain of all roots comes first and the rest follow in the order collected. An empty
    // tree gives an empty result.
    if (!best.empty())
        result.push_back(std::move(best));
    result.insert(result.end(), collected.begin(), collected.end());
    return result;
}

void FindNearestPointsBetween(Profile const& a, Profile const& b, int64_t& indexA, int64_t& indexB,
                              VectorEnt& pointA, VectorEnt& pointB, double& distanceSquared)
{
    double const largest = std::numeric_limits<double>::max();
    indexA = -1;
    indexB = -1;
    pointA = g_maxVector;
    pointB = g_maxVector;
    distanceSquared = largest;

    // Starts of one profile's entities against the other profile; the first of equal minima wins.
    struct Best
    {
        int64_t onOther = -1;
        int64_t own = -1;
        VectorEnt pointOnOther = g_maxVector;
        VectorEnt start = g_maxVector;
        double d2 = std::numeric_limits<double>::max();
    };
    auto sweep = [](Profile const& starts, Profile const& other)
    {
        // Without entities on either side this stays at index -1 and the largest double, which
        // GetSpiralPaths then treats as too far apart.
        Best best;
        for (size_t s = 0; s < starts.Entities().size(); ++s)
        {
            VectorEnt const& p = starts.Entities()[s]->StartPt();
            for (size_t k = 0; k < other.Entities().size(); ++k)
            {
                double d2 = 0.0;
                VectorEnt const c = other.Entities()[k]->ClosestPoint(p, d2);
                if (d2 < best.d2)
                {
                    best = {static_cast<int64_t>(k), static_cast<int64_t>(s), c, p, d2};
                }
            }
        }
        return best;
    };
    // Both directions are needed, since the nearest pair may have its corner on either profile: a
    // corner of b can lie closest to the middle of a line of a, or the reverse. On a tie the
    // second sweep, with the starts of a, is used.
    Best const first = sweep(b, a);
    Best const second = sweep(a, b);
    if (first.d2 < second.d2)
    {
        indexA = first.onOther;
        indexB = first.own;
        pointA = first.pointOnOther;
        pointB = first.start;
        distanceSquared = first.d2;
    }
    else
    {
        indexA = second.own;
        indexB = second.onOther;
        pointA = second.start;
        pointB = second.pointOnOther;
        distanceSquared = second.d2;
    }
}
