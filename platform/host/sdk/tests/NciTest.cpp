#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Operations.h"
#include "platform/host/sdk/tests/HostFixture.h"
#include "platform/tests/PeakMemoryTestSupport.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace
{
using NciTest = HostTest;

Cnc::Tool::TpPartOpList& NciTestOps()
{
    return Cnc::Globals::Database::MainOpMgr().GetMainOpList();
}

nci_bin Comment(int32_t op, std::wstring const& text)
{
    nci_bin record{};
    record.code = NciCode::Comment;
    record.op_idn = op;
    SetText(record.u.text, text);
    return record;
}

// The three doubles from the record's byte position.
P3D VectorAtByte(nci_bin const& record, std::size_t position)
{
    double xyz[3];
    std::memcpy(xyz, reinterpret_cast<unsigned char const*>(&record) + position, sizeof xyz);
    return P3D{xyz[0], xyz[1], xyz[2]};
}

std::vector<int16_t> RecordCodes(std::vector<nci_bin> const& records)
{
    std::vector<int16_t> out;
    for (nci_bin const& r : records)
        out.push_back(r.code);
    return out;
}
} // namespace

TEST_F(NciTest, RecordsComeBackWholeWhateverTheirTrailingBytes)
{
    BnciFile file;
    nci_bin zero{};
    nci_bin full{};
    full.code = NciCode::TextComment;
    full.u.bytes[sizeof full.u.bytes - 1] = 0x5a;
    nci_bin middle = Comment(3, L"G14F75");
    middle.byte12 = 7;

    EXPECT_EQ(file.Append(zero), 0);
    EXPECT_EQ(file.Append(full), 1);
    EXPECT_EQ(file.Append(middle), 2);
    ASSERT_EQ(file.Size(), 3);

    nci_bin back;
    for (auto [position, expected] : {std::pair{0, &zero}, {1, &full}, {2, &middle}})
    {
        std::memset(&back, 0xff, sizeof back);
        ASSERT_TRUE(file.Read(position, back));
        EXPECT_EQ(std::memcmp(&back, expected, sizeof back), 0) << position;
    }
    EXPECT_EQ(ToWide(back.u.text), L"G14F75");

    std::memset(&back, 0xff, sizeof back);
    EXPECT_FALSE(file.Read(3, back));
    EXPECT_FALSE(file.Read(-1, back));
    EXPECT_EQ(std::memcmp(&back, &zero, sizeof back), 0);

    // Enough full records to fill more than one block, then again into the cleared file's memory.
    for (int round = 0; round < 2; ++round)
    {
        file.Clear();
        EXPECT_EQ(file.Size(), 0);
        for (int i = 0; i < 400; ++i)
        {
            full.op_idn = i + round;
            file.Append(full);
        }
        ASSERT_EQ(file.Size(), 400);
        for (int i : {0, 164, 165, 399})
        {
            ASSERT_TRUE(file.Read(i, back));
            EXPECT_EQ(back.op_idn, i + round);
            EXPECT_EQ(back.u.bytes[sizeof back.u.bytes - 1], 0x5a);
        }
    }
}

// The stored length ends at the last nonzero byte wherever it lies, around the 8- and 64-byte steps of the
// trailing-zero search among them; a reader's copy of the run gives the same records back, and reading
// clears whatever the record held before.
TEST_F(NciTest, TheLastNonzeroByteIsKeptWhereverItLies)
{
    std::size_t const positions[] = {0, 1, 7, 8, 9, 63, 64, 65, 127, 128, 143, 1000, 6303, 6304, 6305, 6366, 6367};
    int32_t const op = hostsdk::AddOperation();
    std::vector<nci_bin> records;
    for (std::size_t position : positions)
    {
        nci_bin record{};
        reinterpret_cast<unsigned char*>(&record)[position] = 0x5a;
        records.push_back(record);
    }
    ASSERT_TRUE(hostsdk::AppendNci(op, records));
    CBnciReadWrite reader;
    ASSERT_EQ(reader.ReadSection(op, false, 0), static_cast<int64_t>(records.size()) + 2);
    int64_t first = 0, last = 0;
    ASSERT_TRUE(hostsdk::NciRunPositions(op, first, last));
    BnciFile const& file = Cnc::Globals::Database::NciBinFileClass();
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        nci_bin back;
        std::memset(&back, 0xff, sizeof back);
        ASSERT_TRUE(file.Read(first + 1 + static_cast<int64_t>(i), back));
        EXPECT_EQ(std::memcmp(&back, &records[i], sizeof back), 0) << "byte " << positions[i];
        nci_bin const copied = reader.GetAt(static_cast<int64_t>(i) + 1);
        EXPECT_EQ(std::memcmp(&copied, &records[i], sizeof copied), 0) << "byte " << positions[i] << ", reader";
    }
    // A writer that knows its record is zero from `used` on: a byte beyond it is not stored.
    BnciFile own;
    nci_bin cut{};
    cut.code = NciCode::FiveAxisMove;
    cut.u.bytes[200] = 1;
    own.Append(cut, 100);
    nci_bin back;
    ASSERT_TRUE(own.Read(0, back));
    EXPECT_EQ(back.code, NciCode::FiveAxisMove);
    EXPECT_EQ(back.u.bytes[200], 0);
}

