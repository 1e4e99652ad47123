/*
 * Builds, edits, measures and stores chains, which are doubly linked lists of curves with a
 * direction for each member. Two forms exist: CHAIN objects handed to callers, tracked as live
 * until freed, and StoredChain records kept per operation as entity ids. chain_manager converts
 * between them, and ChainFromStored and StoredFromChain do the copying. Editing calls refresh the
 * chain's start and end parameters, on which the endpoint functions rely. chain_to_ctour_array
 * turns a chain into flat contour records in a view. All of it shares one ChainsState, which has
 * no lock.
 */
#include "platform/host/sdk/Chains.h"

#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Operations.h"
#include "platform/host/sdk/Planes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <set>

namespace
{
struct ChainsState
{
    // Chains handed out and not yet freed. Pointers from callers are looked up here before they
    // are followed in add_curve_to_chain and the freeing calls.
    std::set<CHAIN*> live;
    // Index into allocations for a live chain; the allocation record itself outlives the chain so
    // that it can show the chain as freed.
    std::map<CHAIN*, std::size_t> allocationOf;
    std::vector<hostsdk::ChainAllocation> allocations;
    std::map<int32_t, std::vector<hostsdk::StoredChain>> stored;
    // Backs the array returned by chain_to_eptrs, which stays valid until the next call or a
    // reset.
    std::vector<DB_LIST_ENT*> eptrScratch;
    // Elements of the strictest ordinary alignment, so the buffer can hold records of any ordinary
    // type.
    std::vector<std::max_align_t> ncBuffer;
    long ncRecords = 10000;
    bool refuseAllocation = false;
    std::set<int16_t> refusedModes;
    std::function<bool(chain_manager_info&)> answer;

    // Chains still handed out when the process ends go with it.
    ~ChainsState()
    {
        // Frees by hand: DeleteChain would erase from live while this loop is walking it.
        for (CHAIN* chain : live)
        {
            for (CHAIN_ENT* member = chain->first; member;)
            {
                CHAIN_ENT* next = member->next;
                delete member;
                member = next;
            }
            delete chain;
        }
    }
};

ChainsState& Chains()
{
    static ChainsState state;
    return state;
}

CHAIN* NewChain(char const* file, char const* function, int line)
{
    ChainsState& state = Chains();
    auto* chain = new CHAIN{};
    state.live.insert(chain);
    // The size before the push is the index the new allocation record is about to get.
    state.allocationOf[chain] = state.allocations.size();
    state.allocations.push_back({file ? file : "", function ? function : "", line, false});
    return chain;
}

// The chain must be live: for an unknown pointer the map lookup would yield index 0 and mark the
// first allocation as freed. Neighbouring chains are not relinked here; free_chain does that
// beforehand.
void DeleteChain(CHAIN* chain)
{
    ChainsState& state = Chains();
    for (CHAIN_ENT* member = chain->first; member;)
    {
        CHAIN_ENT* next = member->next;
        delete member;
        member = next;
    }
    state.allocations[state.allocationOf[chain]].freed = true;
    state.allocationOf.erase(chain);
    state.live.erase(chain);
    delete chain;
}

bool IsChainableKind(uint32_t kind)
{
    return kind == EntKind::Point || kind == EntKind::Line || kind == EntKind::Arc || kind == EntKind::Spline ||
           kind == EntKind::Nurbs;
}

// The parameter at which a member begins or ends its traversal.
double MemberParameter(CHAIN_ENT const* member, bool atStart)
{
    double t0 = 0.0, t1 = 1.0;
    if (member->eptr)
        hostsdk::detail::CurveRange(member->eptr->e, t0, t1);
    // A reversed member is entered at t1 and left at t0. For a range of 0 to 1 the start of a
    // forward member is 0 and the start of a reversed one is 1.
    return atStart != (member->rev == 1) ? t0 : t1;
}

void UpdateChainEnds(CHAIN* chain)
{
    // An empty chain keeps the parameters it had.
    if (!chain->first)
        return;
    chain->start_t = MemberParameter(chain->first, true);
    chain->end_t = MemberParameter(last_chain_curve(chain), false);
}

CHAIN* ChainFromStored(hostsdk::StoredChain const& stored)
{
    CHAIN* chain = NewChain("chain_manager", "chain_manager", 0);
    chain->type = stored.type;
    chain->number = stored.number;
    CHAIN_ENT* member = nullptr;
    // Entities that can no longer be found are skipped, so the chain may be shorter than the
    // stored one or even empty. The index runs over ids and rev together, which keeps each
    // direction with its entity.
    for (std::size_t i = 0; i < stored.ids.size(); ++i)
    {
        DB_LIST_ENT* entry = hostsdk::FindEntity(stored.ids[i]);
        if (!entry)
            continue;
        auto* added = new CHAIN_ENT{entry, stored.rev[i], nullptr, member};
        (member ? member->next : chain->first) = added;
        member = added;
    }
    UpdateChainEnds(chain);
    return chain;
}

hostsdk::StoredChain StoredFromChain(CHAIN const& chain, int16_t type, int32_t number)
{
    hostsdk::StoredChain stored{type, number, {}, {}};
    // Members without an entity are left out of both lists, so ids and rev keep equal length.
    for (CHAIN_ENT const* member = chain.first; member; member = member->next)
        if (member->eptr)
        {
            stored.ids.push_back(member->eptr->e.id);
            stored.rev.push_back(member->rev);
        }
    return stored;
}

// Contour building: the records from `first`, written while they fit.
struct ContourWriter
{
    ctour_rec* records;
    long first;
    // Counted from first, not from the start of the array: with first 5 and capacity 3 the indexes
    // 5, 6 and 7 are written, and a fourth record sets overflow.
    long capacity;
    long count = 0;
    bool overflow = false;
    bool haveEnd = false;
    p_2d end;

