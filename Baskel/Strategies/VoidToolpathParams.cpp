/*
 * Sets the unit-dependent defaults of the void fill's settings and carries them to and from XML.
 * The element's name is the class name plus a suffix; its own values are attributes, and the base
 * settings form a nested child element. Import and Export must therefore keep the same attribute
 * names and nesting.
 */
#include "Baskel/Strategies/VoidToolpathParams.h"

#include "platform/xml/XmlLite.h"

std::wstring const VoidToolpathParams::className = L"VoidToolpathParams";

VoidToolpathParams::VoidToolpathParams(bool metric, ControllerParams const& controller)
    : ToolpathParams(metric, controller), minVoidLength(metric ? 0.01 : 0.001),
      minLongNarrowLength(metric ? 0.01 : 0.001), spareLength(metric ? 0.02 : 0.001)
{
    // These two belong to the base class, so they can only be set after its constructor has run.
    doToolpath = false;
    minPassLength = metric ? 0.01 : 0.001;
}

VoidToolpathParams::~VoidToolpathParams() = default;

void VoidToolpathParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    // Attributes are read before the children, because importing those moves the reader off this
    // element.
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"minVoidLength", map, minVoidLength);
    GetValue(L"minLongNarrowLength", map, minLongNarrowLength);
    GetValue(L"detectLongNarrowVoids", map, detectLongNarrowVoids);
    bool const hasExtension = GetValue(L"extensionOverlapRatio", map, extensionOverlapRatio);
    CallbackTable children;
    children.emplace(ToolpathParams::className, [&] { ToolpathParams::Import(reader, L""); });
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
    // Files from before the extension existed load without one.
    if (!hasExtension)
        extensionOverlapRatio = 0.0;
}

void VoidToolpathParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"minVoidLength", writer, minVoidLength);
    WriteAttributeString(L"minLongNarrowLength", writer, minLongNarrowLength);
    WriteAttributeString(L"detectLongNarrowVoids", writer, detectLongNarrowVoids);
    WriteAttributeString(L"extensionOverlapRatio", writer, extensionOverlapRatio);
    // Comes after the attributes, since the writer accepts none once a child element has begun.
    ToolpathParams::Export(writer, L"");
    writer.WriteEndElement();
}
