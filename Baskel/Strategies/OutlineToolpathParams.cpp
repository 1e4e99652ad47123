/*
 * Holds the outline settings and carries them to and from XML. Export writes the plain values as
 * attributes of one element and the mix-ins' settings as its children; Import reads the attributes
 * while the reader stands on that element, then passes the children to callbacks registered under
 * the mix-ins' class names. Both build the element name from className and the suffix, so a set
 * written with suffix 2 is read only with suffix 2.
 */
#include "Baskel/Strategies/OutlineToolpathParams.h"

#include "Baskel/Params/XmlImportRefusals.h"
#include "Baskel/Strategies/PassParamsParts.h"
#include "platform/xml/XmlLite.h"

std::wstring const OutlineToolpathParams::className = L"OutlineToolpathParams";

// BridgeableParams is a virtual base, so it is initialised here although the class's base list
// does not name it.
OutlineToolpathParams::OutlineToolpathParams(bool metric, ControllerParams const& controller)
    : BridgeableParams(metric), ToolpathParams(metric, controller), SmoothableParams(metric),
      StartStopOverlapAdjustableParams(metric), ExtensionBridgeableParams(metric)
{
}

OutlineToolpathParams::~OutlineToolpathParams() = default;

bool OutlineToolpathParams::SetNumPasses(int count)
{
    // A refused count leaves the former one in place.
    if (count < 0)
        return false;
    numPasses = count;
    return true;
}

void OutlineToolpathParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"numPasses", map, numPasses);
    GetValue(L"initialPassOffset", map, initialPassOffset);
    GetValue(L"alternatePasses", map, alternatePasses);
    GetValue(L"linkPasses", map, linkPasses);
    GetValue(L"closePasses", map, closePasses);
    GetValue(L"tpDirection", map, tpDirection);
    NoteXmlAttributeRead(map, L"toolComp");
    // A missing attribute or an unknown text leaves the value held before.
    if (auto const it = map.find(L"toolComp"); it != map.end())
    {
        if (it->second == L"left")
            toolComp = ToolComp::left;
        else if (it->second == L"right")
            toolComp = ToolComp::right;
        else if (it->second == L"off")
            toolComp = ToolComp::off;
    }
    NoteXmlAttributeRead(map, L"offsetReference");
    if (auto const it = map.find(L"offsetReference"); it != map.end())
    {
        if (it->second == L"center")
            offsetReference = OffsetReference::center;
        else if (it->second == L"edge")
            offsetReference = OffsetReference::edge;
    }
    CallbackTable children;
    passparamsparts::AddPartImports(*this, reader, children);
    // The qualified name calls the mix-in's own Import; a plain virtual call would come back to
    // this method. The callbacks refer to reader and to this object, so the table serves this call
    // only.
    children.emplace(ExtensionBridgeableParams::className,
                     [&] { ExtensionBridgeableParams::Import(reader, L""); });
    children.emplace(BridgeableParams::className, [&] { BridgeableParams::Import(reader, L""); });
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
}

void OutlineToolpathParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"numPasses", writer, numPasses);
    WriteAttributeString(L"initialPassOffset", writer, initialPassOffset);
    WriteAttributeString(L"alternatePasses", writer, alternatePasses);
    WriteAttributeString(L"linkPasses", writer, linkPasses);
    WriteAttributeString(L"tpDirection", writer, tpDirection);
    WriteAttributeString(L"closePasses", writer, closePasses);
    // The texts must match those Import compares; left is written for whatever is neither off nor
    // right.
    WriteAttributeString(L"toolComp", writer,
                         toolComp == ToolComp::off ? L"off"
                                                   : (toolComp == ToolComp::right ? L"right" : L"left"));
    WriteAttributeString(L"offsetReference", writer,
                         offsetReference == OffsetReference::edge ? L"edge" : L"center");
    passparamsparts::ExportParts(*this, writer);
    ExtensionBridgeableParams::Export(writer, L"");
    BridgeableParams::Export(writer, L"");
    writer.WriteEndElement();
}