    void Write(ctour_rec const& record)
    {
        if (count >= capacity)
        {
            overflow = true;
            return;
        }
        records[first + count++] = record;
        end = p_2d{record.x, record.y};
        haveEnd = true;
    }
    // Starts the contour, or bridges a gap to the point.
    void MoveTo(p_2d const& p, double tolerance)
    {
        // A point within the tolerance of the last one writes nothing, so members that meet share
        // one record at the joint.
        if (!haveEnd || std::hypot(p.x - end.x, p.y - end.y) > tolerance)
            Write(ctour_rec{p.x, p.y, 0.0, 0.0, false, 'L'});
    }
};

// Points along a curve in world coordinates within the tolerance, in its own direction.
std::vector<P3D> CurvePolyline(ent const& e, double tolerance)
{
    std::vector<P3D> points;
    if (e.kind == EntKind::Line)
        return {e.u.li.e1, e.u.li.e2};
    // Splines are represented by their stored points; the tolerance does not refine them.
    if (e.kind == EntKind::Spline || e.kind == EntKind::Nurbs)
        return std::vector<P3D>(e.u.sp.pts, e.u.sp.pts + e.u.sp.count);
    if (e.kind == EntKind::Arc)
    {
        double const r = std::fabs(e.u.ar.r);
        // A chord spanning angle a lies at most r(1 - cos(a/2)) off the arc, and solving that for
        // the allowed height h gives the step. With r = 2 and tolerance 1 the step is 2π/3, so a
        // half circle takes 2 chords and 3 points. The clamp keeps the argument of acos within its
        // domain.
        double const h = std::clamp(tolerance, 1e-9, r);
        double const step = r > 0.0 ? 2.0 * std::acos(1.0 - h / r) : std::fabs(e.u.ar.sw);
        int const n = std::max(1, static_cast<int>(std::ceil(std::fabs(e.u.ar.sw) / std::max(step, 1e-6))));
        for (int i = 0; i <= n; ++i)
        {
            P3D p;
            pt_on_ent_from_t(e, static_cast<double>(i) / n, p);
            points.push_back(p);
        }
    }
    return points;
}
} // namespace

int RecordBoundaries_Add_Chain(char const* file, char const* function, int line, bool open, CHAIN** chain)
{
    if (!chain)
        return 1;
    *chain = nullptr;
    // A refusal leaves the caller with a null chain, as the pointer has already been cleared.
    if (Chains().refuseAllocation)
        return 1;
    *chain = NewChain(file, function, line);
    (*chain)->open = open;
    return 0;
}

