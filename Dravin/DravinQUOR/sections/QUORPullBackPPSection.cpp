/*
 * Handles the pull-back settings and the suppression volumes of an operation. The settings pass
 * through the parameter object, while the volumes are chains held by the operation itself, so
 * selecting or clearing them takes effect at once without MapToParams. Enabling is decided from
 * the exchanged check states, so the page must exchange before calling EnableControls.
 */
#include "Dravin/DravinQUOR/sections/QUORPullBackPPSection.h"

#include "Baskel/QUORCore/Params/QUORPullBackableParams.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "Dravin/DravinQUOR/QUORControlIds.h"
#include "Dravin/DravinQUOR/QUORResources.h"

using namespace DravinQUOR;
using DravinGeneric::SetUpRealField;

QUORPullBackPPSection::QUORPullBackPPSection(MCAMOp& op, QUORPullBackableParams& params)
    : m_params(&params), m_op(&op)
{
}

// The count comes from the operation, so it can be shown before MapToDialog has run. The label and
// buttons must already be attached.
BOOL QUORPullBackPPSection::OnInitDialog(UIPNGImage* picture, CWnd*)
{
    PPSection::OnInitDialog(picture, nullptr);
    UpdateSuppressionVolumeCount();
    SetUpButtons();
    return TRUE;
}

void QUORPullBackPPSection::SetUpButtons()
{
    DravinGeneric::SetUpSelectionButtons(m_select, m_clear);
}

void QUORPullBackPPSection::MapToDialog()
{
    DravinGeneric::ResourceSwitch library;
    m_doPullBack = DravinGeneric::CheckBoxState(m_params->GetDoPullBack());
    m_addPullBackCode = DravinGeneric::CheckBoxState(m_params->addPullBackCode);
    m_useSuppressionVolumes = DravinGeneric::CheckBoxState(m_params->GetUseSuppressionVolumes());
    m_avoidExistingBeads = DravinGeneric::CheckBoxState(m_params->avoidExistingBeads);
    // The edits are filled by a separate method so that StoreAndShowEdits can refresh them without
    // touching the check states.
    MapEditsToDialog();
    DravinGeneric::SetLengthUnitsText(m_extensionUnits);
    DravinGeneric::SetLengthUnitsText(m_lengthUnits);
    DravinGeneric::PaintLabelBackgrounds(m_extensionUnits,
                                         {&m_extensionUnits, &m_lengthUnits, &m_angleLabel, &m_count});
    SetUpButtons();
    EnableControls();
}

// Lengths and extensions run from 0 to 1000 and the angle from 20 to 170. The overlapping edits
// are read through the getters named Reduced and written through the setters named Overlapping.
void QUORPullBackPPSection::MapEditsToDialog()
{
    SetUpRealField(m_extension, m_params->GetPullBackExtension(), 0.0, 1000.0);
    SetUpRealField(m_ovlpExtension, m_params->GetReducedPullBackExtension(), 0.0, 1000.0);
    SetUpRealField(m_length, m_params->GetPullBackLength(), 0.0, 1000.0);
    SetUpRealField(m_ovlpLength, m_params->GetReducedPullBackLength(), 0.0, 1000.0);
    SetUpRealField(m_angle, m_params->GetPullBackAngle(), 20.0, 170.0);
}

// The boxes treat the indeterminate state differently: pull-back and suppression volumes store
// true only when checked, the other two whenever not unchecked.
void QUORPullBackPPSection::MapToParams()
{
    m_params->SetDoPullBacks(m_doPullBack == BST_CHECKED);
    m_params->SetUseSuppressionVolumes(m_useSuppressionVolumes == BST_CHECKED);
    m_params->addPullBackCode = m_addPullBackCode != BST_UNCHECKED;
    m_params->avoidExistingBeads = m_avoidExistingBeads != BST_UNCHECKED;
    m_params->SetPullBackExtension(m_extension.GetValue());
    m_params->SetPullBackLength(m_length.GetValue());
    m_params->SetOverlappingPullBackExtension(m_ovlpExtension.GetValue());
    m_params->SetOverlappingPullBackLength(m_ovlpLength.GetValue());
    m_params->SetPullBackAngle(m_angle.GetValue());
}

