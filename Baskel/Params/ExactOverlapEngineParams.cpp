/*
 * Saves and restores the exact-overlap engine settings and answers questions about the tool and
 * bead from the pass settings. Those settings are reached through the getters that a derived set
 * implements, so nothing here holds them. In the XML, the engine's own values are attributes of
 * one element, and the shared parts are handled by the sliceengineparts helpers. Export and Import
 * therefore work in the same order: attributes first, then the parts.
 */
#include "Baskel/Params/ExactOverlapEngineParams.h"

#include "Baskel/Params/ControllerParams.h"
#include "Baskel/Params/SliceEngineParamsParts.h"
#include "Baskel/Params/XmlImportRefusals.h"
#include "Baskel/Strategies/ExactOverlapToolpathParams.h"
#include "platform/xml/XmlLite.h"

std::wstring const ExactOverlapEngineParams::className = L"ExactOverlapEngineParams";

ExactOverlapEngineParams::ExactOverlapEngineParams(bool metric)
    : ToolpathEngineParams(metric), SlicerParams(true, metric), TopLayerableParams(), SeamAvoidableParams()
{
}

void ExactOverlapEngineParams::ExtractToolInformation(ToolInfo& info) const
{
    sliceengineparts::ExtractToolInformation(GetcExactOverlapParams(), info);
}

// The list points at the bead inside the pass settings rather than at a copy, so it must not be
// used after those settings are gone.
std::vector<BeadParams const*> ExactOverlapEngineParams::PossibleBeadDimensions() const
{
    ToolpathParams const& passes = GetcExactOverlapParams();
    return {&passes.Bead()};
}

void ExactOverlapEngineParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    // Every value other than surface is written as chain.
    WriteAttributeString(L"driveGeometryType", writer,
                         driveGeometryType == DriveGeoType::surface ? L"surface" : L"chain");
    WriteAttributeString(L"outerOffset", writer, outerOffset);
    WriteAttributeString(L"innerOffset", writer, innerOffset);
    WriteAttributeString(L"reverseAlternatingLayerDir", writer, reverseAlternatingLayerDir);
    WriteAttributeString(L"reverseOrderEachLayer", writer, reverseOrderEachLayer);
    WriteAttributeString(L"offsetBeadsAlternatingLayer", writer, offsetBeadsAlternatingLayer);
    // Must follow the attributes: an XML writer accepts no more attributes for an element once its
    // content has begun.
    sliceengineparts::ExportParts(*this, writer);
    writer.WriteEndElement();
}

void ExactOverlapEngineParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    // The attributes are collected before ImportChildren moves the reader on from this element's
    // start.
    FillAttributeMap(reader, map);
    // Read as text first, so that an unknown word can be refused while the type held stays in
    // place.
    std::wstring drive;
    if (GetValue(L"driveGeometryType", map, drive))
    {
        // The whole word, case-sensitively.
        if (drive == L"chain")
            driveGeometryType = DriveGeoType::chain;
        else if (drive == L"surface")
            driveGeometryType = DriveGeoType::surface;
        else
            RefuseXmlValue(L"driveGeometryType", map, L"is neither chain nor surface");
    }
    GetValue(L"outerOffset", map, outerOffset);
    GetValue(L"innerOffset", map, innerOffset);
    GetValue(L"reverseAlternatingLayerDir", map, reverseAlternatingLayerDir);
    GetValue(L"reverseOrderEachLayer", map, reverseOrderEachLayer);
    GetValue(L"offsetBeadsAlternatingLayer", map, offsetBeadsAlternatingLayer);
    // The table must be filled before ImportChildren runs, since that call finds each part's
    // import in it.
    CallbackTable children;
    sliceengineparts::AddPartImports(*this, reader, children);
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
}
