/*
 * Checks the pull reader by feeding it small documents held in strings and comparing the nodes,
 * attribute values, result codes and positions it reports. ReadAll flattens a whole document into
 * a list of Node records plus the final result, and Attribute looks up one value on the current
 * element; other tests drive Read by hand. Read is expected to answer S_OK for a node, S_FALSE at
 * the proper end and a failure code otherwise.
 */
#include "platform/xml/XmlReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Node
{
    XmlNodeType type;
    std::wstring name;
    uint32_t depth;
    bool empty;
    bool operator==(Node const&) const = default;
};

// GoogleTest uses this to print nodes when a comparison fails. Each wide character is cut to one
// char, which is enough for the ASCII names used here.
std::ostream& operator<<(std::ostream& os, Node const& n)
{
    return os << n.type << " " << std::string(n.name.begin(), n.name.end()) << " @" << n.depth
              << (n.empty ? " empty" : "");
}

// Reads the whole document; the result of the last Read is left in 'last'.
std::vector<Node> ReadAll(std::string const& doc, HRESULT& last)
{
    auto reader = CreateXmlReader();
    reader->SetInput(doc);
    std::vector<Node> nodes;
    XmlNodeType type;
    // S_FALSE at the end of the document stops the loop just as a failure does, so the caller must
    // look at 'last' to tell them apart.
    while ((last = reader->Read(&type)) == S_OK)
    {
        wchar_t const* name = nullptr;
        uint32_t depth = 0;
        reader->GetLocalName(&name, nullptr);
        reader->GetDepth(&depth);
        nodes.push_back({type, name, depth, reader->IsEmptyElement()});
    }
    return nodes;
}

std::wstring Attribute(IXmlReader& r, wchar_t const* wanted)
{
    // The match is on the local name, so "a" finds an attribute written as p:a.
    for (HRESULT hr = r.MoveToFirstAttribute(); hr == S_OK; hr = r.MoveToNextAttribute())
    {
        wchar_t const* name;
        wchar_t const* value;
        r.GetLocalName(&name, nullptr);
        r.GetValue(&value, nullptr);
        if (std::wstring(name) == wanted)
        {
            r.MoveToElement();
            return value;
        }
    }
    // Puts the reader back on the element, where later checks expect it. The marker text keeps a
    // missing attribute apart from an empty value.
    r.MoveToElement();
    return L"<missing>";
}
} // namespace

TEST(XmlReader, EndTagsAtTheChildrenDepthAndNoEndNodeForSelfClosing)
{
    HRESULT last;
    auto nodes = ReadAll("<A x=\"1\">\n  <B/>\n  <C><D></D></C>\n</A>\n", last);
    // An end tag is reported at the depth of the element's children: D starts at 2 and ends at 3.
    // B closes itself, so it has the empty flag and no end node, while <D></D> yields two nodes.
    // The line break after </A> is a white space node at depth 0.
    std::vector<Node> expected = {
        {XmlNodeType_Element, L"A", 0, false},    {XmlNodeType_Whitespace, L"", 1, false},
        {XmlNodeType_Element, L"B", 1, true},     {XmlNodeType_Whitespace, L"", 1, false},
        {XmlNodeType_Element, L"C", 1, false},    {XmlNodeType_Element, L"D", 2, false},
        {XmlNodeType_EndElement, L"D", 3, false}, {XmlNodeType_EndElement, L"C", 2, false},
        {XmlNodeType_Whitespace, L"", 1, false},  {XmlNodeType_EndElement, L"A", 1, false},
        {XmlNodeType_Whitespace, L"", 0, false},
    };
    EXPECT_EQ(nodes, expected);
    EXPECT_EQ(last, S_FALSE);
}

