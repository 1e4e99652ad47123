/*
 * Wraps the planar-slice settings in an element of their own. Export opens that element and lets
 * the base write itself inside; Import descends the same two levels.
 */
#include "Baskel/Params/SpineSliceEngineParams.h"

#include "platform/xml/XmlLite.h"

std::wstring const SpineSliceEngineParams::className = L"SpineSliceEngineParams";

SpineSliceEngineParams::SpineSliceEngineParams(bool metric) : PlanarSliceEngineParams(metric) {}

// The destructor is pure virtual, yet derived destructors still call it, so this definition must
// exist.
SpineSliceEngineParams::~SpineSliceEngineParams() = default;

void SpineSliceEngineParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    // Qualified, since a plain Export would call this override again without end.
    PlanarSliceEngineParams::Export(writer, L"");
    writer.WriteEndElement();
}

void SpineSliceEngineParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    CallbackTable children;
    children.emplace(PlanarSliceEngineParams::className,
                     [&] { PlanarSliceEngineParams::Import(reader, L""); });
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
}
