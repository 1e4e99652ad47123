/*
 * Places the seam, the start point of each pass, layer by layer. Starts are first pulled to the
 * nearest point where a leader line drawn from a seam guide meets the pass; the passes of a group
 * are then sorted into chains running from outer to nearby inner passes, and each start is shifted
 * by the avoidance offset in alternating directions. Chaining measures from the start points, so
 * it has to follow the alignment. Layers are handled in parallel and share the guides, whose
 * cached values must be filled beforehand.
 */
#include "Baskel/QUORCore/Features/QUORSeamGuidable.h"

#include "Baskel/Features/SeamGeometry.h"
#include "Baskel/QUORCore/Params/QUORSeamGuidableParams.h"
#include "Baskel/Strategies/TpLineEntity.h"
#include "Tivu/IntersectionPoint.h"
#include "Tivu/LineEnt.h"
#include "Tivu/Parallel.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"

#include <cmath>
#include <limits>

namespace
{
// Leader lines: level 1, colour 10.
constexpr int leaderLevel = 1;
constexpr int leaderColor = 10;
// Even an unlimited seek uses a finite line, since the leader needs an end point.
constexpr double infiniteLeader = 100000.0;

bool IsClosedSpine(Profile const& spine)
{
    if (spine.Size() < 2)
        return false;
    double const gap = spine.MaxGap(true);
    return gap < 1e-5 || std::fabs(gap - 1e-5) <= 1e-8;
}

// Removes rounding noise at the ends of an entity: a fraction of -3e-9 becomes 0, so the negative
// test in SpineOffsetAt does not skip an entity that starts right at the height.
double Snap(double t)
{
    if (std::fabs(t) <= 1e-8)
        return 0.0;
    if (std::fabs(t - 1.0) <= 1e-8)
        return 1.0;
    return t;
}

// Where the spine passes height z, relative to its start; false when the walk finds no such point.
bool SpineOffsetAt(Profile const& spine, double z, VectorEnt& offset)
{
    if (spine.Size() == 0 || IsClosedSpine(spine))
        return false;
    if (z < spine.MinPt().z - 1e-5 || z > spine.MaxPt().z + 1e-5)
        return false;
    for (auto const& ent : spine.Entities())
    {
        double const zs = ent->StartPt().z;
        double const ze = ent->EndPt().z;
        if (ze < z)
            continue;
        double const dz = ze - zs;
        if (dz == 0.0)
        {
            if (zs == z)
                return false; // lying flat at the height: no single point
            continue;
        }
        // The fraction is measured along the entity's rise: from z 0 to 10, height 4 gives 0.4. An
        // entity that starts and ends above the height while rising gives a negative value and is
        // passed over.
        double const t = Snap((z - zs) / dz);
        if (t < 0.0)
            continue;
        // Reached when an entity descends but ends above the height: from 10 down to 6 with z 4
        // the fraction is 1.5, and the search stops there without trying later entities.
        if (t > 1.0 + 1e-5)
            return false;
        offset = ent->PointAtParameter(t) - spine.StartPt();
        return true;
    }
    return false;
}

ProfileList ListOf(QUORSeamGuidable::Group const& group)
{
    ProfileList list;
    for (auto const& p : group)
        list.Add(p);
    return list;
}

QUORSeamGuidable::Group GroupOf(ProfileList const& list)
{
    QUORSeamGuidable::Group group;
    for (int64_t i = 0; i < list.Size(); ++i)
        group.push_back(list.GetAt(i));
    return group;
}
} // namespace

QUORSeamGuidable::QUORSeamGuidable(QUORSeamGuidableParams const& params) : seamGuideParams(&params) {}

QUORSeamGuidable::~QUORSeamGuidable() = default;

