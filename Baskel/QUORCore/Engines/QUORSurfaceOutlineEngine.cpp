/*
 * Turns slices and chain profiles into outline passes and their machine instructions, adding
 * large-format steps around those of the base engine. MakeToolpathGeometry fills the layer
 * geometries and toolpaths, ApplySeamAvoidance works on the pass starts in them, and
 * GenerateToolpathInstructions orders the beads, lets the base build the instructions and then
 * edits m_tpLayers in place. The methods share these members, so the geometry must be made first.
 * Settings are read through pointers into the caller's params, while the seam guides and volumes
 * are the engine's own copies.
 */
#include "Baskel/QUORCore/Engines/QUORSurfaceOutlineEngine.h"

#include "Baskel/QUORCore/Engines/AvoidCornerStartsInLayers.h"
#include "Baskel/QUORCore/Features/ExtruderTogglable.h"
#include "Baskel/QUORCore/Engines/QUORNCMarkers.h"
#include "Baskel/QUORCore/Engines/QUORReductionInfo.h"
#include "Baskel/QUORCore/Engines/QUORSeamPlacement.h"
#include "Baskel/QUORCore/Strategies/QUOROutlineToolpath.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/OutlineToolpath.h"
#include "Baskel/Toolpath/TpLayer.h"

#include <cmath>

namespace
{
constexpr double surfaceWipeAngleLimit = 2.356194490192345;

// A pass of one entity counts as open whatever its gap. The second test widens the limit by 1e-8,
// so a gap of 1.0005e-5 still counts as closed.
bool IsClosedSurfacePass(Profile const& profile)
{
    if (profile.Size() < 2)
        return false;
    double const gap = profile.MaxGap(true);
    return gap <= 1e-5 || std::fabs(gap - 1e-5) <= 1e-8;
}
} // namespace

QUORSurfaceOutlineEngine::QUORSurfaceOutlineEngine(QUORSurfaceOutlineEngineParams& params,
                                                   std::vector<Slice> const& slices,
                                                   std::vector<ProfileList> const& lists,
                                                   SeamGeometry const& seam, ProfileList const& startPoints,
                                                   PullBackSuppressVolumes const& volumes, int operationId)
    : SurfaceOutlineEngine(params, slices, lists, startPoints, operationId),
      QUORRaftable(params, params.LayerHeight()), QUORSeamGuidable(params), LeadOutWipeable(surfaceWipeAngleLimit),
      QUORLeadOutSuperFast(params.Metric()), QUORZApproachSpeedable(params.Metric()),
      m_passProcessParams(&params.GetcOutlineParams().GetcPassProcessParams()), m_quorParams(&params),
      m_seamGeometry(seam), m_volumes(volumes)
{
    params.retractRule = RetractRule::perRapid;
    params.clearanceIsAbsolute = false;
    m_initialHeight = params.InitialZHeight();
    EnableCornerStartCheck();
}

QUORSurfaceOutlineEngine::~QUORSurfaceOutlineEngine() = default;

bool QUORSurfaceOutlineEngine::IsPlanarOperation()
{
    return true;
}

bool QUORSurfaceOutlineEngine::MakeToolpathGeometry()
{
    // The base result is dropped, since the return below looks at the layers held once the raft is
    // in.
    SurfaceOutlineEngine::MakeToolpathGeometry();
    AddRaftLayers(m_layerGeometries, m_layerToolpaths);
    return !m_layerGeometries.empty();
}

std::shared_ptr<OutlineToolpath> QUORSurfaceOutlineEngine::CreateOutlineToolpath(bool reverseDirection,
                                                                                 bool reverseOrder)
{
    double const minLength = m_quorParams->Metric() ? 0.025 : 0.001;
    QUORProcessParams const& process = m_quorParams->GetcProcessParams();
    return std::make_shared<QUOROutlineToolpath>(
        m_quorParams->GetcOutlineParams(), reverseDirection, reverseOrder, m_quorParams->ChordTol(),
        minLength, &m_volumes, process.GetMeltOverlapOutputReduction(), process.minReducedPassNum);
}

