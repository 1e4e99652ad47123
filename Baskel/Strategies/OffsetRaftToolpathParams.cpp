/*
 * Reads and writes the raft's two pass counts as attributes of one XML element, with the base
 * class's settings in an element nested inside it. Import and Export must agree on the names and
 * on this nesting, or exported settings no longer read back.
 */
#include "Baskel/Strategies/OffsetRaftToolpathParams.h"

#include "platform/xml/XmlLite.h"

std::wstring const OffsetRaftToolpathParams::className = L"OffsetRaftToolpathParams";

OffsetRaftToolpathParams::OffsetRaftToolpathParams(bool metric, ControllerParams const& controller)
    : ToolpathParams(metric, controller)
{
}

OffsetRaftToolpathParams::~OffsetRaftToolpathParams() = default;

void OffsetRaftToolpathParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    // On any other element the method returns with the settings unchanged.
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"numInnerPasses", map, numInnerPasses);
    GetValue(L"numOuterPasses", map, numOuterPasses);
    CallbackTable children;
    children.emplace(ToolpathParams::className, [&] { ToolpathParams::Import(reader, L""); });
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
}

void OffsetRaftToolpathParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"numInnerPasses", writer, numInnerPasses);
    WriteAttributeString(L"numOuterPasses", writer, numOuterPasses);
    // An XML writer takes attributes only before an element's content, so the counts go out ahead
    // of the nested base element.
    ToolpathParams::Export(writer, L"");
    writer.WriteEndElement();
}
