/*
 * Moves the start points of closed passes so that seams do not pile up, either within a layer or
 * over the layers below. ApplySeamAvoidance sends the layers through PlaceLayerSeams in order, and
 * that order matters: the run carries the closed first starts of the previous layer, and a history
 * member carries all starts of recent layers. In each later layer the first pass of a group is
 * placed against the seams just below, then the other passes are placed against the history and
 * each other. Radial layers are scaled to a common radius beforehand and scaled back afterwards.
 */
#include "Baskel/Features/SeamAvoidable.h"

#include "Baskel/Features/CornerStartDetectable.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/SeedGeometry.h"

#include <cmath>
#include <limits>

namespace
{
bool IsClosedPass(Profile const& pass)
{
    return pass.IsClosed(1e-5);
}

// The start always travels clockwise along the pass; open passes and undecided directions stay.
void ShiftStart(Profile& pass, double distance)
{
    ProfileDirection const direction = pass.GetDirection();
    if (direction == ProfileDirection::Clockwise)
        pass.MoveStartAlong(distance);
    else if (direction == ProfileDirection::CounterClockwise)
        pass.MoveStartAlong(-distance);
}

// Whether some taken point lies in the square of half-width offset about the start, in XY.
bool StartConflicts(VectorEnt const& start, std::vector<VectorEnt> const& taken, double offset)
{
    for (VectorEnt const& q : taken)
    {
        // The test is a box, not a circle: with offset 2, starts 1.9 apart in both X and Y
        // conflict although they are about 2.7 apart. Z is ignored so that starts of lower layers
        // count.
        if (std::fabs(q.x - start.x) <= offset && std::fabs(q.y - start.y) <= offset)
            return true;
    }
    return false;
}

double SquaredDistanceTo(Profile const& profile, VectorEnt const& point)
{
    // A profile without entities returns this largest double, which is still below the infinity
    // the caller starts from.
    double best = std::numeric_limits<double>::max();
    for (auto const& ent : profile.Entities())
    {
        double d = 0.0;
        ent->ClosestPoint(point, d);
        if (d < best)
            best = d;
    }
    return best;
}

void AddStarts(ProfileList const& group, PointList& starts)
{
    for (auto const& pass : group)
    {
        if (pass)
            starts.Add(pass->StartPt());
    }
}

bool HasPasses(std::shared_ptr<ProfileList> const& group)
{
    // Only the first slot is checked for null; loops over the group must still test the others.
    return group && group->Size() > 0 && group->GetAt(0);
}

// A group's starts as a layer's history keeps them, its first pass's start also among the closed firsts'
// where that pass is closed.
void NoteGroupStarts(std::shared_ptr<ProfileList> const& group, std::vector<VectorEnt>& closedFirstStarts,
                     PointList& layerStarts)
{
    if (!HasPasses(group))
        return;
    std::shared_ptr<Profile> const first = group->GetAt(0);
    if (IsClosedPass(*first))
        closedFirstStarts.push_back(first->StartPt());
    AddStarts(*group, layerStarts);
}
} // namespace

SeamAvoidable::SeamAvoidable(SeamAvoidableParams const& params, double beadWidth, bool radialLayers,
                             bool checkCornerStarts)
    : m_beadWidth(beadWidth), m_params(params), m_radialLayers(radialLayers),
      m_checkCornerStarts(checkCornerStarts)
{
}

SeamAvoidable::~SeamAvoidable() = default;