// The two boxes that EnableControls switches are bound both as a state and as a window; the other
// two need only their state.
void QUORPullBackPPSection::DoDataExchange(CDataExchange* exchange)
{
    ResourceSwitch resources;
    DDX_Check(exchange, kDoPullBackCheck, m_doPullBack);
    DDX_Check(exchange, kUseSuppressionCheck, m_useSuppressionVolumes);
    DDX_Check(exchange, kAddPullBackCodeCheck, m_addPullBackCode);
    DDX_Check(exchange, kAvoidBeadsCheck, m_avoidExistingBeads);
    DDX_Control(exchange, kAddPullBackCodeCheck, m_addPullBackCodeCheck);
    DDX_Control(exchange, kAvoidBeadsCheck, m_avoidExistingBeadsCheck);
    DDX_ProcessEditReal(exchange, kPullBackExtension, m_extension);
    DDX_ProcessEditReal(exchange, kOvlpPullBackExtension, m_ovlpExtension);
    DDX_ProcessEditReal(exchange, kPullBackLength, m_length);
    DDX_ProcessEditReal(exchange, kOvlpPullBackLength, m_ovlpLength);
    DDX_ProcessEditReal(exchange, kPullBackAngle, m_angle);
    DDX_Control(exchange, kExtensionUnits, m_extensionUnits);
    DDX_Control(exchange, kLengthUnits, m_lengthUnits);
    DDX_Control(exchange, kPullBackAngleLabel, m_angleLabel);
    DDX_Control(exchange, kSuppressionCount, m_count);
    DDX_Control(exchange, kSuppressionSelect, m_select);
    DDX_Control(exchange, kSuppressionClear, m_clear);
}

// Matches how MapToParams reads the boxes: an indeterminate pull-back box counts as off, and an
// indeterminate avoid-beads box counts as on, which disables the overlapping edits.
void QUORPullBackPPSection::EnableControls()
{
    BOOL const pullBack = m_doPullBack == BST_CHECKED;
    BOOL const overlapping = m_avoidExistingBeads == BST_UNCHECKED;
    m_addPullBackCodeCheck.EnableWindow(pullBack);
    m_avoidExistingBeadsCheck.EnableWindow(pullBack);
    m_extension.EnableWindow(pullBack);
    m_length.EnableWindow(pullBack);
    m_angle.EnableWindow(pullBack);
    m_ovlpExtension.EnableWindow(overlapping);
    m_ovlpLength.EnableWindow(overlapping);
}

// Reading the values back shows what the parameters now hold, should a setter have adjusted an
// entry. The members must hold the current input first, or older values are stored.
void QUORPullBackPPSection::StoreAndShowEdits()
{
    MapToParams();
    MapEditsToDialog();
}

// Two chains make one volume, so 6 chains are shown as 3. The division is whole-numbered, so an
// odd chain adds nothing.
void QUORPullBackPPSection::UpdateSuppressionVolumeCount()
{
    DravinGeneric::ShowCount(m_count, m_op->GetChainCountOfType(MCChainType::suppressant) / 2);
}

void QUORPullBackPPSection::SelectSuppressionVolumes(CWnd* parent)
{
    {
        // The inner block ends this object's life as soon as the selection returns, before the
        // count is updated.
        DravinGeneric::HostInteraction const suspended(parent);
        m_op->SelectChainsOfType(MCChainType::suppressant);
    }
    UpdateSuppressionVolumeCount();
}

// Deletes every suppressant chain of the operation and then recounts, as the label does not follow
// the chains by itself.
void QUORPullBackPPSection::ClearSuppressionVolumes()
{
    m_op->DeleteChainsOfType(MCChainType::suppressant);
    UpdateSuppressionVolumeCount();
}
