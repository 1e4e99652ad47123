/*
 * Turns thin-wall paths into boundary-pass segments. The generic step prepares the stored
 * geometry, from which the segments are then built, pulled back at corners and given leads. Unlike
 * the outline and spiral toolpaths, this one has no output reduction step.
 */
#include "Baskel/QUORCore/Strategies/QUORThinWallToolpath.h"

#include "Baskel/QUORCore/Features/LargeFormatLeads.h"
#include "Baskel/Toolpath/TpSection.h"

QUORThinWallToolpath::QUORThinWallToolpath(QUORThinWallToolpathParams& params,
                                           std::vector<std::shared_ptr<ThinWallGraphNode>>& nodes,
                                           double surfaceTolerance, double chordTol,
                                           PullBackSuppressVolumes const& volumes)
    : ThinWallToolpath(params, nodes, surfaceTolerance, chordTol),
      QUORPullBackable(params, params.BeadWidth(), params.OverlapDistance(), chordTol, volumes),
      QUORGeneratable(), InitialLeadOutable(params), LeadOutDirectionable(params), LeadOutZRampable(params),
      m_controllerParams(std::make_shared<QUORControllerParams>(params.GetcProcessParams())),
      m_quorThinWallParams(&params)
{
}

QUORThinWallToolpath::QUORThinWallToolpath(QUORThinWallToolpath const& other)
    : ThinWallToolpath(other), QUORPullBackable(other), QUORGeneratable(), InitialLeadOutable(other),
      LeadOutDirectionable(other), LeadOutZRampable(other), m_controllerParams(other.m_controllerParams),
      m_quorThinWallParams(other.m_quorThinWallParams)
{
}

QUORThinWallToolpath::~QUORThinWallToolpath() = default;

std::shared_ptr<TpSection> QUORThinWallToolpath::GenerateToolpathInstructions()
{
    // The generic step backs the paths up and applies the start/stop overlap; its section is not used.
    ThinWallToolpath::GenerateToolpathInstructions();
    // This must follow the generic step, since it reads the geometry that step has just adjusted.
    // Building from it earlier would lose the start/stop overlap.
    std::shared_ptr<TpSection> section = QUORGeneratable::GenerateToolpathInstructions(
        *m_toolpathGeometry, m_controllerParams, PassTypeFlag::boundaryPass, m_chordTolerance,
        m_quorThinWallParams->BeadWidth(), ToolpathType::thinWall);
    // Pull-back comes before the leads here, the reverse of the outline toolpath, so it works on
    // the bare wall paths and the leads are then added to the pulled-back result.
    ApplyPullBack(section);
    for (auto const& segment : *section)
        largeformat::AddLeadSteps(*this, *this, *this, *this, *segment, m_controllerParams,
                                  PassTypeFlag::boundaryPass, m_chordTolerance);
    m_toolpath = section;
    return m_toolpath;
}

std::shared_ptr<Toolpath> QUORThinWallToolpath::Clone()
{
    return std::make_shared<QUORThinWallToolpath>(*this);
}

void QUORThinWallToolpath::ApplyStartStopOverlapAdjustment(ProfileList& passes, bool)
{
    // The flag passed in has no effect. The explicit base name avoids a virtual call that would
    // come straight back here.
    StartStopOverlapAdjustable::ApplyStartStopOverlapAdjustment(passes, true);
}
