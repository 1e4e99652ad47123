#include "Baskel/Params/TopLayerableParams.h"

#include "Baskel/Params/XmlImportRefusals.h"
#include "platform/xml/XmlLite.h"

#include <cwctype>

std::wstring const TopLayerableParams::className = L"TopLayerableParams";

namespace
{
bool BeginsWithNoCase(std::wstring const& text, std::wstring_view word)
{
    if (text.size() < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
    {
        if (std::towlower(static_cast<wint_t>(text[i])) != static_cast<wint_t>(word[i]))
            return false;
    }
    return true;
}
} // namespace

void TopLayerableParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"numTopLayers", writer, numTopLayers);
    WriteAttributeString(L"stockOnTopOption", writer, stockOnTopOption);
    writer.WriteEndElement();
}

void TopLayerableParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    // Any count the page holds: the layers it adds are judged with the slicing's work.
    GetValue(L"numTopLayers", map, numTopLayers);
    if (!GetValue(L"stockOnTopOption", map, stockOnTopOption))
    {
        // Older documents said whether the stock went only on the top layers.
        bool topLayerOnly = false;
        NoteXmlAttributeRead(map, L"applyToTopLayerOnly");
        auto it = map.find(L"applyToTopLayerOnly");
        if (it != map.end() && BeginsWithNoCase(it->second, L"true"))
            topLayerOnly = true;
        stockOnTopOption =
            topLayerOnly ? StockOnTopOption::addLayers : StockOnTopOption::expandLayersAddLayers;
    }
    FinishImport(reader, name, true);
}
