/*
 * Carries the four groups of lead-out settings between their parameter objects and the dialog
 * controls. MapToDialog copies the stored values into the members, DoDataExchange links those
 * members with the windows, and MapToParams writes them back. A section holds only a pointer to
 * its parameters, so that object has to outlive it. Enabling is decided from the stored flag
 * rather than from the box, so a click takes effect in a fixed order: exchange, MapToParams,
 * UpdateEnables.
 */
#include "Dravin/DravinQUOR/sections/LeadOutSections.h"

#include "Baskel/QUORCore/Params/InitialLeadOutableParams.h"
#include "Baskel/QUORCore/Params/LeadOutDirectionableParams.h"
#include "Baskel/QUORCore/Params/LeadOutReversableParams.h"
#include "Baskel/QUORCore/Params/LeadOutZRampableParams.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "Dravin/DravinQUOR/QUORControlIds.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/QUORSharedStrings.h"
#include "Dravin/DravinQUOR/SectionTooltips.h"

using namespace DravinQUOR;
using DravinGeneric::CheckBoxState;
using DravinGeneric::ExchangeCheckBox;
using DravinGeneric::PaintLabelBackgrounds;
using DravinGeneric::SetLengthUnitsText;
using DravinGeneric::SetUpRealField;

InitialLeadOutablePPSection::InitialLeadOutablePPSection(InitialLeadOutableParams& params) : m_params(&params) {}

// Needs the controls attached by an earlier DoDataExchange, because the units text is set on a
// live label. The base is given a null parent; the real one is used for the tooltips alone.
BOOL InitialLeadOutablePPSection::OnInitDialog(UIPNGImage* picture, CWnd* parent)
{
    PPSection::OnInitDialog(picture, nullptr);
    SetLengthUnitsText(m_distanceUnits);
    PaintLabelBackgrounds(m_distanceUnits, {&m_distanceUnits});
    SetUpSectionTooltips(m_tooltip, parent,
                         {{&m_checkBox, IDS_TIP_INITIAL_LEAD_OUT}, {&m_distance, IDS_TIP_INITIAL_LEAD_OUT_DISTANCE}});
    return TRUE;
}

// Only m_check is set here, so the box itself changes at the next exchange. The distance starts at
// zero, and 1e38 leaves it practically without an upper limit.
void InitialLeadOutablePPSection::MapToDialog()
{
    m_check = CheckBoxState(m_params->doInitialLeadOut);
    SetUpRealField(m_distance, m_params->InitialLeadOutDistance(), 0.0, 1e38);
    UpdateEnables();
}

// Every state except unchecked counts as on, so an indeterminate box (2) stores true. The distance
// is handed over even when the flag is off.
void InitialLeadOutablePPSection::MapToParams()
{
    m_params->doInitialLeadOut = m_check != BST_UNCHECKED;
    m_params->SetInitialLeadOutDistance(m_distance.GetValue());
}

// The base sees the message first but its answer is dropped; the result of the tooltip relay is
// what the caller gets.
BOOL InitialLeadOutablePPSection::PreTranslateMessage(MSG* message)
{
    PPSection::PreTranslateMessage(message);
    return RelayToSectionTooltip(m_tooltip, message);
}

void InitialLeadOutablePPSection::DoDataExchange(CDataExchange* exchange)
{
    ResourceSwitch resources;
    ExchangeCheckBox(exchange, kInitialLeadOutCheck, m_checkBox, m_check);
    DDX_ProcessEditReal(exchange, kInitialLeadOutDistance, m_distance);
    DDX_Control(exchange, kInitialLeadOutUnits, m_distanceUnits);
}

// Reads the parameter, not m_check: called after a click but before MapToParams, it would still
// apply the old state.
void InitialLeadOutablePPSection::UpdateEnables()
{
    m_distance.EnableWindow(m_params->doInitialLeadOut);
}

LeadOutDirectionablePPSection::LeadOutDirectionablePPSection(LeadOutDirectionableParams& params) : m_params(&params)
{
}

BOOL LeadOutDirectionablePPSection::OnInitDialog(UIPNGImage* picture, CWnd* parent)
{
    PPSection::OnInitDialog(picture, nullptr);
    SetUpSectionTooltips(m_tooltip, parent, {{&m_checkBox, IDS_TIP_TANGENTIAL}, {&m_angle, IDS_TIP_ADJUST_ANGLE}});
    return TRUE;
}

void LeadOutDirectionablePPSection::MapToDialog()
{
    m_check = CheckBoxState(m_params->forceTangential);
    // The angle is signed and spans a full turn, from -180 to 180.
    SetUpRealField(m_angle, m_params->adjustAngle, -180.0, 180.0);
    UpdateEnables();
}

void LeadOutDirectionablePPSection::MapToParams()
{
    m_params->forceTangential = m_check == BST_CHECKED;
    m_params->adjustAngle = m_angle.GetValue();
}

BOOL LeadOutDirectionablePPSection::PreTranslateMessage(MSG* message)
{
    PPSection::PreTranslateMessage(message);
    return RelayToSectionTooltip(m_tooltip, message);
}

