/*
 * Saves and restores the planar engine's settings as one XML element: this class's own values
 * become attributes, and the sliceengineparts helpers handle the parts nested inside it. Export
 * and Import build the element name alike, from className and the caller's suffix, so a set is
 * found again only under the suffix it was written with. The strategy settings are reached through
 * the getters of the derived set, which also decide the tool and the list of beads.
 */
#include "Baskel/Params/PlanarSliceEngineParams.h"

#include "Baskel/Params/BoundedValues.h"
#include "Baskel/Params/ControllerParams.h"
#include "Baskel/Params/SliceEngineParamsParts.h"
#include "Baskel/Params/WordAttributes.h"
#include "Baskel/Strategies/BoundaryToolpathParams.h"
#include "Baskel/Strategies/Fill/FillToolpathParams.h"
#include "platform/xml/XmlLite.h"

std::wstring const PlanarSliceEngineParams::className = L"PlanarSliceEngineParams";

using wordattributes::ReadBoundaryFillOrder;
using wordattributes::ReadFlag;

PlanarSliceEngineParams::PlanarSliceEngineParams(bool metric)
    : ToolpathEngineParams(metric), SlicerParams(true, metric), TopLayerableParams(), SeamAvoidableParams()
{
    // Both members are inherited, so they can only be set in the body, after the base constructors
    // have given them their own values.
    slicingSolids = true;
    sliceWholePart = true;
}

// The header declares this destructor pure to keep the class abstract, yet every derived
// destructor calls it, so a body must exist or the program does not link.
PlanarSliceEngineParams::~PlanarSliceEngineParams() = default;

void PlanarSliceEngineParams::ExtractToolInformation(ToolInfo& info) const
{
    // Held as the common base type so that both arms of the conditional below have one type and no
    // copy is made. With boundary passes off, the fill settings are used even if fill is off too.
    ToolpathParams const& boundary = GetcBoundaryParams();
    sliceengineparts::ExtractToolInformation(boundary.DoToolpath() ? boundary : GetcFillParams(), info);
}

std::vector<BeadParams const*> PlanarSliceEngineParams::PossibleBeadDimensions() const
{
    return sliceengineparts::SwitchedOnBeads(GetcBoundaryParams(), GetcFillParams());
}

void PlanarSliceEngineParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    WriteAttributeString(L"outerOffset", writer, m_outerOffset);
    WriteAttributeString(L"innerOffset", writer, m_innerOffset);
    WriteAttributeString(L"ignoreInners", writer, m_ignoreInners);
    WriteAttributeString(L"boundaryFillOrder", writer, m_boundaryFillOrder);
    WriteAttributeString(L"reverseToolpathOnEveryOtherLayer", writer, m_reverseToolpathOnEveryOtherLayer);
    WriteAttributeString(L"reverseOrderEachLayer", writer, m_reverseOrderEachLayer);
    sliceengineparts::ExportParts(*this, writer);
    writer.WriteEndElement();
}

void PlanarSliceEngineParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    // Attributes have to be gathered while the reader still stands on this element; ImportChildren
    // moves it on.
    FillAttributeMap(reader, map);
    ReadBoundedLength(L"outerOffset", map, m_outerOffset);
    ReadBoundedLength(L"innerOffset", map, m_innerOffset);
    ReadFlag(map, L"ignoreInners", m_ignoreInners);
    ReadFlag(map, L"reverseToolpathOnEveryOtherLayer", m_reverseToolpathOnEveryOtherLayer);
    ReadFlag(map, L"reverseOrderEachLayer", m_reverseOrderEachLayer);
    ReadBoundaryFillOrder(map, L"boundaryFillOrder", m_boundaryFillOrder);
    CallbackTable children;
    sliceengineparts::AddPartImports(*this, reader, children);
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
}
