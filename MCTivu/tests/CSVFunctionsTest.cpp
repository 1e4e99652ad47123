/*
 * Checks reading single fields from a delimited line into strings, numbers and bytes, and building
 * such lines value by value. The delimiter is state shared by the reading and building functions,
 * so tests that change it rely on the fixture to put it back. The tables pin down the edge cases
 * in which a field is found but not accepted as a number.
 */
#include "MCTivu/CSVFunctions.h"

#include <gtest/gtest.h>

namespace
{
class CSVFunctions : public ::testing::Test
{
protected:
    // Runs after a failed test too, so a space or semicolon set in one test never reaches the
    // next.
    void TearDown() override { ResetCSVDelimiter(); }
};
} // namespace

TEST_F(CSVFunctions, FieldsAreCountedFromOneAndTakenAsTheyStand)
{
    struct Case
    {
        wchar_t const* line;
        int field;
        bool found;
        wchar_t const* text;
    };
    // A field number below 1 means the first field. A field past the end clears the old text, and
    // a trailing delimiter opens one more empty field.
    Case const cases[] = {
        {L"a,b,c", 2, true, L"b"}, {L"a,b,c", 0, true, L"a"},  {L"a,b,c", 1, true, L"a"},
        {L"a,b,c", -3, true, L"a"}, {L"a,b,c", 4, false, L""}, {L"a,,c", 2, true, L""},
        {L" a , b", 2, true, L" b"}, {L"a,b,", 3, true, L""},
    };
    for (Case const& c : cases)
    {
        CString out(L"old");
        EXPECT_EQ(ParseCSVValue(CString(c.line), c.field, out), c.found) << c.line << " " << c.field;
        EXPECT_EQ(out, CString(c.text)) << c.line << " " << c.field;
    }

    // The standard string keeps its text unless a field with text replaces it.
    std::wstring kept = L"kept";
    EXPECT_TRUE(ParseCSVValue(CString(L"a,,c"), 2, kept));
    EXPECT_EQ(kept, L"kept");
    EXPECT_FALSE(ParseCSVValue(CString(L"a,,c"), 5, kept));
    EXPECT_EQ(kept, L"kept");
    EXPECT_TRUE(ParseCSVValue(CString(L"a,,c"), 3, kept));
    EXPECT_EQ(kept, L"c");

    SetCSVDelimiter(CString(L" "));
    CString const words(L"G1  X5");
    CString out;
    // Neighbouring delimiters are not merged: "G1  X5" has the fields "G1", "" and "X5".
    EXPECT_TRUE(ParseCSVValue(words, 3, out));
    EXPECT_EQ(out, CString(L"X5"));
    EXPECT_TRUE(ParseCSVValue(words, 2, out));
    EXPECT_TRUE(out.IsEmpty());
}

TEST_F(CSVFunctions, NumbersAreReadByTheLongestPrefixAndZeroOnlyFromZeroText)
{
    struct Case
    {
        wchar_t const* field;
        bool read;
        double value;
    };
    // The number 1e30 doubles as the mark for no value, so a field that really says 1e30 is
    // reported as not read. A zero counts only when the text is plainly zero, which "0e5" and " 0"
    // are not.
    Case const cases[] = {
        {L"0", true, 0.0},      {L"-0.0", true, 0.0},  {L"+.0", true, 0.0},   {L"abc", false, 0.0},
        {L"0e5", false, 0.0},   {L" 0", false, 0.0},   {L"12abc", true, 12.0}, {L"-2.5e1", true, -25.0},
        {L"1e30", false, 1e30}, {L"", false, 1e30},
    };
    for (Case const& c : cases)
    {
        double value = 7.0;
        EXPECT_EQ(ParseCSVValue(CString(L"x,") + c.field, 2, value), c.read) << c.field;
        EXPECT_EQ(value, c.value) << c.field;
    }
    double missing = 7.0;
    EXPECT_FALSE(ParseCSVValue(CString(L"a,,c"), 2, missing));
    EXPECT_EQ(missing, 1e30);

    struct IntCase
    {
        wchar_t const* field;
        bool read;
        int value;
    };
    // Here the mark is 2147483647. Too large a number is capped to it and so refused, while too
    // small a one is capped to the lowest int and accepted.
    IntCase const ints[] = {
        {L"42", true, 42},          {L"-0", true, 0},          {L"x", false, 0},
        {L"2147483647", false, 2147483647}, {L"99999999999", false, 2147483647}, {L"-99999999999", true, -2147483647 - 1},
        {L"", false, 2147483647},
    };
    for (IntCase const& c : ints)
    {
        int value = 5;
        EXPECT_EQ(ParseCSVValue(CString(L"x,") + c.field, 2, value), c.read) << c.field;
        EXPECT_EQ(value, c.value) << c.field;
    }

    unsigned char byte = 0;
    // Only the low eight bits are kept: 300 - 256 = 44, and -1 becomes 255. A missing field also
    // gives 255, so only the return value tells the two apart.
    EXPECT_TRUE(ParseCSVValue(CString(L"300"), 1, byte));
    EXPECT_EQ(byte, 44);
    EXPECT_TRUE(ParseCSVValue(CString(L"-1"), 1, byte));
    EXPECT_EQ(byte, 255);
    byte = 0;
    EXPECT_FALSE(ParseCSVValue(CString(L"a,,c"), 2, byte));
    EXPECT_EQ(byte, 255);
}

TEST_F(CSVFunctions, LinesAreBuiltWithTheDelimiterBetweenValues)
{
    CString line;
    CSVAppendValue(line, CString(L"x"));
    EXPECT_EQ(line, CString(L"x"));
    CSVAppendValue(line, std::wstring(L"y"));
    EXPECT_EQ(line, CString(L"x,y"));
    CSVAppendNewline(line);
    CSVAppendValue(line, CString(L"z"));
    // The delimiter is left out only while the line is empty; a newline does not start afresh, so
    // "z" gets a comma before it.
    EXPECT_EQ(line, CString(L"x,y\n,z"));

    SetCSVDelimiter(CString(L";"));
    CString numbers;
    CSVAppendValue(numbers, -12);
    CSVAppendValue(numbers, static_cast<unsigned char>(200));
    CSVAppendValue(numbers, 2.5, 6, 2);
    // Width 6 with two decimals pads 2.50 with two spaces on the left.
    EXPECT_EQ(numbers, CString(L"-12;200;  2.50"));
    EXPECT_EQ(DoubleToString(3.14159, 8, 3), CString(L"   3.142"));
}
