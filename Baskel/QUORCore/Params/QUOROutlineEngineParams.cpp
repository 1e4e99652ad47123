/*
 * Builds, loads and saves the settings of a large-format outline operation. Loading hands each
 * child element to the base or member that owns it and applies the height rules once all of them
 * have been read; saving applies the same rules first and then writes the parts in a fixed order.
 * The setters and FixClearanceHeights share minimumClearanceHeight as their lower bound, so the
 * constructor has to give it a value before they are used.
 */
#include "Baskel/QUORCore/Params/QUOROutlineEngineParams.h"

#include "platform/xml/XmlLite.h"

std::wstring const QUOROutlineEngineParams::className = L"QUOROutlineEngineParams";

QUOROutlineEngineParams::QUOROutlineEngineParams(bool metric_)
    : OutlineEngineParams(metric_), m_processParams(metric_), m_outlineParams(metric_)
{
    retractRule = RetractRule::perRapid;
    workOffset = -1;
    layerHeight = metric_ ? 5.08 : 0.2;
    minimumClearanceHeight = metric ? 6.35 : 0.25;
    // Reads the minimum assigned just above, so a new set starts at the lowest height its own
    // setter would accept.
    clearanceHeight = minimumClearanceHeight;
}

QUOROutlineEngineParams::~QUOROutlineEngineParams() = default;

void QUOROutlineEngineParams::SetClearanceHeight(double height)
{
    // A NaN fails this comparison too and is refused like a height that is too low. In metric,
    // 6.35 is accepted, while 6.0 leaves the old height standing.
    if (height >= minimumClearanceHeight)
        OutlineEngineParams::SetClearanceHeight(height);
}

bool QUOROutlineEngineParams::SetInitialZHeight(double height)
{
    if (height >= minimumClearanceHeight)
        toolInitialHeight = height;
    return true;
}

// Relies on the setters accepting the minimum itself: with a strict comparison there, a height
// that is too low would stay as it is.
void QUOROutlineEngineParams::FixClearanceHeights()
{
    if (minimumClearanceHeight > ClearanceHeight())
        SetClearanceHeight(minimumClearanceHeight);
    if (minimumClearanceHeight > toolInitialHeight)
        SetInitialZHeight(minimumClearanceHeight);
}

void QUOROutlineEngineParams::ExtractToolInformation(ToolInfo& info) const
{
    info.beadWidth = m_outlineParams.BeadWidth();
    info.travelSpeed = m_outlineParams.GetcPassProcessParams().TravelSpeed();
}

void QUOROutlineEngineParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    CallbackTable children;
    children.emplace(OutlineEngineParams::className, [&] { OutlineEngineParams::Import(reader, L""); });
    children.emplace(QUORSeamGuidableParams::className, [&] { QUORSeamGuidableParams::Import(reader, L""); });
    children.emplace(QUORRaftableParams::className, [&] { QUORRaftableParams::Import(reader, L""); });
    children.emplace(QUORTopLayerableParams::className, [&] { QUORTopLayerableParams::Import(reader, L""); });
    children.emplace(QUORProcessParams::className, [&] { m_processParams.Import(reader, L""); });
    children.emplace(QUOROutlineToolpathParams::className, [&] { m_outlineParams.Import(reader, L""); });
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
    // This and the next two steps must follow ImportChildren, since the children bring in the
    // stored values that they read or override.
    seamAvoidanceOffset = GetSeamAvoidanceOffset();
    clearanceIsAbsolute = false;
    FixClearanceHeights();
}

void QUOROutlineEngineParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    // Raises the heights in this object as well as in the output, which is why Export cannot be
    // const.
    FixClearanceHeights();
    OutlineEngineParams::Export(writer, L"");
    QUORSeamGuidableParams::Export(writer, L"");
    QUORRaftableParams::Export(writer, L"");
    QUORTopLayerableParams::Export(writer, L"");
    m_processParams.Export(writer, L"");
    m_outlineParams.Export(writer, L"");
    writer.WriteEndElement();
}