TEST(XmlReader, AttributesResolveReferencesAndNormaliseWhiteSpace)
{
    auto r = CreateXmlReader();
    r->SetInput("<p:E p:a='x&amp;y &lt;&#65;&#x42;&quot;&apos;&gt;' b=\"tab\there\" c=''/>");
    ASSERT_EQ(r->Read(nullptr), S_OK);
    wchar_t const* name;
    r->GetLocalName(&name, nullptr);
    EXPECT_STREQ(name, L"E");
    r->GetQualifiedName(&name, nullptr);
    EXPECT_STREQ(name, L"p:E");
    // The references become the characters they stand for, &#65; and &#x42; giving A and B, while
    // the raw tab in b is normalised to a blank.
    EXPECT_EQ(Attribute(*r, L"a"), L"x&y <AB\"'>");
    EXPECT_EQ(Attribute(*r, L"b"), L"tab here");
    EXPECT_EQ(Attribute(*r, L"c"), L"");
    uint32_t count = 0, depth = 0;
    r->GetAttributeCount(&count);
    EXPECT_EQ(count, 3u);
    ASSERT_EQ(r->MoveToFirstAttribute(), S_OK);
    XmlNodeType type;
    r->GetNodeType(&type);
    EXPECT_EQ(type, XmlNodeType_Attribute);
    r->GetDepth(&depth);
    EXPECT_EQ(depth, 1u);
    EXPECT_EQ(r->MoveToElement(), S_OK);
    EXPECT_EQ(r->MoveToElement(), S_FALSE);
    r->GetNodeType(&type);
    EXPECT_EQ(type, XmlNodeType_Element);
    EXPECT_TRUE(r->IsEmptyElement());
}

TEST(XmlReader, DeclarationCommentsAndTextAreNodesOfTheirOwn)
{
    HRESULT last;
    auto nodes =
        ReadAll("\xEF\xBB\xBF<?xml version=\"1.0\"?><!--c--><?pi data?><A>t&amp;<![CDATA[<x>]]></A>", last);
    // The seven are the declaration, the comment, the instruction, the start of A, the text, the
    // CDATA section and the end of A; the byte order mark yields none.
    ASSERT_EQ(nodes.size(), 7u);
    EXPECT_EQ(nodes[0].type, XmlNodeType_XmlDeclaration);
    EXPECT_EQ(nodes[1].type, XmlNodeType_Comment);
    EXPECT_EQ(nodes[2].type, XmlNodeType_ProcessingInstruction);
    EXPECT_EQ(nodes[4].type, XmlNodeType_Text);
    EXPECT_EQ(nodes[5].type, XmlNodeType_CDATA);
    EXPECT_EQ(last, S_FALSE);
}

TEST(XmlReader, Utf16WithByteOrderMark)
{
    std::u16string text = u"<A v=\"\u00e9\U0001F600\"/>";
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text)
    {
        // The low byte goes first, to match the FF FE mark. U+1F600 is the pair D83D DE00 and goes
        // in as 3D D8 00 DE, so the reader has to join the two halves.
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    auto r = CreateXmlReader();
    r->SetInput(bytes);
    ASSERT_EQ(r->Read(nullptr), S_OK);
    EXPECT_EQ(Attribute(*r, L"v"), std::wstring(L"\u00e9\U0001F600"));
}

TEST(XmlReader, MalformedDocumentsFailAndKeepFailing)
{
    struct Case
    {
        char const* doc;
        HRESULT expected;
    };
    Case cases[] = {
        {"<!DOCTYPE A [<!ENTITY e \"x\">]><A/>", WC_E_DTDPROHIBITED},
        {"<A><B></A>", WC_E_ELEMENTMATCH},
        {"<A>", MX_E_INPUTEND},
        {"<A x=\"1", MX_E_INPUTEND},
        {"", MX_E_INPUTEND},
        {"<A/><B/>", WC_E_MULTIPLEROOTS},
        {"<A x=\"1\" x=\"2\"/>", WC_E_DUPLICATEATTRIBUTE},
        {"<A x=\"&unknown;\"/>", WC_E_ENTITYREF},
        {"<A x=\"&#0;\"/>", WC_E_ENTITYREF},
        {"<A x=1/>", WC_E_SYNTAX},
        {"<A x=\"1\"y=\"2\"/>", WC_E_SYNTAX},
        {"<A>\xC3</A>", MX_E_ENCODING},
        {"<A>\x01</A>", MX_E_ENCODING},
        {"text<A/>", WC_E_SYNTAX},
        {"<A/><?xml version=\"1.0\"?>", WC_E_SYNTAX},
        {"<A><!-- a -- b --></A>", WC_E_SYNTAX},
    };
    for (auto const& c : cases)
    {
        HRESULT last;
        ReadAll(c.doc, last);
        EXPECT_EQ(last, c.expected) << c.doc;
    }
    auto r = CreateXmlReader();
    r->SetInput("<A><B></A>");
    XmlNodeType type;
    // These two take the start tags of A and B; the third read meets </A> while B is open. The
    // failure sticks: asking again gives the same code, and the type is None.
    r->Read(&type);
    r->Read(&type);
    EXPECT_EQ(r->Read(&type), WC_E_ELEMENTMATCH);
    EXPECT_EQ(r->Read(&type), WC_E_ELEMENTMATCH);
    EXPECT_EQ(type, XmlNodeType_None);
}

