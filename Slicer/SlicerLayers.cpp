/*
 * Turns contoured slices into layers and joins two slices into one. getLayers works through
 * m_goodSlices in parallel, taking a layer that was built during contouring where there is one and
 * calling makeLayer otherwise. It then notes the lost layers, drops the entries that gave none,
 * places the start points and, if asked, snaps nearly round profiles to circles about Z.
 * mergeSlices stands apart: it returns a new slice whose paths are the union of two others' paths.
 */
#include "Slicer/Slicer.h"

#include "Slicer/SlicerCommon.h"
#include "platform/win/DebugOutput.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>

namespace
{
// Moves the profile onto the circle about Z when its entity starts lie close to one.
void SnapToCircle(Profile& p, double beadWidth)
{
    auto& ents = p.Entities();
    if (ents.empty())
        return;
    double const n = static_cast<double>(ents.size());
    double mean = 0.0;
    for (auto const& e : ents)
        mean += e->StartPt().x * e->StartPt().x + e->StartPt().y * e->StartPt().y;
    mean /= n;
    double spread = 0.0;
    for (auto const& e : ents)
        spread += std::fabs(e->StartPt().x * e->StartPt().x + e->StartPt().y * e->StartPt().y - mean);
    double const d = std::sqrt(spread);
    double const r = std::sqrt(mean);
    // The radii compared are squared, and d / n shrinks as entities are added, so the test is
    // looser for finely divided profiles. At r = 10 the limit is 0.2: with 100 entities the
    // squared radii may be off by just under 4 on average, about 0.2 in radius; with 4 entities by
    // 0.16, about 0.008. The negated form also turns away NaN.
    if (!(0.02 * r - d / n >= 1e-8) || !(r > beadWidth))
        return;
    auto onCircle = [r](VectorEnt const& q)
    {
        double len = std::sqrt(q.x * q.x + q.y * q.y);
        if (!(len > 0.0))
            return q;
        return VectorEnt(q.x / len * r, q.y / len * r, q.z);
    };
    // Each point moves along its own radius, so ends that coincide still coincide afterwards. A
    // point on the axis has no direction and stays put.
    for (auto const& e : ents)
    {
        e->SetStartPt(onCircle(e->StartPt()));
        e->SetEndPt(onCircle(e->EndPt()));
    }
    p.InvalidateCache();
}
} // namespace

Slice Slicer::makeLayer(TivuSlice const& slice, double z, double stitchGap) const
{
    Slice layer;
    layer.m_z = z;
    // Open paths enclose no area for a union to work on, so they are only stitched and merged.
    if (m_allowOpenContours)
    {
        ProfileList list = slicercommon::PathsToProfiles(slice.getPaths(), z);
        list.StitchTogether(stitchGap, false);
        for (auto const& p : list)
            slicercommon::AddJoinedProfile(p, 0.75 * m_tolerance, layer);
        return layer;
    }
    slicercommon::SolidLayerRules rules;
    rules.beadWidth = m_beadWidth;
    rules.mergeTolerance = 0.25 * m_tolerance;
    rules.keepByLength = false;
    slicercommon::BuildSolidLayer(slice.getPaths(), z, stitchGap, rules, layer);
    return layer;
}

std::vector<Slice> Slicer::getLayers(double, double stitchGap, bool expectCirclesAboutZ) const
{
    OutputDebugStringW(L"Getting layers from slicer.\n");
    // A layer is made from its own slice alone: all are made on every processor and kept in slice order. A
    // slice built as it was contoured gives the layer built then.
    std::vector<Slice> made(m_goodSlices.size());
    // Char rather than bool: vector<bool> packs its flags into shared words, which threads writing
    // neighbouring entries would corrupt.
    std::vector<char> kept(m_goodSlices.size(), 0);
    // The slice's index in m_slices, found from its address, or -1 when it lies outside that array
    // or has no stored layer.
    auto const builtAt = [&](TivuSlice const* slice) -> std::ptrdiff_t
    {
        if (m_contouredLayerBuilt.empty() || slice < m_slices.data() ||
            slice >= m_slices.data() + m_slices.size())
            return -1;
        std::ptrdiff_t const at = slice - m_slices.data();
        return m_contouredLayerBuilt[static_cast<std::size_t>(at)] ? at : -1;
    };
    slicercommon::ParallelForEach(m_goodSlices.size(),
                                  [&](std::size_t i)
                                  {
                                      if (Cancelled())
                                          return;
                                      SliceEntry const& entry = m_goodSlices[i];
                                      if (std::ptrdiff_t const at = builtAt(entry.first); at >= 0)
                                      {
                                          made[i] =
                                              std::move(m_contouredLayers[static_cast<std::size_t>(at)]);
                                          kept[i] = 1;
                                          return;
                                      }
                                      if (entry.first->getPaths().empty())
                                          return;
                                      made[i] = makeLayer(*entry.first, entry.second, stitchGap);
                                      kept[i] = 1;
                                  });
    // The loop has moved layers out of the store, so it is given up even on cancellation, before a
    // later call could take an emptied one.
    forgetContouredLayers();
    if (Cancelled())
        return {};
    // Has to come before the moves below: it looks at the profiles in made, whose indices still
    // match m_goodSlices.
    noteLostLayers(made, kept);
    std::vector<Slice> layers;
    layers.reserve(static_cast<std::size_t>(std::count(kept.begin(), kept.end(), 1)));
    for (std::size_t i = 0; i < made.size(); ++i)
    {
        if (kept[i])
            layers.push_back(std::move(made[i]));
    }
    slicercommon::PlaceStartPoints(layers, m_beadWidth);
    if (expectCirclesAboutZ)
    {
        for (Slice& layer : layers)
        {
            for (auto const& p : layer.m_profiles)
                SnapToCircle(*p, m_beadWidth);
        }
    }
    return layers;
}

TivuSlice Slicer::mergeSlices(TivuSlice const& first, TivuSlice const& second, double z) const
{
    TivuSlice merged(z, false);
    merged.setMerged(true);
    for (STLFacet const& f : m_facets)
    {
        if (f.getZMin() <= z && f.getZMax() >= z)
            merged.addFacet(f);
    }
    // Sliced from a source, the facets are not held: the slice takes their steepest angle alone.
    double steepest = 0.0;
    // The null pointer asks for the angle without collecting segments. If the reading fails, the
    // angle is left as it was.
    if (m_source && sourceFacetsAt(z, nullptr, steepest))
        merged.raiseAngle(steepest);
    auto toProfiles = [&](TivuSlice const& s)
    {
        ProfileList list;
        for (TivuPath const& path : s.getPaths())
        {
            auto p = std::make_shared<Profile>(convertPathToProfile(path, z));
            p->FilterZeroLengthEntities(1e-5, true);
            list.Add(p);
        }
        return list;
    };
    ProfileList const a = toProfiles(first);
    ProfileList const b = toProfiles(second);
    // By the even-odd rule a contour inside another bounds a hole, whichever way either of them
    // winds.
    ProfileList const united = a.BooleanOp(ClipperLib::ctUnion, b, true, false, ClipperLib::pftEvenOdd);
    for (auto const& p : united)
        merged.getPaths().push_back(convertProfileToPath(*p));
    merged.findMinMaxXY();
    return merged;
}
