/*
 * Compares chain lists, builds chains from curves, and attaches, fetches or removes the chains of
 * an operation. Dealings with an operation's stored chains go through the host's chain_manager,
 * where the mode in the request selects the action: 1 attaches, 2 removes, 10 fetches and 0 opens
 * the menu. A fetched list belongs to this side and is either freed here or handed to the caller.
 * The global cur_op is shared state: attaching refreshes it, retrieving puts it back.
 */
#include "MCTivu/OperationChains.h"

#include "MCTivu/HostDatabase.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Operations.h"
#include "platform/win/DebugOutput.h"

#include <memory>

namespace
{
chain_manager_info ChainRequest(int32_t opId, int16_t mode, CHAIN* chains, std::wstring const& title)
{
    chain_manager_info info{};
    info.op_idn = opId;
    info.mode = mode;
    info.chains = chains;
    SetText(info.title, title);
    return info;
}

int ChainCount(CHAIN const* chain)
{
    int n = 0;
    for (; chain; chain = chain->next)
        ++n;
    return n;
}

bool SameMembers(CHAIN const& a, CHAIN const& b)
{
    // Direction is compared at the first member only, and a chain without members counts as 0.
    int16_t const ra = a.first ? a.first->rev : 0, rb = b.first ? b.first->rev : 0;
    if (ra != rb)
        return false;
    CHAIN_ENT const* x = a.first;
    CHAIN_ENT const* y = b.first;
    for (; x && y; x = x->next, y = y->next)
        if (x->eptr != y->eptr)
            return false;
    // Both must have run out together, so A, B differs from A, B, C.
    return !x && !y;
}

double ChainDistance(P3D const& a, P3D const& b)
{
    return hostsdk::Distance(a, b);
}
} // namespace

// Order counts: lists are compared position by position, so the same chains in another order are
// unequal.
bool ChainsAreEqual(CHAIN const* a, CHAIN const* b)
{
    if (!a && !b)
        return true;
    if (!a || !b || ChainCount(a) != ChainCount(b))
        return false;
    for (; a && b; a = a->next, b = b->next)
        if (!SameMembers(*a, *b))
            return false;
    return true;
}

// Grows one chain from the first curve, joining each later one at whichever end it touches within
// nc_tol. A curve touching neither end is passed over and not tried again, so the order of ids
// matters. A later id that is not found stops the growth and the chain so far is returned. The
// caller owns the result.
CHAIN* ChainGeometry(std::vector<int32_t> const& ids, bool reverse)
{
    ent first;
    if (ids.empty() || !GetEntFromId(ids.front(), first, -1))
        return nullptr;
    CHAIN* chain = nullptr;
    if (RecordBoundaries_Add_Chain("MCMiscFncs", "ChainGeometry", 465, true, &chain) != 0)
        return nullptr;
    if (add_curve_to_chain(first, 0, true, 4, chain, nullptr, -1) != 0)
    {
        free_chain(&chain);
        return nullptr;
    }
    for (std::size_t i = 1; i < ids.size(); ++i)
    {
        ent e;
        if (!GetEntFromId(ids[i], e, -1))
            break;
        P3D e0, e1, s, end;
        curve_endpoints(e, e0, e1);
        // The ends are read anew each turn because the previous curve may have moved them.
        chain_endpoint(chain, 0, s);
        chain_endpoint(chain, 1, end);
        CHAIN_ENT* member = nullptr;
        // The end is tried before the start, so a curve that closes the loop is appended. The 0 or
        // 1 passed on says which end of the new curve meets the chain: with the chain ending at x
        // = 10, a curve from 20 to 10 touches with e1 and gives 1.
        if (ChainDistance(end, e0) < nc_tol || ChainDistance(end, e1) < nc_tol)
        {
            member = last_chain_curve(chain);
            add_curve_to_chain(e, ChainDistance(end, e0) < nc_tol ? 0 : 1, true, 4, chain, &member, -1);
        }
        else if (ChainDistance(s, e0) < nc_tol || ChainDistance(s, e1) < nc_tol)
        {
            member = chain->first;
            add_curve_to_chain(e, ChainDistance(s, e0) < nc_tol ? 0 : 1, false, 4, chain, &member, -1);
        }
    }
    if (reverse)
        reverse_chain(chain);
    return chain;
}

bool AttachChainsToOp(CHAIN* chains, int32_t opId, std::wstring const& title, int16_t type)
{
    if (!chains)
        return true;
    if (!OpList().OpByID(opId))
        return false;
    chain_manager_info info = ChainRequest(opId, 1, chains, title);
    bool success = false;
    chain_manager(info, type, success, 0);
    if (!success)
        return false;
    // Looked up afresh after the call, so that cur_op holds the record as it stands with the
    // chains attached.
    if (operation const* op = OpList().OpByID(opId))
        cur_op = *op;
    return true;
}

CHAIN* RetrieveChainsFromOp(int32_t opId, int16_t type)
{
    // The record is large; it is kept off the stack.
    auto const saved = std::make_unique<operation>(cur_op);
    chain_manager_info info = ChainRequest(opId, 10, nullptr, L"");
    bool success = false;
    chain_manager(info, type, success, 0);
    // Restored before the result is tested, so failure leaves cur_op unchanged too.
    cur_op = *saved;
    if (!success)
    {
        free_chains(&info.chains);
        return nullptr;
    }
    return info.chains;
}

// Fetches all chains, removes them all, then attaches again those of other types. With types 1, 2,
// 1 and a request for 1, only the middle chain goes back; 255 matches every type, so none does.
bool RemoveChainsFromOp(int32_t opId, int16_t type)
{
    chain_manager_info all = ChainRequest(opId, 10, nullptr, L"Getting all chains");
    bool success = false;
    chain_manager(all, 255, success, 0);
    if (!success)
    {
        free_chains(&all.chains);
        return false;
    }
    if (!all.chains)
        return true;
    chain_manager_info removal = ChainRequest(opId, 2, nullptr, L"Removing chains of given type");
    chain_manager(removal, 255, success, 0);
    if (!success)
    {
        free_chains(&all.chains);
        return false;
    }
    // Turns false when a chain cannot be attached again; the loop still goes on to the rest.
    bool kept = true;
    for (CHAIN* chain = all.chains; chain;)
    {
        // Each chain is cut out of the list before it is attached or released.
        CHAIN* next = chain->next;
        chain->prev = nullptr;
        chain->next = nullptr;
        if (next)
            next->prev = nullptr;
        if (type != 255 && chain->type != type)
        {
            chain_manager_info again = ChainRequest(opId, 1, chain, L"");
            bool attached = false;
            chain_manager(again, chain->type, attached, 0);
            if (!attached)
            {
                kept = false;
                OutputDebugStringW((L"RemoveChainsFromOp: a chain of type " + std::to_wstring(chain->type) +
                                    L" could not be attached again to operation " + std::to_wstring(opId) +
                                    L" and is lost\n")
                                       .c_str());
            }
        }
        // The host keeps copies of what it attached; this copy is ours either way.
        free_chain(&chain);
        chain = next;
    }
    return kept;
}

bool CallChainManagerMenuOnOp(int32_t opId, int16_t type)
{
    chain_manager_info info = ChainRequest(opId, 0, nullptr, L"Chain manager");
    bool success = false;
    chain_manager(info, type, success, 0);
    // Whatever list the menu hands back is released here, since only the outcome is reported.
    free_chains(&info.chains);
    return success;
}
