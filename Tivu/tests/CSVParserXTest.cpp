/*
 * Checks the conversion of text to numbers and flags, and the reading and writing of delimited
 * rows by CSVParserX. The parsing tests work on strings alone, while the CSVFile tests write a
 * scratch file, compare its raw text and read it back through the parser. Quoting and escaping are
 * the rules that join the two halves: what WriteToFile escapes, ParseString has to undo.
 */
#include "Tivu/CSVParserX.h"
#include "Tivu/TextValues.h"

#include "ScratchFolder.h"

#include <stdexcept>

using Row = std::vector<std::wstring>;

TEST(TextValues, NumbersKeepTheirStoredPrecisionAndWidth)
{
    int i = 0;
    EXPECT_TRUE(getValue(L"  -42abc", i));
    EXPECT_EQ(i, -42);
    unsigned char b = 0;
    EXPECT_TRUE(getValue(L"300", b));
    // A byte keeps the low eight bits of the parsed number: 300 - 256 = 44, and -1 becomes 255.
    EXPECT_EQ(b, 44);
    EXPECT_TRUE(getValue(L"-1", b));
    EXPECT_EQ(b, 255);
    double d = 0;
    EXPECT_TRUE(getValue(L"0.1", d));
    // The value passes through single precision, so 0.1 comes back as the nearest float, widened.
    EXPECT_EQ(d, static_cast<double>(0.1f));
    EXPECT_NE(d, 0.1);
    EXPECT_THROW(getValue(L"x1", i), std::invalid_argument);
    EXPECT_THROW(getValue(L"99999999999", i), std::out_of_range);
    EXPECT_THROW(getValue(L"", d), std::invalid_argument);
    // A double could hold 1e40, but it is beyond the largest float, about 3.4e38.
    EXPECT_THROW(getValue(L"1e40", d), std::out_of_range);
}

