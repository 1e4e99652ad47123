/*
 * Sorts the finite lines of larger profiles into horizontal bands of y, so that a query line is
 * intersected with the lines near it and not with the whole profile. The constructor picks a band
 * count, then counts, offsets and fills the bands in two passes over the lines. Bands and entity
 * numbers of all profiles share two flat arrays, into which each banded profile holds its offset.
 * Intersect finds the bands under the query, passes over lines whose boxes lie apart and meets the
 * rest in entity order. Small profiles, and queries that are not finite lines, meet every entity
 * instead.
 */
#include "Tivu/ProfileRowIndex.h"

#include "Tivu/ProfileCrossing.h"

#include <algorithm>
#include <cmath>

namespace
{
// Wider than the line intersection's widest reach (1e-4), so that every line pair it could meet shares a
// band.
constexpr double RowIndexReach = 2e-4;
// Profiles with fewer entities are met line by line.
constexpr std::size_t RowIndexLeast = 16;

// Both ends must be finite in x and y, because a band number or a box cannot be worked out from a
// NaN or an infinity.
bool FiniteLine(ProfileEnt const& e)
{
    return e.Type() == EntType::Line && std::isfinite(e.StartPt().x) && std::isfinite(e.StartPt().y) &&
           std::isfinite(e.EndPt().x) && std::isfinite(e.EndPt().y);
}
} // namespace

ProfileRowIndex::ProfileRowIndex(ProfileList const& list)
{
    m_profiles.reserve(static_cast<std::size_t>(list.Size()));
    for (auto const& profile : list)
    {
        // The slot is made before the null test, so index i here stays index i of the list; a null
        // profile keeps a slot that meets nothing.
        Indexed& indexed = m_profiles.emplace_back();
        if (!profile)
            continue;
        indexed.profile = profile.get();
        indexed.low = profile->MinPt();
        indexed.high = profile->MaxPt();
        double lowest = 0.0, highest = 0.0;
        bool any = false;
        for (auto const& ent : profile->Entities())
        {
            if (!ent)
                continue;
            // k counts the entities that are not null, and is the number that Intersect later
            // reports.
            auto const k = static_cast<uint32_t>(indexed.entities.size());
            indexed.entities.push_back(ent.get());
            if (!FiniteLine(*ent))
            {
                // An empty box holds the place, so that boxes[k] and entities[k] keep describing
                // the same entity.
                indexed.boxes.emplace_back();
                indexed.everywhere.push_back(k);
                continue;
            }
            VectorEnt const& s = ent->StartPt();
            VectorEnt const& e = ent->EndPt();
            indexed.boxes.push_back(
                {std::min(s.x, e.x), std::max(s.x, e.x), std::min(s.y, e.y), std::max(s.y, e.y), true});
            double const lo = std::min(ent->StartPt().y, ent->EndPt().y) - RowIndexReach;
            double const hi = std::max(ent->StartPt().y, ent->EndPt().y) + RowIndexReach;
            lowest = any ? std::min(lowest, lo) : lo;
            highest = any ? std::max(highest, hi) : hi;
            any = true;
        }
        std::size_t const n = indexed.entities.size();
        double const extent = highest - lowest;
        // Leaving here keeps bandCount at 0, which sends Intersect to the entity by entity loop.
        // The extent can still be zero when y is so large that adding the reach is lost in
        // rounding.
        if (n < RowIndexLeast || !any || !(extent > 0.0) || !std::isfinite(extent))
            continue;
        indexed.y0 = lowest;
        // Lines that span many bands are listed in each: fewer bands while the listing grows past eight
        // entries a line.
        std::size_t bands = std::min<std::size_t>(n / 4, 1u << 16);
        std::size_t listed = 0;
        // For 100 lines this starts at 25 bands and allows 800 listings; if tall lines need more,
        // it tries 12, 6, 3 and then 1, where it stops whatever the count.
        for (;; bands /= 2)
        {
            indexed.bandCount = static_cast<uint32_t>(std::max<std::size_t>(bands, 1));
            indexed.bandHeight = extent / static_cast<double>(indexed.bandCount);
            listed = 0;
            for (ProfileEnt const* ent : indexed.entities)
            {
                if (FiniteLine(*ent))
                    listed += BandOf(indexed, std::max(ent->StartPt().y, ent->EndPt().y) + RowIndexReach) -
                              BandOf(indexed, std::min(ent->StartPt().y, ent->EndPt().y) - RowIndexReach) + 1;
            }
            if (bands <= 1 || listed <= 8 * n)
                break;
        }
        // An offset is stored, not a pointer, because m_bands grows again for later profiles and
        // may move. The local pointer is taken after the resize for the same reason.
        indexed.bandOffset = static_cast<uint32_t>(m_bands.size());
        m_bands.resize(m_bands.size() + indexed.bandCount);
        Band* const band = m_bands.data() + indexed.bandOffset;
        auto const forBands = [&](ProfileEnt const& ent, auto const& visit)
        {
            uint32_t const last = BandOf(indexed, std::max(ent.StartPt().y, ent.EndPt().y) + RowIndexReach);
            for (uint32_t b = BandOf(indexed, std::min(ent.StartPt().y, ent.EndPt().y) - RowIndexReach);
                 b <= last; ++b)
                visit(band[b]);
        };
        for (ProfileEnt const* ent : indexed.entities)
        {
            if (FiniteLine(*ent))
                forBands(*ent, [](Band& b) { ++b.count; });
        }
        auto first = static_cast<uint32_t>(m_entries.size());
        // Turns counts into start positions: with first at 10, counts of 2, 0 and 3 give starts of
        // 10, 12 and 12. The counts go back to 0 to serve as write cursors in the next pass.
        for (uint32_t b = 0; b < indexed.bandCount; ++b)
        {
            band[b].first = first;
            first += band[b].count;
            band[b].count = 0;
        }
        m_entries.resize(first);
        // Filling in rising k leaves each band's entries in entity order, which the single band
        // path of Intersect relies on.
        for (uint32_t k = 0; k < n; ++k)
        {
            if (FiniteLine(*indexed.entities[k]))
                forBands(*indexed.entities[k], [&](Band& b) { m_entries[b.first + b.count++] = k; });
        }
    }
}

