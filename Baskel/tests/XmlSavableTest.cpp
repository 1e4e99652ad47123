/*
 * Checks how IXMLSavable writes attribute values, reads them back and hands child elements to
 * callbacks, using the real XML writer and reader on small documents. The value tests pass a value
 * through WrittenText, or a given text through GetValue, and compare the result. The dispatch
 * tests go through RunDispatch, which wraps a fragment in a document element, registers one Probe
 * per name and lets ImportChildren call them. The probes of one run share a log, so the order of
 * its entries is the order of the calls. The debug output and the node the reader stops on are
 * compared as well.
 */
#include "Baskel/Params/IXMLSavable.h"

#include "Baskel/tests/XmlTestSupport.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

using xmltest::CurrentName;
using xmltest::ReaderOn;
using AttributeMap = IXMLSavable::AttributeMap;

namespace
{
// The text one WriteAttributeString overload writes.
template <typename V> std::wstring WrittenText(V const& value)
{
    // The value goes through a complete document and back, so the escaping of the markup is undone
    // and the bare text is compared. An attribute that was not written at all makes map.at throw,
    // which keeps it distinct from an empty one.
    std::ostringstream out;
    auto writer = CreateXmlWriter();
    writer->SetOutput(&out);
    writer->WriteStartElement(nullptr, L"E", nullptr);
    IXMLSavable::WriteAttributeString(L"v", *writer, value);
    writer->WriteEndElement();
    writer->Flush();
    auto reader = ReaderOn(out.str());
    AttributeMap map;
    IXMLSavable::FillAttributeMap(*reader, map);
    return map.at(L"v");
}

// One child element whose import records what it read.
class Probe : public IXMLSavable
{
public:
    Probe(std::wstring stem, std::vector<std::wstring>& log, std::wstring label = L"")
        : m_stem(std::move(stem)), m_label(label.empty() ? m_stem : std::move(label)), m_log(log)
    {
    }

    void Import(IXmlReader& reader, std::wstring suffix) override
    {
        // The name test accepts prefixes, so an element whose name merely starts with the stem is
        // taken too. On a mismatch the reader is not moved.
        std::wstring const name = m_stem + suffix;
        if (!IsNodeLocalName(reader, name))
            return;
        AttributeMap map;
        FillAttributeMap(reader, map);
        // GetValue leaves its target alone when the attribute is missing, so "-" in the log stands
        // for an element without an id.
        std::wstring id = L"-";
        GetValue(L"id", map, id);
        m_log.push_back(m_label + L":" + id);
        // Consumes the element through its end and steps to the node after it, where the import of
        // the siblings goes on.
        FinishImport(reader, name, true);
    }
    void Export(IXmlWriter&, std::wstring) override {}

private:
    // Has to stay declared before m_label: members are initialised in declaration order, and the
    // label falls back to m_stem because the constructor's argument has been moved from by then.
    std::wstring m_stem;
    std::wstring m_label;
    // Refers to the caller's log, which must outlive the probe.
    std::vector<std::wstring>& m_log;
};

// A parent (inside a document element) whose children are dispatched to probes registered under the given
// names, in order; a name registered twice gets the labels Name and Name#2.
struct Dispatch
{
    std::vector<std::wstring> log;
    std::wstring after; // the node the reader stands on once the parent is finished
    std::wstring debug;
    // The debug output split by call, where debug holds it joined; this lets a test see which
    // texts were sent separately.
    std::vector<std::wstring> calls;
};

// Runs one import of a fragment whose first element has to be Parent, as FinishImport is given
// that name. The returned record holds what the probes logged and where the reader ended.
Dispatch RunDispatch(std::string const& document, std::vector<std::wstring> const& names)
{
    Dispatch d;
    winstub::DebugOutputCapture capture;
    std::vector<std::unique_ptr<Probe>> probes;
    auto reader = ReaderOn("<Doc>" + document + "</Doc>");
    // ReaderOn stops on Doc; this moves on to Parent, the element whose children are imported.
    reader->Read(nullptr);
    IXMLSavable::CallbackTable table;
    for (auto const& n : names)
    {
        // Looked up before the insertion below, otherwise each name would find itself and be
        // labelled as a repeat.
        bool again = table.find(n) != table.end();
        probes.push_back(std::make_unique<Probe>(n, d.log, again ? n + L"#2" : n));
        // The plain pointer stays valid while the vector grows, because the probe itself lives on
        // the heap.
        Probe* p = probes.back().get();
        table.emplace(n, [p, &reader] { p->Import(*reader, L""); });
    }
    IXMLSavable::ImportChildren(*reader, table);
    // A callback serves one element only, yet using it up must not show in the caller's table. The
    // equal sizes also prove that a repeated name keeps both of its entries.
    EXPECT_EQ(table.size(), names.size()) << "the caller's table is left unchanged";
    IXMLSavable::FinishImport(*reader, L"Parent", true);
    d.after = CurrentName(*reader);
    d.debug = capture.Text();
    d.calls = capture.Calls();
    return d;
}

std::wstring const SkipText = L"\nError:Skipping xml tag and children because no callback exists.\n";
std::wstring const UncalledText = L"\nWarning: There were uncalled call backs in the xml.\n";
} // namespace