TEST(TextValues, FlagsMatchWholeWordsInAnyCase)
{
    struct Case
    {
        wchar_t const* text;
        bool ok;
        bool value;
    };
    Case const cases[] = {{L"true", true, true},  {L"TRUE", true, true},    {L"True", true, true},
                          {L"1", true, true},     {L"false", true, false},  {L"FaLsE", true, false},
                          {L"0", true, false},    {L" true", false, false}, {L"true ", false, false},
                          {L"yes", false, false}, {L"10", false, false},    {L"", false, false}};
    for (Case const& c : cases)
    {
        // Starting from the opposite of the table's value makes a successful conversion visible
        // and shows that a failed one leaves the variable alone.
        bool value = !c.value; // unchanged on failure
        EXPECT_EQ(getValue(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : !c.value) << c.text;
    }
}

TEST(CSVParserX, ParseStringCases)
{
    struct Case
    {
        wchar_t const* line;
        wchar_t delimiter;
        Row fields;
    };
    // Bare fields are trimmed and quoted ones keep their blanks. A backslash takes the next
    // character literally and is dropped when it ends the line. Text after a closing quote is
    // dropped, and so is a field whose quote is not closed. A delimiter at the very end adds no
    // field, but a blank after it adds an empty one.
    Case const cases[] = {
        {L"", L',', {}},
        {L"a,\"b,c\",d", L',', {L"a", L"b,c", L"d"}},
        {L"  a  ,  b ", L',', {L"a", L"b"}},
        {L"\"x\\\"y\"", L',', {L"x\"y"}},
        {L"a,,b", L',', {L"a", L"", L"b"}},
        {L"a,", L',', {L"a"}},
        {L"a, ", L',', {L"a", L""}},
        {L"   ", L',', {L""}},
        {L"\" keep  \" ,b", L',', {L" keep  ", L"b"}},
        {L"\"q\"dropped,b", L',', {L"q", L"b"}},
        {L"\"q\"", L',', {L"q"}},
        {L"a,\"open", L',', {L"a"}},
        {L"a\\,b,c", L',', {L"a,b", L"c"}},
        {L"a\\\\,b", L',', {L"a\\", L"b"}},
        {L"a;b,c;\"d;e\"", L';', {L"a", L"b,c", L"d;e"}},
        {L"G1 X1.5  Y2", L' ', {L"G1", L"X1.5", L"Y2"}},
        {L"a,b\\", L',', {L"a", L"b"}},
        {L"a,\"b\\", L',', {L"a"}},
        {L"\"\",\"\"", L',', {L"", L""}},
        {L"Größe,µm", L',', {L"Größe", L"µm"}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(CSVParserX::ParseString(c.line, c.delimiter), c.fields) << c.line;
}

TEST(CSVParserX, WriteToStringQuotesWithoutEscaping)
{
    EXPECT_EQ(CSVParserX::WriteToString({}, L','), L"");
    EXPECT_EQ(CSVParserX::WriteToString({L"only"}, L','), L"\"only\"");
    EXPECT_EQ(CSVParserX::WriteToString({L"a", L"b"}, L';'), L"\"a\";\"b\"");
    // Inner quotes are left bare here, unlike in WriteToFile, so this text does not survive
    // ParseString unchanged.
    EXPECT_EQ(CSVParserX::WriteToString({L"say \"hi\""}, L','), L"\"say \"hi\"\"");
    // The two integer arguments make no difference in these cases: six decimals come out both
    // times.
    EXPECT_EQ(CSVParserX::DoubleToString(1.5, 3, 7), L"1.500000");
    EXPECT_EQ(CSVParserX::DoubleToString(-0.0000004, 0, 0), L"-0.000000");
}

class CSVFile : public ScratchFolder
{
};

TEST_F(CSVFile, RowsWrittenAreReadBackUnchanged)
{
    std::wstring name = Path("rows.csv");
    Row const tricky = {L"plain", L"with \"quotes\"", L"back\\slash", L"semi;colon", L" padded ", L"", L"µ"};
    {
        // The inner block destroys the writer before the file is compared and opened again.
        CSVParserX csv(name, L';');
        csv << L"first line";
        csv.WriteToFile(tricky, false);
        // With true the fields are written bare; with false they are quoted and escaped. The empty
        // row after this one adds no line to the file.
        csv.WriteToFile(Row{L"x", L"y"}, true);
        csv.WriteToFile(Row{}, false);
        csv << Row{L"last"};
    }
    EXPECT_EQ(Get(name),
              "first line\n"
              "\"plain\";\"with \\\"quotes\\\"\";\"back\\\\slash\";\"semi;colon\";\" padded \";\"\";\"µ\"\n"
              "x;y\n"
              "\"last\"\n");
    CSVParserX csv(name, L';');
    Row row;
    // ReadNextRow returns the number of fields, 0 for an empty line and -1 at the end of the file.
    EXPECT_EQ(csv.ReadNextRow(), 1);
    EXPECT_EQ(csv.getCurrentRow(), Row{L"first line"});
    EXPECT_TRUE(csv >> row);
    EXPECT_EQ(row, tricky);
    EXPECT_EQ(csv.ReadNextRow(), 2);
    EXPECT_TRUE(csv >> row);
    EXPECT_EQ(row, Row{L"last"});
    EXPECT_EQ(csv.ReadNextRow(), -1);
    EXPECT_TRUE(csv.getCurrentRow().empty());
    // At the end the extraction fails and also empties the row, so the last good row does not
    // linger.
    EXPECT_FALSE(csv >> row);
    EXPECT_TRUE(row.empty());

    // Rows written after the end was reached still reach the file.
    csv << Row{L"appended"};
    EXPECT_TRUE(Get(name).ends_with("\"last\"\n\"appended\"\n"));
}

TEST_F(CSVFile, EmptyLinesCrLfAndDelimiterSwitches)
{
    std::wstring name = Path("mixed.csv");
    Put(name, "a,b\r\n\r\n\nc d\n");
    CSVParserX csv(name, L',');
    EXPECT_EQ(csv.ReadNextRow(), 2);
    // The line holds only a carriage return. Counting 0 fields shows that it is removed before
    // parsing, because a line of blanks counts as one empty field.
    EXPECT_EQ(csv.ReadNextRow(), 0);
    EXPECT_TRUE(csv.getCurrentRow().empty());
    EXPECT_EQ(csv.ReadNextRow(), 0);
    csv.SetCSVDelimiter(L' ');
    EXPECT_EQ(csv.ReadNextRow(), 2);
    // Back to the comma given at construction, as the row written next shows.
    csv.ResetCSVDelimiter();
    csv.WriteToFile(Row{L"e", L"f"}, true);
    EXPECT_TRUE(Get(name).ends_with("c d\ne,f\n"));

    csv.clearFile();
    EXPECT_EQ(Get(name), "");
    csv << L"fresh";
    EXPECT_EQ(Get(name), "fresh\n");

    std::wstring other = Path("other.csv");
    // Opening a missing file creates it empty, so the first read is already at the end.
    csv.Open(other);
    EXPECT_TRUE(Exists(other));
    EXPECT_EQ(csv.ReadNextRow(), -1);
}

TEST_F(CSVFile, UnopenableFileReadsNothingAndLosesWrites)
{
    std::wstring name = Path("no/such/folder.csv");
    // The parent folder does not exist. Neither construction nor writing throws; the parser acts
    // as if at the end of a file.
    CSVParserX csv(name, L',');
    EXPECT_EQ(csv.ReadNextRow(), -1);
    csv << L"lost";
    EXPECT_FALSE(Exists(name));
}
