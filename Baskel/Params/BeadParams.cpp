#include "Baskel/Params/BeadParams.h"

#include "Baskel/Params/XmlImportRefusals.h"
#include "platform/xml/XmlLite.h"

#include <cmath>

namespace
{
// The bead's element has no className of its own.
std::wstring const ElementStem = L"BeadParams";
} // namespace

BeadParams::BeadParams(BeadShape shape_, double width_, double minWidth_, double height_)
    : shape(shape_), width(width_), minWidth(minWidth_), height(height_)
{
}

void BeadParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = ElementStem + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"width", writer, width);
    WriteAttributeString(L"minWidth", writer, minWidth);
    WriteAttributeString(L"height", writer, height);
    WriteAttributeString(L"shape", writer, shape);
    writer.WriteEndElement();
}

void BeadParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = ElementStem + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    // A bead of no width lays nothing and steps its passes by nothing: the strategies' walks would not end.
    if (double value = width; GetValue(L"width", map, value))
    {
        if (std::isfinite(value) && value > 0.0)
            width = value;
        else
            RefuseXmlValue(L"width", map, L"is not a positive number");
    }
    GetValue(L"minWidth", map, minWidth);
    GetValue(L"height", map, height);
    GetValue(L"shape", map, shape);
    FinishImport(reader, name, true);
}
