/*
 * Generates the layers of an outline operation: outline passes and raft layers, with the starts of
 * closed passes placed and the finished instructions marked for the post processor.
 * MakeToolpathGeometry fills the layer geometries and layer toolpaths, CreateOutlineToolpath
 * supplies the toolpath objects, and ApplySeamAvoidance moves and trims pass starts on the
 * geometry those toolpaths hold. GenerateToolpathInstructions then runs its steps over one shared
 * list, m_tpLayers, so each step works on what the one before it left.
 */
#include "Baskel/QUORCore/Engines/QUOROutlineEngine.h"

#include "Baskel/Features/CornerStartDetectable.h"
#include "Baskel/QUORCore/Engines/AvoidCornerStartsInLayers.h"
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
constexpr double wipeAngleLimit = 2.356194490192345;

bool IsClosedPass(Profile const& profile)
{
    // A gap of exactly 1e-5, or up to 1e-8 more, still counts as closed, so rounding at the limit
    // does not flip the answer: 1.0005e-5 is closed, 1.002e-5 is open.
    double const gap = profile.MaxGap(true);
    return gap < 1e-5 || std::fabs(gap - 1e-5) <= 1e-8;
}
} // namespace

QUOROutlineEngine::QUOROutlineEngine(QUOROutlineEngineParams& params,
                                     std::vector<Profile> const& driveProfiles,
                                     std::vector<ProfileList> const& lists, SeamGeometry const& seam,
                                     ProfileList const& startPoints, PullBackSuppressVolumes const& volumes,
                                     int operationId)
    : OutlineEngine(params, driveProfiles, lists, startPoints, operationId),
      QUORRaftable(params, params.LayerHeight()), QUORTopLayerable(params, params.LayerHeight()),
      QUORSeamGuidable(params), LeadOutWipeable(wipeAngleLimit), QUORLeadOutSuperFast(params.Metric()),
      QUORZApproachSpeedable(params.Metric()),
      ExtruderTogglable(&params.GetcOutlineParams().GetcPassProcessParams(), nullptr), m_quorParams(params),
      m_seamGeometry(seam), m_volumes(volumes)
{
    m_initialHeight = params.InitialZHeight();
    params.clearanceIsAbsolute = false;
    params.retractRule = RetractRule::perRapid;
    EnableCornerStartCheck();
}

QUOROutlineEngine::~QUOROutlineEngine() = default;

bool QUOROutlineEngine::IsPlanarOperation()
{
    return true;
}

bool QUOROutlineEngine::MakeToolpathGeometry()
{
    // The base's own result is not used: what counts is whether a layer geometry is there once the
    // raft layers are in.
    OutlineEngine::MakeToolpathGeometry();
    AddRaftLayers(m_layerGeometries, m_layerToolpaths);
    return !m_layerGeometries.empty();
}

std::shared_ptr<OutlineToolpath> QUOROutlineEngine::CreateOutlineToolpath(bool reversePassDirections,
                                                                          bool reversePassOrder)
{
    double const tol = m_quorParams.Metric() ? 0.025 : 0.001;
    QUORProcessParams const& process = m_quorParams.GetcProcessParams();
    // The volumes go in as the address of the engine's own member, not of the caller's object.
    return std::make_shared<QUOROutlineToolpath>(
        m_quorParams.GetcOutlineParams(), reversePassDirections, reversePassOrder, m_quorParams.ChordTol(),
        tol, &m_volumes, process.GetMeltOverlapOutputReduction(), process.minReducedPassNum);
}

void QUOROutlineEngine::ApplySeamAvoidance(SeamAvoidable::Layers& layers, ToolpathType type)
{
    // Whatever kind is asked for: the engine makes outline passes only. A second call finds the passes
    // already trimmed open and leaves them.
    (void)type;
    QUOROutlineToolpathParams const& outline = m_quorParams.GetcOutlineParams();
    double const beadWidth = outline.BeadWidth();
    double const tol = QUORSeamPlacement::SeamTolerance(m_quorParams.Metric());
    bool const avoidCorners = outline.AvoidCornerStarts();

    // The outer index stays the layer's position, so a layer without usable toolpaths keeps an
    // empty entry. Toolpaths without geometry are left out because the loops below dereference it
    // unchecked.
    std::vector<std::vector<std::shared_ptr<OutlineToolpath>>> passes(m_layerToolpaths.size());
    for (std::size_t l = 0; l < m_layerToolpaths.size(); ++l)
        for (auto const& toolpath : m_layerToolpaths[l].m_toolpaths)
            if (toolpath && toolpath->GetToolpathGeometry())
                passes[l].push_back(toolpath);

    if (avoidCorners)
        AvoidCornerStartsInLayers(m_layerToolpaths, m_quorParams.SeamAvoidanceOffset(), m_quorParams.Metric(),
                                  tol);
    if (m_seamGeometry.m_seamGuides.empty())
    {
        // Starts near a corner are moved before the generic placement runs. The reach passed is
        // three bead widths, 60 for a width of 20.
        if (avoidCorners)
            for (auto const& layer : passes)
                for (auto const& toolpath : layer)
                    for (auto const& profile : *toolpath->GetToolpathGeometry())
                        if (profile && profile->Size() >= 3 && IsClosedPass(*profile) &&
                            CornerStartDetectable::DetectCornerNearStart(*profile, 3.0 * beadWidth))
                            QUORSeamPlacement::MoveStartToLongestStraightRun(*profile, tol);
        // This branch ends here: the explicit backup and overlap further down belong to the guided
        // placement alone.
        SeamAvoidable::ApplySeamAvoidance(layers, ToolpathType::boundary);
        return;
    }

    // One group per outline toolpath of a layer.
    QUORSeamGuidable::Layers groups(passes.size());
    for (std::size_t l = 0; l < passes.size(); ++l)
    {
        for (auto const& toolpath : passes[l])
        {
            QUORSeamGuidable::Group group;
            for (auto const& profile : *toolpath->GetToolpathGeometry())
                if (profile && profile->Size() >= 2 && IsClosedPass(*profile))
                    group.push_back(profile);
            groups[l].push_back(std::move(group));
        }
    }
    // The groups share their profiles with the toolpaths, so the starts move in place. This has to
    // come before the trimming, which leaves the passes open.
    QUORSeamGuidable::ApplySeamAvoidance(groups, m_seamGeometry, beadWidth);
    for (auto const& layer : passes)
        for (auto const& toolpath : layer)
        {
            // The backup comes first because the overlap changes this same geometry list.
            toolpath->SaveBackUpBeforeStartStopOverlap();
            toolpath->ApplyStartStopOverlapAdjustment(*toolpath->GetToolpathGeometry(), true);
        }
}

ToolpathEngine::LayerList QUOROutlineEngine::GenerateToolpathInstructions()
{
    OutlineEngine::GenerateToolpathInstructions();
    QUORReductionInfo().ShowReductionInfo(m_tpLayers);
    SetLeadOutSpeed(m_tpLayers);
    SetZDescentSpeed(m_tpLayers);
    ToggleExtruder(m_tpLayers);
    ToggleMaterial(m_tpLayers);
    WipeLeadOuts(m_tpLayers);
    AdjustLeadOutsBelowMinZ(0.5 * m_quorParams.GetcOutlineParams().BeadWidth());
    // The markers go last because they are made from the extents of the finished layers; a step
    // that changed a layer after this could leave them out of date.
    QUORNCMarkers::AddNCMarkers(m_tpLayers, m_quorParams);
    return m_tpLayers;
}