int add_curve_to_chain(ent const& e, int16_t reversed, bool append, int, CHAIN* chain, CHAIN_ENT** member, int)
{
    // Refuses a chain that is not live as well as an entity that is unlisted, deleted or of a kind
    // that cannot be chained. Nothing has been changed at this point.
    if (!chain || !Chains().live.count(chain) || !e.eptr || e.eptr->deleted || !IsChainableKind(e.eptr->e.kind))
        return 1;
    // The member given is the place to insert at: after it when appending, before it otherwise,
    // and the chain's own end or front when null. It must belong to this chain. An empty chain
    // ignores it.
    CHAIN_ENT* at = member ? *member : nullptr;
    // `reversed` names the end the curve joins by; put in front, a curve joining by its start runs backwards.
    bool const first = !chain->first;
    // With reversed 0 an appended curve runs forwards, but one put in front runs backwards; with
    // reversed 1 it is the other way round. The first curve follows the appending rule.
    bool const backwards = (first || append) ? reversed != 0 : reversed == 0;
    auto* added = new CHAIN_ENT{e.eptr, static_cast<int16_t>(backwards ? 1 : 0), nullptr, nullptr};
    if (first)
        chain->first = added;
    else if (append)
    {
        CHAIN_ENT* after = at ? at : last_chain_curve(chain);
        added->prev = after;
        added->next = after->next;
        if (after->next)
            after->next->prev = added;
        after->next = added;
    }
    else
    {
        CHAIN_ENT* before = at ? at : chain->first;
        added->next = before;
        // The old predecessor is read before it is replaced below; without one, the new member
        // becomes the chain's first.
        added->prev = before->prev;
        (before->prev ? before->prev->next : chain->first) = added;
        before->prev = added;
    }
    UpdateChainEnds(chain);
    // Handing back the new member lets a caller pass the same variable again and go on from there.
    if (member)
        *member = added;
    return 0;
}

void chain_endpoint(CHAIN const* chain, int which, P3D& point)
{
    // An empty chain gives the origin, so callers that must tell the two apart have to check
    // chain->first themselves.
    point = P3D{};
    if (!chain || !chain->first)
        return;
    CHAIN_ENT const* member = which == 0 ? chain->first : last_chain_curve(chain);
    if (member->eptr)
        pt_on_ent_from_t(member->eptr->e, which == 0 ? chain->start_t : chain->end_t, point);
}

bool get_chain_endpoint_deriv(CHAIN const* chain, bool start, double t, P3D& point, P3D& derivative)
{
    if (!chain || !chain->first)
        return false;
    CHAIN_ENT const* member = start ? chain->first : last_chain_curve(chain);
    if (!member->eptr)
        return false;
    ent const& e = member->eptr->e;
    double t0 = 0.0, t1 = 1.0;
    if (!hostsdk::detail::CurveRange(e, t0, t1) || !pt_on_ent_from_t(e, t, point))
        return false;
    // Central difference over a millionth of the range. Samples are clamped to the range, so at
    // its ends the difference becomes one-sided: for 0 to 1 and t = 0 the samples lie at 0 and
    // 0.000001.
    double const h = 1e-6 * std::max(std::fabs(t1 - t0), 1e-12);
    P3D ahead, behind;
    pt_on_ent_from_t(e, std::min(t + h, std::max(t0, t1)), ahead);
    pt_on_ent_from_t(e, std::max(t - h, std::min(t0, t1)), behind);
    derivative = hostsdk::Normalized(ahead - behind);
    // The samples follow the curve's own parameter, so a reversed member needs the opposite
    // direction to match the chain's traversal.
    if (member->rev == 1)
        derivative *= -1.0;
    return true;
}

// Walks the whole list, as no tail pointer is used; a null or empty chain gives null.
CHAIN_ENT* last_chain_curve(CHAIN const* chain)
{
    if (!chain)
        return nullptr;
    CHAIN_ENT* member = chain->first;
    while (member && member->next)
        member = member->next;
    return member;
}

void set_chain_closed(CHAIN* chain, double tolerance)
{
    if (!chain)
        return;
    P3D start, end;
    chain_endpoint(chain, 0, start);
    chain_endpoint(chain, 1, end);
    // Without the test of first an empty chain would count as closed, since both its ends read as
    // the origin. The comparison is strict, so a tolerance of 0 never closes a chain.
    chain->closed = chain->first && hostsdk::Distance(start, end) < tolerance;
}

