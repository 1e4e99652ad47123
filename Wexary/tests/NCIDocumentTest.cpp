/*
 * Checks how a stored run of records is read into layers of entries and how WriteBack turns those
 * entries into records again. The tests load a short hand-made run through the fixture, then look
 * at the entries of a layer, at the records stored for the operation, or at both. Load supplies
 * the record that opens a run and, unless told otherwise, the one that ends it, so stored runs are
 * longer than the lists given here.
 */
#include "WexaryFixtures.h"

namespace
{
// The parameter comment stands before the start record of its layer, so it has to be carried past
// that record to reach the first move.
std::vector<nci_bin> TwoLayerRecords()
{
    return {WexComment(L"QUOR 1 0.5  Fill"), WexRecord(NciCode::StartOfOperation), WexComment(L"M3"),
            WexMove({0, 0, 0}),              WexMove({1, 0, 0}),                   WexComment(L"QUOR 2 0.5  Fill"),
            WexRecord(NciCode::StartOfOperation), WexMove({1, 1, 0})};
}
} // namespace

class WexaryDocument : public WexaryTest
{
};

TEST_F(WexaryDocument, LoadBuildsTheLayers)
{
    ASSERT_TRUE(Load(TwoLayerRecords()));
    auto& layers = controller->Document().Layers();
    ASSERT_EQ(layers.size(), 2u);
    NCILayer& first = *layers[0];
    EXPECT_EQ(first.number, 1);
    // Start record, M3 and two moves. The parameter comment is no entry of its own but hangs on
    // the move that follows it.
    ASSERT_EQ(first.entries.size(), 4u);
    EXPECT_NE(dynamic_cast<StaticEntry*>(first.entries[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<StaticEntry*>(first.entries[1].get()), nullptr);
    auto* lead = dynamic_cast<ParameterEntry*>(WexMoveAt(first, 2)->GetLeadingEntry());
    ASSERT_NE(lead, nullptr);
    EXPECT_TRUE(lead->GetWrite());
    // This move has no comment of its own, so it holds a copy with writing switched off. With it
    // on, writing back would add a comment that the run did not have.
    auto* copy = dynamic_cast<ParameterEntry*>(WexMoveAt(first, 3)->GetLeadingEntry());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->GetWrite());
    NCILayer& second = *layers[1];
    EXPECT_EQ(second.number, 2);
    // The start record, one move and the end record, which belongs to the last layer.
    ASSERT_EQ(second.entries.size(), 3u);
    EXPECT_EQ(second.entries[0]->Code(), NciCode::StartOfOperation);
    EXPECT_EQ(dynamic_cast<ParameterEntry*>(WexMoveAt(second, 1)->GetLeadingEntry())->GetLayer(), 2);
    EXPECT_EQ(second.entries[2]->Code(), NciCode::RunEnd);
}

TEST_F(WexaryDocument, WriteBackReproducesTheRun)
{
    std::vector<nci_bin> const records = TwoLayerRecords();
    ASSERT_TRUE(Load(records));
    // The comparison uses the stored run and not the list above, since the stored one also has the
    // opening and end records.
    std::vector<nci_bin> const before = hostsdk::NciRun(opId);
    // Set by hand so that the zero expected below can come only from WriteBack.
    Op().dirty = 1;
    ASSERT_TRUE(controller->WriteBack());
    std::vector<nci_bin> const after = hostsdk::NciRun(opId);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
    {
        EXPECT_EQ(after[i].code, before[i].code) << i;
        EXPECT_EQ(after[i].op_idn, before[i].op_idn) << i;
        if (after[i].code == NciCode::Comment)
        {
            EXPECT_EQ(WexText(after[i]), WexText(before[i])) << i;
        }
        if (after[i].code == NciCode::FiveAxisMove)
        {
            EXPECT_EQ(after[i].u.move.tip.x, before[i].u.move.tip.x) << i;
            EXPECT_EQ(after[i].u.move.axis.z, before[i].u.move.axis.z) << i;
        }
    }
    EXPECT_EQ(Op().dirty, 0);
    EXPECT_EQ(after.back().code, NciCode::RunEnd);
    // Both positions are inclusive, so the difference is one less than the count: 10 records give
    // 9.
    EXPECT_EQ(hostsdk::OpNciEnd(Op()) - hostsdk::OpNciStart(Op()), static_cast<int64_t>(after.size()) - 1);
}

TEST_F(WexaryDocument, DwellsTrailTheirMove)
{
    // The first dwell has no move before it and stays an entry; the second joins the move it
    // follows. That leaves dwell, move, move and end.
    ASSERT_TRUE(Load({WexDwell(2.0), WexMove({0, 0, 0}), WexDwell(1.0), WexMove({1, 0, 0})}));
    NCILayer& layer = Layer(0);
    ASSERT_EQ(layer.entries.size(), 4u);
    EXPECT_NE(dynamic_cast<DwellEntry*>(layer.entries[0].get()), nullptr);
    auto* dwell = dynamic_cast<DwellEntry*>(WexMoveAt(layer, 1)->GetTrailingEntry());
    ASSERT_NE(dwell, nullptr);
    EXPECT_EQ(dwell->GetTime(), 1.0);
    EXPECT_EQ(WexMoveAt(layer, 2)->GetLeadingEntry(), nullptr);
}

TEST_F(WexaryDocument, LargeFormatSwitchPairsVanish)
{
    SetText(Op().name, L"QUOR planar slice");
    ASSERT_TRUE(Load({WexComment(L"M5"), WexComment(L"M3"), WexMove({0, 0, 0}), WexComment(L"M5"),
                      WexMove({1, 0, 0}), WexComment(L"M3")}));
    ASSERT_TRUE(controller->WriteBack());
    std::vector<std::wstring> comments;
    for (nci_bin const& record : hostsdk::NciRun(opId))
        if (record.code == NciCode::Comment)
            comments.push_back(WexText(record));
    // Four comments go in and two remain: the M5 directly followed by M3 is dropped, while the
    // later two have a move between them and stay.
    EXPECT_EQ(comments, (std::vector<std::wstring>{L"M5", L"M3"}));
}

// A parameter comment followed by neither a move nor a segment start keeps both records.
TEST_F(WexaryDocument, StrayParameterCommentIsKept)
{
    ASSERT_TRUE(Load({WexComment(L"QUOR 1 0.5  Fill"), WexComment(L"M3"), WexMove({0, 0, 0})}));
    NCILayer& layer = Layer(0);
    ASSERT_EQ(layer.entries.size(), 4u);
    EXPECT_NE(dynamic_cast<CodeCommentEntry*>(layer.entries[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<StaticEntry*>(layer.entries[1].get()), nullptr);
    ASSERT_TRUE(controller->WriteBack());
    std::vector<nci_bin> const run = hostsdk::NciRun(opId);
    // Opening record, two comments, move and end, so the comments are at 1 and 2.
    ASSERT_EQ(run.size(), 5u);
    EXPECT_EQ(WexText(run[1]), L"QUOR 1 0.5  Fill");
    EXPECT_EQ(WexText(run[2]), L"M3");
}

// A reading that stops before the end record, or never starts, must not rewrite the operation.
TEST_F(WexaryDocument, IncompleteLoadIsNotWrittenBack)
{
    // The false leaves out the end record. Load then fails but keeps the two moves it read.
    EXPECT_FALSE(Load({WexMove({0, 0, 0}), WexMove({1, 0, 0})}, false));
    EXPECT_EQ(Layer(0).entries.size(), 2u);
    int64_t const start = hostsdk::OpNciStart(Op());
    EXPECT_FALSE(controller->WriteBack());
    // An unchanged start position and record count show that no new run was stored.
    EXPECT_EQ(hostsdk::OpNciStart(Op()), start);
    EXPECT_EQ(hostsdk::NciRecords().size(), 3u);

    controller.reset();
    // With both positions at -1 the operation has no run to read, so a new controller finds no
    // layers.
    hostsdk::SetOpNciPositions(Op(), -1, -1);
    controller = std::make_unique<WexaryController>(&Op());
    EXPECT_FALSE(controller->Load());
    EXPECT_TRUE(controller->Document().Layers().empty());
    EXPECT_FALSE(controller->WriteBack());
    EXPECT_EQ(hostsdk::NciRecords().size(), 3u);
}
