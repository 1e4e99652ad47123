/*
 * Keeps the state the strategies share and the operations on it: bead paths, toolpath geometry and
 * the section of instructions. GetBeadPaths decides which paths count, and the simulated surface
 * is built from that choice by offsetting the paths to a band. Translate and ReverseOrder treat
 * geometry and section together so that the two stay in step. RemoveXYReversalsInDirection is a
 * separate clean-up that edits one profile in place, comparing each entity's chord with the one
 * before.
 */
#include "Baskel/Strategies/Toolpath.h"

#include "Baskel/Toolpath/TpSection.h"
#include "Tivu/Intersector.h"
#include "Tivu/MadeEntities.h"
#include "Tivu/PendingOffset.h"

#include <algorithm>
#include <cmath>

namespace
{
// A turn sharper than this (about 114.89 degrees) may fold the path back onto itself.
constexpr double ReversalAngle = 2.0052719065466764;

// Each axis is tested by itself, Z included, so a purely vertical move longer than 1e-5 does not
// count as zero.
bool IsZeroDirection(VectorEnt const& d)
{
    return std::fabs(d.x) < 1e-5 && std::fabs(d.y) < 1e-5 && std::fabs(d.z) < 1e-5;
}
} // namespace

Toolpath::Toolpath(ToolpathParams const& params, ToolpathType type)
    : Leadable(params, params.EmployRotaryAxisXYMotion()), m_params(params), m_type(type),
      m_toolpathGeometry(std::make_shared<ProfileList>()), m_toolpath(std::make_shared<TpSection>(type))
{
}

// The source's geometry and section are dereferenced, so both must exist. The parameters are
// shared by reference, not copied, and must outlive the copy as well.
Toolpath::Toolpath(Toolpath const& other)
    : Leadable(other.m_params, other.m_params.EmployRotaryAxisXYMotion()), m_params(other.m_params),
      m_seedFlag(other.m_seedFlag), m_type(other.m_type),
      m_toolpathGeometry(other.m_toolpathGeometry->AllocateCopy()),
      m_toolpath(std::make_shared<TpSection>(*other.m_toolpath))
{
}

Toolpath::~Toolpath() = default;

void Toolpath::MakeBeadPaths(SeedGeometry const&)
{
    // A cached surface describes the former paths, so it goes before new ones are made.
    m_simulatedSurface.reset();
}

void Toolpath::SaveBeadPaths(std::shared_ptr<ProfileList> paths)
{
    // Nothing to keep for an empty pointer: the geometry stands for the bead paths again.
    m_beadPaths = paths ? paths->AllocateCopy() : nullptr;
}

std::shared_ptr<ProfileList> Toolpath::GetBeadPaths() const
{
    // Without saved paths the caller receives the live geometry, and changes made through the
    // pointer change the toolpath itself.
    return m_beadPaths ? m_beadPaths : m_toolpathGeometry;
}

std::shared_ptr<ProfileList> Toolpath::SimulatedBeadSurface(bool squareEnds)
{
    // Answers a null pointer here; PrepareSimulatedBeadSurface would give an empty PendingOffset
    // instead.
    if (!GetBeadPaths())
        return nullptr;
    return std::make_shared<ProfileList>(PrepareSimulatedBeadSurface(squareEnds).Run());
}

PendingOffset Toolpath::PrepareSimulatedBeadSurface(bool squareEnds) const
{
    std::shared_ptr<ProfileList> const paths = GetBeadPaths();
    if (!paths)
        return PendingOffset();
    // Slightly more than half a bead: at width 1.0 each side reaches 0.505, so the bands of two
    // beads laid 1.0 apart overlap by 0.01 instead of merely touching.
    double const halfBand = 0.505 * m_params.BeadWidth();
    OffsetJoinType const join = squareEnds ? OffsetJoinMiter : OffsetJoinRound;
    OffsetEndType const end = squareEnds ? OffsetEndOpenSquare : OffsetEndOpenRound;
    return PendingOffset::Of(*paths, halfBand, true, join, end, true);
}

void Toolpath::Translate(VectorEnt const& v)
{
    // Saved bead paths do not move, but when none are saved GetBeadPaths answers this geometry and
    // so follows the move.
    if (m_toolpathGeometry)
        m_toolpathGeometry->Translate(v);
    if (m_toolpath)
        m_toolpath->Translate(v);
}

