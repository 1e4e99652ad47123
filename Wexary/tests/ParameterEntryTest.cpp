/*
 * Checks how MakeParameterEntry turns a comment's text into an entry and how the entry gives text
 * back: first the choice of kind by prefix, then parsing, formatting and the limits of the fields.
 * The last test needs the fixture because it looks at the records that Write stores.
 */
#include "WexaryFixtures.h"

TEST(WexaryParameters, KindsByPrefix)
{
    EXPECT_NE(dynamic_cast<LaserParameterEntry*>(MakeParameterEntry(WexComment(L"LCX 3")).get()), nullptr);
    EXPECT_NE(dynamic_cast<QUORParameterEntry*>(MakeParameterEntry(WexComment(L"QUOR 2 0.5  Fill")).get()),
              nullptr);
    // This prefix has to end at the space, whereas LCX and WA4 are accepted with extra characters
    // attached.
    EXPECT_EQ(MakeParameterEntry(WexComment(L"QUORX 2 0.5 Fill")), nullptr);
    EXPECT_NE(dynamic_cast<WAParameterEntry*>(MakeParameterEntry(WexComment(L"WA4")).get()), nullptr);
    EXPECT_EQ(MakeParameterEntry(WexComment(L"M3")), nullptr);
}

TEST(WexaryParameters, LaserParsesAndFormats)
{
    auto entry = MakeParameterEntry(WexComment(L"LC 3 0.5 2.0 4 1 1 0 0 0 0 7 Fill"));
    auto& laser = dynamic_cast<LaserParameterEntry&>(*entry);
    EXPECT_EQ(laser.GetLayer(), 3);
    // Tokens are counted from the prefix at 0: the layer 3 is token 1, 0.5 is token 2 and 2.0 is
    // token 3.
    EXPECT_EQ(laser.GetField(3), 2.0);
    EXPECT_EQ(laser.GetField(LaserParameterEntry::LevelToken), 4);
    EXPECT_EQ(laser.ToString(), L"LC 3 0.5 2. 4 1. 1. 0. 0. 0. 0. 7. Fill");
    // Field 3 refuses zero, while the count accepts zero and refuses negatives.
    EXPECT_FALSE(laser.SetField(3, 0.0));
    EXPECT_FALSE(laser.SetField(LaserParameterEntry::CountToken, -1));
    EXPECT_TRUE(laser.SetField(LaserParameterEntry::CountToken, 0));
    EXPECT_FALSE(laser.SetField(LaserParameterEntry::LevelToken, 11));
    auto copy = laser.Clone();
    EXPECT_TRUE(dynamic_cast<LaserParameterEntry&>(*copy) == laser);
}

TEST(WexaryParameters, WireArcAndLargeFormat)
{
    auto wa = MakeParameterEntry(WexComment(L"WA 4 1 10 20 0.5 0.25 3 Fill"));
    auto& wire = dynamic_cast<WAParameterEntry&>(*wa);
    EXPECT_TRUE(wire.GetSwitch());
    EXPECT_EQ(wire.GetField(3), 10);
    EXPECT_EQ(wire.GetField(4), 20);
    EXPECT_EQ(wire.ToString(), L"WA 4 1 10. 20. 0.5 0.25 3. Fill");
    auto quor = MakeParameterEntry(WexComment(L"QUOR 2 0.5  Fill"));
    auto& large = dynamic_cast<QUORParameterEntry&>(*quor);
    EXPECT_EQ(large.GetLayer(), 2);
    EXPECT_EQ(large.GetValue(), 0.5);
    EXPECT_EQ(large.GetStrategy(), L"Fill");
}

class WexaryParameterWrite : public WexaryTest
{
};

// A comment whose values did not parse is written as it was read, not with the defaults it holds.
TEST_F(WexaryParameterWrite, UnparsedCommentKeepsItsText)
{
    auto entry = MakeParameterEntry(WexComment(L"LCX 3"));
    auto& laser = dynamic_cast<LaserParameterEntry&>(*entry);
    EXPECT_EQ(laser.GetLayer(), 3);
    EXPECT_FALSE(laser.Parsed());
    // Empties the store so that the count below covers just the writes of this test.
    hostsdk::ResetNci();
    laser.Write();
    laser.SetWrite(false);
    laser.Write();
    laser.SetWrite(true);
    ASSERT_TRUE(laser.SetField(2, 1.5));
    laser.Write();
    std::vector<nci_bin> const written = hostsdk::NciRecords();
    // Three writes leave two records, because the one made with writing off stores nothing. After
    // a field is set the entry is formatted from its values, so LCX becomes LC.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(WexText(written[0]), L"LCX 3");
    EXPECT_EQ(WexText(written[1]), L"LC 3 1.5 0. 0 0. 0. 0. 0. 0. 0. 0. ");
}
