/*
 * Creates, loads, stores and regenerates a merged operation. The parameters exist twice, as
 * m_params and as bytes inside m_op; WriteParamArea and ReadParamArea carry them across, so a
 * change to m_params reaches the host only after a write and a store. Save does both and then
 * leaves the record in cur_op. Regen hands m_params to ConcurrentMerger, which writes the merged
 * toolpath.
 */
#include "Ulmarin/ConcurrentCHookOp.h"

#include "Ulmarin/ConcurrentMerger.h"
#include "Ulmarin/UlmarinResources.h"

#include "MCTivu/HostDatabase.h"
#include "platform/host/sdk/HostTypes.h"

#include <cstring>
#include <string>

namespace
{
// Copies bytes because the fields are unaligned, the first double starting at offset 1; a direct
// pointer access would be undefined.
template <typename T> void PutAt(uint8_t* area, std::size_t offset, T value)
{
    std::memcpy(area + offset, &value, sizeof value);
}

template <typename T> T GetAt(uint8_t const* area, std::size_t offset)
{
    T value{};
    std::memcpy(&value, area + offset, sizeof value);
    return value;
}

// Only finished toolpaths of the family's own operations can be merged.
bool IsMergeable(int32_t id)
{
    // An id that no longer finds an operation counts as not mergeable.
    operation const* op = OpList().OpByID(id);
    return op && op->op_type == 16 && ToWide(op->ownerName).find(L"Dravin") != std::wstring::npos &&
           op->dirty == 0;
}
} // namespace

ConcurrentCHookOp::ConcurrentCHookOp() : m_op(cur_op)
{
    m_valid = ReadParamArea();
}

ConcurrentCHookOp::ConcurrentCHookOp(ConcurrentOpParams const& params) : m_params(params)
{
    Create(params);
}

void ConcurrentCHookOp::Create(ConcurrentOpParams const& params)
{
    std::memset(static_cast<void*>(&m_op), 0, sizeof m_op);
    // The ids are filtered anew, so Params() may hold fewer than the caller passed. params must
    // not be m_params itself, or this would empty the list being read.
    m_params.opIds.clear();
    for (int32_t id : params.opIds)
        if (IsMergeable(id))
            m_params.opIds.push_back(id);

    m_op.op_type = 16;
    bool added = false;
    operation_manager(m_op, 10, nullptr, added);
    // If the host did not add the operation, m_valid stays false and the area stays zero.
    if (!added)
        return;
    m_op.accepted = 1;
    SetText(m_op.name, Ulmarin::LoadUlmarinString(Ulmarin::IDS_MERGED_DESCRIPTION));
    // This owner name fails the test in IsMergeable, so a merged operation cannot become part of
    // another.
    SetText(m_op.ownerName, L"Ulmarin");
    SetText(m_op.parameterEntry, L"OpMgrPrmChook");
    SetText(m_op.regenEntry, L"RegenNciChook");
    WriteParamArea();
    m_valid = true;
}

void ConcurrentCHookOp::WriteParamArea()
{
    uint8_t* area = Area();
    // Clearing first leaves no remains of a longer earlier list, which the byte comparison in
    // operator== would notice.
    std::memset(area, 0, MergeArea::Size);
    PutAt<uint8_t>(area, MergeArea::ApplyFlag, m_params.applyZLimits ? 1 : 0);
    PutAt<double>(area, MergeArea::LowerZ, m_params.lowerZ);
    PutAt<double>(area, MergeArea::UpperZ, m_params.upperZ);
    PutAt<int64_t>(area, MergeArea::Count, static_cast<int64_t>(m_params.opIds.size()));
    // The count stays the whole list's, so a list that did not fit reads back as incomplete, never cut.
    std::size_t offset = MergeArea::Ids;
    for (int32_t id : m_params.opIds)
    {
        // 743 ids end at byte 25 + 743 * 4 = 2997; one more would end at 3001, past the area of
        // 3000.
        if (offset + sizeof(int32_t) > MergeArea::Size)
            break;
        PutAt<int32_t>(area, offset, id);
        offset += sizeof(int32_t);
    }
}

bool ConcurrentCHookOp::ReadParamArea()
{
    uint8_t const* area = Area();
    m_params.applyZLimits = GetAt<uint8_t>(area, MergeArea::ApplyFlag) != 0;
    m_params.lowerZ = GetAt<double>(area, MergeArea::LowerZ);
    m_params.upperZ = GetAt<double>(area, MergeArea::UpperZ);
    int64_t const count = GetAt<int64_t>(area, MergeArea::Count);
    m_params.opIds.clear();
    // A count out of range leaves the id list empty, though the flag and limits have already been
    // loaded.
    if (count < 0 || static_cast<uint64_t>(count) > MergeArea::IdCapacity)
        return false;
    for (int64_t i = 0; i < count; ++i)
        m_params.opIds.push_back(
            GetAt<int32_t>(area, MergeArea::Ids + static_cast<std::size_t>(i) * sizeof(int32_t)));
    return true;
}

bool ConcurrentCHookOp::operator==(ConcurrentCHookOp const& other) const
{
    // The area alone would miss changes made through Params() and not yet written. Record fields
    // outside the area are not compared.
    return std::memcmp(Area(), other.Area(), MergeArea::Size) == 0 && m_valid == other.m_valid &&
           m_params == other.m_params;
}

void ConcurrentCHookOp::Save()
{
    // Must precede the copy into entity, or the host would store the old parameters.
    WriteParamArea();
    op_db_entity entity{};
    Cnc::Tool::TpPartOpList& list = Cnc::Globals::Database::MainOpMgr().GetMainOpList();
    // Fetches the host's entity so that only its operation is replaced; if that fails, cur_op is
    // left alone.
    m_valid = list.DatabaseRetrieve(m_op.op_idn, entity, false, true);
    if (!m_valid)
        return;
    m_op.saved = 0;
    entity.op = m_op;
    cur_op = m_op;
    m_valid = list.UpdateListAndDB(entity, true, true, nullptr);
}

bool ConcurrentCHookOp::StoreRecord()
{
    op_db_entity entity{};
    Cnc::Tool::TpPartOpList& list = Cnc::Globals::Database::MainOpMgr().GetMainOpList();
    bool stored = list.DatabaseRetrieve(m_op.op_idn, entity, false, true);
    if (stored)
    {
        entity.op = m_op;
        stored = list.UpdateListAndDB(entity, true, true, nullptr);
    }
    // Reads the record back so m_op matches what the host now holds. After a failed update this
    // can replace local changes with the stored state.
    if (list.DatabaseRetrieve(m_op.op_idn, entity, false, true))
        m_op = entity.op;
    cur_op = m_op;
    return stored;
}

void ConcurrentCHookOp::Regen()
{
    ConcurrentMerger merger(m_params);
    int const plane = static_cast<int>(merger.PlaneType());
    if (merger.HasOperations() && merger.IsLargeFormat() && (plane == 2 || plane == 4))
    {
        // The first layer height becomes the base height; with no layers the old one stays.
        std::vector<double> const heights = merger.AllLayerHeights();
        if (!heights.empty())
            m_op.baseHeight = heights.front();
        StoreRecord();
    }
    // Runs after the record is stored, and also when the branch above was skipped.
    merger.WriteMergedNci();
}
