/*
 * Saves and loads the helix settings and the rotary settings built on them as nested XML elements.
 * Each class writes an element of its own name and has its base class write another inside it, so
 * a rotary set is three levels deep, with the general toolpath settings innermost. Import walks
 * the same nesting, and each level returns at once if the reader is on a different element.
 */
#include "Baskel/Strategies/HelixToolpathParams.h"

#include "platform/xml/XmlLite.h"

// Each class's className hides that of its base, so the unqualified name in Import and Export
// means that class's own element.
std::wstring const HelixToolpathParams::className = L"HelixToolpathParams";
std::wstring const UniformRotaryToolpathParams::className = L"UniformRotaryToolpathParams";

HelixToolpathParams::HelixToolpathParams(bool metric, ControllerParams const& controller)
    : ToolpathParams(metric, controller)
{
}

HelixToolpathParams::~HelixToolpathParams() = default;

void HelixToolpathParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    CallbackTable children;
    // The suffix marks the outer element only; nested base elements carry the plain class name.
    children.emplace(ToolpathParams::className, [&] { ToolpathParams::Import(reader, L""); });
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
}

void HelixToolpathParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    ToolpathParams::Export(writer, L"");
    writer.WriteEndElement();
}

UniformRotaryToolpathParams::UniformRotaryToolpathParams(bool metric, ControllerParams const& controller)
    : HelixToolpathParams(metric, controller)
{
}

UniformRotaryToolpathParams::~UniformRotaryToolpathParams() = default;

void UniformRotaryToolpathParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"concentricPasses", map, concentricPasses);
    // The attribute is called reverseDir although the field is reverseDirection; Export uses the
    // same short name.
    GetValue(L"reverseDir", map, reverseDirection);
    GetValue(L"doIDDeposition", map, doIDDeposition);
    CallbackTable children;
    // The qualified call is needed: a plain Import would dispatch back to this override.
    children.emplace(HelixToolpathParams::className, [&] { HelixToolpathParams::Import(reader, L""); });
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
}

void UniformRotaryToolpathParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"concentricPasses", writer, concentricPasses);
    WriteAttributeString(L"reverseDir", writer, reverseDirection);
    WriteAttributeString(L"doIDDeposition", writer, doIDDeposition);
    HelixToolpathParams::Export(writer, L"");
    writer.WriteEndElement();
}
