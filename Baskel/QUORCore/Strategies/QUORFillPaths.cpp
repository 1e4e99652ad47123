/*
 * Edits paths in place: bridge arcs are exchanged for chords, and nearly level boundary lines are
 * made level and merged. LinearizeBridgeArcs walks a path, has each bridge arc cut into lines by
 * LinearizeBridgeArc and puts them in with ReplaceEntityWithProfile. StraightenFillLines works on
 * its own and treats the profile as a closed loop, the last entity being the neighbour of the
 * first. Entities are changed directly, so the profile's cached values have to be dropped
 * afterwards.
 */
#include "Baskel/QUORCore/Strategies/QUORFillPaths.h"

#include "Baskel/Strategies/Fill/FillLineEnt.h"
#include "Tivu/MadeEntities.h"
#include "Tivu/Profile.h"

#include <algorithm>
#include <cmath>

namespace
{
// Compared with squared distances, so it means ends within 1e-5 of each other, the same length as
// LevelTol.
constexpr double JoinTolSquared = 1e-10;
constexpr double LevelTol = 1e-5;

size_t ToIndex(int64_t index)
{
    return static_cast<size_t>(index);
}
} // namespace

bool LinearizeBridgeArc(BridgeArcEnt const& arc, double chordTol,
                        std::vector<std::shared_ptr<ProfileEnt>>& lines)
{
    lines.clear();
    PointList points;
    if (!arc.Linearise(chordTol, points))
        return false;
    for (int k = 0; k + 1 < points.Size(); ++k)
    {
        auto line = std::make_shared<BridgeLineEnt>(
            LineEnt(points.GetAt(k), points.GetAt(k + 1), MadeEntityColor, MadeEntityLevel));
        line->SetPassNumber(arc.PassNumber());
        line->SetController(arc.Controller());
        line->SetTag(arc.Tag());
        line->SetKind(0);
        line->SetBridgeValue(arc.BridgeValue());
        lines.push_back(std::move(line));
    }
    return !lines.empty();
}

void LinearizeBridgeArcs(std::shared_ptr<Profile> path, double chordTol)
{
    if (!path)
        return;
    int64_t i = 0;
    while (i < path->Size())
    {
        auto const* arc = path->Entities()[ToIndex(i)]->Type() == EntType::Arc
                              ? dynamic_cast<BridgeArcEnt const*>(path->Entities()[ToIndex(i)].get())
                              : nullptr;
        std::vector<std::shared_ptr<ProfileEnt>> lines;
        if (!arc || !LinearizeBridgeArc(*arc, chordTol, lines))
        {
            ++i;
            continue;
        }
        Profile chords;
        for (auto const& line : lines)
            chords.Add(line);
        // The path may hold the last reference to the arc, so arc must not be used after this
        // call.
        ReplaceEntityWithProfile(*path, i, chords);
        // Steps past the new chords: an arc at 3 that became 4 chords continues at 7.
        i += chords.Size();
    }
}

int ReplaceEntityWithProfile(Profile& target, int64_t index, Profile const& replacement)
{
    int result = -1;
    if (index >= 0)
    {
        auto& entities = target.Entities();
        auto const& inserted = replacement.Entities();
        if (!entities.empty() && index < target.Size())
        {
            // Putting p and q at index 1 of a, b, c gives a, p, q, c. The replacement must not be
            // the target itself, as its entities are read after this list has changed.
            entities.erase(entities.begin() + index);
            entities.insert(entities.begin() + index, inserted.begin(), inserted.end());
        }
        else
            entities.insert(entities.end(), inserted.begin(), inserted.end());
        result = 1;
    }
    // Reconnecting also drops the cached values.
    target.ConnectEntityEnds();
    target.InvalidateCache();
    return result;
}

int StraightenFillLines(Profile& profile, double stepTol, double angleTol, bool flag)
{
    auto& entities = profile.Entities();
    ProfileDirection const direction = profile.GetDirection();

    int64_t i = 0;
    while (i < profile.Size())
    {
        int64_t const count = profile.Size();
        ProfileEnt& ent = *entities[ToIndex(i)];
        VectorEnt const start = ent.StartPt(), end = ent.EndPt();
        double const dx = end.x - start.x, dy = end.y - start.y;
        double const length = std::hypot(dx, dy);
        int64_t const next = i + 1 < count ? i + 1 : 0;
        int64_t const previous = i > 0 ? i - 1 : count - 1;
        if (length < stepTol)
        {
            // The next entity takes over the previous one's end, which closes the gap. The scan
            // then restarts at 0 because the changed neighbour has a new length and slope; each
            // removal shortens the profile, so it still ends.
            entities[ToIndex(next)]->SetStartPt(entities[ToIndex(previous)]->EndPt());
            profile.Remove(i);
            profile.InvalidateCache();
            i = 0;
            continue;
        }
        if (std::fabs(std::atan(dy / dx)) < angleTol && std::fabs(dy) < stepTol &&
            std::fabs(dx) > 10.0 * stepTol)
        {
            double const low = std::min(start.y, end.y), high = std::max(start.y, end.y);
            bool const reversed = start.x > end.x;
            // With flag false a line moves towards the inside of its loop, with flag true towards
            // the outside. The lower side of a counter-clockwise loop runs to larger x, so with
            // flag false a rise from y 0 to 0.05 is levelled at 0.05; the upper side runs back and
            // takes its lower height.
            bool const toHigh =
                direction == ProfileDirection::Clockwise ? reversed != flag : reversed == flag;
            double const level = toHigh ? high : low;
            ProfileEnt& after = *entities[ToIndex(next)];
            ProfileEnt& before = *entities[ToIndex(previous)];
            // Tested before the line is moved, since its old ends are what the neighbours met.
            // Neighbours across a real gap stay.
            bool const joinedAfter = after.StartPt().DistanceSquared(end) < JoinTolSquared;
            bool const joinedBefore = before.EndPt().DistanceSquared(start) < JoinTolSquared;
            ent.SetStartPt(VectorEnt(start.x, level, start.z));
            ent.SetEndPt(VectorEnt(end.x, level, end.z));
            if (joinedAfter)
            {
                VectorEnt const p = after.StartPt();
                after.SetStartPt(VectorEnt(p.x, level, p.z));
            }
            if (joinedBefore)
            {
                VectorEnt const p = before.EndPt();
                before.SetEndPt(VectorEnt(p.x, level, p.z));
            }
        }
        ++i;
    }

    i = 0;
    while (i < profile.Size() && profile.Size() > 1)
    {
        int64_t const next = i + 1 < profile.Size() ? i + 1 : 0;
        ProfileEnt& ent = *entities[ToIndex(i)];
        ProfileEnt const& after = *entities[ToIndex(next)];
        VectorEnt const start = ent.StartPt();
        bool const merge = ent.Type() == EntType::Line && after.Type() == EntType::Line &&
                           std::fabs(start.y - ent.EndPt().y) < LevelTol &&
                           ent.EndPt().DistanceSquared(after.StartPt()) < JoinTolSquared &&
                           std::fabs(after.EndPt().y - start.y) < LevelTol;
        if (!merge)
        {
            ++i;
            continue;
        }
        // i does not advance after a merge, so level lines from x 0 to 10, 10 to 20 and 20 to 30
        // end up as one from 0 to 30. after has to be read before Remove, which may free it.
        ent.SetEndPt(VectorEnt(after.EndPt().x, start.y, after.EndPt().z));
        profile.Remove(next);
        // Removing the first entity moves this one down a slot.
        if (next < i)
            --i;
    }
    profile.InvalidateCache();
    return 1;
}