TEST(XmlSavable, DoubleTextsHaveEighteenSignificantDigits)
{
    struct Case
    {
        double value;
        wchar_t const* text;
    };
    // 25.4 is held as 25.39999999999999857..., which at eighteen digits is 25.3999999999999986:
    // two digits before the point and sixteen after. Trailing zeros are dropped, so 0.5 does not
    // grow to eighteen digits.
    Case cases[] = {{1.0, L"1"},
                    {0.5, L"0.5"},
                    {0.1, L"0.100000000000000006"},
                    {25.4, L"25.3999999999999986"},
                    {0.001, L"0.00100000000000000002"},
                    {-2.0, L"-2"},
                    {1e22, L"1e+22"},
                    {0.0, L"0"}};
    for (auto const& c : cases)
        EXPECT_EQ(WrittenText(c.value), c.text) << c.value;
    EXPECT_EQ(WrittenText(VectorEnt(1, 0.5, -3)), L"1,0.5,-3");
    EXPECT_EQ(WrittenText(IXMLSavable::Matrix3{1, 2, 3, 4, 5, 6, 7, 8, 9}), L"1,2,3,4,5,6,7,8,9");
    // An empty list still writes its attribute, with an empty text.
    EXPECT_EQ(WrittenText(std::vector<int>{}), L"");
    EXPECT_EQ(WrittenText(std::vector<int>{3, -1}), L"3,-1");
    EXPECT_EQ(WrittenText(std::vector<double>{0.25, 2}), L"0.25,2");
    EXPECT_EQ(WrittenText(-17), L"-17");
    EXPECT_EQ(WrittenText(true), L"true");
    EXPECT_EQ(WrittenText(L"a \"text\""), L"a \"text\"");
}

TEST(XmlSavable, DoublesReadBackExactly)
{
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 random(7);
    std::vector<double> values = {0.1,
                                  1.0 / 3.0,
                                  -0.0,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::epsilon()};
    for (int i = 0; i < 2000; ++i)
    {
        // Random bit patterns spread over all exponents and both signs, where evenly distributed
        // numbers would hardly reach the very small ones. Patterns that are infinite or NaN are
        // dropped, since GetValue refuses such texts.
        uint64_t bits = random();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v))
            values.push_back(v);
    }
    for (double v : values)
    {
        AttributeMap map{{L"v", WrittenText(v)}};
        // A start value outside the special cases above, so a field that was never assigned shows
        // up in the comparison.
        double back = 12345.0;
        ASSERT_TRUE(IXMLSavable::GetValue(L"v", map, back)) << v;
        // Compares bytes because -0.0 == 0.0 holds, and a lost sign would pass unnoticed with ==.
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << v;
    }
}

