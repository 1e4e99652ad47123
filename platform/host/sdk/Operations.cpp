#include "platform/host/sdk/Operations.h"

#include <cstring>

operation cur_op{};

namespace
{
int32_t g_nextOperationId = 1;
} // namespace

namespace Cnc::Tool
{
TpOpList::~TpOpList() = default;

operation* TpOpList::GetAt(int index)
{
    return index >= 0 && index < GetSize() ? m_ops[static_cast<std::size_t>(index)].get() : nullptr;
}

operation* TpOpList::OpByID(int32_t id)
{
    for (std::unique_ptr<operation> const& op : m_ops)
        if (op && op->op_idn == id)
            return op.get();
    return nullptr;
}

void ResetOperationList(TpOpList& list)
{
    list.m_ops.clear();
}

operation& AppendOperation(TpOpList& list)
{
    list.m_ops.push_back(std::make_unique<operation>());
    operation& op = *list.m_ops.back();
    std::memset(&op, 0, sizeof op);
    return op;
}

TpPartOpList& TpOpMgr::GetMainOpList()
{
    static TpPartOpList list;
    return list;
}
} // namespace Cnc::Tool

namespace Cnc::Globals::Database
{
Cnc::Tool::TpOpMgr& MainOpMgr()
{
    static Cnc::Tool::TpOpMgr manager;
    return manager;
}
} // namespace Cnc::Globals::Database

namespace hostsdk
{
int32_t AddOperation(int16_t type)
{
    operation& op = Cnc::Tool::AppendOperation(Cnc::Globals::Database::MainOpMgr().GetMainOpList());
    op.op_idn = g_nextOperationId++;
    op.op_type = type;
    return op.op_idn;
}

void ResetOperations()
{
    Cnc::Tool::ResetOperationList(Cnc::Globals::Database::MainOpMgr().GetMainOpList());
    g_nextOperationId = 1;
    std::memset(&cur_op, 0, sizeof cur_op);
}
} // namespace hostsdk
