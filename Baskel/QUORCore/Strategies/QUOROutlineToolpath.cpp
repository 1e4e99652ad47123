/*
 * Turns outline passes into boundary-pass segments ready for the extruder. The generic outline
 * step first adjusts the stored geometry, and the segments are then built from that geometry, not
 * from the generic result. Leads, output reduction, pull-back and bridge settings follow in that
 * order, each working on the section left by the one before.
 */
#include "Baskel/QUORCore/Strategies/QUOROutlineToolpath.h"

#include "Baskel/QUORCore/Features/LargeFormatLeads.h"
#include "Baskel/QUORCore/Features/LargeFormatVolumes.h"
#include "Baskel/Toolpath/TpSection.h"

// Bridgeable is not among the bases the class lists, so naming it here means it is a virtual base,
// which the most derived class must construct itself. Its last argument is the bead width less the
// overlap: 6 and 1 give 5. The copy constructor names it for the same reason.
QUOROutlineToolpath::QUOROutlineToolpath(QUOROutlineToolpathParams const& params, bool reversePassDirections,
                                         bool reversePassOrder, double chordTol, double smoothingTol,
                                         PullBackSuppressVolumes const* volumes, double meltOverlapOutput,
                                         int minReducedPassNum)
    : Bridgeable(params, params.BeadWidth(), params.BeadWidth() - params.OverlapDistance()),
      OutlineToolpath(params, reversePassDirections, reversePassOrder, chordTol, smoothingTol),
      QUORPullBackable(params, params.BeadWidth(), params.OverlapDistance(), chordTol,
                       largeformat::VolumesOrNone(volumes)),
      QUORGeneratable(), InitialLeadOutable(params), LeadOutDirectionable(params), LeadOutZRampable(params),
      QUOROverlapOutputReducable(meltOverlapOutput, params.GetCornerOutputReduction(), minReducedPassNum),
      m_outlineParams(&params),
      m_controllerParams(std::make_shared<QUORControllerParams>(params.GetcPassProcessParams())),
      m_minReducedPassNum(minReducedPassNum)
{
}

QUOROutlineToolpath::QUOROutlineToolpath(QUOROutlineToolpath const& other)
    : Bridgeable(other), OutlineToolpath(other), QUORPullBackable(other), QUORGeneratable(),
      InitialLeadOutable(other), LeadOutDirectionable(other), LeadOutZRampable(other),
      QUOROverlapOutputReducable(other), m_outlineParams(other.m_outlineParams),
      m_controllerParams(other.m_controllerParams), m_minReducedPassNum(other.m_minReducedPassNum)
{
}

QUOROutlineToolpath::~QUOROutlineToolpath() = default;

void QUOROutlineToolpath::AddLeads(TpSegment& segment, std::shared_ptr<ControllerParams> controllerParams,
                                   PassTypeFlag passType)
{
    largeformat::AddLeadSteps(*this, *this, *this, *this, segment, std::move(controllerParams), passType,
                              m_chordTolerance);
}

std::shared_ptr<TpSection> QUOROutlineToolpath::GenerateToolpathInstructions()
{
    // The generic step backs the passes up, turns bridge arcs into lines and applies the start/stop overlap.
    OutlineToolpath::GenerateToolpathInstructions();
    double const w = m_outlineParams->BeadWidth();
    auto section = std::make_shared<TpSection>(ToolpathType::outline);
    for (auto const& profile : *m_toolpathGeometry)
    {
        // A profile that yields no segment is skipped, so the loops below can dereference each
        // entry.
        if (auto segment = QUORGeneratable::GenerateToolpathInstructions(
                *profile, m_controllerParams, PassTypeFlag::boundaryPass, m_chordTolerance, w))
            section->Add(std::move(segment));
    }
    for (auto const& segment : *section)
        AddLeads(*segment, m_controllerParams, PassTypeFlag::boundaryPass);
    if (m_minReducedPassNum > 0)
        ApplyMeltReductionOnSpecifiedPasses(*section);
    ApplyPullBack(section);

    // This comes last so that a bridge move ends with the bridge settings whatever controller an
    // earlier step left on it. All bridge moves of the section share this one object, and it
    // replaces their settings as a whole, not just the travel speed.
    auto const bridge = std::make_shared<QUORControllerParams>(m_outlineParams->GetcBridgeProcessParams());
    for (auto const& segment : *section)
        for (auto const& move : segment->contourMoves)
            if (move->lineKind == 1)
                move->controllerParams = bridge;
    m_toolpath = section;
    return m_toolpath;
}

std::shared_ptr<Toolpath> QUOROutlineToolpath::Clone()
{
    return std::make_shared<QUOROutlineToolpath>(*this);
}

void QUOROutlineToolpath::ApplyStartStopOverlapAdjustment(ProfileList& passes, bool)
{
    // The caller's flag is ignored. The qualified name calls the base version directly; an
    // unqualified call would dispatch back to this override and recurse without end.
    StartStopOverlapAdjustable::ApplyStartStopOverlapAdjustment(passes, true);
}