TEST_F(NciTest, ARunHoldsWhatIsWrittenBetweenItsStartAndEndRecords)
{
    int32_t const first = hostsdk::AddOperation();
    int32_t const second = hostsdk::AddOperation();
    operation& op = *NciTestOps().OpByID(first);
    int32_t const toolNumber = 7;
    double const diameter = 4.0;
    std::memcpy(reinterpret_cast<unsigned char*>(&op) + 1128, &toolNumber, sizeof toolNumber);
    std::memcpy(reinterpret_cast<unsigned char*>(&op) + 1136, &diameter, sizeof diameter);
    hostsdk::SetOpFirstTravelSpeed(op, 900.0);
    cur_op = op;

    EXPECT_FALSE(hostsdk::BeginRun(99));
    EXPECT_FALSE(hostsdk::CloseRun(first)) << "a zeroed record names no run";
    EXPECT_TRUE(hostsdk::NciRun(first).empty());
    // The positions for readers that take a run a record at a time: none yet.
    int64_t from = -1, to = -1;
    EXPECT_FALSE(hostsdk::NciRunPositions(first, from, to));

    BnciFile& file = Cnc::Globals::Database::NciBinFileClass();
    bool ok = false;
    ASSERT_TRUE(hostsdk::BeginRun(first));
    EXPECT_EQ(hostsdk::OpNciStart(cur_op), 0);
    EXPECT_EQ(hostsdk::OpNciEnd(cur_op), -1);
    hostsdk::SetOpFirstTravelSpeed(cur_op, 1200.0);
    wr_sof(file, 16, false, ok);
    EXPECT_TRUE(ok);
    ok = false;
    wr_five_axis(file, P3D{1, 2, 3}, P3D{1, 2, 5}, -2.0, 40, -32768, P3D{0, 0, 1}, ok, P3D{0.5, 0, 0});
    EXPECT_TRUE(ok);
    bnci_write_to_disk(file, Comment(first, L"LC 1"), ok);
    // While open, to the file's last record.
    ASSERT_TRUE(hostsdk::NciRunPositions(first, from, to));
    EXPECT_EQ(std::make_pair(from, to), std::make_pair(int64_t{0}, int64_t{3}));
    ASSERT_TRUE(hostsdk::BeginRun(second));
    bnci_write_to_disk(file, Comment(second, L"other"), ok);
    ASSERT_TRUE(hostsdk::CloseRun(second));
    ASSERT_TRUE(hostsdk::CloseRun(first));
    EXPECT_FALSE(hostsdk::CloseRun(first));

    EXPECT_EQ(hostsdk::OpNciEnd(*NciTestOps().OpByID(first)), 7);
    EXPECT_EQ(hostsdk::OpNciEnd(cur_op), 7) << "the current record follows its operation";
    EXPECT_EQ(RecordCodes(hostsdk::NciRun(second)), (std::vector<int16_t>{1000, 1006, -3}));
    std::vector<nci_bin> const run = hostsdk::NciRun(first);
    EXPECT_EQ(RecordCodes(run), (std::vector<int16_t>{1000, 1011, 11, 1006, 1000, 1006, -3, -3}));
    ASSERT_TRUE(hostsdk::NciRunPositions(first, from, to));
    EXPECT_EQ(std::make_pair(from, to), std::make_pair(int64_t{0}, int64_t{7}));
    ASSERT_TRUE(hostsdk::NciRunPositions(second, from, to));
    EXPECT_EQ(std::make_pair(from, to), std::make_pair(int64_t{4}, int64_t{6}));
    for (nci_bin const& r : run)
        EXPECT_TRUE(r.op_idn == first || r.op_idn == second);

    // The start record takes the listed record's tool; the start of operation the current record's.
    EXPECT_EQ(run[0].u.start.op_type, 16);
    EXPECT_EQ(run[0].u.start.tool_number, 7);
    EXPECT_EQ(run[0].u.start.diameter, 4.0);
    EXPECT_EQ(run[0].u.start.first_feed, 900.0);
    EXPECT_EQ(run[1].u.start.first_feed, 1200.0);
    EXPECT_EQ(run[1].u.start.tool_number, 7);

    nci_five_axis const& move = run[2].u.move;
    EXPECT_EQ(ToP3D(move.tip), (P3D{1, 2, 3}));
    EXPECT_EQ(ToP3D(move.axis), (P3D{1, 2, 5}));
    EXPECT_EQ(move.feed, -2.0);
    EXPECT_EQ(move.kind, 40);
    EXPECT_EQ(move.flags, -32768);
    // By byte position, as every reader finds them: the secondary vector in slots 9 to 11, the auxiliary
    // vector in 12 to 14.
    EXPECT_EQ(VectorAtByte(run[2], 96), (P3D{0, 0, 1}));
    EXPECT_EQ(VectorAtByte(run[2], 120), (P3D{0.5, 0, 0}));
    EXPECT_EQ(ToP3D(move.secondary), (P3D{0, 0, 1}));
    EXPECT_EQ(ToP3D(move.auxiliary), (P3D{0.5, 0, 0}));
    EXPECT_EQ(hostsdk::NciRecords().size(), 8u);
    ASSERT_EQ(hostsdk::HostCalls(L"wr_sof").size(), 1u);
    EXPECT_EQ(hostsdk::HostCalls(L"wr_sof")[0].values, (std::vector<double>{16.0, 0.0}));

    hostsdk::ResetHost();
    EXPECT_EQ(Cnc::Globals::Database::NciBinFileClass().Size(), 0);
}

