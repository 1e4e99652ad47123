/*
 * Gathers the settings of a surface-outline operation and keeps three things consistent among its
 * parts: the bead list points to this object's own outline bead, the heights respect the minimum
 * clearance, and the generic seam offset follows the seam guide. The constructors set up the bead
 * list. Import reads the children first and then restores the other two rules, and Export applies
 * the height rule again before it writes.
 */
#include "Baskel/QUORCore/Params/QUORSurfaceOutlineEngineParams.h"

#include "platform/xml/XmlLite.h"

std::wstring const QUORSurfaceOutlineEngineParams::className = L"QUORSurfaceOutlineEngineParams";

QUORSurfaceOutlineEngineParams::QUORSurfaceOutlineEngineParams(bool metric_)
    : SurfaceOutlineEngineParams(metric_), m_processParams(metric_), m_outlineParams(metric_)
{
    RegisterBeads();
    retractRule = RetractRule::perRapid;
    workOffset = -1;
    layerHeight = metric_ ? 5.08 : 0.2;
    minimumClearanceHeight = metric ? 6.35 : 0.25;
    // A new set starts exactly at the minimum, 6.35 in metric and 0.25 in inches.
    clearanceHeight = minimumClearanceHeight;
    // The default stitching gap is one outline bead width, which is available here because
    // m_outlineParams is already constructed.
    SetSTLStitchingGap(m_outlineParams.BeadWidth());
}

QUORSurfaceOutlineEngineParams::QUORSurfaceOutlineEngineParams(QUORSurfaceOutlineEngineParams const& other)
    : SurfaceOutlineEngineParams(other), QUORRaftableParams(other), QUORSeamGuidableParams(other),
      m_processParams(other.m_processParams), m_outlineParams(other.m_outlineParams)
{
    RegisterBeads();
}

QUORSurfaceOutlineEngineParams::~QUORSurfaceOutlineEngineParams() = default;

void QUORSurfaceOutlineEngineParams::RegisterBeads()
{
    // Clearing first leaves exactly one entry, the address of this object's bead. An entry carried
    // over from a copied base would point into the source.
    beads.clear();
    AddBeadParam(&m_outlineParams.Bead());
}

void QUORSurfaceOutlineEngineParams::SetClearanceHeight(double height)
{
    // The minimum itself is accepted, and FixClearanceHeights depends on that when it passes
    // minimumClearanceHeight.
    if (height >= minimumClearanceHeight)
        SurfaceOutlineEngineParams::SetClearanceHeight(height);
}

bool QUORSurfaceOutlineEngineParams::SetInitialZHeight(double height)
{
    if (height >= minimumClearanceHeight)
        toolInitialHeight = height;
    return true;
}

void QUORSurfaceOutlineEngineParams::FixClearanceHeights()
{
    // With a minimum of 6.35, a stored height of 3 becomes 6.35 and one of 10 stays. The two
    // heights are checked independently.
    if (minimumClearanceHeight > ClearanceHeight())
        SetClearanceHeight(minimumClearanceHeight);
    if (minimumClearanceHeight > toolInitialHeight)
        SetInitialZHeight(minimumClearanceHeight);
}

void QUORSurfaceOutlineEngineParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    CallbackTable children;
    children.emplace(SurfaceOutlineEngineParams::className,
                     [&] { SurfaceOutlineEngineParams::Import(reader, L""); });
    children.emplace(QUORSeamGuidableParams::className, [&] { QUORSeamGuidableParams::Import(reader, L""); });
    children.emplace(QUORRaftableParams::className, [&] { QUORRaftableParams::Import(reader, L""); });
    children.emplace(QUORProcessParams::className, [&] { m_processParams.Import(reader, L""); });
    children.emplace(QUOROutlineToolpathParams::className, [&] { m_outlineParams.Import(reader, L""); });
    ImportChildren(reader, children);
    FinishImport(reader, name, true);
    // Must follow ImportChildren: the guide's offset replaces whatever the generic part holds, so
    // the guide's value wins if the two differ.
    seamAvoidanceOffset = GetSeamAvoidanceOffset();
    // Set after the children are read, so the result is false whatever the document says.
    clearanceIsAbsolute = false;
    FixClearanceHeights();
}

void QUORSurfaceOutlineEngineParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    // This changes the object itself, not just the output, and comes before the first child so
    // that no part is written with a height that is too low.
    FixClearanceHeights();
    SurfaceOutlineEngineParams::Export(writer, L"");
    QUORSeamGuidableParams::Export(writer, L"");
    QUORRaftableParams::Export(writer, L"");
    m_processParams.Export(writer, L"");
    m_outlineParams.Export(writer, L"");
    writer.WriteEndElement();
}
