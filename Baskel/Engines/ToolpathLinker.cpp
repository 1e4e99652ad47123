#include "Baskel/Engines/ToolpathLinker.h"

#include "Baskel/Features/Approachable.h"
#include "Baskel/Features/Retractable.h"

ToolpathLinker::ToolpathLinker(ToolpathStrategy strategy, ApproachableParams const& approach,
                               RetractableParams const& retract, double initialHeight, double clearanceHeight,
                               double layerHeight, double leadLagAngle, double sideTiltAngle,
                               bool innerDiameter, bool insideDeposition)
    : m_strategy(strategy), m_retractRule(retract.retractRule),
      m_clearanceIsAbsolute(retract.clearanceIsAbsolute), m_approachFeedLength(approach.ApproachFeedLength()),
      m_initialHeight(initialHeight), m_clearanceHeight(clearanceHeight), m_layerHeight(layerHeight),
      m_leadLagAngle(leadLagAngle), m_sideTiltAngle(sideTiltAngle), m_innerDiameter(innerDiameter),
      m_insideDeposition(insideDeposition)
{
}

ToolpathLinker::Family ToolpathLinker::GetFamily() const
{
    switch (static_cast<int32_t>(m_strategy))
    {
    case 1:
    case 2:
    case 3:
    case 6:
    case 7:
    case 8:
    case 9:
        return Family::direct;
    case 4:
        return Family::rotary;
    case 5:
        return Family::radial;
    default:
        return Family::none;
    }
}

void ToolpathLinker::LinkToolpaths(LayerList& layers)
{
    AddRetracts(layers);
    AddApproaches(layers);
}

void ToolpathLinker::AddRetracts(LayerList& layers)
{
    for (TpSegment* segment : Retractable::SegmentsToRetract(layers, m_retractRule))
        MakeRetractForSegment(*segment);
}

void ToolpathLinker::AddApproaches(LayerList& layers)
{
    Approachable::VisitApproaches(
        layers, [this](TpSegment& segment) { MakeInitialApproachForSegment(segment); },
        [this](VectorEnt const& from, VectorEnt const& toolVector, TpSegment& segment)
        { MakeApproachForSegment(from, toolVector, segment); });
}

void ToolpathLinker::MakeRetractForSegment(TpSegment& segment)
{
    switch (GetFamily())
    {
    case Family::direct:
        MakeDirectRetractForSegment(m_clearanceIsAbsolute, m_clearanceHeight, m_layerHeight, segment);
        break;
    case Family::rotary:
        MakeRotaryRetractForSegment(m_clearanceIsAbsolute, m_clearanceHeight, segment);
        break;
    case Family::radial:
        MakeRadialRetractForSegment(m_clearanceIsAbsolute, m_clearanceHeight, m_layerHeight, segment);
        break;
    case Family::none:
        break;
    }
}

void ToolpathLinker::MakeApproachForSegment(VectorEnt const& from, VectorEnt const& toolVector,
                                            TpSegment& segment)
{
    switch (GetFamily())
    {
    case Family::direct:
        MakeDirectApproachForSegment(from, toolVector, m_approachFeedLength, segment);
        break;
    case Family::rotary:
        MakeRotaryApproachForSegment(from, toolVector, m_approachFeedLength, m_leadLagAngle, m_sideTiltAngle,
                                     m_strategy, segment, m_insideDeposition);
        break;
    case Family::radial:
        MakeRadialApproachForSegment(from, m_approachFeedLength, segment, m_innerDiameter);
        break;
    case Family::none:
        break;
    }
}

void ToolpathLinker::MakeInitialApproachForSegment(TpSegment& segment)
{
    switch (GetFamily())
    {
    case Family::direct:
    case Family::rotary:
        MakeInitialDirectApproachForSegment(m_initialHeight, m_approachFeedLength, segment);
        break;
    case Family::radial:
        MakeInitialRadialApproachForSegment(m_initialHeight, m_approachFeedLength, segment, m_innerDiameter);
        break;
    case Family::none:
        break;
    }
}