void reverse_chain(CHAIN* chain)
{
    if (!chain || !chain->first)
        return;
    CHAIN_ENT* member = chain->first;
    CHAIN_ENT* newFirst = nullptr;
    while (member)
    {
        // Saved before the swap, after which member->next points backwards.
        CHAIN_ENT* next = member->next;
        std::swap(member->next, member->prev);
        member->rev = member->rev == 1 ? 0 : 1;
        newFirst = member;
        member = next;
    }
    chain->first = newFirst;
    // Swapping is enough: the old last member is now first with its direction flipped, so it is
    // entered at the very parameter where it used to be left.
    std::swap(chain->start_t, chain->end_t);
}

void free_chain(CHAIN** chain)
{
    if (!chain || !*chain)
        return;
    CHAIN* c = *chain;
    *chain = nullptr;
    // The caller's pointer is already cleared, so it ends up null even when the chain had been
    // freed before.
    if (!Chains().live.count(c))
        return;
    // Neighbours are relinked only while they are live, because a link may still name a chain that
    // was freed.
    if (c->prev && Chains().live.count(c->prev))
        c->prev->next = c->next;
    if (c->next && Chains().live.count(c->next))
        c->next->prev = c->prev;
    DeleteChain(c);
}

void free_chains(CHAIN** chains)
{
    if (!chains)
        return;
    // Goes forward from the given chain and stops at the first pointer that is not live; chains
    // before it are left alone. The next pointer is read before its owner is deleted.
    for (CHAIN* c = *chains; c && Chains().live.count(c);)
    {
        CHAIN* next = c->next;
        DeleteChain(c);
        c = next;
    }
    *chains = nullptr;
}

bool chain_to_eptrs(CHAIN const* chain, bool, DB_LIST_ENT*** entries, long& count)
{
    ChainsState& state = Chains();
    // Emptied before the arguments are checked, so even a failing call invalidates the array from
    // the previous one. An empty chain succeeds with count 0.
    state.eptrScratch.clear();
    count = 0;
    if (!chain || !entries)
        return false;
    for (CHAIN_ENT const* member = chain->first; member; member = member->next)
        state.eptrScratch.push_back(member->eptr);
    *entries = state.eptrScratch.data();
    count = static_cast<long>(state.eptrScratch.size());
    return true;
}

// Succeeds when the whole chain fits the capacity and lies in one plane of the view. On failure
// count stays 0, though records and height may already have been written.
void chain_to_ctour_array(CHAIN* chain, ctour_rec* records, double& height, ViewNo view, long capacity, long first,
                          long& count, bool& closed, bool keepArcs, double tolerance, bool, bool& success)
{
    hostsdk::RecordHostCall({L"chain_to_ctour_array", L"",
                             {static_cast<double>(view), static_cast<double>(capacity), static_cast<double>(first),
                              tolerance},
                             nullptr});
    success = false;
    closed = false;
    count = 0;
    if (!chain || !chain->first || !records || first < 0 || capacity <= 0)
        return;
    double const planar = std::max(tolerance, 1e-9);
    bool haveHeight = false;
    bool planarInView = true;
    // Converts a point and checks it in one go: the first point fixes the height, and a later one
    // further from it than planar spoils the result.
    auto inView = [&](P3D const& world)
    {
        P3D p;
        world_to_view(world, view, p);
        if (!haveHeight)
        {
            height = p.z;
            haveHeight = true;
        }
        else if (std::fabs(p.z - height) > planar)
            planarInView = false;
        return p;
    };
    ContourWriter writer{records, first, capacity, 0, false, false, p_2d{}};
    for (CHAIN_ENT const* member = chain->first; member; member = member->next)
    {
        if (!member->eptr || member->eptr->deleted)
            return;
        ent const& e = member->eptr->e;
        bool const rev = member->rev == 1;
        if (e.kind == EntKind::Point)
            continue;
        // An arc stays an arc only if it was defined in the requested view; in another view it is
        // cut into chords by CurvePolyline.
        if (e.kind == EntKind::Arc && keepArcs && e.u.ar.view == view)
        {
            P3D a, b;
            curve_endpoints(e, a, b);
            if (rev)
                std::swap(a, b);
            P3D const pa = inView(a), pb = inView(b);
            P3D centre;
            // The centre is taken through world coordinates just for the plane check. The record
            // uses the arc's own centre, which is already in this view's coordinates.
            view_to_world(e.u.ar.c, e.u.ar.view, centre);
            inView(centre);
            writer.MoveTo(p_2d{pa.x, pa.y}, tolerance);
            // The flag is true when the sweep as traversed is negative: a positive sweep gives
            // false, and the same arc reversed gives true.
            writer.Write(ctour_rec{pb.x, pb.y, e.u.ar.c.x, e.u.ar.c.y, (e.u.ar.sw < 0.0) != rev, 'A'});
            continue;
        }
        std::vector<P3D> points = CurvePolyline(e, tolerance);
        if (points.empty())
            return;
        if (rev)
            std::reverse(points.begin(), points.end());
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            P3D const p = inView(points[i]);
            // Two lines that meet therefore give three records: the start, the joint and the end.
            if (i == 0)
                writer.MoveTo(p_2d{p.x, p.y}, tolerance);
            else
                writer.Write(ctour_rec{p.x, p.y, 0.0, 0.0, false, 'L'});
        }
    }
    if (writer.count == 0 || writer.overflow || !planarInView)
        return;
    p_2d const start{records[first].x, records[first].y};
    closed = writer.count > 1 && std::hypot(writer.end.x - start.x, writer.end.y - start.y) < std::max(tolerance, 1e-9);
    count = writer.count;
    success = true;
}

