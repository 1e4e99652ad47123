/*
 * Slices the part, gathers the chains that steer the toolpath, and hands both to one planar slice
 * engine. The user edits only the leading settings: the fill set is copied to the voids and the
 * fill spiral, the boundary set to the boundary spiral, after an accepted dialog. During slicing
 * the part's facets pass through a work check that can refuse them; the refusal travels back to
 * the engine build through a member flag, and no engine is made. The slice heights found on the
 * way also fix the range of the seam and suppression volumes.
 */
#include "Dravin/DravinQUOR/operations/QUORPlanarSliceOperation.h"

#include "Baskel/QUORCore/Engines/QUORPlanarSliceEngine.h"
#include "Baskel/QUORCore/Engines/QUORSeamGeometry.h"
#include "Baskel/QUORCore/Params/PlanarSlicePasses.h"
#include "Baskel/QUORCore/Params/PlanarSliceWork.h"
#include "Baskel/QUORCore/Features/PullBackSuppressVolumes.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/sheets/QUORPlanarSlicePropSheet.h"
#include "Dravin/DravinQUOR/operations/QUOROperationSupport.h"
#include "Dravin/DravinQUOR/operations/QUORParameterConversion.h"
#include "platform/host/sdk/Messages.h"
#include "platform/ui/CString.h"
#include "platform/ui/PropertySheet.h"

namespace
{
constexpr unsigned kPlanarSliceName = 289;
constexpr uint8_t kPlanarSliceLegacyKind = 5;
constexpr GeometryPurpose kExclusionPurpose = static_cast<GeometryPurpose>(7);

// A set's controller settings taken over while the set keeps its own bead.
void TakeProcessKeepingBead(QUORControllerParams& to, QUORControllerParams const& from, BeadParams& ownBead)
{
    to = QUORControllerParams(from, &ownBead);
}

// Copies four values one by one instead of assigning the whole bead, so the target object keeps
// whatever else it holds.
void TakeBead(BeadParams& to, BeadParams const& from)
{
    to.shape = from.shape;
    to.width = from.width;
    to.minWidth = from.minWidth;
    to.height = from.height;
}

void FillPlanarSliceInfo(MCAMOp::OperationInfo& info)
{
    DravinQUOR::ResourceSwitch const resources;
    CString name;
    name.LoadString(kPlanarSliceName);
    info.name = name.GetString();
    info.ownerName = L"DravinQUOR";
    info.regenEntry = L"QUORPSliceRegen";
    info.geometryEntry = L"QUORPSliceGeom";
    info.parameterEntry = L"QUORPrmMgrPSlice";
    info.process = 3;
    info.strategy = 1;
}
} // namespace

QUORPlanarSliceOperation::QUORPlanarSliceOperation() : PlanarSliceOperation(m_quorParams)
{
    FillPlanarSliceInfo(m_opInfo);
}

QUORPlanarSliceOperation::QUORPlanarSliceOperation(long operationId) : PlanarSliceOperation(operationId, m_quorParams)
{
    FillPlanarSliceInfo(m_opInfo);
}

QUORPlanarSliceOperation::~QUORPlanarSliceOperation() = default;

ConversionResult QUORPlanarSliceOperation::ConvertParameters(MCAMOp& op)
{
    bool const legacy = op.Operation().legacy_kind == kPlanarSliceLegacyKind;
    return static_cast<ConversionResult>(
        ConvertQUORParameterFile(QUORConverterKind::planarSlice, op.ParamFilePath(), legacy));
}

// Values flow one way, from fill to voids and fill spiral and from boundary to boundary spiral;
// anything set directly on a target for these settings is overwritten. With a fill bead 20 wide,
// the void and fill spiral beads become 20 wide too.
void QUORPlanarSliceOperation::CopySharedParameters()
{
    QUORPlanarSliceEngineParams& p = m_quorParams;
    p.clearanceIsAbsolute = false;
    p.SetApproachFeedLength(p.ClearanceHeight());

    QUORFillToolpathParams& fill = p.GetFillParams();
    QUORVoidToolpathParams& voids = p.GetVoidParams();
    TakeBead(voids.Bead(), fill.Bead());
    // The void set takes the fill's controller settings but is given its own bead, which the line
    // before has just brought level with the fill's.
    TakeProcessKeepingBead(voids.GetProcessParams(), fill.GetcFillProcessParams(), voids.Bead());
    voids.SetLeadInLength(fill.LeadInLength());
    voids.SetLeadOutLength(fill.LeadOutLength());
    voids.doInitialLeadOut = fill.doInitialLeadOut;
    voids.SetInitialLeadOutDistance(fill.InitialLeadOutDistance());
    voids.doRamp = fill.doRamp;
    voids.SetZRampDistance(fill.GetZRampDistance());
    voids.SetHeight(fill.Height());
    voids.forceTangential = fill.forceTangential;
    voids.adjustAngle = fill.adjustAngle;

    QUORSpiralToolpathParams& fillSpiral = p.GetFillSpiralParams();
    TakeBead(fillSpiral.Bead(), fill.Bead());
    TakeProcessKeepingBead(fillSpiral.GetProcessParams(), fill.GetcFillProcessParams(), fillSpiral.Bead());

    QUORBoundaryToolpathParams& boundary = p.GetBoundaryParams();
    QUORSpiralToolpathParams& boundarySpiral = p.GetBoundarySpiralParams();
    TakeBead(boundarySpiral.Bead(), boundary.Bead());
    TakeProcessKeepingBead(boundarySpiral.GetProcessParams(), boundary.GetcProcessParams(), boundarySpiral.Bead());
    // The spiral follows the boundary's pass order and direction as well, which the fill spiral
    // does not take from the fill.
    boundarySpiral.makePassesSameDirection = boundary.MakePassesSameDirection();
    boundarySpiral.SetDirection(boundary.Direction());

    fillSpiral.SetLeadInLength(fill.LeadInLength());
    fillSpiral.SetLeadOutLength(fill.LeadOutLength());
    boundarySpiral.SetLeadInLength(boundary.LeadInLength());
    boundarySpiral.SetLeadOutLength(boundary.LeadOutLength());

    // The parameters inherit a seam offset from two bases, so both calls name their base; the
    // guides' value wins.
    p.SeamAvoidableParams::SetSeamAvoidanceOffset(p.QUORSeamGuidableParams::GetSeamAvoidanceOffset());

    // Has to follow the bead copies: run earlier, any height it gave a void or spiral bead would
    // be overwritten by TakeBead.
    MatchBeadHeightsToLayer(p);
}

