/*
 * Turns contoured cylinder slices into output layers, and holds the joining of spiral pieces and
 * the union of two slices. getLayers walks m_goodSlices in order and makes a layer from each slice
 * that has paths, either stitching open contours or building a solid layer, as m_allowOpenContours
 * says. Start points are then placed with all layers at hand, and empty profiles are dropped last.
 * One turn at radius r spans 2 pi r in y, so y = 0 and y = 2 pi r are the same line on the
 * cylinder, the seam the spiral joining works across.
 */
#include "Slicer/RadialSlicer.h"

#include "Slicer/SlicerCommon.h"
#include "Tivu/MadeEntities.h"
#include "platform/win/DebugOutput.h"

#include <polyclipping/clipper.hpp>

#include <cmath>

std::vector<Slice> RadialSlicer::getLayers(double, double stitchingGap) const
{
    OutputDebugStringW(L"Getting layers from slicer.\n");
    std::vector<Slice> layers;
    slicercommon::SolidLayerRules rules;
    rules.beadWidth = m_beadWidth;
    rules.mergeTolerance = 0.75 * m_tolerance;
    rules.keepByLength = true;
    for (SliceEntry const& entry : m_goodSlices)
    {
        TivuRadialSlice const& slice = *entry.first;
        double const r = entry.second;
        // A slice without paths gives no layer, so an index into the result need not match one
        // into m_goodSlices.
        if (slice.getPaths().empty())
            continue;
        Slice layer;
        layer.m_z = r;
        if (m_allowOpenContours)
        {
            ProfileList list = slicercommon::PathsToProfiles(slice.getPaths(), r);
            // Spirals go first, through a test that treats points a whole turn apart as
            // neighbours.
            if (m_stitchSpirals)
                StichSpirallingProfilesTogether(list);
            list.StitchTogether(stitchingGap, false);
            double const turn = TivuNum::TwoPi * r;
            for (auto const& p : list)
            {
                if (p->Size() > 0)
                {
                    // Both ends are copied before lines are added at either one. At r = 10 a turn
                    // is 62.832: a contour from y = 0.002 to 62.829 falls 0.005 short, within the
                    // default gap of 0.01, so short lines extend it to 0 and to 62.832.
                    VectorEnt const s = p->StartPt(), e = p->EndPt();
                    // A contour that almost goes once round is closed to the full turn.
                    if (s.Distance(e) >= 1e-5 && std::fabs(s.x - e.x) < 1e-5 &&
                        std::fabs(std::fabs(s.y - e.y) - turn) < m_maxGapToCloseRadialContours)
                    {
                        p->Insert(0, std::make_shared<LineEnt>(VectorEnt(s.x, 0.0, s.z), s, MadeEntityColor,
                                                               MadeEntityLevel));
                        p->Add(std::make_shared<LineEnt>(e, VectorEnt(s.x, turn, s.z), MadeEntityColor,
                                                         MadeEntityLevel));
                    }
                }
                slicercommon::AddJoinedProfile(p, 0.75 * m_tolerance, layer);
            }
        }
        else
            slicercommon::BuildSolidLayer(slice.getPaths(), r, stitchingGap, rules, layer);
        layers.push_back(std::move(layer));
    }
    slicercommon::PlaceStartPoints(layers, m_beadWidth);
    for (Slice& layer : layers)
    {
        // Runs backwards so that a deletion does not shift the entries still to be checked.
        for (int64_t i = layer.m_profiles.Size() - 1; i >= 0; --i)
        {
            if (layer.m_profiles[i]->Size() == 0)
                layer.m_profiles.Delete(i);
        }
    }
    return layers;
}

// The contours are the union of both slices' paths, but the facets are collected afresh from
// m_facets, taking those that reach or touch r.
TivuRadialSlice RadialSlicer::mergeSlices(TivuRadialSlice const& first, TivuRadialSlice const& second,
                                          double r) const
{
    TivuRadialSlice merged(m_layerThickness, r, false);
    merged.setMerged(true);
    for (STLFacet const& f : m_facets)
    {
        if (f.getZMin() <= r && f.getZMax() >= r)
            merged.addFacet(f);
    }
    auto toProfiles = [&](TivuRadialSlice const& s)
    {
        ProfileList list;
        for (TivuPath const& path : s.getPaths())
        {
            // Paths of both slices are converted with the same r, whatever radius each was cut at,
            // so the union gets matching profiles.
            auto p = std::make_shared<Profile>(convertPathToProfile(path, r));
            p->FilterZeroLengthEntities(1e-5, true);
            list.Add(p);
        }
        return list;
    };
    ProfileList const united = toProfiles(first).BooleanOp(ClipperLib::ctUnion, toProfiles(second), true,
                                                           false, ClipperLib::pftEvenOdd);
    for (auto const& p : united)
        merged.getPaths().push_back(convertProfileToPath(*p));
    merged.findMinMaxXY();
    return merged;
}

