#pragma once
// Host chains: chains of curve entities built and walked as the SDK does it, the planar contour records a
// chain turns into, the host's NC work buffer, and the chain manager over a per-operation store of typed
// chains.
//
// Chains handed out (by the tagged allocator or by the chain manager) are owned by the caller until
// free_chain or free_chains; every allocation and release is recorded, and ResetHost releases what was left.
#include "platform/host/sdk/Entities.h"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

struct CHAIN_ENT
{
    // The member's entity; null for an empty member.
    DB_LIST_ENT* eptr = nullptr;
    // 1: traversed from the entity's end to its start.
    int16_t rev = 0;
    CHAIN_ENT* next = nullptr;
    CHAIN_ENT* prev = nullptr;
};

struct CHAIN
{
    CHAIN_ENT* first = nullptr;
    // The curve parameters at which the chain starts (on its first member) and ends (on its last).
    double start_t = 0.0;
    double end_t = 0.0;
    CHAIN* prev = nullptr;
    CHAIN* next = nullptr;
    int16_t type = 0;
    // As the chain was made, and as set_chain_closed found it.
    bool open = false;
    bool closed = false;
    // The chain's number among its operation's chains; 0 for a chain that is no operation's.
    int32_t number = 0;
};

// One planar contour record: the end point of a segment in the view, for arcs ("A") the centre and the sense;
// lines are "L".
struct ctour_rec
{
    double x = 0.0;
    double y = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    bool cw = false;
    char type = 0;
};

// A request to the chain manager. Modes: 0 open the chain manager on the operation, 1 attach the chains, 2
// remove chains, 6 chain new geometry, 10 hand out copies of the chains.
struct chain_manager_info
{
    int32_t op_idn = 0;
    int16_t mode = 0;
    CHAIN* chains = nullptr;
    char16_t title[40] = {};
};

static_assert(std::is_trivially_copyable_v<CHAIN> && std::is_trivially_copyable_v<CHAIN_ENT>);
static_assert(std::is_trivially_copyable_v<ctour_rec> && std::is_trivially_copyable_v<chain_manager_info>);

// Chain building. The allocator records the place that asked (file, function, line); non-zero on failure.
int RecordBoundaries_Add_Chain(char const* file, char const* function, int line, bool open, CHAIN** chain);
// Adds a stored point or curve to the chain: after *member (append) or before it, or at the end or front
// when no member is given; the new member is written back. `reversed` says the curve joins the chain by its
// end (1) rather than its start (0): appended it then runs from end to start, put in front from start to end.
// 0 on success, non-zero for no chain or a record of no live point or curve. The mode and index have no
// effect here.
int add_curve_to_chain(ent const& e, int16_t reversed, bool append, int mode, CHAIN* chain, CHAIN_ENT** member,
                       int index);
// The chain's start (0) or end (1) in world coordinates; (0, 0, 0) for an empty chain.
void chain_endpoint(CHAIN const* chain, int which, P3D& point);
// The point and the direction of travel at parameter t of the first (start) or last member's curve.
bool get_chain_endpoint_deriv(CHAIN const* chain, bool start, double t, P3D& point, P3D& derivative);
CHAIN_ENT* last_chain_curve(CHAIN const* chain);
// Marks the chain closed when its start and end lie within the tolerance.
void set_chain_closed(CHAIN* chain, double tolerance);
// Reverses the member order, each member's sense and the two end parameters.
void reverse_chain(CHAIN* chain);
// Releases one chain (taken out of its list) or a whole list; the pointer is cleared. Pointers the host did
// not hand out are left alone.
void free_chain(CHAIN** chain);
void free_chains(CHAIN** chains);
// The members' entries in order, in a host-owned array valid until the next call.
bool chain_to_eptrs(CHAIN const* chain, bool flag, DB_LIST_ENT*** entries, long& count);
// The chain as contour records in the view from index `first`: a start record, then one record a segment.
// Arcs drawn in that view stay arcs when `keepArcs`; other curves are lines within the tolerance. Gaps between
// members are bridged by lines. Fails for a chain that is not planar in the view (within the tolerance), a
// member whose entity is gone, or more than `capacity` records. `count` is the records written, `height` the
// chain's depth in the view, `closed` whether it ends where it starts; `flag` has no effect here.
void chain_to_ctour_array(CHAIN* chain, ctour_rec* records, double& height, ViewNo view, long capacity, long first,
                          long& count, bool& closed, bool keepArcs, double tolerance, bool flag, bool& success);
// The host's NC work buffer of `count` records of recordSize bytes, host-owned and reused by the next call.
void alloc_nc(int kind, long recordSize, void** buffer, long& count, bool& success);
// Works on the operation info.op_idn of the main list, which becomes the current-operation record. Mode 1
// stores copies of the chains under the type; 2 removes the operation's chains of the type (255: all); 10
// hands out copies of them in info.chains (null when there are none); 0 and 6 are the user's
// (SetChainManagerAnswer, else the host script's next chains, which replace the operation's chains of the
// type). The flag has no effect here.
void chain_manager(chain_manager_info& info, short type, bool& success, int flag);

namespace hostsdk
{
// A chain stored with an operation, as the store keeps it.
struct StoredChain
{
    int16_t type = 0;
    int32_t number = 0;
    std::vector<int32_t> ids;
    std::vector<int16_t> rev;
};

// Stores a chain of the entities (in order, not reversed) with the operation under the type.
bool AttachChain(int32_t op, int16_t type, std::vector<int32_t> const& ids);
std::vector<StoredChain> StoredChains(int32_t op);

// The user's answer to the chain manager's modes 0 and 6: whether they confirmed, with info.chains as they
// left it. Without one they cancel (false, no chains).
void SetChainManagerAnswer(std::function<bool(chain_manager_info&)> answer);

struct ChainAllocation
{
    std::string file;
    std::string function;
    int line = 0;
    bool freed = false;
};
// Every chain allocated since ResetHost, in order; the chain manager's copies are tagged "chain_manager".
std::vector<ChainAllocation> ChainAllocations();
int LiveChainCount();

// Faults: the allocator refuses; the chain manager refuses one mode.
void RefuseChainAllocation(bool refuse);
void RefuseChainManagerMode(int16_t mode, bool refuse);
// The record count alloc_nc offers (10000 after ResetHost; 0 fails).
void SetNcBufferRecords(long count);
void ResetChains();
} // namespace hostsdk

namespace hostsdk::detail
{
// Takes the first member of the entity out of the operation's stored chain of that number; false when there
// is none.
bool RemoveChainElement(int32_t op, int32_t number, int32_t entityId);
} // namespace hostsdk::detail

// The number of chains of the list, following each chain's successor; 0 for none.
int number_of_chains(CHAIN const* chains);

namespace hostsdk::detail
{
// A new chain of the live entities of the ids, in order and not reversed, tagged as the chain manager's.
CHAIN* ChainOfIds(std::vector<int32_t> const& ids, int16_t type);
} // namespace hostsdk::detail
