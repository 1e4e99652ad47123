#include "Baskel/Params/PlanarSliceEngineParams.h"

#include "Baskel/Params/ControllerParams.h"
#include "Baskel/Params/WordAttributes.h"
#include "Baskel/Strategies/BoundaryToolpathParams.h"
#include "Baskel/Strategies/Fill/FillToolpathParams.h"
#include "platform/xml/XmlLite.h"

std::wstring const PlanarSliceEngineParams::className = L"PlanarSliceEngineParams";

using wordattributes::ReadFlag;
using wordattributes::StartsWithWord;

PlanarSliceEngineParams::PlanarSliceEngineParams(bool metric)
    : ToolpathEngineParams(metric), SlicerParams(true, metric), TopLayerableParams(), SeamAvoidableParams()
{
    slicingSolids = true;
    sliceWholePart = true;
}

PlanarSliceEngineParams::~PlanarSliceEngineParams() = default;

void PlanarSliceEngineParams::ExtractToolInformation(ToolInfo& info) const
{
    ToolpathParams const& boundary = GetcBoundaryParams();
    ToolpathParams const& chosen = boundary.DoToolpath() ? boundary : GetcFillParams();
    info.beadWidth = chosen.BeadWidth();
    info.travelSpeed = chosen.Controller().TravelSpeed();
}

std::vector<BeadParams const*> PlanarSliceEngineParams::PossibleBeadDimensions() const
{
    std::vector<BeadParams const*> beads;
    ToolpathParams const& boundary = GetcBoundaryParams();
    ToolpathParams const& fill = GetcFillParams();
    if (boundary.DoToolpath())
        beads.push_back(&boundary.Bead());
    if (fill.DoToolpath())
        beads.push_back(&fill.Bead());
    return beads;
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
    ToolpathEngineParams::Export(writer, L"");
    SlicerParams::Export(writer, L"");
    TopLayerableParams::Export(writer, L"");
    SeamAvoidableParams::Export(writer, L"");
    writer.WriteEndElement();
}

void PlanarSliceEngineParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"outerOffset", map, m_outerOffset);
    GetValue(L"innerOffset", map, m_innerOffset);
    ReadFlag(map, L"ignoreInners", m_ignoreInners);
    ReadFlag(map, L"reverseToolpathOnEveryOtherLayer", m_reverseToolpathOnEveryOtherLayer);
    ReadFlag(map, L"reverseOrderEachLayer", m_reverseOrderEachLayer);
    if (auto const it = map.find(L"boundaryFillOrder"); it != map.end())
    {
        if (StartsWithWord(it->second, L"fillFirst"))
            m_boundaryFillOrder = BoundaryFillOrderType::fillFirst;
        else if (StartsWithWord(it->second, L"boundaryFirst"))
            m_boundaryFillOrder = BoundaryFillOrderType::boundaryFirst;
    }
    CallbackTable children;
    children.emplace(ToolpathEngineParams::className, [&] { ToolpathEngineParams::Import(reader, L""); });
    children.emplace(SlicerParams::className, [&] { SlicerParams::Import(reader, L""); });
    children.emplace(TopLayerableParams::className, [&] { TopLayerableParams::Import(reader, L""); });
    children.emplace(SeamAvoidableParams::className, [&] { SeamAvoidableParams::Import(reader, L""); });
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
}