// The buffer belongs to the shared state and is reused: the next successful call overwrites it and
// may move it. On failure *buffer is left untouched.
void alloc_nc(int, long recordSize, void** buffer, long& count, bool& success)
{
    ChainsState& state = Chains();
    success = false;
    count = 0;
    if (!buffer || recordSize <= 0 || state.ncRecords <= 0)
        return;
    std::size_t const bytes = static_cast<std::size_t>(recordSize) * static_cast<std::size_t>(state.ncRecords);
    // Rounds up to whole units, so with units of 32 bytes a need of 100 bytes takes 4. The
    // contents are zeroed on each call.
    state.ncBuffer.assign((bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t), std::max_align_t{});
    *buffer = state.ncBuffer.data();
    count = state.ncRecords;
    success = true;
}

// Modes 0 and 6 obtain new chains, 1 stores the caller's chains, 2 removes stored ones and 10
// hands out copies; other modes fail. Type 255 matches all types in modes 2 and 10 alone. The call
// is recorded even when it is then refused.
void chain_manager(chain_manager_info& info, short type, bool& success, int)
{
    ChainsState& state = Chains();
    hostsdk::RecordHostCall({L"chain_manager", ToWide(info.title),
                             {static_cast<double>(info.mode), static_cast<double>(type),
                              static_cast<double>(info.op_idn)},
                             nullptr});
    success = false;
    operation* op = Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(info.op_idn);
    if (!op || state.refusedModes.count(info.mode))
        return;
    // Set before the mode is looked at, so an unsupported mode changes the current operation too.
    cur_op = *op;
    std::vector<hostsdk::StoredChain>& chains = state.stored[info.op_idn];
    switch (info.mode)
    {
    case 0:
    case 6:
        // A set answer function takes over completely, and the stored chains are not touched here.
        if (state.answer)
        {
            success = state.answer(info);
            return;
        }
        {
            std::vector<std::vector<int32_t>> answered;
            // Asked before anything is erased, so without an answer the old chains of this type
            // survive.
            if (!hostsdk::NextChains(answered))
                return;
            std::erase_if(chains, [&](hostsdk::StoredChain const& c) { return c.type == type; });
            for (std::vector<int32_t> const& ids : answered)
            {
                // One past the last number, not the count plus one: after chain 2 of 1, 2, 3 is
                // removed the next is 4. Numbers rise along the list and so stay unique within the
                // operation, but a removed last number is used again.
                int32_t const number = chains.empty() ? 1 : chains.back().number + 1;
                chains.push_back(hostsdk::StoredChain{type, number, ids, std::vector<int16_t>(ids.size(), 0)});
            }
            success = true;
        }
        return;
    case 1:
        for (CHAIN const* c = info.chains; c; c = c->next)
        {
            int32_t const number = chains.empty() ? 1 : chains.back().number + 1;
            // Ids and directions are copied, so the caller still owns its chains and has to free
            // them.
            chains.push_back(StoredFromChain(*c, type, number));
        }
        success = true;
        return;
    case 2:
        std::erase_if(chains, [&](hostsdk::StoredChain const& c) { return type == 255 || c.type == type; });
        success = true;
        return;
    case 10:
    {
        // The copies handed out are live chains that the caller must free, for instance with
        // free_chains. No match still succeeds, with a null list.
        info.chains = nullptr;
        CHAIN* last = nullptr;
        for (hostsdk::StoredChain const& stored : chains)
        {
            if (type != 255 && stored.type != type)
                continue;
            CHAIN* copy = ChainFromStored(stored);
            copy->prev = last;
            (last ? last->next : info.chains) = copy;
            last = copy;
        }
        success = true;
        return;
    }
    default:
        return;
    }
}

