/*
 * Exercises the writer through its interface, checking the exact text it puts into a string
 * stream, and reads attribute values back through the reader to show that the two agree. Each test
 * makes its own writer and sets an output first, except the last, which checks that Flush refuses
 * to work without one.
 */
#include "platform/xml/XmlLite.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(XmlWriter, WritesCompactElementsWithoutDeclaration)
{
    std::ostringstream out;
    auto w = CreateXmlWriter();
    w->SetOutput(&out);
    EXPECT_EQ(w->WriteStartElement(nullptr, L"Root", nullptr), S_OK);
    EXPECT_EQ(w->WriteAttributeString(nullptr, L"a", nullptr, L"1"), S_OK);
    w->WriteStartElement(nullptr, L"Empty", nullptr);
    w->WriteEndElement();
    w->WriteStartElement(nullptr, L"Text", nullptr);
    w->WriteString(L"x<y");
    // The text has closed the start tag, so an attribute comes too late; the refusal must leave no
    // trace in the output compared below.
    EXPECT_EQ(w->WriteAttributeString(nullptr, L"late", nullptr, L"v"), E_UNEXPECTED);
    w->WriteEndElement();
    w->WriteEndElement();
    EXPECT_EQ(w->WriteEndElement(), E_UNEXPECTED);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(w->Flush(), S_OK);
    EXPECT_EQ(out.str(), "<Root a=\"1\"><Empty/><Text>x&lt;y</Text></Root>");
    EXPECT_EQ(w->WriteStartElement(nullptr, L"bad name", nullptr), E_INVALIDARG);
}

TEST(XmlWriter, AttributeValuesReadBackUnchanged)
{
    // These cover the markup characters and the white space that a reader would turn into blanks
    // if it were written raw.
    std::wstring values[] = {L"plain", L"a&b<c>d\"e'f", L"tab\tline\nreturn\r", L"\u00e9\u4e2d\U0001F600",
                             L""};
    for (auto const& v : values)
    {
        std::ostringstream out;
        auto w = CreateXmlWriter();
        w->SetOutput(&out);
        w->WriteStartElement(nullptr, L"E", nullptr);
        w->WriteAttributeString(nullptr, L"v", nullptr, v.c_str());
        w->WriteEndElement();
        w->Flush();
        auto r = CreateXmlReader();
        r->SetInput(out.str());
        ASSERT_EQ(r->Read(nullptr), S_OK);
        ASSERT_EQ(r->MoveToFirstAttribute(), S_OK);
        wchar_t const* read;
        r->GetValue(&read, nullptr);
        EXPECT_EQ(std::wstring(read), v);
    }
}

TEST(XmlWriter, CharactersXmlCannotCarryBecomeReplacements)
{
    std::ostringstream out;
    auto w = CreateXmlWriter();
    w->SetOutput(&out);
    w->WriteStartElement(nullptr, L"E", nullptr);
    // The literal is split because \x01 followed directly by b would be read as the single escape
    // \x01b.
    w->WriteAttributeString(nullptr, L"v", nullptr,
                            L"a\x01"
                            L"b");
    w->WriteEndElement();
    w->Flush();
    EXPECT_EQ(out.str(), "<E v=\"a\xEF\xBF\xBD"
                         "b\"/>");
}

TEST(XmlWriter, FlushWithoutOutputFails)
{
    auto w = CreateXmlWriter();
    EXPECT_EQ(w->Flush(), E_UNEXPECTED);
}