// Spreads the starts of the passes after the first. The first pass is never moved and its start
// counts as taken, so callers must settle it before the call. Open and null passes after it are
// skipped.
void SeamAvoidable::SetStartLocationsIntelligently(std::shared_ptr<ProfileList>& passes,
                                                   PointList const& avoid) const
{
    if (!HasPasses(passes))
        return;
    double const offset = m_params.SeamAvoidanceOffset();
    double step = offset;
    std::vector<VectorEnt> taken = avoid.Points();
    taken.push_back(passes->GetAt(0)->StartPt());

    for (int64_t i = 1; i < passes->Size(); ++i)
    {
        std::shared_ptr<Profile> pass = passes->GetAt(i);
        if (!pass || !IsClosedPass(*pass))
            continue;
        double const length = pass->GetLength();
        // A pass shorter than five bead widths has little room for a search, so its start simply
        // moves on by a third of its length.
        if (length < 5.0 * m_beadWidth)
            ShiftStart(*pass, length / 3.0);
        else
        {
            if (step < 1e-5)
                step = 0.1 * m_beadWidth;
            // No step, no search: a bead width of 0 leaves only the fallback.
            double const tries = step > 0.0 ? length / step : 0.0;
            // The tries cover at most one lap: length 100 with step 8 gives 12. Casting an
            // infinite or NaN quotient to an integer would be undefined, so such a value counts as
            // no tries.
            int64_t const n = std::isfinite(tries) ? static_cast<int64_t>(tries) : 0;
            // The search moves a clone, so the pass keeps its old start until a place is found and
            // the fallback third is measured from that old start.
            std::shared_ptr<Profile> candidate = pass->Clone();
            bool conflict = true;
            bool placed = false;
            for (int64_t k = 0; k < n && conflict; ++k)
            {
                conflict = StartConflicts(candidate->StartPt(), taken, offset);
                bool const corner = m_checkCornerStarts && CornerStartDetectable::DetectCornerNearStart(
                                                               *candidate, 3.0 * m_beadWidth);
                if (conflict || corner)
                    ShiftStart(*candidate, step);
                else
                    placed = true;
            }
            if (placed)
                pass->SetStartPoint(candidate->StartPt());
            else
                ShiftStart(*pass, length / 3.0);
        }
        // The start is recorded however it was found, so later passes in the group keep clear of
        // it.
        taken.push_back(pass->StartPt());
    }
}

void SeamAvoidable::ApplySeamAvoidance(Layers& layers, ToolpathType type)
{
    double const offset = m_params.SeamAvoidanceOffset();
    if (layers.empty() || offset < 1e-5)
        return;
    // Scaling has to surround the whole run, because seams are compared with those of the layers
    // below while all are at the common radius.
    if (m_radialLayers)
        NormaliseRadialLayers(layers, false);
    LayerRun run;
    for (auto const& layer : layers)
        PlaceLayerSeams(layer.get(), type, run);
    if (m_radialLayers)
        NormaliseRadialLayers(layers, true);
}

void SeamAvoidable::PlaceLayerSeams(LayerGeometry* layer, ToolpathType type, LayerRun& run)
{
    double const offset = m_params.SeamAvoidanceOffset();
    if (offset < 1e-5)
        return;
    std::vector<VectorEnt>& closedFirstStarts = run.closedFirstStarts;
    if (!run.begun)
    {
        // Set before the null check, so only the very first layer handed in is treated as the
        // base, even when it is null.
        run.begun = true;
        if (!layer)
            return;
        LayerGeometry::Geometries groups = layer->GetToolpathGeometry(type);
        if (groups.empty())
            return;
        PointList layerStarts;
        // In the base layer each group avoids the starts of the groups before it, and the first
        // pass of each group keeps its start, as there is nothing below to move away from.
        for (auto& group : groups)
        {
            SetStartLocationsIntelligently(group, layerStarts);
            NoteGroupStarts(group, closedFirstStarts, layerStarts);
        }
        m_startHistory.push_back(layerStarts);
        return;
    }

    // A layer without seeds or groups leaves the run and the history alone, so the next layer is
    // compared with the last one that had passes.
    if (!layer || layer->GetSeedGeometries().empty())
        return;
    LayerGeometry::Geometries groups = layer->GetToolpathGeometry(type);
    if (groups.empty())
        return;
    for (auto& group : groups)
    {
        if (!HasPasses(group))
            continue;
        std::shared_ptr<Profile> const first = group->GetAt(0);
        // The walk is tried on a clone; the real pass changes only once the result is accepted
        // below.
        std::shared_ptr<Profile> candidate = first->Clone();
        double moved = 0.0;
        bool const closed = IsClosedPass(*first);
        if (closed && !closedFirstStarts.empty())
        {
            // The seam below nearest to this pass, at this pass's height.
            double const z = candidate->StartPt().z;
            VectorEnt target;
            double best = std::numeric_limits<double>::infinity();
            for (VectorEnt const& below : closedFirstStarts)
            {
                VectorEnt const level(below.x, below.y, z);
                double const d = SquaredDistanceTo(*candidate, level);
                if (d < best)
                {
                    best = d;
                    target = level;
                }
            }
            if (target.LengthSquared() >= 1e-10)
            {
                candidate->SetStartPoint(target);
                // Distances are measured from where the start actually landed on this pass, not
                // from the target, which may lie off it.
                VectorEnt const seam = candidate->StartPt();
                double const length = candidate->GetLength();
                double distance = 0.0;
                // Steps clockwise until the start lies one offset (straight-line) from the seam below.
                if (length > 0.0)
                {
                    do
                    {
                        if (distance >= offset - 1e-5)
                            break;
                        // The missing straight-line distance is walked along the pass and measured
                        // again. With offset 10, a straight side needs one step; if a corner
                        // leaves the start only 8 away, about 2 more are walked. Each step is
                        // longer than 1e-5, so the walk ends after one lap at the latest.
                        double const amount = offset - distance + 1e-5;
                        ShiftStart(*candidate, amount);
                        moved += amount;
                        distance = seam.Distance(candidate->StartPt());
                    } while (moved < length);
                }
            }
        }
        // The result counts only if the start moved by at least the offset and by less than a full
        // lap. On a pass of length 8 with offset 10, the first step already exceeds the length, so
        // the fallback applies.
        if (moved >= offset && first->GetLength() > moved)
            first->SetStartPoint(candidate->StartPt());
        else
        {
            // Successive fallbacks cycle through no shift, one third and two thirds: 0, 30 and 60
            // on a pass of length 90. The counter is a member that carries on across groups and
            // layers, and an open pass advances it without being shifted.
            if (closed)
                ShiftStart(*first, first->GetLength() / 3.0 * m_fallbackThirds);
            m_fallbackThirds = (m_fallbackThirds + 1) % 3;
        }
    }

    // The other passes avoid every start in the history, not just the closed first starts of the
    // layer below.
    PointList avoid;
    for (PointList const& entry : m_startHistory)
        avoid.Append(entry);
    for (auto& group : groups)
        SetStartLocationsIntelligently(group, avoid);

    // The starts are read again only now, after all moves, and replace those of the previous
    // layer, so the next layer's first passes see just this layer.
    closedFirstStarts.clear();
    PointList layerStarts;
    for (auto const& group : groups)
        NoteGroupStarts(group, closedFirstStarts, layerStarts);
    m_startHistory.push_back(layerStarts);
    if (m_startHistory.size() > 3)
        m_startHistory.pop_front();
}