namespace
{
// What the file holds after the run start, one word a record: the comment's text, or "sof", "move",
// "dwell", "end".
std::vector<std::wstring> NciWords(std::vector<nci_bin> const& run)
{
    std::vector<std::wstring> out;
    for (std::size_t i = 1; i < run.size(); ++i)
        switch (run[i].code)
        {
        case NciCode::Comment:
            out.push_back(ToWide(run[i].u.text));
            break;
        case NciCode::StartOfOperation:
            out.push_back(L"sof");
            break;
        case NciCode::FiveAxisMove:
            out.push_back(L"move");
            break;
        case NciCode::Dwell:
            out.push_back(L"dwell");
            break;
        case NciCode::RunEnd:
            out.push_back(L"end");
            break;
        default:
            out.push_back(L"code " + std::to_wstring(run[i].code));
        }
    return out;
}
} // namespace

TEST_F(NciTest, TheStartOfOperationLandsAfterTheNextProcessCommentOrBeforeTheNextMove)
{
    struct Case
    {
        std::vector<std::wstring> steps;
        std::vector<std::wstring> file;
    };
    Case const cases[] = {
        // The readers' order: process comment, start of operation, code comments, move.
        {{L"sof", L"Glorin  Boundary", L"QUOR 3 1.5  Boundary", L"[QUOR_M3_F]", L"move"},
         {L"Glorin  Boundary", L"QUOR 3 1.5  Boundary", L"sof", L"[QUOR_M3_F]", L"move", L"end"}},
        {{L"sof", L"G54", L"dwell", L"move", L"QUOR 1 0  Fill"},
         {L"G54", L"dwell", L"sof", L"move", L"QUOR 1 0  Fill", L"end"}},
        {{L"sof", L"LC", L"LCX 1", L"WA 2 0  Fill", L"move"}, {L"LC", L"LCX 1", L"WA 2 0  Fill", L"sof", L"move", L"end"}},
        {{L"sof", L"LC 4 0  Fill"}, {L"LC 4 0  Fill", L"sof", L"end"}},
        {{L"sof", L"note"}, {L"note", L"sof", L"end"}},
        {{L"sof", L"sof", L"move"}, {L"sof", L"sof", L"move", L"end"}},
        {{L"move", L"QUOR 5 0  Fill"}, {L"move", L"QUOR 5 0  Fill", L"end"}},
    };
    BnciFile& file = Cnc::Globals::Database::NciBinFileClass();
    int32_t const op = hostsdk::AddOperation();
    cur_op = *NciTestOps().OpByID(op);
    for (Case const& c : cases)
    {
        hostsdk::ResetNci();
        ASSERT_TRUE(hostsdk::BeginRun(op));
        bool ok = false;
        for (std::wstring const& step : c.steps)
        {
            if (step == L"sof")
                wr_sof(file, 16, false, ok);
            else if (step == L"move")
                wr_five_axis(file, P3D{}, P3D{0, 0, 1}, 100.0, 20, 0, P3D{0, 0, 1}, ok, P3D{});
            else if (step == L"dwell")
            {
                nci_bin dwell{};
                dwell.code = NciCode::Dwell;
                bnci_write_to_disk(file, dwell, ok);
            }
            else
                bnci_write_to_disk(file, Comment(op, step), ok);
        }
        ASSERT_TRUE(hostsdk::CloseRun(op));
        EXPECT_EQ(NciWords(hostsdk::NciRun(op)), c.file) << c.steps.front() << " " << c.steps.back();
        EXPECT_FALSE(file.StartPending());
    }

    // A pending start goes in front of another operation's run start, and a reset forgets it.
    hostsdk::ResetNci();
    int32_t const other = hostsdk::AddOperation();
    ASSERT_TRUE(hostsdk::BeginRun(op));
    bool ok = false;
    wr_sof(file, 16, false, ok);
    ASSERT_TRUE(hostsdk::BeginRun(other));
    EXPECT_EQ(RecordCodes(hostsdk::NciRecords()), (std::vector<int16_t>{1000, 1011, 1000}));
    wr_sof(file, 16, false, ok);
    hostsdk::ResetNci();
    EXPECT_FALSE(file.StartPending());
}