// Joins, in place, pieces whose ends meet on the cylinder, and leaves the list alone when the
// radius is below the bead width.
void RadialSlicer::StichSpirallingProfilesTogether(ProfileList& profiles) const
{
    if (profiles.Size() <= 1 || !m_stitchSpirals)
        return;
    double const r = profiles[0]->Size() > 0 ? profiles[0]->StartPt().z : 0.0;
    if (r < m_beadWidth)
        return;
    double const turn = TivuNum::TwoPi * r;
    // Two degrees of arc, about 0.35 at r = 10.
    double const t = turn / 180.0;
    for (auto const& p : profiles)
    {
        // With each piece running towards larger x, the end comparisons below tell which piece has
        // to be turned round.
        if (p->Size() > 0 && p->StartPt().x > p->EndPt().x)
            p->Reverse();
    }
    auto axiallyClose = [this](VectorEnt const& a, VectorEnt const& b)
    { return std::fabs(a.x - b.x) < m_beadWidth; };
    auto arcClose = [turn, t](VectorEnt const& a, VectorEnt const& b)
    {
        // The distance is taken the short way round. At r = 10, y = 0.1 and y = 62.8 differ by
        // 62.7, which becomes 0.13 and counts as close.
        double d = std::fabs(a.y - b.y);
        while (d > turn)
            d -= turn;
        if (d > turn / 2.0)
            d = std::fabs(turn - d);
        return d < t;
    };
    auto nearSeam = [turn, t](double y) { return y <= t || y >= turn - t; };
    auto reduced = [turn](double y)
    {
        // A joined profile can run past one turn, so its ends are brought back before the seam
        // test: at r = 10, 125.5 becomes 62.67.
        while (y > turn)
            y -= turn;
        return y;
    };
    // Moves the profile holding the point of smaller arc along y onto the other point's arc.
    auto align = [](Profile& pp, VectorEnt const& pPoint, Profile& qq, VectorEnt const& qPoint)
    {
        // For ends that meet across the seam the shift is about a full turn, so the joined arc
        // runs on instead of jumping back. An axial gap stays as it is.
        if (pPoint.y == qPoint.y)
            return;
        if (pPoint.y < qPoint.y)
            pp.Translate(VectorEnt(0.0, qPoint.y - pPoint.y, 0.0));
        else
            qq.Translate(VectorEnt(0.0, pPoint.y - qPoint.y, 0.0));
    };
    bool joined = true;
    // Each join removes one profile and ends the scan, since indices and references are then out
    // of date. The loop stops after a pass without a join.
    while (joined && profiles.Size() > 1)
    {
        joined = false;
        for (int64_t i = 0; i < profiles.Size() && !joined; ++i)
        {
            Profile& p = *profiles[i];
            if (p.Size() == 0)
                continue;
            if (!nearSeam(reduced(p.StartPt().y)) && !nearSeam(reduced(p.EndPt().y)))
                continue;
            for (int64_t j = i + 1; j < profiles.Size() && !joined; ++j)
            {
                Profile& q = *profiles[j];
                if (q.Size() == 0)
                    continue;
                VectorEnt const ps = p.StartPt(), pe = p.EndPt(), qs = q.StartPt(), qe = q.EndPt();
                if (!nearSeam(qs.y) && !nearSeam(qe.y))
                    continue;
                bool const ss = axiallyClose(ps, qs), se = axiallyClose(ps, qe), es = axiallyClose(pe, qs),
                           ee = axiallyClose(pe, qe);
                if (!(ss || se || es || ee))
                    continue;
                // These copies keep both profiles alive while one is appended to the other and
                // taken off the list.
                std::shared_ptr<Profile> const pPtr = profiles[i], qPtr = profiles[j];
                if (ss && se)
                    continue; // case 1
                if (ss && ee)
                {
                    // Cases 2 and 3.
                    if (es || !(arcClose(ps, qs) && arcClose(pe, qe)))
                        continue;
                    align(p, ps, q, qs);
                    // Reversed, q starts at its old end, where p stops. The result is open at the
                    // two former starts.
                    q.Reverse();
                    p.Append(qPtr);
                    profiles.Remove(qPtr);
                    joined = true;
                }
                else if (ss)
                {
                    // Case 4: Pe-Qe not close here.
                    if (es || !arcClose(ps, qs))
                        continue;
                    align(p, ps, q, qs);
                    // The pieces meet at their starts, so p is turned to finish where q begins.
                    p.Reverse();
                    p.Append(qPtr);
                    profiles.Remove(qPtr);
                    joined = true;
                }
                else if (ee)
                {
                    // Case 5.
                    if (se || es || !arcClose(pe, qe))
                        continue;
                    align(p, pe, q, qe);
                    q.Reverse();
                    p.Append(qPtr);
                    profiles.Remove(qPtr);
                    joined = true;
                }
                else if (!se)
                {
                    // Case 6.
                    if (!(es && arcClose(pe, qs)))
                        continue;
                    align(p, pe, q, qs);
                    // The end of p already meets the start of q, so neither piece is reversed.
                    p.Append(qPtr);
                    profiles.Remove(qPtr);
                    joined = true;
                }
                else if (!es)
                {
                    // Case 7.
                    if (!arcClose(ps, qe))
                        continue;
                    align(p, ps, q, qe);
                    // Here q ends where p starts, so q survives and p is the one removed.
                    q.Append(pPtr);
                    profiles.Remove(pPtr);
                    joined = true;
                }
                else
                {
                    // Case 8.
                    if (!(arcClose(ps, qe) && arcClose(pe, qs)))
                        continue;
                    align(p, pe, q, qs);
                    q.Append(pPtr);
                    profiles.Remove(pPtr);
                    joined = true;
                }
            }
        }
    }
}
