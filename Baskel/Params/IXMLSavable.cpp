#include "Baskel/Params/IXMLSavable.h"

#include "Baskel/Params/XmlImportRefusals.h"
#include "Tivu/Profile.h"
#include "platform/win/DebugOutput.h"
#include "platform/xml/XmlLite.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <locale.h>
#include <type_traits>

namespace
{
// Numbers are read and written in the classic C locale, whatever the process locale is.
locale_t ClassicLocale()
{
    static locale_t const locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

void Write(IXmlWriter& writer, std::wstring const& name, std::wstring const& text)
{
    writer.WriteAttributeString(nullptr, name.c_str(), nullptr, text.c_str());
}

std::wstring DoubleText(double value)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 18);
    return std::wstring(buffer, result.ptr);
}

template <typename T, typename Convert> std::wstring JoinedText(T const& values, Convert convert)
{
    std::wstring text;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        if (i)
            text += L',';
        text += convert(values[i]);
    }
    return text;
}

std::vector<std::wstring> SplitAtCommas(std::wstring const& text)
{
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    for (;;)
    {
        std::size_t comma = text.find(L',', start);
        if (comma == std::wstring::npos)
        {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

wchar_t AsciiLower(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Whether the text begins with the word, letter case ignored.
bool BeginsWithWord(std::wstring const& text, std::wstring_view word)
{
    if (text.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
    {
        if (AsciiLower(text[i]) != AsciiLower(word[i]))
            return false;
    }
    return true;
}

// Whether the text is a whole number in decimal digits (blanks around it aside), and which.
bool WholeNumberText(std::wstring const& text, int& number)
{
    wchar_t const* start = text.c_str();
    wchar_t* end = nullptr;
    errno = 0;
    long long const v = std::wcstoll(start, &end, 10);
    if (end == start || errno == ERANGE || v < INT_MIN || v > INT_MAX)
        return false;
    while (*end && std::iswspace(static_cast<wint_t>(*end)))
        ++end;
    if (*end != L'\0')
        return false;
    number = static_cast<int>(v);
    return true;
}

// The attribute's entry, the lookup noted while a collector lives: an attribute that no reader looks up is
// told as read by none.
IXMLSavable::AttributeMap::const_iterator FindNoted(std::wstring const& name, IXMLSavable::AttributeMap const& map)
{
    if (XmlImportRefusals::Collecting())
        NoteXmlAttributeRead(map, name);
    return map.find(name);
}

template <typename E> struct Word
{
    std::wstring_view word;
    E value;
};

template <typename E, std::size_t N> std::wstring WordChoice(Word<E> const (&words)[N])
{
    std::wstring text = L"is none of ";
    for (std::size_t i = 0; i < N; ++i)
        text += (i == 0 ? L"" : i + 1 == N ? L" or " : L", ") + std::wstring(words[i].word);
    return text;
}

// Tries the words in their reading order; the first one the text begins with gives the value.
template <typename E, std::size_t N>
bool GetWord(std::wstring const& name, IXMLSavable::AttributeMap const& map, E& value,
             Word<E> const (&words)[N])
{
    auto it = FindNoted(name, map);
    if (it == map.end())
        return false;
    for (auto const& w : words)
    {
        if (BeginsWithWord(it->second, w.word))
        {
            value = w.value;
            return true;
        }
    }
    // Legacy documents wrote an enumeration as its number, and the converters copy it verbatim ("2" for
    // perSection): the number of one of its values is that value.
    if constexpr (std::is_enum_v<E>)
    {
        if (int number = 0; WholeNumberText(it->second, number))
        {
            for (auto const& w : words)
            {
                if (static_cast<int>(w.value) == number)
                {
                    value = w.value;
                    return true;
                }
            }
        }
    }
    RefuseXmlValue(name, map, WordChoice(words));
    return false;
}

// Whether nothing but blanks follows in the text.
bool OnlyBlanksFrom(wchar_t const* at)
{
    while (*at && std::iswspace(static_cast<wint_t>(*at)))
        ++at;
    return *at == L'\0';
}

// The leading number of the text, as _wtof reads it: 0.0 when there is none.
double LeadingDouble(std::wstring const& text)
{
    return wcstod_l(text.c_str(), nullptr, ClassicLocale());
}

// The leading integer of the text, as _wtoi reads it: 0 when there is none, clamped to the 32-bit range.
int LeadingInt(std::wstring const& text)
{
    long long v = std::wcstoll(text.c_str(), nullptr, 10);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

std::wstring LocalName(IXmlReader& reader)
{
    wchar_t const* name = nullptr;
    if (FAILED(reader.GetLocalName(&name, nullptr)) || !name)
        return {};
    return name;
}

uint32_t Depth(IXmlReader& reader)
{
    uint32_t depth = 0;
    reader.GetDepth(&depth);
    return depth;
}

XmlNodeType NodeType(IXmlReader& reader)
{
    XmlNodeType type = XmlNodeType_None;
    reader.GetNodeType(&type);
    return type;
}

struct NodePlace
{
    uint32_t line = 0;
    uint32_t column = 0;
    XmlNodeType type = XmlNodeType_None;
    bool operator==(NodePlace const&) const = default;
};

NodePlace Place(IXmlReader& reader)
{
    NodePlace p;
    reader.GetLineNumber(&p.line);
    reader.GetLinePosition(&p.column);
    p.type = NodeType(reader);
    return p;
}
} // namespace

void IXMLSavable::WriteAttributeString(std::wstring const& name, IXmlWriter& writer, bool value)
{
    Write(writer, name, value ? L"true" : L"false");
}

void IXMLSavable::WriteAttributeString(std::wstring const& name, IXmlWriter& writer, int value)
{
    Write(writer, name, std::to_wstring(value));
}

void IXMLSavable::WriteAttributeString(std::wstring const& name, IXmlWriter& writer, double value)
{
    Write(writer, name, DoubleText(value));
}

void IXMLSavable::WriteAttributeString(std::wstring const& name, IXmlWriter& writer, VectorEnt const& value)
{
    Write(writer, name, DoubleText(value.x) + L"," + DoubleText(value.y) + L"," + DoubleText(value.z));
}

void IXMLSavable::WriteAttributeString(std::wstring const& name, IXmlWriter& writer, Matrix3 const& value)
{
    std::wstring text;
    for (int i = 0; i < 9; ++i)
    {
        if (i)
            text += L',';
        text += DoubleText(value[i]);
    }
    Write(writer, name, text);
}

void IXMLSavable::WriteAttributeString(std::wstring const& name, IXmlWriter& writer,
                                       std::vector<int> const& value)
{
    Write(writer, name, JoinedText(value, [](int v) { return std::to_wstring(v); }));
}

void IXMLSavable::WriteAttributeString(std::wstring const& name, IXmlWriter& writer,
                                       std::vector<double> const& value)
{
    Write(writer, name, JoinedText(value, DoubleText));
}

void IXMLSavable::WriteAttributeString(std::wstring const& name, IXmlWriter& writer,
                                       std::wstring const& value)
{
    Write(writer, name, value);
}

void IXMLSavable::WriteAttributeString(std::wstring const& name, IXmlWriter& writer, CString const& value)
{
    writer.WriteAttributeString(nullptr, name.c_str(), nullptr, value.GetString());
}

void IXMLSavable::WriteAttributeString(std::wstring const& name, IXmlWriter& writer, wchar_t const* value)
{
    writer.WriteAttributeString(nullptr, name.c_str(), nullptr, value ? value : L"");
}

void IXMLSavable::WriteAttributeString(std::wstring const& name, IXmlWriter& writer,
                                       InnerOuterBoundaryType const& value)
{
    wchar_t const* word = L"both";
    switch (value)
    {
    case InnerOuterBoundaryType::neither:
        word = L"neither";
        break;
    case InnerOuterBoundaryType::inner:
        word = L"inner";
        break;
    case InnerOuterBoundaryType::outer:
        word = L"outer";
        break;
    default:
        break;
    }
    Write(writer, name, word);
}

void IXMLSavable::WriteAttributeString(std::wstring const& name, IXmlWriter& writer,
                                       StockOnTopOption const& value)
{
    wchar_t const* word = L"addLayers";
    if (value == StockOnTopOption::expandLayersAddLayers)
        word = L"expandLayersAddLayers";
    else if (value == StockOnTopOption::expandLayers)
        word = L"expandLayers";
    Write(writer, name, word);
}

void IXMLSavable::WriteAttributeString(std::wstring const& name, IXmlWriter& writer, BeadShape const& value)
{
    wchar_t const* word = L"Obround";
    if (value == BeadShape::oval)
        word = L"Oval";
    else if (value == BeadShape::rectangular)
        word = L"Rectangular";
    Write(writer, name, word);
}

void IXMLSavable::WriteAttributeString(std::wstring const& name, IXmlWriter& writer,
                                       BoundaryFillOrderType value)
{
    Write(writer, name, value == BoundaryFillOrderType::boundaryFirst ? L"boundaryFirst" : L"fillFirst");
}

void IXMLSavable::WriteAttributeString(std::wstring const& name, IXmlWriter& writer, RetractRule value)
{
    wchar_t const* word = L"perRapid";
    if (value == RetractRule::off)
        word = L"off";
    else if (value == RetractRule::perSlice)
        word = L"perSlice";
    else if (value == RetractRule::perSection)
        word = L"perSection";
    Write(writer, name, word);
}

bool IXMLSavable::GetValue(std::wstring const& name, AttributeMap const& map, bool& value)
{
    static constexpr Word<bool> words[] = {{L"true", true}, {L"false", false}};
    return GetWord(name, map, value, words);
}

bool IXMLSavable::GetValue(std::wstring const& name, AttributeMap const& map, int& value)
{
    auto it = FindNoted(name, map);
    if (it == map.end())
        return false;
    wchar_t const* start = it->second.c_str();
    wchar_t* end = nullptr;
    // A count written as a decimal number ("2.0", or a height of "152.4" that a converted document carries
    // as its number of layers) is its whole part, as its leading digits read it; "1e3" is 1000, not the 1
    // its leading digit reads. Text that is no number after the number ("5,08", "12abc") is refused.
    double const v = wcstod_l(start, &end, ClassicLocale());
    if (end == start || !OnlyBlanksFrom(end) || !std::isfinite(v))
    {
        RefuseXmlValue(name, map, L"is not a whole number");
        return false;
    }
    double const whole = std::trunc(v);
    if (whole < INT_MIN || whole > INT_MAX)
    {
        RefuseXmlValue(name, map, L"is beyond the 32-bit range");
        return false;
    }
    value = static_cast<int>(whole);
    return true;
}

bool IXMLSavable::GetValue(std::wstring const& name, AttributeMap const& map, double& value)
{
    auto it = FindNoted(name, map);
    if (it == map.end())
        return false;
    wchar_t const* start = it->second.c_str();
    wchar_t* end = nullptr;
    errno = 0;
    double v = wcstod_l(start, &end, ClassicLocale());
    // Overflow fails; a value that underflows towards zero is still the nearest double and is taken. A text
    // that goes on past its number ("1,5") is not the number it begins with, and NaN or infinity is no value
    // any parameter can have.
    if (end == start || !OnlyBlanksFrom(end))
    {
        RefuseXmlValue(name, map, L"is not a number");
        return false;
    }
    if (errno == ERANGE && std::isinf(v))
    {
        RefuseXmlValue(name, map, L"is beyond the range of a double");
        return false;
    }
    if (!std::isfinite(v))
    {
        RefuseXmlValue(name, map, L"is not a finite number");
        return false;
    }
    value = v;
    return true;
}

bool IXMLSavable::GetValue(std::wstring const& name, AttributeMap const& map, VectorEnt& value)
{
    auto it = FindNoted(name, map);
    if (it == map.end())
        return false;
    auto parts = SplitAtCommas(it->second);
    if (parts.size() != 3)
    {
        RefuseXmlValue(name, map, L"does not hold three numbers");
        return false;
    }
    VectorEnt const read(LeadingDouble(parts[0]), LeadingDouble(parts[1]), LeadingDouble(parts[2]));
    // A point at NaN or infinity is nowhere.
    if (!std::isfinite(read.x) || !std::isfinite(read.y) || !std::isfinite(read.z))
    {
        RefuseXmlValue(name, map, L"does not hold three finite numbers");
        return false;
    }
    value = read;
    return true;
}

bool IXMLSavable::GetValue(std::wstring const& name, AttributeMap const& map, Matrix3& value, bool transpose)
{
    auto it = FindNoted(name, map);
    if (it == map.end())
        return false;
    auto parts = SplitAtCommas(it->second);
    if (parts.size() != 9)
    {
        RefuseXmlValue(name, map, L"does not hold nine numbers");
        return false;
    }
    Matrix3 read;
    for (int i = 0; i < 9; ++i)
    {
        read[i] = LeadingDouble(parts[static_cast<std::size_t>(i)]);
        if (!std::isfinite(read[i]))
        {
            RefuseXmlValue(name, map, L"does not hold nine finite numbers");
            return false;
        }
    }
    value = transpose ? mathkit::Transpose(read) : read;
    return true;
}

bool IXMLSavable::GetValue(std::wstring const& name, AttributeMap const& map, std::vector<int>& value)
{
    auto it = FindNoted(name, map);
    if (it == map.end())
        return false;
    auto parts = SplitAtCommas(it->second);
    for (std::size_t i = 0; i < value.size() && i < parts.size(); ++i)
        value[i] = LeadingInt(parts[i]);
    return true;
}

bool IXMLSavable::GetValue(std::wstring const& name, AttributeMap const& map, std::vector<double>& value)
{
    auto it = FindNoted(name, map);
    if (it == map.end())
        return false;
    auto parts = SplitAtCommas(it->second);
    for (std::size_t i = 0; i < value.size() && i < parts.size(); ++i)
        value[i] = LeadingDouble(parts[i]);
    return true;
}

bool IXMLSavable::GetValue(std::wstring const& name, AttributeMap const& map, std::wstring& value)
{
    auto it = FindNoted(name, map);
    if (it == map.end())
        return false;
    value = it->second;
    return true;
}

bool IXMLSavable::GetValue(std::wstring const& name, AttributeMap const& map, CString& value)
{
    auto it = FindNoted(name, map);
    if (it == map.end())
        return false;
    value = CString(it->second);
    return true;
}

bool IXMLSavable::GetValue(std::wstring const& name, AttributeMap const& map, InnerOuterBoundaryType& value)
{
    static constexpr Word<InnerOuterBoundaryType> words[] = {{L"neither", InnerOuterBoundaryType::neither},
                                                             {L"both", InnerOuterBoundaryType::both},
                                                             {L"inner", InnerOuterBoundaryType::inner},
                                                             {L"outer", InnerOuterBoundaryType::outer}};
    return GetWord(name, map, value, words);
}

bool IXMLSavable::GetValue(std::wstring const& name, AttributeMap const& map, StockOnTopOption& value)
{
    // "expandLayers" is a prefix of "expandLayersAddLayers", so the longer word goes first.
    static constexpr Word<StockOnTopOption> words[] = {
        {L"expandLayersAddLayers", StockOnTopOption::expandLayersAddLayers},
        {L"expandLayers", StockOnTopOption::expandLayers},
        {L"addLayers", StockOnTopOption::addLayers}};
    if (!ValueExists(name, map))
    {
        OutputDebugStringW(L"\nWarning: An xml attribute was expected but not found in xml.\n");
        return false;
    }
    return GetWord(name, map, value, words);
}

bool IXMLSavable::GetValue(std::wstring const& name, AttributeMap const& map, BeadShape& value)
{
    static constexpr Word<BeadShape> words[] = {{L"Obround", BeadShape::obround},
                                                {L"Oval", BeadShape::oval},
                                                {L"Rectangular", BeadShape::rectangular}};
    return GetWord(name, map, value, words);
}

bool IXMLSavable::GetValue(std::wstring const& name, AttributeMap const& map, BoundaryFillOrderType& value)
{
    static constexpr Word<BoundaryFillOrderType> words[] = {
        {L"fillFirst", BoundaryFillOrderType::fillFirst},
        {L"boundaryFirst", BoundaryFillOrderType::boundaryFirst}};
    return GetWord(name, map, value, words);
}

bool IXMLSavable::GetValue(std::wstring const& name, AttributeMap const& map, RetractRule& value)
{
    static constexpr Word<RetractRule> words[] = {{L"off", RetractRule::off},
                                                  {L"perRapid", RetractRule::perRapid},
                                                  {L"perSlice", RetractRule::perSlice},
                                                  {L"perSection", RetractRule::perSection}};
    return GetWord(name, map, value, words);
}

bool IXMLSavable::ValueExists(std::wstring const& name, AttributeMap const& map)
{
    return FindNoted(name, map) != map.end();
}

std::wstring IXMLSavable::StreamToWString(std::wostringstream& stream)
{
    return stream.str();
}

void IXMLSavable::FillAttributeMap(IXmlReader& reader, AttributeMap& map)
{
    bool const noting = XmlImportRefusals::Collecting();
    if (noting)
    {
        uint32_t line = 0;
        uint32_t column = 0;
        reader.GetLineNumber(&line);
        reader.GetLinePosition(&column);
        NoteXmlMapElement(map, LocalName(reader), line, column);
    }
    if (reader.MoveToFirstAttribute() != S_OK)
        return;
    for (;;)
    {
        wchar_t const* name = nullptr;
        wchar_t const* value = nullptr;
        if (FAILED(reader.GetLocalName(&name, nullptr)) || FAILED(reader.GetValue(&value, nullptr)))
            return;
        map.emplace(name, value);
        if (noting)
        {
            uint32_t line = 0;
            reader.GetLineNumber(&line);
            NoteXmlAttributeLine(map, name, value, line);
        }
        if (reader.MoveToNextAttribute() != S_OK)
        {
            reader.MoveToElement();
            return;
        }
    }
}

bool IXMLSavable::IsNodeLocalName(IXmlReader& reader, std::wstring const& name)
{
    wchar_t const* local = nullptr;
    if (FAILED(reader.GetLocalName(&local, nullptr)) || !local)
        return false;
    return std::wstring_view(local).starts_with(name);
}

void IXMLSavable::ImportChildren(IXmlReader& reader, CallbackTable& table)
{
    if (reader.IsEmptyElement())
        return;
    uint32_t const parentDepth = Depth(reader);
    std::wstring const parentName = LocalName(reader);
    if (reader.Read(nullptr) != S_OK)
        return;
    CallbackTable remaining = table;
    if (Depth(reader) <= parentDepth)
        return;
    for (;;)
    {
        // A failed or finished read leaves the reader on no node at depth 0, which ends the loop here.
        uint32_t const depth = Depth(reader);
        if (depth <= parentDepth)
        {
            OutputDebugStringW(L"\nError: Current XML tag depth <= parent depth. Cause: missed end tag?\n");
            return;
        }
        if (depth != parentDepth + 1)
        {
            OutputDebugStringW(L"\nError: Current XML tag depth is not 1 more than parent.\n");
            if (reader.Read(nullptr) != S_OK)
                return;
            continue;
        }
        XmlNodeType const type = NodeType(reader);
        std::wstring const name = LocalName(reader);
        if (type == XmlNodeType_Element)
        {
            auto it = remaining.find(name);
            if (it != remaining.end())
            {
                auto callback = std::move(it->second);
                remaining.erase(it);
                NodePlace const before = Place(reader);
                callback();
                // A callback that did not take its element would meet it again: skip it instead.
                if (Place(reader) == before)
                    FinishImport(reader, name, true);
            }
            else
            {
                if (XmlImportRefusals::Collecting())
                {
                    uint32_t line = 0;
                    reader.GetLineNumber(&line);
                    NoteXmlChildSkipped(parentName, name, line);
                }
                FinishImport(reader, name, true);
                OutputDebugStringW(L"\nError:Skipping xml tag and children because no callback exists.\n");
            }
        }
        else if (type == XmlNodeType_EndElement)
        {
            if (!remaining.empty())
            {
                OutputDebugStringW(L"\nWarning: There were uncalled call backs in the xml.\n");
                for (auto const& entry : remaining)
                    OutputDebugStringW((entry.first + L"\n").c_str());
            }
            if (name != parentName)
            {
                OutputDebugStringW(L"\nError: Expected end tag of parent. Possible malformed xml?\n");
                OutputDebugStringW(
                    (name + L" was not expected, " + parentName + L" was expected. \n").c_str());
            }
            return;
        }
        else if (reader.Read(nullptr) != S_OK)
            return; // white space, comments, text: move past them
    }
}

void IXMLSavable::FinishImport(IXmlReader& reader, std::wstring const& name, bool readNext)
{
    XmlNodeType const type = NodeType(reader);
    std::wstring const local = LocalName(reader);
    bool done = (type == XmlNodeType_EndElement && std::wstring_view(local).starts_with(name)) ||
                (type == XmlNodeType_Element && reader.IsEmptyElement());
    if (!done)
    {
        // From the element's start tag its own end tag is the first end tag back at its children's depth, so
        // an element nested under the same name, or one accepted by its name's prefix, ends where it should.
        bool const fromStart = type == XmlNodeType_Element;
        uint32_t const endDepth = Depth(reader) + 1;
        for (;;)
        {
            XmlNodeType t = XmlNodeType_None;
            if (reader.Read(&t) != S_OK)
                return;
            if (t == XmlNodeType_EndElement &&
                (fromStart ? Depth(reader) == endDepth : LocalName(reader) == name))
                break;
        }
    }
    if (readNext)
        reader.Read(nullptr);
}

void IXMLSavable::WriteAttributeString(std::wstring const& name, IXmlWriter& writer, ProfileDirection value)
{
    Write(writer, name, value == ProfileDirection::CounterClockwise ? L"counterClockwise" : L"clockwise");
}

bool IXMLSavable::GetValue(std::wstring const& name, AttributeMap const& map, ProfileDirection& value)
{
    static constexpr Word<ProfileDirection> words[] = {
        {L"clockwise", ProfileDirection::Clockwise},
        {L"counterClockwise", ProfileDirection::CounterClockwise}};
    return GetWord(name, map, value, words);
}
