/*
 * Builds, copies, reads and writes the settings of a planar-slice operation as one object whose
 * parts lean on each other. The void and thin-wall sets are constructed from process settings held
 * by the fill and boundary sets, and the bead list holds pointers into those same two sets, so
 * both constructors finish by registering beads of their own object. Import hands each child
 * element to the part that owns it and then settles the values that depend on several parts.
 * Export raises the heights first and writes the parts under the names that Import looks up.
 */
#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"

#include "Baskel/QUORCore/Params/QUOREngineParamsRules.h"
#include "Baskel/Params/XmlImportRefusals.h"
#include "platform/xml/XmlLite.h"

std::wstring const QUORPlanarSliceEngineParams::className = L"QUORPlanarSliceEngineParams";

// The void set receives the process settings of m_fillParams and the thin-wall set those of
// m_boundaryParams. Members are initialised in the order the class declares them, so the fill and
// boundary sets must stay declared before these two.
QUORPlanarSliceEngineParams::QUORPlanarSliceEngineParams(bool metric_)
    : PlanarSliceEngineParams(metric_), m_processParams(metric_), m_boundaryParams(metric_),
      m_boundarySpiralParams(metric_), m_fillSpiralParams(metric_), m_fillParams(metric_),
      m_voidParams(metric_, m_fillParams.GetcFillProcessParams()),
      m_thinWallParams(metric_, m_boundaryParams.GetcProcessParams())
{
    unionForStock = false;
    retractRule = RetractRule::perRapid;
    workOffset = -1;
    BeadParams& boundaryBead = m_boundaryParams.Bead();
    boundaryBead.height = metric_ ? 5.0 : 0.2;
    layerHeight = metric_ ? 5.08 : 0.2;
    boundaryBead.width = metric_ ? 21.0 : 0.83;
    m_fillParams.SetDoToolpath(false);
    m_fillParams.Bead().width = metric_ ? 21.0 : 0.83;
    m_fillParams.Bead().height = metric_ ? 5.0 : 0.2;
    RegisterBeads();
    // The minimum has to be set before it is copied to clearanceHeight and before either height
    // setter is used, because both setters compare against it.
    minimumClearanceHeight = metric ? 6.35 : 0.25;
    clearanceHeight = minimumClearanceHeight;
    // The stitching gap starts at one boundary bead width, 21 mm or 0.83 in, so it has to follow
    // the assignment of that width.
    SetSTLStitchingGap(boundaryBead.width);
}

QUORPlanarSliceEngineParams::QUORPlanarSliceEngineParams(QUORPlanarSliceEngineParams const& other)
    : PlanarSliceEngineParams(other), QUORRaftableParams(other), QUORSeamGuidableParams(other),
      m_processParams(other.m_processParams), minPolygonAngle(other.minPolygonAngle),
      delayStockOffset(other.delayStockOffset), m_boundaryParams(other.m_boundaryParams),
      m_boundarySpiralParams(other.m_boundarySpiralParams), m_fillSpiralParams(other.m_fillSpiralParams),
      m_fillParams(other.m_fillParams),
      m_voidParams(other.m_voidParams, m_fillParams.GetcFillProcessParams()),
      m_thinWallParams(other.m_thinWallParams)
{
    // The list is rebuilt from addresses inside this object, so that it does not hang on the beads
    // or the lifetime of other.
    RegisterBeads();
}

QUORPlanarSliceEngineParams::~QUORPlanarSliceEngineParams() = default;

void QUORPlanarSliceEngineParams::RegisterBeads()
{
    // Clearing first lets the method run on a list that already has entries, without doubling them
    // or keeping pointers to another object's beads. The fill bead comes first, the boundary bead
    // second.
    beads.clear();
    AddBeadParam(&m_fillParams.Bead());
    AddBeadParam(&m_boundaryParams.Bead());
}

void QUORPlanarSliceEngineParams::SetClearanceHeight(double height)
{
    // A height equal to the minimum is accepted. A lower one is dropped rather than clamped, so
    // the previous height stays in force.
    if (height >= minimumClearanceHeight)
        PlanarSliceEngineParams::SetClearanceHeight(height);
}

bool QUORPlanarSliceEngineParams::SetInitialZHeight(double height)
{
    if (height >= minimumClearanceHeight)
        toolInitialHeight = height;
    // The result is true for an ignored height too, so a caller that needs to know must read the
    // height back.
    return true;
}

