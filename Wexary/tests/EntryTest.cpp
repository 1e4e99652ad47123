/*
 * Checks single entries apart from any controller: the colour a move gets, how its tip and axis
 * point stay together, which records it writes and how entries turn into text and back. The
 * writing tests clear the host's records just before they write, so what they read back comes from
 * the entries under test alone.
 */
#include "WexaryFixtures.h"

TEST(WexaryEntry, ColourFollowsKindAndFeed)
{
    // A feed of -2 gives kinds 45 and 20 colour 14, but kind 55 keeps 222 and kind 12 gives 88
    // despite it. The kind therefore decides whether the feed matters.
    struct Case
    {
        int16_t kind;
        double feed;
        int colour;
    } const cases[] = {{45, -2.0, 14}, {45, 10.0, 88}, {55, -2.0, 222}, {55, 10.0, 222}, {20, 10.0, 159},
                       {20, -2.0, 14}, {12, -2.0, 88}};
    for (Case const& c : cases)
    {
        FiveAxisLinearEntry move(WexMove({0, 0, 0}, c.feed, c.kind));
        EXPECT_EQ(move.GetColour(), c.colour) << c.kind << " " << c.feed;
    }
}

TEST(WexaryEntry, SetXMovesTipAndAxisPoint)
{
    nci_bin record = WexMove({1, 2, 3});
    FiveAxisLinearEntry move(record);
    // The axis point lies 10 above the tip, and the tool vector is tip minus axis, 3 - 13 = -10.
    // Moving both points by the same x leaves that vector unchanged.
    move.SetX(5);
    EXPECT_EQ(move.GetPosition().x, 5);
    EXPECT_EQ(move.GetAxisPoint().x, 5);
    EXPECT_EQ(move.GetAxisPoint().z, 13);
    EXPECT_EQ(move.GetToolVector().z, -10);
}

class WexaryEntryWrite : public WexaryTest
{
};

TEST_F(WexaryEntryWrite, ToolVectorLengthIsRestoredOnWrite)
{
    FiveAxisLinearEntry doubled(WexMove({0, 0, 0}));
    // The vector is twice the usual length. On writing it is cut back to 10 along its direction,
    // so the axis is 0 - 10 = -10 in x.
    doubled.SetToolVector(VectorEnt(20, 0, 0));
    nci_bin zero = WexMove({1, 1, 1});
    // A vector of length zero has no direction to scale along, so the axis point is written as it
    // is, equal to the tip.
    zero.u.move.axis = zero.u.move.tip;
    FiveAxisLinearEntry flat(zero);
    hostsdk::ResetNci();
    doubled.WriteOwnRecord();
    flat.WriteOwnRecord();
    std::vector<nci_bin> const written = hostsdk::NciRecords();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_DOUBLE_EQ(written[0].u.move.axis.x, -10.0);
    EXPECT_DOUBLE_EQ(written[0].u.move.axis.z, 0.0);
    EXPECT_EQ(written[1].u.move.axis.x, 1.0);
    EXPECT_EQ(written[1].u.move.axis.z, 1.0);
}

TEST_F(WexaryEntryWrite, MoveWritesLeadingMoveTrailing)
{
    // The parameter entry becomes the move's leading entry and is written before it; the dwell
    // follows as the trailing entry.
    auto parameters = MakeParameterEntry(WexComment(L"QUOR 2 0.5  Fill"));
    FiveAxisLinearEntry move(WexMove({0, 0, 0}), std::move(parameters));
    move.SetTrailingEntry(std::make_unique<DwellEntry>(WexDwell(1.5)));
    hostsdk::ResetNci();
    move.Write();
    std::vector<nci_bin> const written = hostsdk::NciRecords();
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0].code, NciCode::Comment);
    EXPECT_EQ(written[1].code, NciCode::FiveAxisMove);
    EXPECT_EQ(written[2].u.reals.dwell, 1.5);
}

TEST(WexaryEntry, TextFormsAndParsing)
{
    FiveAxisLinearEntry move(WexMove({1, 2, 3}));
    EXPECT_EQ(move.ToString(), L"11 1 2 3 1 2 13 0 10 0 0 0");
    // The eighth number is read back as the flags. The kind is expected to be 20, which is not
    // among the numbers.
    EXPECT_TRUE(move.FromString(L"11 4 5 6 4 5 7 2 -2 1 1 1"));
    EXPECT_EQ(move.GetPosition().z, 6);
    EXPECT_EQ(move.GetFlags(), 2);
    EXPECT_EQ(move.GetKind(), 20);
    // Too few numbers are refused, and so is a line that starts with another record's code.
    EXPECT_FALSE(move.FromString(L"11 4 5 6"));
    EXPECT_FALSE(move.FromString(L"4 1 2 3 1 2 13 0 10 0 0 0"));

    CodeCommentEntry comment(WexComment(L"M3"));
    EXPECT_EQ(comment.ToString(), L"1006 M3");
    // Everything after the code is the comment's text, spaces included.
    EXPECT_TRUE(comment.FromString(L"1006 M5 S1"));
    EXPECT_EQ(comment.ToString(), L"1006 M5 S1");
    EXPECT_FALSE(comment.FromString(L"1005 x"));
    StaticEntry other(WexRecord(1011));
    EXPECT_EQ(other.ToString(), L"1011");
}
