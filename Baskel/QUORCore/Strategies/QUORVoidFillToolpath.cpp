/*
 * Builds the void-fill instructions from the geometry held by the base class.
 * GenerateToolpathInstructions makes a section, runs AddLeads on each of its segments and then
 * stores the result. The controller settings are made once, in the main constructor, from the void
 * settings' process parameters and are shared with copies; the void settings themselves are held
 * by address only.
 */
#include "Baskel/QUORCore/Strategies/QUORVoidFillToolpath.h"

#include "Baskel/QUORCore/Features/LargeFormatLeads.h"
#include "Baskel/Toolpath/TpSection.h"

QUORVoidFillToolpath::QUORVoidFillToolpath(QUORVoidToolpathParams const& params, ProfileList const& region,
                                           double chordTol)
    : VoidFillToolpath(params, region, chordTol), QUORGeneratable(), LeadOutZRampable(params),
      InitialLeadOutable(params), LeadOutDirectionable(params), m_voidToolpathParams(&params),
      m_controllerParams(std::make_shared<QUORControllerParams>(params.m_processParams))
{
    m_widthTestSpan = 2.0 * params.BeadWidth();
}

QUORVoidFillToolpath::QUORVoidFillToolpath(QUORVoidFillToolpath const& other)
    : VoidFillToolpath(other), QUORGeneratable(), LeadOutZRampable(other), InitialLeadOutable(other),
      LeadOutDirectionable(other), m_voidToolpathParams(other.m_voidToolpathParams),
      m_controllerParams(other.m_controllerParams)
{
    m_widthTestSpan = 2.0 * m_voidToolpathParams->BeadWidth();
}

QUORVoidFillToolpath::~QUORVoidFillToolpath() = default;

void QUORVoidFillToolpath::AddLeads(TpSegment& segment, std::shared_ptr<ControllerParams> controllerParams,
                                    PassTypeFlag passType)
{
    largeformat::AddLeadSteps(*this, *this, *this, *this, segment, std::move(controllerParams), passType,
                              m_tolerance);
}

std::shared_ptr<TpSection> QUORVoidFillToolpath::GenerateToolpathInstructions()
{
    // Dereferences the inherited geometry, so that has to be set before this call.
    std::shared_ptr<TpSection> const section = QUORGeneratable::GenerateToolpathInstructions(
        *m_toolpathGeometry, m_controllerParams, PassTypeFlag::fillPass, m_tolerance,
        m_voidToolpathParams->BeadWidth(), ToolpathType::voidFill);
    for (auto const& segment : *section)
        AddLeads(*segment, m_controllerParams, PassTypeFlag::fillPass);
    // Stored only once the leads are on, so an exception in either step leaves the earlier result
    // in place.
    m_toolpath = section;
    return m_toolpath;
}

std::shared_ptr<Toolpath> QUORVoidFillToolpath::Clone()
{
    return std::make_shared<QUORVoidFillToolpath>(*this);
}

double QUORVoidFillToolpath::MinimumVoidBreadthWidth()
{
    // With a smallest void width of 7 and a tolerance of 0.01 the limit is 7 - 0.08 = 6.92.
    return m_voidToolpathParams->MinVoidWidth() - 8.0 * m_tolerance;
}

double QUORVoidFillToolpath::MaximumVoidBreadthWidth()
{
    return 2.0 * m_voidToolpathParams->BeadWidth();
}