// Turns plain lines in a pass back into toolpath lines, using the first toolpath line found as the
// template for everything but the end points. Other entity types stay as they are, and a pass with
// no toolpath line is left alone. Call it after moving a start point.
void QUORSeamGuidable::RestoreTpLineEntities(Profile& profile)
{
    TpLineEntity const* pattern = nullptr;
    for (auto const& ent : profile.Entities())
    {
        pattern = dynamic_cast<TpLineEntity const*>(ent.get());
        if (pattern)
            break;
    }
    if (!pattern)
        return;
    TpLineEntity const model(*pattern);
    bool changed = false;
    for (auto& ent : profile.Entities())
    {
        if (ent->Type() != EntType::Line || dynamic_cast<TpLineEntity const*>(ent.get()))
            continue;
        auto line = std::make_shared<TpLineEntity>(model);
        line->SetStartPt(ent->StartPt());
        line->SetEndPt(ent->EndPt());
        ent = std::move(line);
        changed = true;
    }
    // The entities were swapped directly in the profile's list, so values cached from the old ones
    // must be dropped.
    if (changed)
        profile.InvalidateCache();
}

void QUORSeamGuidable::AlignToolpathsToSeamGuides(Group& group, SeamGeometry const& seams) const
{
    if (seams.m_seamGuides.empty())
        return;
    double const seek =
        seamGuideParams->GetDoInfiniteLeaderSeek() ? infiniteLeader : seamGuideParams->GetLeaderSeekLimit();
    for (auto const& path : group)
    {
        if (!path)
            continue;
        double const zp = path->Size() > 0 ? path->Entities().front()->StartPt().z : g_maxVector.z;
        double best = std::numeric_limits<double>::max();
        bool found = false;
        bool spanned = false;
        VectorEnt bestPoint;
        for (SeamGuide const& guide : seams.m_seamGuides)
        {
            Profile const& spine = guide.Spine();
            if (spine.Size() == 0)
                continue;
            double const zLow = spine.Entities().front()->StartPt().z;
            double const zHigh = spine.Entities().back()->EndPt().z;
            // A guide counts only if its spine, taken from its first start to its last end, spans
            // the height of the pass, so spines must run upwards.
            if (zp < zLow || zp > zHigh)
                continue;
            spanned = true;
            VectorEnt s = guide.Vector().StartPt();
            VectorEnt e = guide.Vector().EndPt();
            s.z = zp;
            e.z = zp;
            VectorEnt offset;
            if (SpineOffsetAt(spine, zp, offset))
            {
                s += offset;
                e += offset;
            }
            // The leader begins at the end of the guide's vector and continues in the same
            // direction: a vector from (0,0) to (3,0) with seek 10 searches from x 3 to 13, and a
            // hit at x 5 has distance 2. Building the points at zp discards any height the offset
            // added.
            VectorEnt const start(e.x, e.y, zp);
            VectorEnt direction(e.x - s.x, e.y - s.y, 0.0);
            double const length = direction.Length();
            direction = length > 0.0 ? direction * (1.0 / length) : VectorEnt();
            LineEnt const leader(start, start + direction * seek, leaderColor, leaderLevel);
            IntersectionPointList hits;
            path->Intersect(leader, hits, false);
            for (auto const& hit : hits)
            {
                double const distance = hit.Point().Distance(start);
                // The comparison runs across all guides, and on a tie the earlier hit is kept.
                if (distance < best)
                {
                    best = distance;
                    bestPoint = hit.Point();
                    found = true;
                }
            }
        }
        if (found)
        {
            path->SetStartPoint(bestPoint);
            RestoreTpLineEntities(*path);
        }
        else if (path->Size() > 0 && spanned)
            RestoreTpLineEntities(*path);
    }
}