std::vector<std::shared_ptr<Toolpath>> Toolpath::FragmentToolpath()
{
    return {};
}

void Toolpath::UpdateToolpathGeometryForFragment(ProfileList&) {}

void Toolpath::ReverseOrder()
{
    // Without a section the geometry keeps its order too, so neither is reversed alone.
    if (!m_toolpath)
        return;
    if (m_toolpathGeometry)
        m_toolpathGeometry->Reverse(false);
    auto& segments = m_toolpath->Segments();
    std::reverse(segments.begin(), segments.end());
}

bool Toolpath::FiveAxisMotionInToolpath()
{
    return false;
}

void Toolpath::RemoveXYReversalsInDirection(std::shared_ptr<Profile> profile)
{
    if (!profile)
        return;
    Profile& p = *profile;
    double const halfWidth = 0.5 * m_params.BeadWidth();
    LineEnt current, previous;
    VectorEnt currentDir, previousDir;

    auto drop = [&](int64_t i)
    {
        // Closes the gap before an inner entity is removed: its successor starts where its
        // predecessor ends. The first and last entity have no such pair and are simply removed.
        if (i > 0 && i < p.Size() - 1)
            p.GetAt(i + 1)->SetStartPt(p.GetAt(i - 1)->EndPt());
        p.Remove(i);
    };

    int64_t i = 0;
    while (i < p.Size())
    {
        previous = current;
        previousDir = currentDir;
        std::shared_ptr<ProfileEnt> const ent = p.GetAt(i);
        // Only the chord is judged, so a curved entity counts as the straight line between its
        // ends.
        current = LineEnt(ent->StartPt(), ent->EndPt(), MadeEntityColor, MadeEntityLevel);
        currentDir = current.EndPt() - current.StartPt();
        if (IsZeroDirection(currentDir))
        {
            // The index stays, because the next entity has moved into this place.
            drop(i);
            continue;
        }
        // The first entity has no predecessor. A right-angle turn (1.571) is below the limit and
        // kept; a full reversal (3.142) goes on to the distance tests.
        if (i == 0 || !(std::fabs(previousDir.SignedAngleXY(currentDir)) > ReversalAngle))
        {
            ++i;
            continue;
        }
        VectorEnt const c = current.EndPt();
        // The end of the current chord is projected onto the previous one: t tells where along it
        // the end falls, d how far to the side.
        double const t = previous.ParameterOf(c);
        VectorEnt const foot = previous.PointAtParameter(t);
        double const d = foot.Distance(c);
        if (t >= 0.0 && t <= 1.0)
        {
            // The entity folds back along the previous one: the previous one ends where it ended.
            if (d < halfWidth)
            {
                // This must precede drop, which reads the new end to start the next entity. With
                // width 1.0, a chord from (0,0) to (10,0) followed by one to (4,0.1) gives t = 0.4
                // and d = 0.1, so the first now ends at (4,0.1) and the second goes.
                p.GetAt(i - 1)->SetEndPt(c);
                drop(i);
                continue;
            }
            ++i;
            continue;
        }
        // Kept when the end falls past the previous chord's end or lies half a bead or more to the
        // side.
        if (!(t < 0.0) || !(d < halfWidth))
        {
            ++i;
            continue;
        }
        // It runs back beyond the previous chord's start: cut the corner half a bead width off that chord.
        VectorEnt const n = (c - foot).Normalized();
        LineEnt const offsetChord(previous.StartPt() + n * halfWidth, previous.EndPt() + n * halfWidth, 6,
                                  1111);
        Intersector intersector(1e-5);
        intersector.Intersect(offsetChord, current, true);
        auto const& points = intersector.m_points;
        if (points.size() == 1 && points[0].m_param1 > 0.0 && points[0].m_param1 < 1.0)
        {
            VectorEnt const x = points[0].m_point;
            VectorEnt const q = previous.PointAtParameter(previous.ParameterOf(x));
            p.GetAt(i - 1)->SetEndPt(x);
            p.GetAt(i)->SetStartPt(q);
            p.Insert(i, LineEnt(q, x, MadeEntityColor, MadeEntityLevel));
            i += 2;
            continue;
        }
        drop(i);
    }
    // The entities were changed through their pointers, so values the profile cached from the old
    // shape are discarded.
    p.InvalidateCache();
}
