#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Operations.h"
#include "platform/host/sdk/tests/HostFixture.h"

#include <cstring>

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
    EXPECT_EQ(ToP3D(move.second), (P3D{0, 0, 1}));
    EXPECT_EQ(ToP3D(move.third), (P3D{0.5, 0, 0}));
    EXPECT_EQ(hostsdk::NciRecords().size(), 8u);
    ASSERT_EQ(hostsdk::HostCalls(L"wr_sof").size(), 1u);
    EXPECT_EQ(hostsdk::HostCalls(L"wr_sof")[0].values, (std::vector<double>{16.0, 0.0}));

    hostsdk::ResetHost();
    EXPECT_EQ(Cnc::Globals::Database::NciBinFileClass().Size(), 0);
}
