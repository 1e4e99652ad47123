#include "platform/host/sdk/Nci.h"

#include "platform/host/sdk/Messages.h"

#include <cstring>

namespace
{
// The length of the record without its trailing zero bytes, looked for from `used` down.
std::size_t NciUsedBytes(nci_bin const& record, std::size_t used)
{
    unsigned char const* bytes = reinterpret_cast<unsigned char const*>(&record);
    std::size_t n = used < sizeof record ? used : sizeof record;
    while (n >= 8)
    {
        uint64_t word;
        std::memcpy(&word, bytes + n - 8, 8);
        if (word != 0)
            break;
        n -= 8;
    }
    while (n > 0 && bytes[n - 1] == 0)
        --n;
    return n;
}

// A record cleared to zero with its code and the operation's id.
nci_bin& FreshNciRecord(nci_bin& record, int16_t code, int32_t operationId)
{
    std::memset(&record, 0, sizeof record);
    record.code = code;
    record.op_idn = operationId;
    return record;
}

void FillNciStart(nci_bin& record, int16_t opType, operation const& op)
{
    record.u.start.op_type = opType;
    record.u.start.tool_number = hostsdk::OpToolNumber(op);
    record.u.start.diameter = hostsdk::OpToolDiameter(op);
    record.u.start.first_feed = hostsdk::OpFirstTravelSpeed(op);
}

// The run's positions when they name a start record of this operation and, once closed, an end after it.
bool FindNciRun(operation const& op, int64_t& start, int64_t& end)
{
    BnciFile const& file = Cnc::Globals::Database::NciBinFileClass();
    start = hostsdk::OpNciStart(op);
    end = hostsdk::OpNciEnd(op);
    nci_bin record;
    if (!file.Read(start, record) || record.code != NciCode::RunStart || record.op_idn != op.op_idn)
        return false;
    return end == -1 || (end > start && end < file.Size());
}

void SetNciRunPositions(operation& listed, int64_t start, int64_t end)
{
    hostsdk::SetOpNciPositions(listed, start, end);
    if (cur_op.op_idn == listed.op_idn)
        hostsdk::SetOpNciPositions(cur_op, start, end);
}
} // namespace

bool BnciFile::Read(int64_t position, nci_bin& record) const
{
    std::memset(&record, 0, sizeof record);
    if (position < 0 || position >= Size())
        return false;
    Entry const& entry = m_index[static_cast<std::size_t>(position)];
    std::memcpy(&record, m_blocks[entry.block].data() + entry.offset, entry.size);
    return true;
}

int64_t BnciFile::Append(nci_bin const& record)
{
    return Append(record, sizeof record);
}

int64_t BnciFile::Append(nci_bin const& record, std::size_t used)
{
    std::size_t const size = NciUsedBytes(record, used);
    if (m_usedBlocks == 0 || m_blocks[m_usedBlocks - 1].size() + size > BlockSize)
    {
        if (m_usedBlocks == m_blocks.size())
        {
            m_blocks.emplace_back();
            m_blocks.back().reserve(BlockSize);
        }
        m_blocks[m_usedBlocks++].clear();
    }
    std::vector<uint8_t>& block = m_blocks[m_usedBlocks - 1];
    Entry const entry{static_cast<uint32_t>(m_usedBlocks - 1), static_cast<uint32_t>(block.size()),
                      static_cast<uint32_t>(size)};
    unsigned char const* bytes = reinterpret_cast<unsigned char const*>(&record);
    block.insert(block.end(), bytes, bytes + size);
    m_index.push_back(entry);
    return Size() - 1;
}

void BnciFile::Clear()
{
    m_usedBlocks = 0;
    m_index.clear();
}

namespace Cnc::Globals::Database
{
BnciFile& NciBinFileClass()
{
    static BnciFile file;
    return file;
}
} // namespace Cnc::Globals::Database

void bnci_write_to_disk(BnciFile& file, nci_bin const& record, bool& result)
{
    file.Append(record);
    result = true;
}