TEST(XmlSavable, LenientReadingOfAttributeTexts)
{
    // Each case reads one text into a field that starts at a known value; "=" means the field was left
    // unchanged.
    using Reader = std::function<std::wstring(AttributeMap const&)>;
    // Builds a reader for the type of the start value, which also selects the GetValue overload.
    // The start value is copied on each call, so no case sees what an earlier one read.
    auto as = [](auto start, auto show) -> Reader
    {
        return [start, show](AttributeMap const& map)
        {
            auto v = start;
            return IXMLSavable::GetValue(L"v", map, v) ? show(v) : std::wstring(L"=");
        };
    };
    auto num = [](auto v) { return std::to_wstring(v); };
    auto vec = [](VectorEnt const& v) { return WrittenText(v); };
    // Enumerators are shown by number: a text read as perRapid gives "3".
    auto word = [](auto v) { return std::to_wstring(static_cast<int>(v)); };
    Reader asBool = as(false, [](bool b) { return std::wstring(b ? L"true" : L"false"); });
    Reader asInt = as(99, num);
    Reader asDouble = as(99.0, [](double d) { return WrittenText(d); });
    Reader asVector = as(VectorEnt(7, 7, 7), vec);
    // The start value may equal an expected one: "perSection" gives "2", the number the field
    // already had. The returned bool tells such a success from a refusal.
    Reader asRule = as(RetractRule::perSection, word);
    Reader asShape = as(BeadShape::obround, word);
    Reader asStock = as(StockOnTopOption::addLayers, word);
    Reader asInnerOuter = as(InnerOuterBoundaryType::both, word);
    Reader asFillOrder = as(BoundaryFillOrderType::fillFirst, word);
    Reader asText = as(std::wstring(L"old"), [](std::wstring s) { return s; });
    Reader asCString = as(CString(L"old"), [](CString s) { return std::wstring(s.GetString()); });
    struct Case
    {
        Reader read;
        wchar_t const* text;
        wchar_t const* expected;
    };
    // Words match without regard to case and may be followed by more text: "true1" is true and
    // "offset" is off, but "tru" is too short. Hence "expandLayersAddLayers" has to be tried
    // before "expandLayers", which is its beginning. A vector needs exactly three parts; a part
    // without a number counts as 0, so "x,2.5y,3" becomes 0,2.5,3, while a NaN or infinite part
    // refuses the whole vector. 2147483648 is one more than a 32-bit int holds and is refused. An
    // empty text is a value for strings only.
    Case cases[] = {
        {asBool, L"true", L"true"},
        {asBool, L"TRUE", L"true"},
        {asBool, L"true1", L"true"},
        {asBool, L"False", L"false"},
        {asBool, L"yes", L"="},
        {asBool, L"tru", L"="},
        {asBool, L"", L"="},
        {asInt, L"42", L"42"},
        // A count written as a decimal number is its whole part: "2.0" and "152.4" (a height a converted
        // outline carries as its number of layers) as their leading digits read them. Departure: "1e9" is a
        // billion, where the leading digit read 1 (one top layer where a billion was written), and text after
        // the number is refused where the digits were read ("-7xyz" read as -7, "5,08" as 5).
        {asInt, L"  -7xyz", L"="},
        {asInt, L"5,08", L"="},
        {asInt, L"12abc", L"="},
        {asInt, L"1e9", L"1000000000"},
        {asInt, L"1e3", L"1000"},
        {asInt, L"2.5", L"2"},
        {asInt, L"2.0", L"2"},
        {asInt, L"152.4", L"152"},
        {asInt, L"-2.5", L"-2"},
        {asInt, L"nan", L"="},
        {asInt, L"1e10", L"="},
        {asInt, L" 12 ", L"12"},
        {asInt, L"+5", L"5"},
        {asInt, L"abc", L"="},
        {asInt, L"", L"="},
        {asInt, L"2147483648", L"="},
        {asInt, L"-2147483648", L"-2147483648"},
        {asDouble, L"0.100000000000000006", L"0.100000000000000006"},
        {asDouble, L" -2.5", L"-2.5"},
        {asDouble, L"1e3x", L"="},
        {asDouble, L"1,5", L"="},
        {asDouble, L"1e3 ", L"1000"},
        // No parameter is NaN or infinite; 1e400 is refused as beyond a double already.
        {asDouble, L"nan", L"="},
        {asDouble, L"-inf", L"="},
        {asDouble, L"abc", L"="},
        {asDouble, L"1e400", L"="},
        {asDouble, L"1e-320", L"9.99988867182683005e-321"},
        {asVector, L"1,2,3", L"1,2,3"},
        {asVector, L"1,2", L"="},
        {asVector, L"1,2,3,4", L"="},
        {asVector, L"1,,3", L"1,0,3"},
        {asVector, L"x,2.5y,3", L"0,2.5,3"},
        {asVector, L"nan,2,3", L"="},
        {asVector, L"1,inf,3", L"="},
        {asVector, L"", L"="},
        {asRule, L"off", L"0"},
        {asRule, L"offset", L"0"},
        {asRule, L"PERRAPID", L"3"},
        {asRule, L"perSlice", L"1"},
        {asRule, L"perSection", L"2"},
        {asRule, L"none", L"="},
        {asShape, L"Rectangular", L"2"},
        {asShape, L"oval", L"0"},
        {asShape, L"Obround", L"1"},
        {asShape, L"square", L"="},
        {asStock, L"expandLayersAddLayers", L"0"},
        {asStock, L"expandLayers", L"1"},
        {asStock, L"ADDLAYERS", L"2"},
        {asStock, L"expand", L"="},
        {asInnerOuter, L"neither", L"0"},
        {asInnerOuter, L"inner", L"2"},
        {asInnerOuter, L"Outer", L"3"},
        {asInnerOuter, L"in", L"="},
        {asFillOrder, L"boundaryFirst", L"0"},
        {asFillOrder, L"FILLFIRST", L"1"},
        {asText, L"any text", L"any text"},
        {asText, L"", L""},
        {asCString, L"tool 7", L"tool 7"},
    };
    for (auto const& c : cases)
    {
        AttributeMap map{{L"v", c.text}};
        EXPECT_EQ(c.read(map), c.expected) << std::wstring(c.text).size() << " chars: '"
                                           << std::string(c.text, c.text + std::wcslen(c.text)) << "'";
        // The same text under "V" must not be found by a lookup of "v", whatever the type.
        EXPECT_EQ(c.read(AttributeMap{{L"V", c.text}}), L"=") << "names are case-sensitive";
    }
}

