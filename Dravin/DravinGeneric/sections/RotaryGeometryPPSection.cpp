/*
 * Handles the geometry of a rotary operation: picking, showing and deleting part entities, a
 * tolerance, and two axial limits. The selection buttons act on the operation directly, and
 * SetEntityCount reads the count back from it. Field values wait in the controls until
 * MapToParams, which runs the same limit check as MapToDialog. The part-limits flag has its own
 * copy here: the click handler flips it and redraws the box, and MapToParams carries it to the
 * parameters.
 */
#include "Dravin/DravinGeneric/sections/RotaryGeometryPPSection.h"

#include "Baskel/Params/UniformRotaryEngineParams.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "platform/host/sdk/Globals.h"

namespace
{
constexpr GeometryPurpose kRotaryPart = static_cast<GeometryPurpose>(0);
} // namespace

RotaryGeometryPPSection::RotaryGeometryPPSection(CWnd* parent, MCAMOp& op, UniformRotaryEngineParams& params)
    : m_parent(parent), m_op(&op), m_params(&params), m_usePartAxisLimits(params.m_usePartAxisLimits)
{
}

void RotaryGeometryPPSection::DoDataExchange(CDataExchange* exchange)
{
    DDX_Control(exchange, 18319, m_count);
    DDX_Control(exchange, 18318, m_select);
    DDX_Control(exchange, 18321, m_delete);
    DDX_Control(exchange, 18320, m_show);
    DDX_ProcessEditReal(exchange, 18415, m_tolerance);
    DDX_Control(exchange, 18416, m_toleranceUnits);
    // Bound as a control alone: the checked state is held in m_usePartAxisLimits and pushed with
    // SetCheck, not exchanged.
    DDX_Control(exchange, 18461, m_usePartAxisLimitsCheck);
    DDX_ProcessEditReal(exchange, 18343, m_upper);
    DDX_Control(exchange, 18212, m_upperUnits);
    DDX_ProcessEditReal(exchange, 18344, m_lower);
    DDX_Control(exchange, 18213, m_lowerUnits);
    DDX_Control(exchange, 18345, m_warning);
}

BOOL RotaryGeometryPPSection::OnInitDialog(UIPNGImage* picture, CWnd* parent)
{
    PPSection::OnInitDialog(picture, parent);
    {
        DravinGeneric::ResourceSwitch library;
        m_warning.SetImage(18138);
    }
    // Starts hidden; ValidateZLimits decides later, once the fields have values.
    m_warning.ShowWindow(SW_HIDE);
    DravinGeneric::SetUpSelectionButtons(m_select, m_delete);
    return TRUE;
}

void RotaryGeometryPPSection::MapToDialog()
{
    SetEntityCount();
    // The last argument follows the host's units: 25.0 when IsMetric() holds, otherwise 1.0,
    // roughly the same length since an inch is 25.4 mm.
    DravinGeneric::SetUpRealField(m_tolerance, m_params->SurfaceTolerance(), 1e-8, IsMetric() ? 25.0 : 1.0);
    DravinGeneric::SetUpRealField(m_upper, m_params->MaxAxisLimit(), -1e38, 1e38);
    DravinGeneric::SetUpRealField(m_lower, m_params->MinAxisLimit(), -1e38, 1e38);
    // Reads the two limit fields, so it must come after both are filled.
    ValidateZLimits();
    m_usePartAxisLimits = m_params->m_usePartAxisLimits;
    m_usePartAxisLimitsCheck.SetCheck(m_usePartAxisLimits ? BST_CHECKED : BST_UNCHECKED);
    EnableLimitFields(!m_usePartAxisLimits);
    for (UILabel* label : {&m_toleranceUnits, &m_upperUnits, &m_lowerUnits})
        DravinGeneric::SetLengthUnitsText(*label);
    DravinGeneric::PaintLabelBackgrounds(m_toleranceUnits,
                                         {&m_toleranceUnits, &m_upperUnits, &m_lowerUnits, &m_count});
}

void RotaryGeometryPPSection::MapToParams()
{
    m_params->SetSurfaceTolerance(m_tolerance.GetValue());
    m_params->m_usePartAxisLimits = m_usePartAxisLimits;
    // Limits are stored even while the part's own limits are in use and the fields are disabled; a
    // failed check keeps the earlier limits in the parameters.
    if (ValidateZLimits())
    {
        m_params->SetMaxAxisLimit(m_upper.GetValue());
        m_params->SetMinAxisLimit(m_lower.GetValue());
    }
}

bool RotaryGeometryPPSection::ValidateZLimits()
{
    double const upper = m_upper.GetValue();
    double const lower = m_lower.GetValue();
    // The two comparisons differ on equality: with 5 and 5 the warning shows and the limits may
    // still be stored; upper 4 with lower 5 shows it and returns false.
    m_warning.ShowWindow(upper > lower ? SW_HIDE : SW_SHOW);
    return upper >= lower;
}

void RotaryGeometryPPSection::SetEntityCount()
{
    DravinGeneric::ShowCount(m_count, m_op->SelectedEntities().CountEntities(kRotaryPart));
}

void RotaryGeometryPPSection::OnBnClickedSelectEntsBtn()
{
    {
        DravinGeneric::HostInteraction suspended(m_parent);
        m_op->SelectSliceableEntities(kRotaryPart);
    }
    SetEntityCount();
}

void RotaryGeometryPPSection::OnBnClickedShowEntsBtn()
{
    DravinGeneric::HostInteraction suspended(m_parent);
    m_op->ShowSelectedEntities(kRotaryPart);
}

void RotaryGeometryPPSection::OnBnClickedDeleteEntsBtn()
{
    m_op->SelectedEntities().DeleteEntities(kRotaryPart);
    SetEntityCount();
}

void RotaryGeometryPPSection::OnBnClickedDeleteEntsSldBtn()
{
    m_op->SelectedEntities().DeleteTpEntsFromOp(static_cast<int32_t>(m_op->OperationId()), true);
}

void RotaryGeometryPPSection::EnableLimitFields(bool enable)
{
    m_upper.EnableWindow(enable);
    m_lower.EnableWindow(enable);
}

void RotaryGeometryPPSection::OnBnClickedUsePartAxialLimitsCb()
{
    // The new state reaches the parameters at the next MapToParams; until then it changes the box,
    // the limit fields and the picture.
    m_usePartAxisLimits = !m_usePartAxisLimits;
    m_usePartAxisLimitsCheck.SetCheck(m_usePartAxisLimits ? BST_CHECKED : BST_UNCHECKED);
    EnableLimitFields(!m_usePartAxisLimits);
    DravinGeneric::ResourceSwitch library;
    SetImage(m_usePartAxisLimits ? 18238 : 18235);
}

void RotaryGeometryPPSection::OnEnSetFocusTessellationToleranceEd()
{
    DravinGeneric::ResourceSwitch library;
    SetImage(18177);
}

void RotaryGeometryPPSection::OnEnSetFocusLowerLimitEd()
{
    DravinGeneric::ResourceSwitch library;
    SetImage(18237);
}

void RotaryGeometryPPSection::OnEnSetFocusUpperLimitEd()
{
    DravinGeneric::ResourceSwitch library;
    SetImage(18242);
}

void RotaryGeometryPPSection::OnEnKillFocusLimitEd()
{
    // Stores the tolerance and the flag along with the limits.
    MapToParams();
}