TEST(XmlReader, NestingDepthIsBounded)
{
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<a>";
    HRESULT last;
    auto nodes = ReadAll(deep, last);
    // The first 256 start tags are delivered and the 257th is refused, before the reader comes to
    // the end and finds the elements unclosed.
    EXPECT_EQ(last, MX_E_NESTING);
    EXPECT_EQ(nodes.size(), 256u);
}

TEST(XmlReader, LinePositionsIdentifyNodes)
{
    auto r = CreateXmlReader();
    r->SetInput("<A>\n  <B a='1'/>\n</A>");
    uint32_t line = 0, column = 0;
    r->Read(nullptr);
    r->Read(nullptr);
    // The three reads pass A and the white space and land on B. Column 3 is its '<', counting from
    // 1, and column 6 is the first letter of the attribute.
    r->Read(nullptr);
    r->GetLineNumber(&line);
    r->GetLinePosition(&column);
    EXPECT_EQ(line, 2u);
    EXPECT_EQ(column, 3u);
    r->MoveToFirstAttribute();
    r->GetLinePosition(&column);
    EXPECT_EQ(column, 6u);
}

TEST(XmlReader, AFailedReadStandsOnTheFault)
{
    struct Case
    {
        char const* what;
        char const* document;
        HRESULT code;
        uint32_t line, column;
    } const cases[] = {
        {"unclosed start tag at the end", "<A>\n  <B a='1'", MX_E_INPUTEND, 2, 11},
        {"stray character in a tag", "<A>\n<B a='1' #/>\n</A>", WC_E_SYNTAX, 2, 10},
        {"value without quotes", "<A>\n\n  <B a=1/></A>", WC_E_SYNTAX, 3, 8},
        {"end tag of another element", "<A>\n<B>\n</A>", WC_E_ELEMENTMATCH, 3, 1},
        {"repeated attribute", "<A x='1'\n   x='2'/>", WC_E_DUPLICATEATTRIBUTE, 2, 4},
        {"document type", "<?xml version='1.0'?>\n<!DOCTYPE A>\n<A/>", WC_E_DTDPROHIBITED, 2, 1},
        {"unknown entity in a value", "<A>\n  <B a='&bogus;'/></A>", WC_E_ENTITYREF, 2, 9},
        {"second root", "<A/>\n<B/>", WC_E_MULTIPLEROOTS, 2, 1},
    };
    // The position is asked for after the failure and must point at the fault. In the first case
    // the second line has 10 characters, so the missing rest is reported in column 11; a repeated
    // attribute is reported at its second occurrence.
    for (Case const& c : cases)
    {
        auto r = CreateXmlReader();
        r->SetInput(c.document);
        HRESULT hr = S_OK;
        while ((hr = r->Read(nullptr)) == S_OK)
        {
        }
        EXPECT_EQ(hr, c.code) << c.what;
        uint32_t line = 0, column = 0;
        r->GetLineNumber(&line);
        r->GetLinePosition(&column);
        EXPECT_EQ(line, c.line) << c.what;
        EXPECT_EQ(column, c.column) << c.what;
    }
}

TEST(XmlReader, OnlyProhibitedDtdProcessingIsAccepted)
{
    auto r = CreateXmlReader();
    EXPECT_EQ(r->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit), S_OK);
    EXPECT_EQ(r->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Parse), E_INVALIDARG);
    // Read has no input to work on here, as SetInput was not called.
    EXPECT_EQ(r->Read(nullptr), E_UNEXPECTED);
}
