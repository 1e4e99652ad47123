#include "Baskel/Params/WordAttributes.h"

#include "Baskel/Params/XmlImportRefusals.h"

#include <cwctype>

namespace wordattributes
{
bool StartsWithWord(std::wstring const& text, std::wstring const& word)
{
    if (text.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
    {
        if (std::towlower(static_cast<wint_t>(text[i])) != std::towlower(static_cast<wint_t>(word[i])))
            return false;
    }
    return true;
}

void ReadFlag(IXMLSavable::AttributeMap const& map, std::wstring const& name, bool& flag)
{
    NoteXmlAttributeRead(map, name);
    auto const it = map.find(name);
    if (it == map.end())
        return;
    if (StartsWithWord(it->second, L"true"))
        flag = true;
    else if (StartsWithWord(it->second, L"false"))
        flag = false;
    else
        RefuseXmlValue(name, map, L"is neither true nor false");
}

void ReadBoundaryFillOrder(IXMLSavable::AttributeMap const& map, std::wstring const& name,
                           BoundaryFillOrderType& order)
{
    NoteXmlAttributeRead(map, name);
    auto const it = map.find(name);
    if (it == map.end())
        return;
    if (StartsWithWord(it->second, L"fillFirst"))
        order = BoundaryFillOrderType::fillFirst;
    else if (StartsWithWord(it->second, L"boundaryFirst"))
        order = BoundaryFillOrderType::boundaryFirst;
    // Legacy documents wrote the order as its number, which the converters copy verbatim.
    else if (it->second == L"0" || it->second == L"1")
        order = it->second == L"1" ? BoundaryFillOrderType::fillFirst : BoundaryFillOrderType::boundaryFirst;
}
} // namespace wordattributes