// A number outside the enumeration is still written as a word that can be read. RetractRule 7
// becomes "perRapid", which reads back as 3, so such a value changes on a round trip instead of
// leaving an unreadable text.
TEST(XmlSavable, WordsWrittenForValuesWithoutOne)
{
    EXPECT_EQ(WrittenText(static_cast<RetractRule>(7)), L"perRapid");
    EXPECT_EQ(WrittenText(static_cast<BeadShape>(5)), L"Obround");
    EXPECT_EQ(WrittenText(static_cast<StockOnTopOption>(-1)), L"addLayers");
    EXPECT_EQ(WrittenText(static_cast<InnerOuterBoundaryType>(9)), L"both");
    EXPECT_EQ(WrittenText(static_cast<BoundaryFillOrderType>(4)), L"fillFirst");
    EXPECT_EQ(WrittenText(BoundaryFillOrderType::boundaryFirst), L"boundaryFirst");
}

TEST(XmlSavable, MissingStockOptionIsWarned)
{
    winstub::DebugOutputCapture capture;
    StockOnTopOption option = StockOnTopOption::expandLayers;
    // The field keeps its value and the absence is reported. Not each type reports it: the Next
    // element without an id in the registration order test adds no such warning.
    EXPECT_FALSE(IXMLSavable::GetValue(L"stockOnTopOption", AttributeMap{}, option));
    EXPECT_EQ(option, StockOnTopOption::expandLayers);
    EXPECT_EQ(capture.Text(), L"\nWarning: An xml attribute was expected but not found in xml.\n");
}

TEST(XmlSavable, MatricesAndListsKeepTheirShape)
{
    IXMLSavable::Matrix3 m = IXMLSavable::Matrix3::Identity();
    AttributeMap map{{L"m", L"1,2,3,4,5,6,7,8,9"}, {L"short", L"1,2,3,4,5,6,7,8"}, {L"l", L"1,2,3"}};
    // Eight numbers are refused as a whole; no element of the matrix is touched.
    EXPECT_FALSE(IXMLSavable::GetValue(L"short", map, m, false));
    EXPECT_EQ(m, IXMLSavable::Matrix3::Identity());
    ASSERT_TRUE(IXMLSavable::GetValue(L"m", map, m, false));
    EXPECT_EQ(m(0, 1), 2.0);
    // The flag selects the order of the nine numbers. With false they fill row by row, so (0, 1)
    // is the second number, 2; with true they fill column by column, so (0, 1) is the fourth, 4.
    ASSERT_TRUE(IXMLSavable::GetValue(L"m", map, m, true));
    EXPECT_EQ(m(0, 1), 4.0);

    // The caller's vector sets the length and reading never resizes it. Three numbers into five
    // elements leave the last two at 9.
    std::vector<int> ints(5, 9);
    ASSERT_TRUE(IXMLSavable::GetValue(L"l", map, ints));
    EXPECT_EQ(ints, (std::vector<int>{1, 2, 3, 9, 9}));
    // The other way round, the third number is dropped without a failure.
    std::vector<double> two(2, 0.0);
    ASSERT_TRUE(IXMLSavable::GetValue(L"l", map, two));
    EXPECT_EQ(two, (std::vector<double>{1, 2}));
    // A vector without elements takes nothing, yet the call still reports success, so the caller
    // has to size it beforehand.
    std::vector<int> empty;
    EXPECT_TRUE(IXMLSavable::GetValue(L"l", map, empty));
    EXPECT_TRUE(empty.empty());
}

