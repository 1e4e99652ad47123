/*
 * Stores profiles and points in the host's database and links the stored records into chains, or
 * writes a profile as contour records without storing anything. The chain builders first have
 * every entity stored, then open an empty chain and add the records one by one; a profile is
 * joined by comparing end points, points simply in list order. Records and profile entities are
 * matched by index, so their order has to stay the same throughout. A chain that fails half way is
 * freed before null is returned.
 */
#include "MCTivu/TivuConversions.h"

#include "MCTivu/EntityMakers.h"
#include "Tivu/ArcEnt.h"
#include "Tivu/EllipseEnt.h"
#include "Tivu/LineEnt.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Planes.h"

#include <cmath>
#include <new>

namespace
{
MCPoint ToMCPoint(VectorEnt const& v)
{
    return MCPoint{v.x, v.y, v.z};
}

// Gaps up to 1e-5, or within 1e-8 of it, join.
bool GapJoins(double gap)
{
    return gap < 1e-5 || std::fabs(gap - 1e-5) < 1e-8;
}

Plane const* PlaneOfId(int32_t id)
{
    return dynamic_cast<Plane const*>(Cnc::Globals::Planes::GetPlanes().GetPlanePtrByID(id));
}

// A profile point of the view in world coordinates, where the chain's ends are.
P3D ViewPointInWorld(VectorEnt const& p, ViewNo view)
{
    P3D world;
    view_to_world(ToMCPoint(p), view, world);
    return world;
}

bool Near(P3D const& a, P3D const& b)
{
    // The squared length is compared, so the limit is a distance of 1e-5: points 0.000009 apart
    // match, points 0.00002 apart do not.
    P3D const d = a - b;
    return hostsdk::Dot(d, d) < 1e-10;
}
} // namespace

bool ProfEntToMcEnt(std::shared_ptr<ProfileEnt> const& entity, int view, unsigned char color, int level, ent& out)
{
    if (!entity)
        return false;
    DB_LIST_ENT* eptr = nullptr;
    bool stored = false;
    switch (entity->Type())
    {
    case EntType::Line:
        PLine(ToMCPoint(entity->StartPt()), ToMCPoint(entity->EndPt()), true, view, color, level, 1, &eptr, stored);
        break;
    case EntType::Arc:
    {
        auto const& arc = static_cast<ArcEnt const&>(*entity);
        PArc(ToMCPoint(arc.Center()), true, view, arc.Radius(), arc.StartAngle(), arc.SweepAngle(), color, level, 1,
             &eptr, stored);
        break;
    }
    case EntType::Ellipse:
    {
        auto const& ellipse = static_cast<EllipseEnt const&>(*entity);
        ent record;
        // The host takes an end angle instead of a sweep: start 1.0 with sweep 0.5 is passed as
        // 1.5. This call only fills the record; when it refuses, store_ent is not reached,
        // `stored` stays false and the function fails below.
        if (calc_ellipse(ellipse.MajorRadius(), ellipse.MinorRadius(), ellipse.StartAngle(),
                         NormalizeAngle(ellipse.StartAngle() + ellipse.SweepAngle()), ellipse.Angle(),
                         ToMCPoint(ellipse.Center()), record))
            store_ent(record, &eptr, 1, color, level, main_attrib, stored, true);
        break;
    }
    default:
        return false;
    }
    if (!stored)
        return false;
    // The entity is in the database by now, so a failed read-back still returns true. Callers
    // recognise it by the zero id.
    if (get_ent_from_eptr(eptr, out) != 0)
        out = ent{};
    return true;
}

bool ProfileToMCEnts(std::shared_ptr<Profile> const& profile, int view, unsigned char color, int level,
                     std::vector<ent>& out)
{
    out.clear();
    if (!profile)
        return false;
    bool all = true;
    for (std::shared_ptr<ProfileEnt> const& entity : profile->Entities())
    {
        ent record;
        if (!entity || !ProfEntToMcEnt(entity, view, color, level, record))
            all = false;
        if (record.id == 0)
            all = false;
        // Pushed even after a failure, so that record i stays the record of profile entity i,
        // which ProfileToChain relies on.
        out.push_back(record);
    }
    return all;
}

bool ProfileToMCEnts(std::shared_ptr<Profile> const& profile, int view, unsigned char color, int level,
                     std::vector<int32_t>& ids)
{
    std::vector<ent> records;
    bool const all = ProfileToMCEnts(profile, view, color, level, records);
    ids.clear();
    for (ent const& record : records)
        ids.push_back(record.id);
    return all;
}