void QUORSurfaceOutlineEngine::ApplySeamAvoidance(SeamAvoidable::Layers& layers, ToolpathType type)
{
    // The engine makes outline passes only and keeps them itself.
    (void)layers;
    (void)type;
    QUOROutlineToolpathParams const& outline = m_quorParams->GetcOutlineParams();
    // One seam guide or one start edge is enough to skip this branch; then neither the
    // corner-start pass nor the generic avoidance runs, even for the kind of pass that has nothing
    // to follow.
    if (m_seamGeometry.m_seamGuides.empty() && m_startEdges.Size() == 0)
    {
        if (outline.AvoidCornerStarts())
            AvoidCornerStartsInLayers(m_layerToolpaths, m_quorParams->SeamAvoidanceOffset(),
                                      m_quorParams->Metric(),
                                      QUORSeamPlacement::SeamTolerance(m_quorParams->Metric()));
        SeamAvoidable::ApplySeamAvoidance(m_layerGeometries, ToolpathType::boundary);
        return;
    }

    // Per layer: one list of closed and one of open passes per toolpath that has any.
    QUORSeamGuidable::Layers closed(m_layerToolpaths.size());
    StartingEdgeGuidable::LayerPasses open(m_layerToolpaths.size());
    std::vector<std::shared_ptr<OutlineToolpath>> touched;
    for (std::size_t l = 0; l < m_layerToolpaths.size(); ++l)
    {
        for (auto const& toolpath : m_layerToolpaths[l].m_toolpaths)
        {
            if (!toolpath || !toolpath->GetToolpathGeometry())
                continue;
            touched.push_back(toolpath);
            QUORSeamGuidable::Group closedPasses;
            StartingEdgeGuidable::Passes openPasses;
            for (auto const& profile : *toolpath->GetToolpathGeometry())
            {
                if (!profile)
                    continue;
                if (IsClosedSurfacePass(*profile))
                    closedPasses.push_back(profile);
                else
                    openPasses.push_back(profile);
            }
            // Empty lists are left out, so a list's place in its layer need not match the
            // toolpath's. A toolpath with 3 closed passes and 1 open, then one with 2 open, give
            // one closed list of 3 and open lists of 1 and 2.
            if (!closedPasses.empty())
                closed[l].push_back(std::move(closedPasses));
            if (!openPasses.empty())
                open[l].push_back(std::move(openPasses));
        }
    }
    QUORSeamGuidable::ApplySeamAvoidance(closed, m_seamGeometry, outline.BeadWidth());
    ApplyStartingEdgeGuidance(open, m_startEdges);
    for (auto const& toolpath : touched)
    {
        // The backup is taken after the guidance and before the overlap changes the passes, so
        // this order must stay.
        toolpath->SaveBackUpBeforeStartStopOverlap();
        toolpath->ApplyStartStopOverlapAdjustment(*toolpath->GetToolpathGeometry(), true);
    }
}

ToolpathEngine::LayerList QUORSurfaceOutlineEngine::GenerateToolpathInstructions()
{
    // Comes before the base call so that the instructions are built from beads already in order.
    OrderBeads(m_layerGeometries, m_startEdges);
    SurfaceOutlineEngine::GenerateToolpathInstructions();
    QUORReductionInfo().ShowReductionInfo(m_tpLayers);
    SetLeadOutSpeed(m_tpLayers);
    SetZDescentSpeed(m_tpLayers);
    // With coasting on, this also splits contour moves: for a coast distance of 10 and last moves
    // of 6 and 8, the sum passes 10 at the 6 move, which is cut 14 - 10 = 4 from its start, with
    // the stop code there.
    AddMaterialMCodes(m_tpLayers, *m_passProcessParams);
    ToggleMaterial(m_tpLayers);
    WipeLeadOuts(m_tpLayers);
    AdjustLeadOutsBelowMinZ(0.5 * m_quorParams->GetcOutlineParams().BeadWidth());
    QUORNCMarkers::AddNCMarkers(m_tpLayers, *m_quorParams);
    return m_tpLayers;
}