// Every outermost pass opens a chain, and the open chains take turns, each adding at most one
// inner pass per round. A chain closes when nothing remaining is within reach; once all are
// closed, the leftover passes are split again into outermost and inner. A group without such a
// split comes back as a single chain.
std::vector<QUORSeamGuidable::Group> QUORSeamGuidable::ChainPasses(Group const& group, double beadWidth) const
{
    std::vector<Group> finished;
    ProfileList outer, inner;
    ListOf(group).GetOuterMost(outer, inner);
    if (outer.Size() == 0 || inner.Size() == 0)
    {
        finished.push_back(group);
        return finished;
    }
    // For a bead width of 2, a pass up to 8.00001 away can still join the chain.
    double const reach = 4.0 * beadWidth + 1e-5;
    std::vector<Group> open;
    for (auto const& p : GroupOf(outer))
        open.push_back({p});
    Group remaining = GroupOf(inner);
    while (!remaining.empty())
    {
        if (open.empty())
        {
            ProfileList nextOuter, nextInner;
            ListOf(remaining).GetOuterMost(nextOuter, nextInner);
            if (nextOuter.Size() == 0)
                break; // every one enclosed by another: they cannot be ordered
            if (nextInner.Size() == 0)
            {
                finished.push_back(remaining);
                remaining.clear();
                break;
            }
            for (auto const& p : GroupOf(nextOuter))
                open.push_back({p});
            remaining = GroupOf(nextInner);
            continue;
        }
        for (std::size_t c = 0; c < open.size() && !remaining.empty();)
        {
            Profile const& last = *open[c].back();
            std::size_t nearest = remaining.size();
            double nearestDistance = std::numeric_limits<double>::max();
            if (last.Size() > 0)
            {
                VectorEnt const from = last.Entities().front()->StartPt();
                for (std::size_t k = 0; k < remaining.size(); ++k)
                {
                    int64_t index = 0;
                    double sq = 0.0;
                    remaining[k]->FindNearestPoint(from, index, sq);
                    double const distance = std::sqrt(sq);
                    // On equal distances the later pass wins.
                    if (distance <= nearestDistance)
                    {
                        nearestDistance = distance;
                        nearest = k;
                    }
                }
            }
            if (nearest < remaining.size() && nearestDistance <= reach)
            {
                open[c].push_back(remaining[nearest]);
                remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(nearest));
                ++c;
            }
            else
            {
                finished.push_back(std::move(open[c]));
                // The index stays put here, because the next chain slides into the freed place.
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(c));
            }
        }
    }
    for (auto& chain : open)
        finished.push_back(std::move(chain));
    return finished;
}

void QUORSeamGuidable::ApplySeamAvoidance(Layers& layers, SeamGeometry const& seams, double beadWidth)
{
    // The layers share only the guides, read through the caches of their spines: those are filled first, so
    // that the layers, each changing its own passes, run on every processor.
    PrepareSeamGuides(seams);
    // No pass may belong to two layers, as two threads could then change it at once.
    tivu::ParallelForEach(layers.size(),
                          [&](std::size_t l) { PlaceLayerSeams(layers[l], l, seams, beadWidth); });
}

void QUORSeamGuidable::PrepareSeamGuides(SeamGeometry const& seams)
{
    for (SeamGuide const& guide : seams.m_seamGuides)
    {
        Profile const& spine = guide.Spine();
        if (spine.Size() > 0)
        {
            // The results are discarded; the calls exist to fill the caches. They match the spine
            // queries made by SpineOffsetAt and IsClosedSpine, so a new cached query there needs a
            // call here too.
            spine.MaxGap(true);
            spine.MinPt();
            spine.MaxPt();
        }
    }
}

void QUORSeamGuidable::PlaceLayerSeams(std::vector<Group>& groups, std::size_t index,
                                       SeamGeometry const& seams, double beadWidth) const
{
    double const offset = seamGuideParams->GetSeamAvoidanceOffset();
    // The direction alternates from layer to layer.
    bool const layerFlag = index % 2 == 0;
    for (auto& group : groups)
    {
        if (group.empty())
            continue;
        AlignToolpathsToSeamGuides(group, seams);
        bool chainFlag = layerFlag;
        // The full list of chains is built before any start is shifted, so the offsets cannot
        // influence the chaining.
        for (Group const& chain : ChainPasses(group, beadWidth))
        {
            bool passFlag = chainFlag;
            for (auto const& pass : chain)
            {
                if (offset != 0.0)
                {
                    // In layer 0, a chain of two passes followed by a chain of one gets +offset,
                    // -offset and then -offset; layer 1 gets the opposite signs. Neighbouring
                    // passes in a chain thus never shift the same way.
                    pass->MoveStartAlongDirection(passFlag ? offset : -offset);
                    RestoreTpLineEntities(*pass);
                }
                passFlag = !passFlag;
            }
            chainFlag = !chainFlag;
        }
    }
}