void LeadOutDirectionablePPSection::DoDataExchange(CDataExchange* exchange)
{
    ResourceSwitch resources;
    ExchangeCheckBox(exchange, kTangentialCheck, m_checkBox, m_check);
    DDX_ProcessEditReal(exchange, kAdjustAngle, m_angle);
}

// Follows the flag as MapToParams stored it: an indeterminate box (2) is stored as false there, so
// the angle is then disabled.
void LeadOutDirectionablePPSection::UpdateEnables()
{
    m_angle.EnableWindow(m_params->forceTangential);
}

LeadOutZRampablePPSection::LeadOutZRampablePPSection(LeadOutZRampableParams& params) : m_params(&params) {}

BOOL LeadOutZRampablePPSection::OnInitDialog(UIPNGImage* picture, CWnd* parent)
{
    PPSection::OnInitDialog(picture, nullptr);
    SetLengthUnitsText(m_distanceUnits);
    SetLengthUnitsText(m_heightUnits);
    PaintLabelBackgrounds(m_distanceUnits, {&m_distanceUnits, &m_heightUnits});
    SetUpSectionTooltips(m_tooltip, parent,
                         {{&m_checkBox, IDS_TIP_Z_RAMP},
                          {&m_distance, IDS_TIP_Z_RAMP_DISTANCE},
                          {&m_height, IDS_TIP_Z_RAMP_HEIGHT}});
    return TRUE;
}

// UpdateEnables can run straight away because it depends on the stored flag, which needs no
// exchange first.
void LeadOutZRampablePPSection::MapToDialog()
{
    m_check = CheckBoxState(m_params->doRamp);
    SetUpRealField(m_distance, m_params->GetZRampDistance(), 0.0, 1e38);
    SetUpRealField(m_height, m_params->Height(), 0.0, 1e38);
    UpdateEnables();
}

// One flag covers both values, yet distance and height are written whatever its state.
void LeadOutZRampablePPSection::MapToParams()
{
    m_params->doRamp = m_check != BST_UNCHECKED;
    m_params->SetHeight(m_height.GetValue());
    m_params->SetZRampDistance(m_distance.GetValue());
}

BOOL LeadOutZRampablePPSection::PreTranslateMessage(MSG* message)
{
    PPSection::PreTranslateMessage(message);
    return RelayToSectionTooltip(m_tooltip, message);
}

// Distance and height each have their own units label, and both labels must be attached here
// before OnInitDialog writes their text.
void LeadOutZRampablePPSection::DoDataExchange(CDataExchange* exchange)
{
    ResourceSwitch resources;
    ExchangeCheckBox(exchange, kZRampCheck, m_checkBox, m_check);
    DDX_ProcessEditReal(exchange, kZRampDistance, m_distance);
    DDX_ProcessEditReal(exchange, kZRampHeight, m_height);
    DDX_Control(exchange, kZRampDistanceUnits, m_distanceUnits);
    DDX_Control(exchange, kZRampHeightUnits, m_heightUnits);
}

void LeadOutZRampablePPSection::UpdateEnables()
{
    m_distance.EnableWindow(m_params->doRamp);
    m_height.EnableWindow(m_params->doRamp);
}

LeadOutReversablePPSection::LeadOutReversablePPSection(LeadOutReversableParams& params) : m_params(&params) {}

BOOL LeadOutReversablePPSection::OnInitDialog(UIPNGImage* picture, CWnd* parent)
{
    PPSection::OnInitDialog(picture, nullptr);
    SetUpSectionTooltips(m_tooltip, parent, {{&m_checkBox, IDS_TIP_REVERSE}, {&m_distance, IDS_TIP_REVERSE_DISTANCE}});
    // Sets the edit's state before MapToDialog has run. This works because the rule looks at the
    // stored flag and not at m_check, which starts at 0.
    UpdateEnables();
    return TRUE;
}

void LeadOutReversablePPSection::MapToDialog()
{
    m_check = CheckBoxState(m_params->doReverse);
    SetUpRealField(m_distance, m_params->GetReverseDistance(), 0.0, 1e38);
    UpdateEnables();
}

// As with the initial lead-out, an indeterminate box stores true.
void LeadOutReversablePPSection::MapToParams()
{
    m_params->doReverse = m_check != BST_UNCHECKED;
    m_params->SetReverseDistance(m_distance.GetValue());
}

BOOL LeadOutReversablePPSection::PreTranslateMessage(MSG* message)
{
    PPSection::PreTranslateMessage(message);
    return RelayToSectionTooltip(m_tooltip, message);
}

// This section has no units label, so there is none to attach or to fill in OnInitDialog.
void LeadOutReversablePPSection::DoDataExchange(CDataExchange* exchange)
{
    ResourceSwitch resources;
    ExchangeCheckBox(exchange, kReverseCheck, m_checkBox, m_check);
    DDX_ProcessEditReal(exchange, kReverseDistance, m_distance);
}

void LeadOutReversablePPSection::UpdateEnables()
{
    m_distance.EnableWindow(m_params->doReverse);
}
