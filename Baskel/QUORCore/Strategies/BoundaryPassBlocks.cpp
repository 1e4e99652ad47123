/*
 * Helpers that prepare boundary passes: copying a run of lines into toolpath lines, merging away
 * short entities, and making a perpendicular line and a pull-back marker.
 */
#include "Baskel/QUORCore/Strategies/BoundaryPassBlocks.h"

#include "Baskel/Strategies/ThinWall/PerpendicularLine.h"
#include "Baskel/Strategies/TpLineEntity.h"
#include "Baskel/Toolpath/TpInstruction.h"
#include "Tivu/Profile.h"

Profile BuildTpLinePass(Profile const& source, int64_t passNumber)
{
    Profile pass;
    for (auto const& ent : source.Entities())
    {
        // Only the leading run of lines is taken: for line, line, arc, line the pass gets the
        // first two.
        if (ent->Type() != EntType::Line)
            break;
        // Profile::Add leaves out what is shorter than the profile's tolerance.
        pass.Add(std::make_shared<TpLineEntity>(static_cast<LineEnt const&>(*ent), passNumber));
    }
    return pass;
}

int RemoveShortEntities(Profile& profile, double minLength)
{
    // A negative length changes nothing and skips the gap closing as well.
    if (minLength < 0.0)
        return 1;
    auto& entities = profile.Entities();
    bool removed = false;
    // Written as i + 1 because size() - 1 would wrap around on an empty profile.
    for (size_t i = 0; i + 1 < entities.size();)
    {
        if (!entities[i]->IsShorterThan(minLength))
        {
            ++i;
            continue;
        }
        // The next entity takes over the removed one's start, and i stays put so that it is
        // measured again. With a minimum of 2, collinear lengths 1, 1.5 and 5 become 2.5 and 5.
        entities[i + 1]->SetStartPt(entities[i]->StartPt());
        entities.erase(entities.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
    }
    if (entities.size() == 1 && entities.front()->IsShorterThan(minLength))
    {
        entities.clear();
        removed = true;
    }
    else if (entities.size() >= 2 && entities.back()->IsShorterThan(minLength))
    {
        // The last entity has no successor, so its predecessor is extended to its end point.
        entities[entities.size() - 2]->SetEndPt(entities.back()->EndPt());
        entities.pop_back();
        removed = true;
    }
    // The entities were edited directly, so cached results must be dropped before the gaps are
    // closed.
    if (removed)
        profile.InvalidateCache();
    return profile.CloseEntityGaps();
}

LineEnt PerpendicularAtMidpoint(LineEnt const& line)
{
    return MakePerpendicularLine(line, true);
}

std::shared_ptr<TpComment> MakePullBackMarker()
{
    return std::make_shared<TpComment>(CString(L"QUOR_Pullback_Move"));
}