TEST_F(NciTest, RunsAreReadBackSequentiallyAndIntoAReader)
{
    int32_t const first = hostsdk::AddOperation();
    int32_t const second = hostsdk::AddOperation();
    int32_t const none = hostsdk::AddOperation();
    nci_bin layers{};
    layers.code = NciCode::LayerCount;
    layers.u.layers.count = 12;
    nci_bin empty{};
    empty.code = -1;
    ASSERT_TRUE(hostsdk::AppendNci(first, {Comment(first, L"a"), layers, empty, Comment(first, L"b")}));
    ASSERT_TRUE(hostsdk::AppendNci(second, {Comment(second, L"c")}));
    EXPECT_FALSE(hostsdk::AppendNci(99, {}));

    BnciFile& file = Cnc::Globals::Database::NciBinFileClass();
    nci_bin record;
    bool ok = true;
    bnci_read_sos(none, false, record, ok);
    EXPECT_FALSE(ok) << "no run";
    bnci_read_sos(99, false, record, ok);
    EXPECT_FALSE(ok);
    bnci_read_from_disk(file, record, ok);
    EXPECT_FALSE(ok) << "nothing positioned";

    bnci_read_sos(first, false, record, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(record.code, NciCode::RunStart);
    std::vector<int16_t> codes;
    for (bnci_read_from_disk(file, record, ok); ok; bnci_read_from_disk(file, record, ok))
        codes.push_back(record.code);
    EXPECT_EQ(codes, (std::vector<int16_t>{1006, 1012, -1, 1006, -3})) << "the run ends at its own end";
    EXPECT_EQ(record.code, 0) << "a failed read gives a zeroed record";

    // An open run reads to the file's end.
    ASSERT_TRUE(hostsdk::BeginRun(none));
    bnci_write_to_disk(file, Comment(none, L"open"), ok);
    bnci_read_sos(none, false, record, ok);
    ASSERT_TRUE(ok);
    bnci_read_from_disk(file, record, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ToWide(record.u.text), L"open");
    bnci_read_from_disk(file, record, ok);
    EXPECT_FALSE(ok);

    CBnciReadWrite reader;
    EXPECT_EQ(reader.ReadSection(first, true, 0), 6);
    ASSERT_EQ(reader.GetSize(), 6);
    EXPECT_EQ(reader.GetAt(2).u.layers.count, 12);
    EXPECT_EQ(ToWide(reader.GetAt(4).u.text), L"b");
    EXPECT_EQ(reader.GetAt(6).code, 0);
    EXPECT_EQ(reader.GetAt(-1).code, 0);
    struct Find
    {
        int16_t code;
        int64_t start;
        int direction;
        int64_t found;
    };
    for (Find f : {Find{1006, 0, 1, 1}, Find{1006, 1, 1, 1}, Find{1006, 2, 1, 4}, Find{1006, 3, -1, 1},
                   Find{1006, 5, -1, 4}, Find{1000, 5, -1, 0}, Find{-3, 0, 1, 5}, Find{11, 0, 1, -1},
                   Find{1006, 6, -1, -1}, Find{1006, -1, 1, -1}, Find{1006, 2, 0, -1}})
        EXPECT_EQ(reader.FindGcode(f.code, f.start, f.direction, 1), f.found)
            << f.code << " from " << f.start << " by " << f.direction;

    EXPECT_EQ(reader.ReadSection(none, false, 0), 2) << "the open run, replacing what the reader held";
    EXPECT_EQ(reader.ReadSection(99, false, 0), 0);
    EXPECT_EQ(reader.GetSize(), 0);
}

namespace
{
// Short ranges of the file's records, starting and ending anywhere in a block, every `stride` records: each
// must visit its records in order, each as `right(position, bytes)` holds them. A range reads only its part
// of a block.
void ExpectShortRangesRead(BnciFile const& file, int64_t stride, int64_t longest,
                           std::function<bool(int64_t position, std::string_view bytes)> const& right)
{
    for (int64_t from = 0; from < file.Size(); from += stride)
    {
        int64_t const to = std::min<int64_t>(file.Size() - 1, from + from % longest);
        int64_t next = from, bad = 0;
        EXPECT_TRUE(file.VisitStored(from, to, [&](int64_t position, std::string_view bytes)
                                     { bad += position != next++ || !right(position, bytes); }));
        EXPECT_EQ(bad, 0) << "from " << from;
        EXPECT_EQ(next, to + 1) << "from " << from;
    }
}

} // namespace

// The host's file keeps its full blocks on disk: every record still comes back whole, by position, in
// sequence, as its code and into another file, and a cleared file takes new records over the old blocks.
TEST_F(NciTest, RecordsOfBlocksOnDiskComeBackAsWritten)
{
    BnciFile file(BnciFile::Storage::disk);
    auto const record = [](int round, int i)
    {
        nci_bin r{};
        if (i % 7 == 3)
            return Comment(round, L"QUOR " + std::to_wstring(i) + std::wstring(static_cast<std::size_t>(i % 300), L'x'));
        r.code = NciCode::FiveAxisMove;
        r.op_idn = round;
        FillFiveAxisMove(r.u.move, P3D{i * 0.5, -i * 0.25, round + 0.2}, P3D{i * 0.5, -i * 0.25, round + 1.2}, 750.0,
                         20, 0, P3D{0, 0, 1}, P3D{0, 0, 0});
        return r;
    };
    for (int round : {1, 2})
    {
        file.Clear();
        int const count = 30000 + 5000 * round;
        for (int i = 0; i < count; ++i)
            file.Append(record(round, i));
        ASSERT_EQ(file.Size(), count);
        EXPECT_GE(file.BlocksOnDisk(), 3u);

        BnciFile copy;
        nci_bin back;
        for (int i = 0; i < count; i += 1 + i % 5)
        {
            nci_bin const expected = record(round, i);
            ASSERT_TRUE(file.Read(i, back));
            ASSERT_EQ(std::memcmp(&back, &expected, sizeof back), 0) << "round " << round << " record " << i;
            EXPECT_EQ(file.Code(i), expected.code);
            copy.AppendStored(file, i);
            ASSERT_TRUE(copy.Read(copy.Size() - 1, back));
            ASSERT_EQ(std::memcmp(&back, &expected, sizeof back), 0);
        }
        // Backwards, each read in another block than the one before.
        for (int i = count - 1; i >= 0; i -= 6007)
        {
            nci_bin const expected = record(round, i);
            ASSERT_TRUE(file.Read(i, back));
            EXPECT_EQ(std::memcmp(&back, &expected, sizeof back), 0) << "record " << i;
        }
        file.SetReadRange(0, -1);
        int read = 0;
        while (file.ReadNext(back))
            ++read;
        EXPECT_EQ(read, count);
        EXPECT_FALSE(file.Read(count, back));

        // Ranges visited on threads at once, each reading the blocks on disk for itself.
        std::vector<int> wrong(4, 0), seen(4, 0);
        std::vector<std::thread> readers;
        for (int t = 0; t < 4; ++t)
            readers.emplace_back(
                [&, t]
                {
                    int64_t const from = t * count / 4, to = (t + 1) * count / 4 - 1;
                    EXPECT_TRUE(file.VisitStored(from, to,
                                                 [&](int64_t position, std::string_view bytes)
                                                 {
                                                     nci_bin const expected = record(round, static_cast<int>(position));
                                                     auto const* want = reinterpret_cast<char const*>(&expected);
                                                     wrong[t] += position != from + seen[t] ||
                                                                 bytes.size() > sizeof expected ||
                                                                 std::memcmp(bytes.data(), want, bytes.size()) != 0;
                                                     ++seen[t];
                                                 }));
                });
        for (std::thread& reader : readers)
            reader.join();
        for (int t = 0; t < 4; ++t)
        {
            EXPECT_EQ(wrong[t], 0) << "thread " << t;
            EXPECT_EQ(seen[t], (t + 1) * count / 4 - t * count / 4);
        }
        // Short ranges, read on one thread.
        ExpectShortRangesRead(file, 997, 613,
                              [&](int64_t position, std::string_view bytes)
                              {
                                  nci_bin const expected = record(round, static_cast<int>(position));
                                  return bytes.size() <= sizeof expected &&
                                         std::memcmp(bytes.data(), &expected, bytes.size()) == 0;
                              });
    }
}

namespace
{
// Moves and comments of varying length, so that blocks fill at different records.
nci_bin HandedRecord(int round, int i)
{
    if (i % 7 == 3)
        return Comment(round,
                       L"QUOR " + std::to_wstring(i) + std::wstring(static_cast<std::size_t>(i % 300), L'x'));
    nci_bin r{};
    r.code = NciCode::FiveAxisMove;
    r.op_idn = round;
    FillFiveAxisMove(r.u.move, P3D{i * 0.5, -i * 0.25, round + 0.2}, P3D{i * 0.5, -i * 0.25, round + 1.2},
                     750.0, 20, 0, P3D{0, 0, 1}, P3D{0, 0, 0});
    return r;
}

// The two files hold the same records, as every reader gives them.
void ExpectSameRecords(BnciFile const& file, BnciFile const& expected)
{
    ASSERT_EQ(file.Size(), expected.Size());
    nci_bin back, want;
    for (int64_t i = 0; i < expected.Size(); ++i)
    {
        ASSERT_TRUE(file.Read(i, back));
        ASSERT_TRUE(expected.Read(i, want));
        ASSERT_EQ(std::memcmp(&back, &want, sizeof back), 0) << "record " << i;
        ASSERT_EQ(file.Code(i), want.code) << "record " << i;
        ASSERT_EQ(file.Stored(i), std::string(expected.Stored(i))) << "record " << i;
    }
    int64_t seen = 0;
    EXPECT_TRUE(file.VisitStored(0, file.Size() - 1,
                                 [&](int64_t position, std::string_view bytes) {
                                     seen += position == seen && bytes == expected.Stored(position) ? 1 : 0;
                                 }));
    EXPECT_EQ(seen, expected.Size());
    // Short ranges, which meet the breaks' records in a block of their own.
    ExpectShortRangesRead(file, 331, 97, [&](int64_t position, std::string_view bytes)
                          { return bytes == expected.Stored(position); });
}
} // namespace

// Another file's records taken over by their blocks come back as if appended one at a time with AppendStored,
// the records of the breaks between them included, whatever the host file held before.
TEST_F(NciTest, AFileTakenOverHoldsItsRecordsAsIfAppendedOneByOne)
{
    struct Case
    {
        char const* name;
        int before;
        int taken;
        std::vector<int64_t> breaks;
        BnciFile::Storage storage;
    };
    Case const cases[] = {
        {"into an empty file", 0, 20000, {0, 0, 7, 9000, 19999, 20000, 20000}, BnciFile::Storage::disk},
        {"after records on disk", 9000, 30000, {0, 4567, 29999}, BnciFile::Storage::disk},
        {"after a few records", 3, 12000, {12000}, BnciFile::Storage::disk},
        {"a file in memory", 5000, 9000, {1, 8999}, BnciFile::Storage::memory},
        {"nothing taken", 40, 0, {0, 0}, BnciFile::Storage::disk},
    };
    BnciFile host(BnciFile::Storage::disk);
    for (int round : {1, 2})
        for (Case const& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + " round " + std::to_string(round));
            // The second round reuses the cleared files.
            host.Clear();
            BnciFile expected(BnciFile::Storage::memory);
            BnciFile from(c.storage);
            for (int i = 0; i < c.before; ++i)
            {
                host.Append(HandedRecord(0, i));
                expected.Append(HandedRecord(0, i));
            }
            for (int i = 0; i < c.taken; ++i)
                from.Append(HandedRecord(round, i));
            if (c.storage == BnciFile::Storage::disk && c.taken > 10000)
            {
                EXPECT_GE(from.BlocksOnDisk(), 2u);
            }
            std::size_t next = 0;
            auto const breakRecord = [&](std::size_t b) { return Comment(7, L"slot " + std::to_wstring(b)); };
            for (int64_t i = 0; i <= from.Size(); ++i)
            {
                for (; next < c.breaks.size() && c.breaks[next] == i; ++next)
                    expected.Append(breakRecord(next));
                if (i < from.Size())
                    expected.AppendStored(from, i);
            }
            std::vector<std::size_t> called;
            host.AppendAllOf(from, c.breaks,
                             [&](std::size_t b)
                             {
                                 called.push_back(b);
                                 host.Append(breakRecord(b));
                             });
            EXPECT_EQ(called.size(), c.breaks.size());
            EXPECT_EQ(from.Size(), 0);
            ExpectSameRecords(host, expected);
            // Appending goes on after the records taken over, and the file taken from is reusable.
            for (int i = 0; i < 3000; ++i)
            {
                host.Append(HandedRecord(3, i));
                expected.Append(HandedRecord(3, i));
                from.Append(HandedRecord(4, i));
            }
            ExpectSameRecords(host, expected);
            nci_bin back;
            ASSERT_TRUE(from.Read(2999, back));
            nci_bin const last = HandedRecord(4, 2999);
            EXPECT_EQ(std::memcmp(&back, &last, sizeof back), 0);
        }
    host.Clear();
    EXPECT_EQ(host.Size(), 0);
    EXPECT_EQ(host.BlocksOnDisk(), 0u);
}