void wr_five_axis(BnciFile& file, P3D const& tip, P3D const& axis, double feed, int16_t kind, int32_t flags,
                  P3D const& second, bool& result, P3D const& third)
{
    // Only the header and the move's payload are ever set in this scratch record, so the rest stays zero.
    static nci_bin scratch{};
    constexpr std::size_t used = offsetof(nci_bin, u) + sizeof(nci_five_axis);
    std::memset(&scratch, 0, used);
    scratch.code = NciCode::FiveAxisMove;
    scratch.op_idn = cur_op.op_idn;
    nci_five_axis& move = scratch.u.move;
    move.tip = ToNciPoint(tip);
    move.axis = ToNciPoint(axis);
    move.feed = feed;
    move.kind = kind;
    move.flags = flags;
    move.third = ToNciPoint(third);
    move.second = ToNciPoint(second);
    file.Append(scratch, used);
    result = true;
}

void wr_sof(BnciFile& file, int16_t opType, bool flag, bool& result)
{
    nci_bin record;
    FillNciStart(FreshNciRecord(record, NciCode::StartOfOperation, cur_op.op_idn), opType, cur_op);
    file.Append(record);
    hostsdk::RecordHostCall({L"wr_sof", L"", {static_cast<double>(opType), flag ? 1.0 : 0.0}, nullptr});
    result = true;
}

namespace hostsdk
{
int32_t OpToolNumber(operation const& op)
{
    return op.tool.number;
}

double OpToolDiameter(operation const& op)
{
    return op.tool.diameter;
}

double OpFirstTravelSpeed(operation const& op)
{
    return op.tool.feed;
}

void SetOpFirstTravelSpeed(operation& op, double speed)
{
    op.tool.feed = speed;
}

int64_t OpNciStart(operation const& op)
{
    return op.nci_start;
}

int64_t OpNciEnd(operation const& op)
{
    return op.nci_end;
}

void SetOpNciPositions(operation& op, int64_t start, int64_t end)
{
    op.nci_start = start;
    op.nci_end = end;
}

bool BeginRun(int32_t operationId)
{
    operation* op = Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(operationId);
    if (!op)
        return false;
    nci_bin record;
    FillNciStart(FreshNciRecord(record, NciCode::RunStart, operationId), op->op_type, *op);
    int64_t const start = Cnc::Globals::Database::NciBinFileClass().Append(record);
    SetNciRunPositions(*op, start, -1);
    return true;
}

bool CloseRun(int32_t operationId)
{
    operation* op = Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(operationId);
    int64_t start = -1, end = -1;
    if (!op || !FindNciRun(*op, start, end) || end != -1)
        return false;
    nci_bin record;
    int64_t const last = Cnc::Globals::Database::NciBinFileClass().Append(
        FreshNciRecord(record, NciCode::RunEnd, operationId));
    SetNciRunPositions(*op, start, last);
    return true;
}

std::vector<nci_bin> NciRecords()
{
    BnciFile const& file = Cnc::Globals::Database::NciBinFileClass();
    std::vector<nci_bin> out(static_cast<std::size_t>(file.Size()));
    for (int64_t i = 0; i < file.Size(); ++i)
        file.Read(i, out[static_cast<std::size_t>(i)]);
    return out;
}

std::vector<nci_bin> NciRun(int32_t operationId)
{
    operation* op = Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(operationId);
    int64_t start = -1, end = -1;
    if (!op || !FindNciRun(*op, start, end))
        return {};
    BnciFile const& file = Cnc::Globals::Database::NciBinFileClass();
    int64_t const last = end == -1 ? file.Size() - 1 : end;
    std::vector<nci_bin> out(static_cast<std::size_t>(last - start + 1));
    for (int64_t i = start; i <= last; ++i)
        file.Read(i, out[static_cast<std::size_t>(i - start)]);
    return out;
}

void ResetNci()
{
    Cnc::Globals::Database::NciBinFileClass().Clear();
}
} // namespace hostsdk

void nci_manager(int32_t operationId, int16_t mode, nci_bin&, long count, bool flag)
{
    hostsdk::RecordHostCall({L"nci_manager",
                             {},
                             {static_cast<double>(mode), static_cast<double>(operationId), static_cast<double>(count),
                              flag ? 1.0 : 0.0},
                             nullptr});
    operation* op = Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(operationId);
    if (!op)
        return;
    if (mode == 8 && hostsdk::BeginRun(operationId))
        hostsdk::CloseRun(operationId);
    else if (mode == 11)
        SetNciRunPositions(*op, -1, -1);
}