void QUORPlanarSliceOperation::GetToolpathEngine()
{
    // A built engine is reused, and an operation not bound to the host has nothing to slice.
    if (m_engine || !m_mcOp)
        return;
    QUORPlanarSliceEngineParams& p = m_quorParams;
    MCAMOp& op = *m_mcOp;

    // Set before the first slicing call, so that part and exclusions are sliced under the same
    // origin setting.
    SetSliceRelativeToPartOrigin(p.sliceRelativeToPartOrigin);
    // PartWorkAccepted raises this flag while the part is sliced. It is cleared first, or a
    // refusal from an earlier attempt would end this one too.
    m_workRefused = false;
    SliceList const slices = SliceOperationGeo(op, GeometryPurposePart, false);
    // No engine: the regeneration ends, the refusal already said.
    if (m_workRefused)
        return;
    SliceList const exclusions = SliceOperationGeo(op, kExclusionPurpose, false);
    // Only the exclusion slices are filtered here, in place, with closed contours kept; the part's
    // slices go on as they came.
    FilterZeroLengthContours(*exclusions, p.Metric(), true);

    std::vector<ProfileList> const containment = op.MakeProfilesFromChainsOfType(MCChainType::containment);
    std::vector<ProfileList> const drive = op.MakeProfilesFromChainsOfType(MCChainType::drive);

    // The range comes from the part's slices, not the exclusions: a part sliced from 0.2 to 8.0
    // gives 0.2 and 8.0, and a part without slices gives 0 and 0.
    SliceHeights const heights = FirstAndLastHeights(*slices);
    // Filled before the seams and the volumes, which both read it, so the two agree on tolerance,
    // raft and top layers and height range.
    m_suppression = {p.ChordTol(), p.GetNumUncompressedRaftLayers(), p.GetNumTopLayers(), p.LayerHeight(),
                     heights.first, heights.last};
    QUORSeamGeometry const seams(op.MakeProfilesFromChainsOfType(MCChainType::startLine), m_suppression.chordTol,
                                 m_suppression.raftLayers, m_suppression.topLayers, m_suppression.layerHeight,
                                 m_suppression.firstZ, m_suppression.lastZ);
    PullBackSuppressVolumes const volumes(op.MakeProfilesFromChainsOfType(MCChainType::suppressant),
                                          m_suppression.chordTol, m_suppression.raftLayers, m_suppression.topLayers,
                                          m_suppression.layerHeight, m_suppression.firstZ, m_suppression.lastZ);
    // The engine takes one flat list, so the separate start point lists are joined in their order.
    ProfileList const startPoints = GatherStartPoints(op.MakeProfilesFromChainsOfType(MCChainType::startPoints));

    p.SetApproachFeedLength(p.ClearanceHeight());
    // Assigned last: if a step before it throws, m_engine is still null and the next call starts
    // over.
    m_engine = std::make_shared<QUORPlanarSliceEngine>(p, *slices, containment, drive, seams, startPoints, volumes,
                                                       exclusions, static_cast<int>(op.OperationId()));
}

// Answers whether slicing may go on. On a refusal it shows the reason and leaves the flag that
// GetToolpathEngine reads after slicing.
bool QUORPlanarSliceOperation::PartWorkAccepted(FacetSource const& facets)
{
    std::wstring refusal = PlanarSliceParamsRefusal(m_quorParams);
    // The parameters are judged first; the facets are weighed only with parameters that passed,
    // and one message at most is shown.
    if (refusal.empty())
        refusal = PlanarSliceWorkRefusal(facets, m_quorParams);
    if (refusal.empty())
        return true;
    m_workRefused = true;
    message_box_ok(refusal.c_str(), L"Orvex", nullptr);
    return false;
}

void QUORPlanarSliceOperation::SetMiscIntsAndReals(VectorEnt firstPoint, int firstLayerValue, int layerCount)
{
    StoreQUORMiscValues(HostBinding(), firstPoint, firstLayerValue, layerCount, m_quorParams.LayerHeight(),
                        m_quorParams.InitialZHeight());
}

bool QUORPlanarSliceOperation::RunGUI()
{
    // Declared before the sheet, so the add-in's module is current while the sheet is built, shown
    // and destroyed.
    DravinQUOR::ResourceSwitch const resources;
    QUORPlanarSlicePropSheet sheet(HostBinding(), m_quorParams);
    // Every page is stored on OK alone.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    bool const accepted = RunGUIHelper(sheet);
    // Only an accepted dialog spreads the fill and boundary settings to the sets that depend on
    // them.
    if (accepted)
        CopySharedParameters();
    return accepted;
}
