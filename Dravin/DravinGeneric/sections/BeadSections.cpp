/*
 * Implements small dialog sections that each copy a few values between controls and parameter
 * objects owned elsewhere. The hosting page's data exchange binds the controls, after which
 * MapToDialog fills them and MapToParams stores them. The sections hold plain pointers, so the
 * parameter objects must outlive them. The lead section tolerates a page without its controls,
 * while the others bind theirs unconditionally.
 */
#include "Dravin/DravinGeneric/sections/BeadSections.h"

#include "Baskel/Features/CornerStartAvoidableParams.h"
#include "Baskel/Features/LeadableParams.h"
#include "Baskel/Params/BeadParams.h"
#include "Baskel/Params/SeamAvoidableParams.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"

using DravinGeneric::PaintLabelBackgrounds;
using DravinGeneric::SetLengthUnitsText;
using DravinGeneric::SetUpRealField;

BeadDimensionsPPSection::BeadDimensionsPPSection(BeadParams& params) : m_params(&params) {}

void BeadDimensionsPPSection::DoDataExchange(CDataExchange* exchange)
{
    // Both controls are bound without a check, so a page hosting this section must have them.
    DDX_Control(exchange, 18371, m_widthUnits);
    DDX_ProcessEditReal(exchange, 18605, m_width);
}

BOOL BeadDimensionsPPSection::OnInitDialog(UIPNGImage* picture, CWnd* parent)
{
    return PPSection::OnInitDialog(picture, parent);
}

void BeadDimensionsPPSection::MapToDialog()
{
    SetUpRealField(m_width, m_params->width, 1e-5, 1e38);
    SetLengthUnitsText(m_widthUnits);
    PaintLabelBackgrounds(m_widthUnits, {&m_widthUnits});
}

void BeadDimensionsPPSection::MapToParams()
{
    // Zero, a negative value or NaN fails this test and leaves the stored width as it was; the
    // field is not corrected here.
    if (m_width.GetValue() > 0.0)
        m_params->width = m_width.GetValue();
}

void BeadDimensionsPPSection::OnEnKillFocusWidthEd()
{
    MapToParams();
}

void BeadDimensionsPPSection::OnEnKillFocusHeightEd()
{
    // No height is stored; leaving that field just stores the width again.
    MapToParams();
}

void BeadDimensionsPPSection::OnEnSetFocusWidthEd() {}

void BeadDimensionsPPSection::OnEnSetFocusHeightEd() {}

LeadablePPSection::LeadablePPSection(LeadableParams& params) : m_params(&params) {}

void LeadablePPSection::DoDataExchange(CDataExchange* exchange)
{
    DravinGeneric::BindIfPresent(exchange, 18375, m_leadInUnits);
    DravinGeneric::BindIfPresent(exchange, 18376, m_leadOutUnits);
    DravinGeneric::ExchangeRealIfPresent(exchange, 18277, m_leadOut);
    DravinGeneric::ExchangeRealIfPresent(exchange, 18276, m_leadIn);
}

BOOL LeadablePPSection::OnInitDialog(UIPNGImage*, CWnd*)
{
    // Mapping has an effect only if the page has exchanged data once already, since that is what
    // gives the labels their windows.
    MapToDialog();
    return TRUE;
}

bool LeadablePPSection::IsActive() const
{
    // The labels stand for the whole section: the edits are not tested, so a page with both labels
    // must also have both edits.
    return m_leadInUnits.m_hWnd && m_leadOutUnits.m_hWnd;
}

void LeadablePPSection::MapToDialog()
{
    if (!IsActive())
        return;
    SetLengthUnitsText(m_leadInUnits);
    SetLengthUnitsText(m_leadOutUnits);
    PaintLabelBackgrounds(m_leadInUnits, {&m_leadInUnits, &m_leadOutUnits});
    SetUpRealField(m_leadIn, m_params->GetLeadInLength(), 0.001, 1e38);
    SetUpRealField(m_leadOut, m_params->GetLeadOutLength(), 0.001, 1e38);
}

void LeadablePPSection::MapToParams()
{
    // Without this guard, a page lacking the controls would overwrite the stored leads with values
    // from unbound fields.
    if (!IsActive())
        return;
    m_params->SetLeadInLength(m_leadIn.GetValue());
    m_params->SetLeadOutLength(m_leadOut.GetValue());
}

void LeadablePPSection::EnableControls()
{
    // EnableWindow needs an attached window, which an inactive section cannot count on.
    if (!IsActive())
        return;
    m_leadIn.EnableWindow(TRUE);
    m_leadOut.EnableWindow(TRUE);
}

void LeadablePPSection::DisableControls()
{
    if (!IsActive())
        return;
    m_leadIn.EnableWindow(FALSE);
    m_leadOut.EnableWindow(FALSE);
}

void CornerStartPPSection::AddParam(CornerStartAvoidableParams& params)
{
    // Order matters, since the object added first decides what the check box shows.
    m_params.push_back(&params);
}

void CornerStartPPSection::DoDataExchange(CDataExchange* exchange)
{
    // DDX_Check takes a reference to int, so the int32_t member goes through a local and is copied
    // back, which serves both loading and saving.
    int check = m_check;
    DDX_Check(exchange, 18340, check);
    m_check = check;
}

BOOL CornerStartPPSection::OnInitDialog(UIPNGImage* picture, CWnd* parent)
{
    return PPSection::OnInitDialog(picture, parent);
}

void CornerStartPPSection::MapToDialog()
{
    // With differing flags only the first is shown: for on and off the box is checked, and the
    // next MapToParams turns both on. With no objects the check keeps its last value.
    if (!m_params.empty())
        m_check = m_params.front()->AvoidCornerStarts() ? 1 : 0;
}

void CornerStartPPSection::MapToParams()
{
    // Only a value of exactly 1 counts as checked; an indeterminate box, 2, would store false.
    for (CornerStartAvoidableParams* params : m_params)
        params->setAvoidCornerStarts(m_check == 1);
}

void CornerStartPPSection::OnBnClickedAvoidCornerStartCb() {}

SeamAvoidancePPSection::SeamAvoidancePPSection(SeamAvoidableParams& params) : m_params(&params) {}

void SeamAvoidancePPSection::DoDataExchange(CDataExchange* exchange)
{
    DDX_ProcessEditReal(exchange, 18166, m_offset);
    DDX_Control(exchange, 18210, m_offsetUnits);
}

BOOL SeamAvoidancePPSection::OnInitDialog(UIPNGImage* picture, CWnd* parent)
{
    PPSection::OnInitDialog(picture, parent);
    PaintLabelBackgrounds(m_offsetUnits, {&m_offsetUnits});
    MapToDialog();
    return TRUE;
}

void SeamAvoidancePPSection::MapToDialog()
{
    SetLengthUnitsText(m_offsetUnits);
    SetUpRealField(m_offset, m_params->SeamAvoidanceOffset(), 0.0, 1e38);
}

void SeamAvoidancePPSection::MapToParams()
{
    // Unlike the bead width, the offset is stored without a test here, so zero is passed on as
    // well.
    m_params->SetSeamAvoidanceOffset(m_offset.GetValue());
}

void SeamAvoidancePPSection::OnEnSetFocusSeamOffsetEd()
{
    // The switch stays in force to the end of the function, so the picture is set under the
    // library's resources.
    DravinGeneric::ResourceSwitch library;
    SetImage(18229);
}

void SeamAvoidancePPSection::OnEnKillFocusSeamOffsetEd()
{
    MapToParams();
}