// Values outside the extent go to the nearest end band, and a NaN goes to band 0. With y0 = 0, a
// height of 2 and 5 bands, y = 7 gives band 3 and y = 10 gives band 4.
uint32_t ProfileRowIndex::BandOf(Indexed const& indexed, double y) const
{
    double const t = (y - indexed.y0) / indexed.bandHeight;
    if (!(t > 0.0))
        return 0;
    if (t >= static_cast<double>(indexed.bandCount))
        return indexed.bandCount - 1;
    return static_cast<uint32_t>(t);
}

void ProfileRowIndex::Intersect(std::size_t profile, ProfileEnt const& ent, IntersectionPointList& result,
                                bool keepDuplicates) const
{
    result.m_points.clear();
    Indexed const& indexed = m_profiles[profile];
    if (!indexed.profile || !ProfileExtentsReach(indexed.low, indexed.high, ent))
        return;
    Intersector intersector(1e-5);
    auto const meet = [&](uint32_t k)
    {
        IntersectProfileEntity(intersector, *indexed.entities[k], ent);
        for (IntersectionPoint point : intersector.m_points)
        {
            // The pair test is handed two entities and no index, so the profile's entity number is
            // stamped on here.
            point.m_index1 = k;
            result.Add(point, keepDuplicates);
        }
    };
    // Only a line pair is passed over by its extents: any other query meets every entity.
    if (indexed.bandCount == 0 || !FiniteLine(ent))
    {
        for (uint32_t k = 0; k < indexed.entities.size(); ++k)
            meet(k);
        return;
    }
    Band const* const band = m_bands.data() + indexed.bandOffset;
    VectorEnt const& s = ent.StartPt();
    VectorEnt const& e = ent.EndPt();
    LineBox const query{std::min(s.x, e.x), std::max(s.x, e.x), std::min(s.y, e.y), std::max(s.y, e.y), true};
    // IntersectProfileEntity's first test, on the boxes kept: a banded line it would pass over is not met.
    constexpr double margin = 1e-4;
    auto const meetBanded = [&](uint32_t k)
    {
        LineBox const& box = indexed.boxes[k];
        if (box.xlo > query.xhi + margin || query.xlo > box.xhi + margin || box.ylo > query.yhi + margin ||
            query.ylo > box.yhi + margin)
            return;
        meet(k);
    };
    // The query is not widened: the listed lines already were, by 2e-4, which is more than the box
    // margin of 1e-4.
    uint32_t const b0 = BandOf(indexed, query.ylo);
    uint32_t const b1 = BandOf(indexed, query.yhi);
    // One band lists a line once and in order, so no merging is needed.
    if (b0 == b1 && indexed.everywhere.empty())
    {
        for (uint32_t i = band[b0].first; i < band[b0].first + band[b0].count; ++i)
            meetBanded(m_entries[i]);
        return;
    }
    // The entities in the profile's order, each once.
    m_candidates.assign(indexed.everywhere.begin(), indexed.everywhere.end());
    for (uint32_t b = b0; b <= b1; ++b)
        m_candidates.insert(m_candidates.end(), m_entries.begin() + band[b].first,
                            m_entries.begin() + band[b].first + band[b].count);
    // A line that spans several bands was gathered once from each. Sorting restores the entity
    // order, which also decides the order in which points reach result.Add.
    std::sort(m_candidates.begin(), m_candidates.end());
    m_candidates.erase(std::unique(m_candidates.begin(), m_candidates.end()), m_candidates.end());
    for (uint32_t const k : m_candidates)
    {
        if (indexed.boxes[k].line)
            meetBanded(k);
        else
            meet(k);
    }
}