CHAIN* ProfileToChain(std::shared_ptr<Profile> const& profile, int32_t planeId, unsigned char color, int level)
{
    Plane const* plane = PlaneOfId(planeId);
    if (!profile || profile->Size() == 0 || !plane)
        return nullptr;
    ViewNo const view = plane->GetViewNo();
    std::vector<ent> records;
    if (!ProfileToMCEnts(profile, view, color, level, records))
        return nullptr;
    if (!GapJoins(profile->MaxGap(false)))
        return nullptr;
    // A single entity counts as open here even if it ends where it starts, as a full circle does.
    // Two or more count as closed when the gap from the last back to the first joins as well.
    bool const open = !(profile->Size() >= 2 && GapJoins(profile->MaxGap(true)));
    CHAIN* chain = nullptr;
    if (RecordBoundaries_Add_Chain("TivuConversions", "ProfileToChain", 188, open, &chain) != 0)
        return nullptr;
    CHAIN_ENT* first = nullptr;
    // The first entity goes in by its start, so the profile's own direction sets the sense of the
    // chain.
    if (add_curve_to_chain(records[0], 0, true, 4, chain, &first, -1) != 0)
    {
        free_chains(&chain);
        return nullptr;
    }
    for (std::size_t i = 1; i < records.size(); ++i)
    {
        ent record;
        // The record is read again from the database, and it must still exist with bit 1 on before
        // it may join the chain.
        if (get_ent_from_eptr(records[i].eptr, record) != 0 || !sel_bit_is_on(record, 1))
        {
            free_chains(&chain);
            return nullptr;
        }
        std::shared_ptr<ProfileEnt> const& entity = profile->Entities()[i];
        P3D const s = ViewPointInWorld(entity->StartPt(), view), e = ViewPointInWorld(entity->EndPt(), view);
        P3D p0, p1;
        // Both ends are asked for anew on each pass, because every member added moves one of them.
        chain_endpoint(chain, 0, p0);
        chain_endpoint(chain, 1, p1);
        CHAIN_ENT* member = nullptr;
        // The chain's end is tried before its start, so an entity that touches both is appended.
        // The second argument names the joining end: with the chain ending at (4, 0), an entity
        // from (6, 0) to (4, 0) joins by its end and gets 1.
        if (Near(s, p1) || Near(e, p1))
        {
            member = last_chain_curve(chain);
            add_curve_to_chain(record, Near(s, p1) ? 0 : 1, true, 4, chain, &member, -1);
        }
        else if (Near(s, p0) || Near(e, p0))
        {
            // Here the entity goes in before the first member, hence `false`, and becomes the
            // chain's new start.
            member = chain->first;
            add_curve_to_chain(record, Near(s, p0) ? 0 : 1, false, 4, chain, &member, -1);
        }
    }
    // Done last, when no further member can move the ends.
    if (chain->first)
        set_chain_closed(chain, nc_tol);
    return chain;
}

bool PointsToMCEnts(PointList points, int view, unsigned char color, int level, std::vector<ent>& out)
{
    out.clear();
    bool all = true;
    for (VectorEnt const& p : points)
    {
        DB_LIST_ENT* eptr = nullptr;
        bool stored = false;
        PPoint(ToMCPoint(p), false, view, color, level, &eptr, stored);
        ent record;
        if (eptr)
            record = eptr->e;
        // Points that were not stored are left out, so unlike the profile version `out` can be
        // shorter than the input and the indices need not match.
        if (record.id != 0)
            out.push_back(record);
        else
            all = false;
    }
    return all;
}

CHAIN* PointsToChain(PointList points, int32_t planeId, unsigned char color, int level)
{
    if (points.Size() == 0)
        return nullptr;
    Plane const* plane = PlaneOfId(planeId < 1 ? 1 : planeId);
    if (!plane)
        return nullptr;
    std::vector<ent> records;
    if (!PointsToMCEnts(points, plane->GetViewNo(), color, level, records))
        return nullptr;
    CHAIN* chain = nullptr;
    if (RecordBoundaries_Add_Chain("TivuConversions", "PointsToChain", 368, true, &chain) != 0)
        return nullptr;
    CHAIN_ENT* member = nullptr;
    for (ent const& record : records)
        add_curve_to_chain(record, 0, true, 4, chain, &member, -1);
    // The chain counts as failed only when it holds no member at all.
    if (!chain->first)
    {
        free_chains(&chain);
        return nullptr;
    }
    return chain;
}

ctour_rec* ProfileTo_ctour_recs(std::shared_ptr<Profile> const& profile, long leading, long& count)
{
    count = 0;
    if (!profile || profile->Size() == 0)
        return nullptr;
    long const lead = leading < 0 ? 0 : leading;
    // The trailing parentheses zero the whole array. With `leading` 20 and three entities it has
    // 25 records: the start at 20, the entities at 21 to 23, an empty one at 24, and `count` is 4.
    auto* records = new (std::nothrow) ctour_rec[static_cast<std::size_t>(lead + profile->Size() + 2)]();
    if (!records)
        return nullptr;
    VectorEnt const& start = profile->Entities().front()->StartPt();
    records[lead] = ctour_rec{start.x, start.y, 0.0, 0.0, false, 'L'};
    count = 1;
    for (std::shared_ptr<ProfileEnt> const& entity : profile->Entities())
    {
        if (!entity)
            continue;
        ctour_rec& record = records[lead + count++];
        VectorEnt const& end = entity->EndPt();
        // A record holds only the point it runs to; its start is the point of the record before.
        // Anything but an arc stays a straight line to its end.
        record = ctour_rec{end.x, end.y, 0.0, 0.0, false, 'L'};
        if (entity->Type() == EntType::Arc)
        {
            auto const& arc = static_cast<ArcEnt const&>(*entity);
            record.type = 'A';
            record.cx = arc.Center().x;
            record.cy = arc.Center().y;
            // A negative sweep is clockwise.
            record.cw = arc.SweepAngle() < 0.0;
        }
    }
    return records;
}