namespace hostsdk
{
bool AttachChain(int32_t op, int16_t type, std::vector<int32_t> const& ids)
{
    if (!Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(op))
        return false;
    std::vector<StoredChain>& chains = Chains().stored[op];
    int32_t const number = chains.empty() ? 1 : chains.back().number + 1;
    // Ids are stored unchecked and run forwards; those without an entity are skipped when a chain
    // is built from them.
    chains.push_back(StoredChain{type, number, ids, std::vector<int16_t>(ids.size(), 0)});
    return true;
}

std::vector<StoredChain> StoredChains(int32_t op)
{
    // A lookup by find, so asking about an unknown operation does not create an entry for it.
    auto it = Chains().stored.find(op);
    return it == Chains().stored.end() ? std::vector<StoredChain>{} : it->second;
}

void SetChainManagerAnswer(std::function<bool(chain_manager_info&)> answer)
{
    // An empty function returns modes 0 and 6 to the chains supplied by NextChains.
    Chains().answer = std::move(answer);
}

std::vector<ChainAllocation> ChainAllocations()
{
    return Chains().allocations;
}

int LiveChainCount()
{
    return static_cast<int>(Chains().live.size());
}

void RefuseChainAllocation(bool refuse)
{
    Chains().refuseAllocation = refuse;
}

void RefuseChainManagerMode(int16_t mode, bool refuse)
{
    if (refuse)
        Chains().refusedModes.insert(mode);
    else
        Chains().refusedModes.erase(mode);
}

void SetNcBufferRecords(long count)
{
    // Zero or a negative count makes alloc_nc fail.
    Chains().ncRecords = count;
}

void ResetChains()
{
    ChainsState& state = Chains();
    // DeleteChain removes the chain from live, so the loop takes the first one afresh each time.
    // It also writes to allocations by index, which is why those are cleared afterwards. Chain
    // pointers still held by callers become invalid.
    while (!state.live.empty())
        DeleteChain(*state.live.begin());
    state.allocations.clear();
    state.allocationOf.clear();
    state.stored.clear();
    state.eptrScratch.clear();
    state.ncBuffer.clear();
    state.ncRecords = 10000;
    state.refuseAllocation = false;
    state.refusedModes.clear();
    state.answer = nullptr;
}
} // namespace hostsdk

namespace hostsdk::detail
{
bool RemoveChainElement(int32_t op, int32_t number, int32_t entityId)
{
    auto it = Chains().stored.find(op);
    if (it == Chains().stored.end())
        return false;
    for (StoredChain& chain : it->second)
    {
        if (chain.number != number)
            continue;
        for (std::size_t i = 0; i < chain.ids.size(); ++i)
            if (chain.ids[i] == entityId)
            {
                // Both lists lose the same position to stay in step. A chain that loses its last
                // element remains stored as an empty one.
                chain.ids.erase(chain.ids.begin() + static_cast<std::ptrdiff_t>(i));
                chain.rev.erase(chain.rev.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
    }
    return false;
}
} // namespace hostsdk::detail

int number_of_chains(CHAIN const* chains)
{
    int count = 0;
    // Counts from the given chain onwards; chains linked before it are not included.
    for (; chains; chains = chains->next)
        ++count;
    return count;
}

namespace hostsdk::detail
{
CHAIN* ChainOfIds(std::vector<int32_t> const& ids, int16_t type)
{
    // The chain gets number 0 and is not stored with an operation. It is live like any other and
    // must be freed by the caller.
    return ChainFromStored(StoredChain{type, 0, ids, std::vector<int16_t>(ids.size(), 0)});
}
} // namespace hostsdk::detail