// A break whose records cannot be made ends the taking over with its exception: the records taken over stay in
// their order, without any break's, and the file taken from is left cleared.
TEST_F(NciTest, ABreakThatThrowsLeavesTheRecordsTakenOverInOrder)
{
    for (BnciFile::Storage storage : {BnciFile::Storage::disk, BnciFile::Storage::memory})
    {
        BnciFile host(BnciFile::Storage::disk);
        BnciFile expected(BnciFile::Storage::memory);
        BnciFile from(storage);
        host.Append(Comment(1, L"kept"));
        expected.Append(Comment(1, L"kept"));
        for (int i = 0; i < 20000; ++i)
        {
            from.Append(HandedRecord(1, i));
            expected.Append(HandedRecord(1, i));
        }
        EXPECT_THROW(host.AppendAllOf(from, {0, 12000, 19000},
                                      [&](std::size_t b)
                                      {
                                          host.Append(Comment(1, L"slot"));
                                          if (b == 1)
                                              throw std::runtime_error("no room");
                                      }),
                     std::runtime_error);
        EXPECT_EQ(from.Size(), 0);
        ExpectSameRecords(host, expected);
    }
}

// The records of the breaks follow the rule of the pending start as any record appended; the records taken
// over do not place it, as AppendStored does not.
TEST_F(NciTest, ABreakOfAFileTakenOverPlacesThePendingStart)
{
    BnciFile host(BnciFile::Storage::disk);
    BnciFile from(BnciFile::Storage::disk);
    nci_bin start{};
    start.code = NciCode::StartOfOperation;
    host.Append(Comment(1, L"before"));
    host.MarkStartPending(start);
    for (int i = 0; i < 4; ++i)
        from.Append(HandedRecord(1, 7 * i));
    host.AppendAllOf(from, {2, 3},
                     [&](std::size_t b) { host.Append(Comment(1, b == 0 ? L"note" : L"LC 3 0  Fill")); });
    std::vector<int16_t> codes;
    for (int64_t i = 0; i < host.Size(); ++i)
        codes.push_back(host.Code(i));
    EXPECT_EQ(codes, (std::vector<int16_t>{1006, 11, 11, 1006, 11, 1006, 1011, 11}));
    EXPECT_FALSE(host.StartPending());
}