void QUORPlanarSliceEngineParams::FixClearanceHeights()
{
    // The setters accept the minimum itself, so passing it gets through their check: a stored 3.0
    // with a minimum of 6.35 becomes 6.35, while a stored 8.0 stays.
    if (minimumClearanceHeight > ClearanceHeight())
        SetClearanceHeight(minimumClearanceHeight);
    if (minimumClearanceHeight > toolInitialHeight)
        SetInitialZHeight(minimumClearanceHeight);
}

void QUORPlanarSliceEngineParams::Import(IXmlReader& reader, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    if (!IsNodeLocalName(reader, name))
        return;
    AttributeMap map;
    FillAttributeMap(reader, map);
    GetValue(L"delayStockOffset", map, delayStockOffset);
    // Written with the set but never read (the set keeps its own): a name of the set, not an unknown one.
    NoteXmlAttributeRead(map, L"minPolygonAngle");
    // The handlers capture the reader and this object by reference, so the table must not outlive
    // this call. A part added to Export needs an entry here under the same name and suffix.
    CallbackTable children;
    children.emplace(PlanarSliceEngineParams::className,
                     [&] { PlanarSliceEngineParams::Import(reader, L""); });
    children.emplace(QUORSeamGuidableParams::className, [&] { QUORSeamGuidableParams::Import(reader, L""); });
    children.emplace(QUORRaftableParams::className, [&] { QUORRaftableParams::Import(reader, L""); });
    children.emplace(QUORProcessParams::className, [&] { m_processParams.Import(reader, L""); });
    children.emplace(QUORBoundaryToolpathParams::className, [&] { m_boundaryParams.Import(reader, L""); });
    // Both spiral sets share one class name. The suffix alone tells their elements apart, and it
    // must be given both in the key and to the nested Import, which checks the name again.
    children.emplace(QUORSpiralToolpathParams::className + L"_Boundary",
                     [&] { m_boundarySpiralParams.Import(reader, L"_Boundary"); });
    children.emplace(QUORSpiralToolpathParams::className + L"_Fill",
                     [&] { m_fillSpiralParams.Import(reader, L"_Fill"); });
    children.emplace(QUORFillToolpathParams::className, [&] { m_fillParams.Import(reader, L""); });
    children.emplace(QUORVoidToolpathParams::className, [&] { m_voidParams.Import(reader, L""); });
    children.emplace(QUORThinWallToolpathParams::className, [&] { m_thinWallParams.Import(reader, L""); });
    ImportChildren(reader, children);
    FinishImport(reader, name, true);

    // From here on the values depend on children already read, so these steps have to stay after
    // ImportChildren. Moved earlier, they would work on old settings and the spirals' own elements
    // would overwrite the copies.
    seamAvoidanceOffset = GetSeamAvoidanceOffset();
    quorparams::CopyLeadOuts(m_fillParams, m_fillSpiralParams);
    quorparams::CopyPullBacks(m_boundaryParams, m_fillSpiralParams);
    quorparams::CopyLeadOuts(m_boundaryParams, m_boundarySpiralParams);
    quorparams::CopyPullBacks(m_boundaryParams, m_boundarySpiralParams);
    clearanceIsAbsolute = false;
    // This comes last because the base settings read above may have brought in heights below the
    // minimum.
    FixClearanceHeights();
}

void QUORPlanarSliceEngineParams::Export(IXmlWriter& writer, std::wstring suffix)
{
    std::wstring const name = className + suffix;
    writer.WriteStartElement(nullptr, name.c_str(), nullptr);
    // Writing can change the object: low heights are raised here, before the base class writes its
    // part, so the document and the object agree.
    FixClearanceHeights();
    WriteAttributeString(L"minPolygonAngle", writer, minPolygonAngle);
    WriteAttributeString(L"delayStockOffset", writer, delayStockOffset);
    PlanarSliceEngineParams::Export(writer, L"");
    QUORSeamGuidableParams::Export(writer, L"");
    QUORRaftableParams::Export(writer, L"");
    m_processParams.Export(writer, L"");
    m_boundaryParams.Export(writer, L"");
    m_boundarySpiralParams.Export(writer, L"_Boundary");
    m_fillSpiralParams.Export(writer, L"_Fill");
    m_fillParams.Export(writer, L"");
    m_voidParams.Export(writer, L"");
    m_thinWallParams.Export(writer, L"");
    writer.WriteEndElement();
}