TEST(XmlSavable, AttributeMapHoldsEveryAttributeAndLeavesTheReaderOnTheElement)
{
    // The prefixed attribute is stored under its local name b, and the entity arrives resolved as
    // "&".
    auto reader = ReaderOn("<E a=\"1\" p:b=\"x&amp;y\"><C/></E>");
    AttributeMap map;
    IXMLSavable::FillAttributeMap(*reader, map);
    EXPECT_EQ(map, (AttributeMap{{L"a", L"1"}, {L"b", L"x&y"}}));
    // The reader has to return from the attributes to their element, because the caller goes on to
    // read the element's name and children from there.
    XmlNodeType type;
    reader->GetNodeType(&type);
    EXPECT_EQ(type, XmlNodeType_Element);
    auto bare = ReaderOn("<E/>");
    AttributeMap none;
    IXMLSavable::FillAttributeMap(*bare, none);
    EXPECT_TRUE(none.empty());
}

// The node's name has to begin with the given one, in the same case. An empty name therefore fits
// any node, and a name longer than the node's never fits.
TEST(XmlSavable, NodeNamesMatchByPrefix)
{
    auto reader = ReaderOn("<BoundaryToolpathParams_Boundary/>");
    EXPECT_TRUE(IXMLSavable::IsNodeLocalName(*reader, L"BoundaryToolpathParams"));
    EXPECT_TRUE(IXMLSavable::IsNodeLocalName(*reader, L"BoundaryToolpathParams_Boundary"));
    EXPECT_TRUE(IXMLSavable::IsNodeLocalName(*reader, L""));
    EXPECT_FALSE(IXMLSavable::IsNodeLocalName(*reader, L"boundaryToolpathParams"));
    EXPECT_FALSE(IXMLSavable::IsNodeLocalName(*reader, L"BoundaryToolpathParams_Boundary2"));
}

// Two callbacks under one name serve the first and the second Child. The third Child finds none
// left and is skipped with the message for unknown elements.
TEST(XmlSavable, ChildrenGoToCallbacksInRegistrationOrder)
{
    auto d =
        RunDispatch("<Parent><Child id=\"1\"/><Child id=\"2\"/><Child id=\"3\"/><Next/></Parent><After/>",
                    {L"Child", L"Next", L"Child"});
    EXPECT_EQ(d.log, (std::vector<std::wstring>{L"Child:1", L"Child#2:2", L"Next:-"}));
    EXPECT_EQ(d.debug, SkipText);
    EXPECT_EQ(d.after, L"After");
}

// The Known elements inside Unknown must not use up the callback, which is still free for the one
// with id 5. The whole subtree gives a single message.
TEST(XmlSavable, UnknownChildrenAreSkippedWhole)
{
    auto d = RunDispatch("<Parent><Unknown><Known id=\"inner\"/><Deep><Known id=\"deeper\"/></Deep></Unknown>"
                         "<Known id=\"5\"/></Parent>",
                         {L"Known"});
    EXPECT_EQ(d.log, (std::vector<std::wstring>{L"Known:5"}));
    EXPECT_EQ(d.debug, SkipText);
}

// An element without an end tag has no children to wait for: After must not be taken for one, and
// the callbacks left over cause no warning.
TEST(XmlSavable, SelfClosingParentRunsNothing)
{
    auto d = RunDispatch("<Parent/><After/>", {L"A", L"B"});
    EXPECT_TRUE(d.log.empty());
    EXPECT_EQ(d.debug, L"");
    EXPECT_EQ(d.after, L"After");
}

TEST(XmlSavable, MissingChildrenAreWarnedByName)
{
    auto d = RunDispatch("<Parent><B id=\"b\"/></Parent>", {L"A", L"B", L"C"});
    EXPECT_EQ(d.log, (std::vector<std::wstring>{L"B:b"}));
    // The warning comes first, then one call for each name left over; B was served and is not
    // listed.
    EXPECT_EQ(d.calls, (std::vector<std::wstring>{UncalledText, L"A\n", L"C\n"}));
}

