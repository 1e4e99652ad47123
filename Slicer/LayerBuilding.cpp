/*
 * Turns a layer's contour paths into the profiles that the layer keeps. For a solid layer, paths
 * with small gaps are closed and the others are stitched together; each closed outline is then
 * united with itself and kept or dropped by its area or length. A failed stitch is marked on the
 * layer, and the closed outlines are still used. Start points are placed in a pass of their own,
 * which works on the profiles already in the layers.
 */
#include "Slicer/SlicerCommon.h"
#include "Slicer/SlicerMessages.h"
#include "Tivu/IntersectionPoint.h"
#include "Tivu/LineEnt.h"
#include "Tivu/MadeEntities.h"
#include "platform/win/DebugOutput.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace slicercommon
{
namespace
{
// A profile of fewer than two entities never counts as closed, however near its ends lie.
bool IsClosedContour(Profile const& p)
{
    if (p.Size() < 2)
        return false;
    return LessOrEqualWithinTol(p.MaxGap(true), 1e-5, 1e-8);
}

void LayerDebug(std::wstring const& text)
{
    OutputDebugStringW(text.c_str());
}
} // namespace

ProfileList PathsToProfiles(std::vector<TivuPath> const& paths, double z)
{
    ProfileList list;
    for (TivuPath const& path : paths)
        list.Add(std::make_shared<Profile>(PathToProfile(path, z)));
    return list;
}

void AddJoinedProfile(std::shared_ptr<Profile> const& profile, double mergeTolerance, Slice& layer)
{
    // Each start moves onto the end before it while the ends stay, so a gap is taken up by the
    // entity after it. The first start is left alone.
    auto& ents = profile->Entities();
    for (std::size_t i = 1; i < ents.size(); ++i)
        ents[i]->SetStartPt(ents[i - 1]->EndPt());
    // The entities were moved directly, so what the profile had cached from them no longer holds.
    profile->InvalidateCache();
    profile->MergeColinearLines(mergeTolerance);
    layer.m_profiles.Add(profile);
}

void BuildSolidLayer(std::vector<TivuPath> const& paths, double z, double stitchGap,
                     SolidLayerRules const& rules, Slice& layer)
{
    double const beadWidth = rules.beadWidth;
    ProfileList closed, open;
    for (TivuPath const& path : paths)
    {
        auto profile = std::make_shared<Profile>(PathToProfile(path, z));
        auto& ents = profile->Entities();
        // A gap under one bead width is closed by moving the last end. This asks for more than two
        // entities, since two lines closed this way would only run out and back.
        if (ents.size() > 2 && ents.front()->StartPt().Distance(ents.back()->EndPt()) < beadWidth)
        {
            ents.back()->SetEndPt(ents.front()->StartPt());
            profile->InvalidateCache();
        }
        if (IsClosedContour(*profile))
        {
            closed.Add(profile);
            continue;
        }
        // A single entity gets gap 0, so it enters the next branch whatever the distance between
        // its ends.
        double const gap = ents.size() == 1 ? 0.0 : profile->MaxGap(true);
        if (!ents.empty() && gap < beadWidth / 100.0)
        {
            if (ents.size() == 1)
            {
                // A line closed on itself would shrink to a point, so it stays as it is. Either
                // way a single entity goes on to the open list, because IsClosedContour asks for
                // two.
                if (ents.front()->Type() != EntType::Line)
                    ents.front()->SetEndPt(ents.front()->StartPt());
            }
            else if (ents.size() > 2)
            {
                // Joints open by 0.00001 or more are closed by moving the earlier entity's end;
                // the starts stay put.
                for (std::size_t i = 0; i + 1 < ents.size(); ++i)
                {
                    if (ents[i]->EndPt().Distance(ents[i + 1]->StartPt()) >= 1e-5)
                        ents[i]->SetEndPt(ents[i + 1]->StartPt());
                }
                ents.back()->SetEndPt(ents.front()->StartPt());
            }
            profile->InvalidateCache();
            if (IsClosedContour(*profile))
            {
                closed.Add(profile);
                continue;
            }
        }
        if (ents.empty())
            continue;
        open.Add(profile);
        LayerDebug(L"Open profile found on layer z=" + Fixed(z) + L"\n");
    }
    if (open.Size() > 0)
    {
        bool const stitched = open.StitchTogether(stitchGap, true);
        // Whatever came out closed is kept, even when the stitching as a whole did not succeed.
        for (auto const& p : open)
        {
            if (IsClosedContour(*p))
                closed.Add(p);
        }
        if (!stitched)
        {
            layer.m_failed = true;
            LayerDebug(L"Layer z=" + Fixed(z) + L" failed. Will re-slice with second model.\n");
        }
    }
    if (closed.Size() == 0)
        return;
    LayerDebug(L"Layer z=" + Fixed(z) + L" has " + std::to_wstring(closed.Size()) + L" closed profiles.\n");
    // A bead 0.5 wide gives a bound of 0.025.
    double const areaBound = 0.1 * beadWidth * beadWidth;
    if (!rules.keepByLength)
        layer.m_areaKept = areaBound;
    // Holds the largest area left out, not the sum.
    auto const leaveOut = [&layer](double area) { layer.m_areaLeftOut = std::max(layer.m_areaLeftOut, area); };
    for (auto const& p : closed)
    {
        if (p->GetDirection() == ProfileDirection::CounterClockwise)
            p->Reverse();
        p->ShiftStartToTopRightMost();
        p->MergeColinearLines(rules.mergeTolerance);
        ProfileList single;
        single.Add(p);
        // Each outline is united with nothing but itself. Under the even-odd rule this parts an
        // outline that crosses itself into simple pieces, and a hole is not taken out of the
        // outline around it, since the two never meet here.
        ProfileList const united =
            single.BooleanOp(ClipperLib::ctUnion, ProfileList(), true, false, ClipperLib::pftEvenOdd);
        if (rules.keepByLength)
        {
            for (auto const& u : united)
            {
                if (u->GetLength() > beadWidth)
                    layer.m_profiles.Add(u);
            }
            continue;
        }
        // Written as "not greater", so that an area that is not a number is left out too.
        if (double const area = std::fabs(united.GetXYArea(1e-8)); !(area > areaBound))
        {
            leaveOut(area);
            continue;
        }
        // The total just tested is this one piece's area, so it needs no second test.
        if (united.Size() == 1)
        {
            layer.m_profiles.Add(united[0]);
            continue;
        }
        for (auto const& u : united)
        {
            if (double const area = std::fabs(u->GetXYArea(1e-8)); area > areaBound)
                layer.m_profiles.Add(u);
            else
                leaveOut(area);
        }
    }
}

void PlaceStartPoints(std::vector<Slice>& layers, double beadWidth)
{
    for (Slice& layer : layers)
    {
        for (auto const& p : layer.m_profiles)
        {
            if (!p->IsClosed(1e-5))
                continue;
            VectorEnt c = p->GetCentroid(beadWidth / 4.0);
            // The probe must lie in the plane of the profile.
            c.z = p->StartPt().z;
            double const h = p->MaxPt().y - p->MinPt().y;
            // The probe reaches two profile heights each way from the centroid: at height 10 it
            // runs from 20 below to 20 above.
            LineEnt probe(VectorEnt(c.x, c.y - 2.0 * h, c.z), VectorEnt(c.x, c.y + 2.0 * h, c.z),
                          MadeEntityColor, MadeEntityLevel);
            IntersectionPointList crossings;
            p->Intersect(probe, crossings, false);
            if (crossings.size() == 0)
            {
                SlicerMessages() << L"Slicer: How could there be no intersections?" << std::endl;
                continue;
            }
            // Along the probe, from its lower end.
            std::stable_sort(crossings.begin(), crossings.end(),
                             [](IntersectionPoint const& a, IntersectionPoint const& b)
                             { return a.Point().y < b.Point().y; });
            // The lowest crossing is the one used: of crossings at y 3, 1 and 8, the one at 1.
            p->FindNearestStart(crossings[0].Point());
        }
    }
}
} // namespace slicercommon
