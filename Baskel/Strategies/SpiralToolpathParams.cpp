/*
 * Reads and writes the spiral settings as one XML element named after the class plus the caller's
 * suffix, with this class's own settings as attributes and those of the base class in a nested
 * element without suffix.
 */
#include "Baskel/Strategies/SpiralToolpathParams.h"

#include "platform/xml/XmlLite.h"

std::wstring const SpiralToolpathParams::className = L"SpiralToolpathParams";

SpiralToolpathParams::SpiralToolpathParams(bool metric, ControllerParams const& controller)
    : ToolpathParams(metric, controller)
{
    doToolpath = false;
}

SpiralToolpathParams::~SpiralToolpathParams() = default;

void SpiralToolpathParams::SetDirection(ProfileDirection d)
{
    direction = d == ProfileDirection::CounterClockwise ? d : ProfileDirection::Clockwise;
}

void SpiralToolpathParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    // The attributes are collected first, while the reader still stands on the start element;
    // importing the children moves it on.
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"makePassesSameDirection", map, makePassesSameDirection);
    GetValue(L"makePassesInsideOut", map, makePassesInsideOut);
    GetValue(L"direction", map, direction);
    CallbackTable children;
    children.emplace(ToolpathParams::className, [&] { ToolpathParams::Import(reader, L""); });
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
}

void SpiralToolpathParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    // Attributes can be written only while the start tag is open, so they have to precede the base
    // class's nested element.
    WriteAttributeString(L"makePassesInsideOut", writer, makePassesInsideOut);
    WriteAttributeString(L"makePassesSameDirection", writer, makePassesSameDirection);
    WriteAttributeString(L"direction", writer, direction);
    ToolpathParams::Export(writer, L"");
    writer.WriteEndElement();
}