// The document decides the order of the calls, not the table. A has a separate end tag here, which
// must not be taken for the end of Parent.
TEST(XmlSavable, ChildrenInAnyOrder)
{
    auto d = RunDispatch("<Parent><C id=\"c\"/><A id=\"a\"></A><B id=\"b\"/></Parent>", {L"A", L"B", L"C"});
    EXPECT_EQ(d.log, (std::vector<std::wstring>{L"C:c", L"A:a", L"B:b"}));
    EXPECT_EQ(d.debug, L"");
}

// Whitespace, comments, processing instructions and loose text are passed over without a callback
// or a message, both between the children and inside A.
TEST(XmlSavable, IndentedAndCommentedDocumentsImport)
{
    auto d =
        RunDispatch("<Parent>\n  <!-- note -->\n  <A id=\"a\">\n    text\n  </A>\n  <?pi x?>\n  stray text\n"
                    "  <B id=\"b\"/>\n</Parent>\n<After/>",
                    {L"A", L"B"});
    EXPECT_EQ(d.log, (std::vector<std::wstring>{L"A:a", L"B:b"}));
    EXPECT_EQ(d.debug, L"");
}

TEST(XmlSavable, TruncatedAndMalformedDocumentsEndTheImport)
{
    // RunDispatch appends the end tag of Doc, so the third document fails on an end tag that does
    // not fit Parent. In each case A is complete before the error, so its import stays in the log,
    // and the reader is left without a current node.
    char const* documents[] = {
        "<Parent><A id=\"a\"/><B",
        "<Parent><A id=\"a\"/><Unknown><X>",
        "<Parent><A id=\"a\"/>",
        "<Parent><A id=\"a\"/></Wrong>",
        "<Parent><A id=\"a\"/><B x=&bad;/></Parent>",
    };
    for (auto const* doc : documents)
    {
        auto d = RunDispatch(doc, {L"A", L"B"});
        EXPECT_EQ(d.log, (std::vector<std::wstring>{L"A:a"})) << doc;
        EXPECT_EQ(d.after, L"") << doc;
    }
}

TEST(XmlSavable, CallbackThatDoesNotMoveIsSkippedPast)
{
    winstub::DebugOutputCapture capture;
    auto reader = ReaderOn("<Parent><A/><A/><B id=\"b\"/></Parent>");
    std::vector<std::wstring> log;
    Probe b(L"B", log);
    int idle = 0;
    IXMLSavable::CallbackTable table;
    // This callback leaves the reader on its element, so ImportChildren itself has to step on or
    // it would never end. The first A uses the callback up and the second is skipped, hence one
    // call.
    table.emplace(L"A", [&] { ++idle; });
    table.emplace(L"B", [&] { b.Import(*reader, L""); });
    IXMLSavable::ImportChildren(*reader, table);
    EXPECT_EQ(idle, 1);
    EXPECT_EQ(log, (std::vector<std::wstring>{L"B:b"}));
}

TEST(XmlSavable, FinishImportFindsTheElementsOwnEnd)
{
    // An element nested under its own name, and one accepted by the prefix of its name, end where they
    // should.
    auto nested = ReaderOn("<Root><E><E></E><X/></E><Next/></Root>");
    nested->Read(nullptr);
    IXMLSavable::FinishImport(*nested, L"E", true);
    EXPECT_EQ(CurrentName(*nested), L"Next");

    auto prefixed = ReaderOn("<Root><EX><C/></EX><Next/></Root>");
    prefixed->Read(nullptr);
    IXMLSavable::FinishImport(*prefixed, L"E", true);
    EXPECT_EQ(CurrentName(*prefixed), L"Next");

    // The two reads lead to E and then to its end tag. With false the reader stays on that end
    // tag; a further call with true only steps past it.
    auto onEnd = ReaderOn("<Root><E></E><Next/></Root>");
    onEnd->Read(nullptr);
    onEnd->Read(nullptr);
    IXMLSavable::FinishImport(*onEnd, L"E", false);
    EXPECT_EQ(CurrentName(*onEnd), L"E");
    IXMLSavable::FinishImport(*onEnd, L"E", true);
    EXPECT_EQ(CurrentName(*onEnd), L"Next");
}

TEST(XmlSavable, DeepDocumentsAreRefusedNotRecursed)
{
    std::string deep = "<Parent>";
    // Nested this deeply, a skip that called itself for each level could exhaust the stack. The
    // test needs the run to return without having called A.
    for (int i = 0; i < 100000; ++i)
        deep += "<U>";
    auto d = RunDispatch(deep, {L"A"});
    EXPECT_TRUE(d.log.empty());
}
