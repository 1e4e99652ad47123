/*
 * Slices the part, turns the slices and the operation's chains into a surface-outline engine, and
 * runs the settings sheet and the parameter conversion around that. GetToolpathEngine takes the
 * slices first, then the containment, start-line, start-point and suppressant chains, and hands
 * all of them to the engine with the parameters. PartWorkAccepted judges the facets; when it
 * refuses with a message it sets m_workRefused, which GetToolpathEngine clears before slicing and
 * reads straight after. The parameters are one shared object that the sheet edits,
 * CopySharedParameters aligns and the engine is built from.
 */
#include "Dravin/DravinQUOR/operations/QUORSurfaceOutlineOperation.h"

#include "Baskel/QUORCore/Engines/QUORSurfaceOutlineEngine.h"
#include "Baskel/QUORCore/Features/PullBackSuppressVolumes.h"
#include "Baskel/QUORCore/Params/PlanarSliceWork.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/operations/QUORParameterConversion.h"
#include "Dravin/DravinQUOR/sheets/QUORSurfaceOutlinePropSheet.h"
#include "platform/host/sdk/Messages.h"
#include "platform/ui/CString.h"
#include "platform/ui/PropertySheet.h"

namespace
{
constexpr unsigned kSurfaceOutlineName = 295;
constexpr uint8_t kSurfaceOutlineLegacyKind = 7;

void FillSurfaceOutlineInfo(MCAMOp::OperationInfo& info)
{
    // The switch must be in place before LoadString, so that the id is looked up in the add-in's
    // own resources.
    DravinQUOR::ResourceSwitch const resources;
    CString name;
    name.LoadString(kSurfaceOutlineName);
    info.name = name.GetString();
    info.ownerName = L"DravinQUOR";
    info.regenEntry = L"QUORSurfOutRegen";
    info.geometryEntry = L"QUORSurfOutGeom";
    info.parameterEntry = L"QUORPrmMgrSurfOut";
    info.process = 3;
    info.strategy = 3;
}
} // namespace

// SurfaceOutlineOperation is handed the parameters while it is being constructed. They exist by
// then because QUOROwnedParams is the first base in the class's list; swapping the bases would
// pass on an object not yet constructed.
QUORSurfaceOutlineOperation::QUORSurfaceOutlineOperation() : SurfaceOutlineOperation(m_quorParams)
{
    FillSurfaceOutlineInfo(m_opInfo);
}

QUORSurfaceOutlineOperation::QUORSurfaceOutlineOperation(long operationId)
    : SurfaceOutlineOperation(operationId, m_quorParams)
{
    FillSurfaceOutlineInfo(m_opInfo);
}

QUORSurfaceOutlineOperation::~QUORSurfaceOutlineOperation() = default;

ConversionResult QUORSurfaceOutlineOperation::ConvertParameters(MCAMOp& op)
{
    // The converter is called for either layout; the kind byte just tells it which one to expect.
    bool const legacy = op.Operation().legacy_kind == kSurfaceOutlineLegacyKind;
    return static_cast<ConversionResult>(
        ConvertQUORParameterFile(QUORConverterKind::surfaceOutline, op.ParamFilePath(), legacy));
}

void QUORSurfaceOutlineOperation::CopySharedParameters()
{
    // One parameter object fills the first three roles; the bead comes from its outline settings.
    ShareOutlineSettings(m_quorParams, m_quorParams, m_quorParams, m_quorParams.GetOutlineParams().Bead());
}

void QUORSurfaceOutlineOperation::GetToolpathEngine()
{
    // An engine once built is kept, so settings changed afterwards do not cause a rebuild by
    // calling this again.
    if (m_engine || !m_mcOp)
        return;
    QUORSurfaceOutlineEngineParams& p = m_quorParams;
    MCAMOp& op = *m_mcOp;

    SetSliceRelativeToPartOrigin(p.sliceRelativeToPartOrigin);
    // Cleared right before slicing, so a refusal from an earlier attempt cannot stop this one.
    m_workRefused = false;
    SliceList const slices = SliceOperationGeo(op, GeometryPurposePart, false);
    // No engine: the regeneration ends, the refusal already said.
    if (m_workRefused)
        return;
    // Done before the heights are taken and the engine is built, so that both work from the
    // filtered slices.
    FilterZeroLengthContours(*slices, p.Metric(), false);

    std::vector<ProfileList> const containment = op.MakeProfilesFromChainsOfType(MCChainType::containment);
    SeamGeometry const seams(op.MakeProfilesFromChainsOfType(MCChainType::startLine), p.ChordTol());
    ProfileList const startPoints = GatherStartPoints(op.MakeProfilesFromChainsOfType(MCChainType::startPoints));

    SliceHeights const heights = FirstAndLastHeights(*slices);
    // Filled by position, so the values must follow the field order of SuppressionSettings. The
    // volumes below are built from this stored copy, which keeps Suppression() equal to what they
    // were given.
    m_suppression = {p.ChordTol(), p.GetNumUncompressedRaftLayers(), p.GetNumTopLayers(), p.LayerHeight(),
                     heights.first, heights.last};
    PullBackSuppressVolumes const volumes(op.MakeProfilesFromChainsOfType(MCChainType::suppressant),
                                          m_suppression.chordTol, m_suppression.raftLayers, m_suppression.topLayers,
                                          m_suppression.layerHeight, m_suppression.firstZ, m_suppression.lastZ);

    DravinQUOR::ResourceSwitch const resources;
    // p refers to the operation's own parameters, so this changes them lastingly; it has to come
    // before the engine is constructed from them.
    p.SetApproachFeedLength(p.ClearanceHeight());
    m_engine = std::make_shared<QUORSurfaceOutlineEngine>(p, *slices, containment, seams, startPoints, volumes,
                                                          static_cast<int>(op.OperationId()));
}

bool QUORSurfaceOutlineOperation::PartWorkAccepted(FacetSource const& facets)
{
    // Facets of no area are no surface, but their slices' crossing points lie within the stitching gap of
    // each other and were joined into passes: a mesh of nothing else laid 19 layers. Sliced as nothing, it
    // leaves the engine without geometry, as the planar slice's closed contours do.
    if (!AnyFacetSpansAnArea(facets))
        return false;
    std::wstring const refusal = SurfaceOutlineWorkRefusal(facets, m_quorParams);
    if (refusal.empty())
        return true;
    // Set for a worded refusal alone. The facets without area above return false with the flag
    // still clear, so GetToolpathEngine carries on and builds an engine, whereas here it stops
    // with none.
    m_workRefused = true;
    message_box_ok(refusal.c_str(), L"Orvex", nullptr);
    return false;
}

void QUORSurfaceOutlineOperation::SetMiscIntsAndReals(VectorEnt firstPoint, int firstLayerValue, int layerCount)
{
    StoreQUORMiscValues(HostBinding(), firstPoint, firstLayerValue, layerCount, m_quorParams.LayerHeight(),
                        m_quorParams.InitialZHeight());
}

bool QUORSurfaceOutlineOperation::RunGUI()
{
    DravinQUOR::ResourceSwitch const resources;
    QUORSurfaceOutlinePropSheet sheet(HostBinding(), m_quorParams);
    // Every page is stored on OK alone.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    bool const accepted = RunGUIHelper(sheet);
    // A cancelled sheet skips this and leaves the dependent settings as they were.
    if (accepted)
        CopySharedParameters();
    return accepted;
}
