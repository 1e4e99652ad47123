/*
 * Carries the outline settings to and from XML and reports bead and travel speed out of the pass
 * settings. Those come through GetcOutlineParams, so they are whatever the derived class supplies
 * at the time of the call. Export writes the values of this class as attributes and each base as a
 * child element, and Import reads them back in the same shape.
 */
#include "Baskel/Params/OutlineEngineParams.h"

#include "Baskel/Params/ControllerParams.h"
#include "Baskel/Strategies/OutlineToolpathParams.h"
#include "platform/xml/XmlLite.h"

std::wstring const OutlineEngineParams::className = L"OutlineEngineParams";

OutlineEngineParams::OutlineEngineParams(bool metric) : ToolpathEngineParams(metric), SeamAvoidableParams() {}

void OutlineEngineParams::ExtractToolInformation(ToolInfo& info) const
{
    ToolpathParams const& passes = GetcOutlineParams();
    info.beadWidth = passes.BeadWidth();
    info.travelSpeed = passes.Controller().TravelSpeed();
}

std::vector<BeadParams const*> OutlineEngineParams::PossibleBeadDimensions() const
{
    ToolpathParams const& passes = GetcOutlineParams();
    // The pointer refers to the bead held by the pass settings, so it is valid only as long as
    // that bead lives.
    return {&passes.Bead()};
}

void OutlineEngineParams::SetNumberOfLayers(int count)
{
    if (count >= 0)
        numberOfLayers = count;
}

void OutlineEngineParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"reverseAlternatingLayerDir", writer, reverseAlternatingLayerDir);
    WriteAttributeString(L"reverseOrderEachLayer", writer, reverseOrderEachLayer);
    WriteAttributeString(L"reverseChainOrderDirectionEachLayer", writer, reverseChainOrderDirectionEachLayer);
    WriteAttributeString(L"numberOfLayers", writer, numberOfLayers);
    // The attributes have to be written before this, because a child element ends the start tag.
    ToolpathEngineParams::Export(writer, L"");
    SeamAvoidableParams::Export(writer, L"");
    writer.WriteEndElement();
}

void OutlineEngineParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"reverseAlternatingLayerDir", map, reverseAlternatingLayerDir);
    GetValue(L"reverseOrderEachLayer", map, reverseOrderEachLayer);
    GetValue(L"reverseChainOrderDirectionEachLayer", map, reverseChainOrderDirectionEachLayer);
    // Stored as read, also a negative count.
    GetValue(L"numberOfLayers", map, numberOfLayers);
    CallbackTable children;
    // The keys are the plain class names, matching the empty suffix that Export passes to the
    // bases. The lambdas hold the reader by reference, so the table must not outlive this call.
    children.emplace(ToolpathEngineParams::className, [&] { ToolpathEngineParams::Import(reader, L""); });
    children.emplace(SeamAvoidableParams::className, [&] { SeamAvoidableParams::Import(reader, L""); });
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
}