// A scratch file that lost what was written to it, the records' blocks or the index's chunks, makes the taking
// over fail, the host file unchanged; a read of an entry lost fails rather than answering another record.
TEST_F(NciTest, AFileWhoseScratchFileLostRecordsIsNotTakenOver)
{
    auto const scratchFiles = []
    {
        std::vector<int> out;
        for (auto const& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        {
            std::error_code error;
            std::string const target = std::filesystem::read_symlink(entry.path(), error).string();
            if (!error && target.find("(deleted)") != std::string::npos)
                out.push_back(std::stoi(entry.path().filename().string()));
        }
        return out;
    };
    struct Case
    {
        char const* name;
        int records;
        // The scratch files made, in the order they were: the blocks' first, then the index's.
        std::size_t files;
        std::size_t cut;
    };
    for (Case const c : {Case{"the blocks", 5000, 1, 0}, Case{"the index", 20000, 2, 1}})
    {
        SCOPED_TRACE(c.name);
        std::vector<int> const before = scratchFiles();
        BnciFile host(BnciFile::Storage::disk);
        BnciFile from(BnciFile::Storage::disk);
        for (int i = 0; i < c.records; ++i)
            from.Append(HandedRecord(1, i));
        ASSERT_GE(from.BlocksOnDisk(), 1u);
        std::vector<int> lost;
        for (int fd : scratchFiles())
            if (std::find(before.begin(), before.end(), fd) == before.end())
                lost.push_back(fd);
        std::sort(lost.begin(), lost.end());
        ASSERT_EQ(lost.size(), c.files);
        ASSERT_EQ(::ftruncate(lost[c.cut], 1000), 0);
        host.Append(Comment(1, L"kept"));
        EXPECT_THROW(host.AppendAllOf(from, {0}, [&](std::size_t) { host.Append(Comment(1, L"slot")); }),
                     std::system_error);
        EXPECT_EQ(host.Size(), 1);
        if (c.cut == 1)
        {
            nci_bin back;
            EXPECT_THROW(from.Read(5000, back), std::system_error);
            EXPECT_THROW(from.Code(5000), std::system_error);
        }
    }
}

// A file on disk keeps its index on disk too, but for the chunk being written: a million records of a code
// alone take 8 MB of index, which is what the host's file and the writer's held in memory while a dense part
// was regenerated. So does the file that takes the other's records over, and both read every record back.
TEST_F(NciTest, AFileOnDiskKeepsItsIndexOnDisk)
{
    double const peak = peaktest::PeakOfWorkAlone(
        {},
        [](std::string& detail)
        {
            constexpr int count = 1000000;
            auto const code = [](int64_t i) { return i % 5 == 0 ? NciCode::Comment : NciCode::FiveAxisMove; };
            double const before = peaktest::ResidentMegabytes("VmRSS:");
            BnciFile writer(BnciFile::Storage::disk);
            BnciFile host(BnciFile::Storage::disk);
            nci_bin record{};
            for (int i = 0; i < count; ++i)
            {
                record.code = code(i);
                writer.Append(record, sizeof record.code);
            }
            host.Append(Comment(1, L"before"));
            host.AppendAllOf(writer, {count / 2},
                             [&](std::size_t) { host.Append(Comment(1, L"LC 1 0  Fill")); });
            double const grown = peaktest::ResidentPeakMegabytes() - before;
            int wrong = 0;
            for (int64_t i = 0; i < count; i += 997)
            {
                int64_t const at = i + 1 + (i >= count / 2 ? 1 : 0);
                wrong += host.Code(at) != code(i);
                nci_bin back;
                wrong += !host.Read(at, back) || back.code != code(i);
            }
            wrong += host.Code(0) != NciCode::Comment || host.Code(count / 2 + 1) != NciCode::Comment;
            int64_t visited = 0;
            wrong += !host.VisitStored(
                count / 2 - 20000, count / 2 + 20000,
                [&](int64_t position, std::string_view bytes)
                {
                    int16_t stored = 0;
                    std::memcpy(&stored, bytes.data(), std::min(bytes.size(), sizeof stored));
                    int64_t const i = position - 1 - (position > count / 2 + 1 ? 1 : 0);
                    wrong += position != count / 2 + 1 && stored != code(i);
                    ++visited;
                });
            detail = "grown " + std::to_string(grown) + " MB, " + std::to_string(wrong) + " wrong";
            return host.Size() == count + 2 && writer.Size() == 0 && wrong == 0 && visited == 40001 &&
                   grown < 3.0;
        },
        true);
    EXPECT_GT(peak, 0.0);
}

namespace
{
// A record of the code alone, or with a move's numbers, so that records of one code differ in length.
nci_bin CodedRecord(int16_t code, int i)
{
    nci_bin r{};
    r.code = code;
    if (i % 3 != 0)
    {
        r.op_idn = i;
        FillFiveAxisMove(r.u.move, P3D{i * 0.5, 1.0, 2.0}, P3D{0, 0, 1}, 100.0 + i, 20, 0, P3D{0, 0, 1},
                         P3D{0, 0, 0});
    }
    return r;
}
} // namespace

// A walk over codes gets every record's own code, whatever codes a file holds and in whatever order they came:
// more distinct codes than the index keeps, codes whose high byte is not stored (a record of the code alone),
// and the codes of a file taken over that the host file met in another order or has no room left for.
TEST_F(NciTest, EveryRecordKeepsItsCode)
{
    std::vector<int16_t> many;
    for (int c = 0; c < 300; ++c)
        many.push_back(static_cast<int16_t>(c * 97 - 9000));
    std::vector<int16_t> const cutOff = {7, 0x0100, -3, 11, 0, 1006};
    struct Case
    {
        char const* name;
        std::vector<int16_t> hostCodes;
        std::vector<int16_t> takenCodes;
        BnciFile::Storage storage;
    };
    std::vector<int16_t> reversed(many.rbegin(), many.rend());
    Case const cases[] = {
        {"more codes than the index keeps, on disk", many, cutOff, BnciFile::Storage::disk},
        {"more codes than the index keeps, in memory", many, cutOff, BnciFile::Storage::memory},
        {"taken over in the other order", cutOff, reversed, BnciFile::Storage::disk},
        {"codes alone", cutOff, {}, BnciFile::Storage::memory},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        BnciFile host(c.storage);
        BnciFile from(c.storage);
        std::vector<int16_t> want;
        for (int round = 0; round < 10; ++round)
            for (std::size_t k = 0; k < c.hostCodes.size(); ++k)
            {
                host.Append(CodedRecord(c.hostCodes[k], round * 1000 + static_cast<int>(k)));
                want.push_back(c.hostCodes[k]);
            }
        for (int round = 0; round < 10; ++round)
            for (std::size_t k = 0; k < c.takenCodes.size(); ++k)
            {
                from.Append(CodedRecord(c.takenCodes[k], round * 1000 + static_cast<int>(k)));
                want.push_back(c.takenCodes[k]);
            }
        for (int64_t i = 0; i < from.Size(); ++i)
            ASSERT_EQ(from.Code(i), want[static_cast<std::size_t>(host.Size() + i)]) << "record " << i;
        host.AppendAllOf(from, {}, [](std::size_t) {});
        if (c.storage == BnciFile::Storage::disk && want.size() > 2000)
        {
            EXPECT_GE(host.BlocksOnDisk(), 1u);
        }
        ASSERT_EQ(host.Size(), static_cast<int64_t>(want.size()));
        nci_bin back;
        for (int64_t i = 0; i < host.Size(); ++i)
        {
            ASSERT_TRUE(host.Read(i, back));
            ASSERT_EQ(back.code, want[static_cast<std::size_t>(i)]) << "record " << i;
            ASSERT_EQ(host.Code(i), back.code) << "record " << i;
        }
    }
}