// Scales Y about the X axis so that points on the same ray get the same Y as on the first layer,
// which makes the XY comparisons meaningful between radii. With a first height of 10, a point at y
// 6, z 12 goes to y 5, and undo brings it back to 6. Z is left alone, so both directions derive
// their factors from the same heights.
void SeamAvoidable::NormaliseRadialLayers(Layers& layers, bool undo) const
{
    if (layers.empty() || !layers.front())
        return;
    LayerGeometry::Geometries const firstGroups = layers.front()->GetToolpathGeometry();
    if (firstGroups.empty() || !HasPasses(firstGroups.front()) || firstGroups.front()->GetAt(0)->Size() == 0)
        return;
    // The first layer sets the reference and is not scaled itself, hence the loop from index 1. Pi
    // cancels in the ratios and matters only for the 1e-5 thresholds.
    double const c0 = TivuNum::Pi * firstGroups.front()->GetAt(0)->Entities().front()->StartPt().z;

    for (std::size_t layerIndex = 1; layerIndex < layers.size(); ++layerIndex)
    {
        if (c0 <= 1e-5)
            break;
        if (!layers[layerIndex])
            continue;
        for (auto const& group : layers[layerIndex]->GetToolpathGeometry())
        {
            if (!group)
                continue;
            for (auto const& pass : *group)
            {
                if (!pass)
                    continue;
                for (auto const& ent : pass->Entities())
                {
                    VectorEnt start = ent->StartPt();
                    double const c = TivuNum::Pi * start.z;
                    if (c <= 1e-5)
                        continue;
                    // The start and end of an entity each use their own height, as the two may
                    // differ.
                    start.y *= undo ? c / c0 : c0 / c;
                    ent->SetStartPt(start);
                    VectorEnt end = ent->EndPt();
                    double const ce = TivuNum::Pi * end.z;
                    if (ce > 1e-5)
                    {
                        end.y *= undo ? ce / c0 : c0 / ce;
                        ent->SetEndPt(end);
                    }
                }
                // The entities were edited directly, so whatever the pass has cached from their
                // old points must be dropped.
                pass->InvalidateCache();
            }
        }
    }
}
