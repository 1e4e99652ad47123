#pragma once
// Views of exported large-format sets that tests compare with tables: the attributes by key path and the
// order of the child elements.
#include "Baskel/tests/XmlTestSupport.h"
#include "platform/win/WideText.h"

#include <cwchar>
#include <map>
#include <string>
#include <vector>

namespace quortest
{
// Every attribute of the document under "Element-Child-attribute" (root included); the first of equal keys
// stays.
inline std::map<std::wstring, std::wstring> Flatten(std::string const& document)
{
    std::map<std::wstring, std::wstring> out;
    auto reader = CreateXmlReader();
    reader->SetInput(document);
    std::vector<std::wstring> open;
    XmlNodeType type = XmlNodeType_None;
    while (reader->Read(&type) == S_OK)
    {
        if (type == XmlNodeType_EndElement)
        {
            open.pop_back();
            continue;
        }
        if (type != XmlNodeType_Element)
            continue;
        open.push_back(xmltest::CurrentName(*reader));
        bool const empty = reader->IsEmptyElement();
        std::wstring prefix;
        for (auto const& name : open)
            prefix += name + L"-";
        for (HRESULT hr = reader->MoveToFirstAttribute(); hr == S_OK; hr = reader->MoveToNextAttribute())
        {
            wchar_t const* value = nullptr;
            reader->GetValue(&value, nullptr);
            out.emplace(prefix + xmltest::CurrentName(*reader), value ? value : L"");
        }
        reader->MoveToElement();
        if (empty)
            open.pop_back();
    }
    return out;
}

// The names of the root's child elements, in document order.
inline std::vector<std::wstring> ChildOrder(std::string const& document)
{
    std::vector<std::wstring> out;
    auto reader = CreateXmlReader();
    reader->SetInput(document);
    XmlNodeType type = XmlNodeType_None;
    while (reader->Read(&type) == S_OK)
    {
        uint32_t depth = 0;
        reader->GetDepth(&depth);
        if (type == XmlNodeType_Element && depth == 1)
            out.push_back(xmltest::CurrentName(*reader));
    }
    return out;
}

// The attribute names of the root element, in document order.
inline std::vector<std::wstring> AttributeOrder(std::string const& document)
{
    std::vector<std::wstring> out;
    auto reader = xmltest::ReaderOn(document);
    for (HRESULT hr = reader->MoveToFirstAttribute(); hr == S_OK; hr = reader->MoveToNextAttribute())
        out.push_back(xmltest::CurrentName(*reader));
    return out;
}

// Texts that both read as whole numbers compare as numbers (the writer keeps 18 digits); others as text.
inline bool SameValue(std::wstring const& actual, std::wstring const& expected)
{
    wchar_t* endA = nullptr;
    wchar_t* endE = nullptr;
    double const a = std::wcstod(actual.c_str(), &endA);
    double const e = std::wcstod(expected.c_str(), &endE);
    if (!actual.empty() && !expected.empty() && *endA == 0 && *endE == 0)
        return a == e;
    return actual == expected;
}

// Checks the expected key paths of a flattened document; a missing key is reported as "(missing)".
inline void ExpectValues(std::map<std::wstring, std::wstring> const& flat,
                         std::vector<std::pair<std::wstring, std::wstring>> const& expected,
                         std::string const& context)
{
    for (auto const& [key, value] : expected)
    {
        auto const it = flat.find(key);
        std::wstring const actual = it == flat.end() ? L"(missing)" : it->second;
        EXPECT_TRUE(SameValue(actual, value))
            << context << ": " << winstub::WideToUtf8(key) << " is " << winstub::WideToUtf8(actual)
            << ", expected " << winstub::WideToUtf8(value);
    }
}
} // namespace quortest
