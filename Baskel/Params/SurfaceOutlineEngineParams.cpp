/*
 * Stores the surface-outline settings as one element whose attributes are the three layer switches
 * and whose children are the four base sets. Export and Import leave the children to shared
 * helpers, which call each base by its qualified name. Bead and speed data are not held here but
 * fetched through the getter a derived set implements.
 */
#include "Baskel/Params/SurfaceOutlineEngineParams.h"

#include "Baskel/Params/ControllerParams.h"
#include "Baskel/Params/SliceEngineParamsParts.h"
#include "Baskel/Strategies/OutlineToolpathParams.h"
#include "platform/xml/XmlLite.h"

std::wstring const SurfaceOutlineEngineParams::className = L"SurfaceOutlineEngineParams";

SurfaceOutlineEngineParams::SurfaceOutlineEngineParams(bool metric)
    : ToolpathEngineParams(metric), SlicerParams(false, metric), TopLayerableParams(), SeamAvoidableParams()
{
}

SurfaceOutlineEngineParams::~SurfaceOutlineEngineParams() = default;

void SurfaceOutlineEngineParams::ExtractToolInformation(ToolInfo& info) const
{
    // The namespace is needed: inside this class the bare name finds the member function and not
    // the helper.
    sliceengineparts::ExtractToolInformation(GetcOutlineParams(), info);
}

std::vector<BeadParams const*> SurfaceOutlineEngineParams::PossibleBeadDimensions() const
{
    ToolpathParams const& passes = GetcOutlineParams();
    // The bead is listed without asking whether the outline pass is switched on, and the pointer
    // is good only while the outline settings live.
    return {&passes.Bead()};
}

void SurfaceOutlineEngineParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"reverseAlternatingLayerDir", writer, reverseAlternatingLayerDir);
    WriteAttributeString(L"reverseOrderEachLayer", writer, reverseOrderEachLayer);
    WriteAttributeString(L"reverseContoursEachLayer", writer, reverseContoursEachLayer);
    sliceengineparts::ExportParts(*this, writer);
    writer.WriteEndElement();
}

void SurfaceOutlineEngineParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    // Attributes are collected before ImportChildren moves the reader on to the child elements.
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"reverseAlternatingLayerDir", map, reverseAlternatingLayerDir);
    GetValue(L"reverseOrderEachLayer", map, reverseOrderEachLayer);
    GetValue(L"reverseContoursEachLayer", map, reverseContoursEachLayer);
    CallbackTable children;
    sliceengineparts::AddPartImports(*this, reader, children);
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
}
