#pragma once
// The host's operations: the fixed-size operation record, the main operation list of the main operation
// manager, and the current-operation record. Lists hold their own copies of records; lookups answer the
// listed record itself.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Members at their byte positions (host interface 2500); the bytes between are kept as given.
struct operation
{
    int32_t op_idn;
    // 16 add-in operation, 139 part model.
    int16_t op_type;
    uint8_t bytes6[12104 - 6];
};
static_assert(sizeof(operation) == 12104);
static_assert(offsetof(operation, op_idn) == 0);
static_assert(offsetof(operation, op_type) == 4);

// The host's current-operation record.
extern operation cur_op;

namespace Cnc::Tool
{
class TpOpList
{
public:
    TpOpList() = default;
    TpOpList(TpOpList const&) = delete;
    TpOpList& operator=(TpOpList const&) = delete;
    virtual ~TpOpList();

    int GetSize() const { return static_cast<int>(m_ops.size()); }
    // Null outside the list.
    operation* GetAt(int index);
    // Null for an id the list does not hold.
    operation* OpByID(int32_t id);

protected:
    friend void ResetOperationList(TpOpList& list);
    friend operation& AppendOperation(TpOpList& list);
    std::vector<std::unique_ptr<operation>> m_ops;
};

// The operations of the part.
class TpPartOpList : public TpOpList
{
};

class TpOpMgr
{
public:
    TpPartOpList& GetMainOpList();
};
} // namespace Cnc::Tool

namespace Cnc::Globals::Database
{
Cnc::Tool::TpOpMgr& MainOpMgr();
} // namespace Cnc::Globals::Database

namespace hostsdk
{
// Lists a zeroed record of the type under the next id (ids count from 1) and answers the id.
int32_t AddOperation(int16_t type = 16);
// An empty list and a zeroed current-operation record.
void ResetOperations();
} // namespace hostsdk
