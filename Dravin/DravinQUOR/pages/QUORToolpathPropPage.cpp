/*
 * Fills, limits and stores the settings common to the large-format toolpath pages, such as layer
 * height, clearance, retract rule and an optional build plane. OnInitDialog builds the retract
 * list and then calls MapToDlg. OnSetActive loads the fields again, and leaving an edit, switching
 * pages or pressing OK stores everything through MapToParam. Values pass from parameters to member
 * fields to controls and back, with UpdateData doing the last step. Derived pages override several
 * of these steps, so calls made here may run their code.
 */
#include "Dravin/DravinQUOR/pages/QUORToolpathPropPage.h"

#include "Baskel/Params/ToolpathEngineParams.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/nci/MiscValuesDialog.h"
#include "Dravin/DravinGeneric/pages/ToolpathPropPage.h"
#include "Dravin/DravinGeneric/sections/PlaneSections.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/SectionTooltips.h"
#include "Dravin/DravinQUOR/pages/PageKeys.h"
#include "platform/host/sdk/Globals.h"
#include "platform/ui/CString.h"

#include <algorithm>

using namespace DravinQUOR;

namespace
{
// The common toolpath controls keep the ids of the operation library's toolpath pages.
using Ids = ToolpathPropPage;
} // namespace

// The page refers to the operation and parameters and owns neither. The plane section may be null,
// so each use is checked. A derived page may pass the address of its own member, which is not yet
// constructed at that point, so the constructor must only store the pointer.
IMPLEMENT_DYNAMIC(QUORToolpathPropPage, CMFCPropertyPage)

QUORToolpathPropPage::QUORToolpathPropPage(int templateId, MCAMOp& op, ToolpathEngineParams& params,
                                           PlanePPSection* planeSection)
    : CMFCPropertyPage(AddInTemplate(static_cast<UINT>(templateId)).id), m_op(&op), m_params(&params),
      m_planeSection(planeSection)
{
}

void QUORToolpathPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    // The section's controls are exchanged with the page's own, so a single UpdateData covers
    // both.
    if (m_planeSection)
        m_planeSection->DoDataExchange(exchange);
    DDX_ProcessEditReal(exchange, Ids::kLayerHeightEdit, m_layerHeight);
    DDX_Control(exchange, Ids::kLayerHeightUnits, m_layerHeightUnits);
    DDX_ProcessEditReal(exchange, Ids::kCtwDistanceEdit, m_ctwDistance);
    DDX_Control(exchange, Ids::kCtwDistanceUnits, m_ctwDistanceUnits);
    DDX_ProcessEditReal(exchange, Ids::kChordToleranceEdit, m_chordTolerance);
    DDX_Control(exchange, Ids::kChordToleranceUnits, m_chordToleranceUnits);
    DDX_ProcessEditReal(exchange, Ids::kClearanceEdit, m_clearance);
    DDX_Control(exchange, Ids::kClearanceUnits, m_clearanceUnits);
    DDX_ProcessEditReal(exchange, Ids::kApproachEdit, m_approach);
    DDX_Control(exchange, Ids::kApproachUnits, m_approachUnits);
    DDX_Radio(exchange, Ids::kClearanceRadio, m_clearanceMode);
    DDX_Control(exchange, Ids::kRetractRuleDropDown, m_retractRule);
    DDX_ProcessEditString(exchange, Ids::kCommentEdit, m_comment);
    DDX_Control(exchange, Ids::kPicture, m_picture);
}

BOOL QUORToolpathPropPage::OnInitDialog()
{
    BOOL const result = CMFCPropertyPage::OnInitDialog();
    LoadRetractRules();
    // m_rules lists the rule numbers for SetRetractControl to walk through. It is emptied first so
    // that no rule is entered twice.
    m_rules.clear();
    for (auto const& [rule, text] : m_ruleTexts)
        m_rules.push_back(rule);
    m_toolTipsCreated = SetUpSectionTooltips(m_toolTip, this, {{&m_approach, Ids::kApproachTip}});
    ShowPicture(Ids::kNeutralPicture);
    if (m_planeSection)
        m_planeSection->OnInitDialog(&m_picture, nullptr);
    // Needs m_rules and the attached combo box, so it follows both. MapToDlg does not touch the
    // list, so the selection is made here alone.
    SetRetractControl();
    MapToDlg();
    return result;
}

void QUORToolpathPropPage::LoadRetractRules()
{
    // The keys are the stored RetractRule numbers, not list positions: 2 is not offered, so the
    // third text belongs to rule 3.
    m_ruleTexts = {{0, DravinGeneric::kRetractOffText},
                   {1, DravinGeneric::kRetractPerSliceText},
                   {3, DravinGeneric::kRetractPerRapidText}};
}

// Adds to the list without emptying it, so a second call would show each rule twice. If the stored
// rule is not among those offered, item 0 is selected, and the next SetRetractParam stores that
// item's rule.
void QUORToolpathPropPage::SetRetractControl()
{
    DravinGeneric::ResourceSwitch library;
    int const current = static_cast<int>(m_params->retractRule);
    int chosen = 0;
    for (int rule : m_rules)
    {
        CString text;
        text.LoadString(m_ruleTexts[rule]);
        int const item = m_retractRule.AddString(text.GetString());
        // Position and rule number can differ, as with rule 3 in third place at index 2, so each
        // item carries its own rule for SetRetractParam to read back.
        m_retractRule.SetItemData(item, static_cast<DWORD_PTR>(rule));
        if (rule == current)
            chosen = item;
    }
    m_retractRule.SetCurSel(chosen);
}

void QUORToolpathPropPage::MapToDlg()
{
    if (m_planeSection)
        m_planeSection->MapToDialog();
    // Layer height and chord tolerance have tol as their lower limit, while the CTW distance may
    // also be negative.
    DravinGeneric::SetUpRealField(m_layerHeight, m_params->LayerHeight(), tol, 1e38);
    DravinGeneric::SetUpRealField(m_ctwDistance, m_params->CTWDistance(), -1e38, 1e38);
    DravinGeneric::SetUpRealField(m_chordTolerance, m_params->ChordTol(), tol, 1e38);
    MapClearanceControlsToDlg();
    m_comment.Set(m_op->Comment());
    // The radio index counts from 0 within the group, so 1 is the second button and means an
    // absolute clearance.
    m_clearanceMode = m_params->clearanceIsAbsolute ? 1 : 0;
    DravinGeneric::ShowLengthUnits({&m_layerHeightUnits, &m_ctwDistanceUnits, &m_chordToleranceUnits,
                                    &m_clearanceUnits, &m_approachUnits});
    UpdateData(FALSE);
}

void QUORToolpathPropPage::MapClearanceControlsToDlg()
{
    DravinGeneric::SetUpClearanceFields(m_clearance, m_approach, m_params->ClearanceHeight(),
                                        m_params->ApproachFeedLength());
}

void QUORToolpathPropPage::MapToParam()
{
    // Takes in the user's edits before the UpdateData(FALSE) below, which would otherwise
    // overwrite them with old values.
    UpdateData(TRUE);
    // The approach never exceeds the clearance.
    double const clearance = m_clearance.GetValue();
    // With a clearance of 6 and a typed approach of 10, the approach becomes 6. The lowered value
    // is shown and then read back, so what is stored is what the field holds. Raising the
    // clearance later does not bring the 10 back.
    DravinGeneric::SetUpRealField(m_approach, std::min(m_approach.GetValue(), clearance), 0.0, clearance);
    UpdateData(FALSE);
    UpdateData(TRUE);
    m_params->SetApproachFeedLength(m_approach.GetValue());
    if (m_planeSection)
        m_planeSection->MapToParams();
    // A negative layer height, or a chord tolerance below 1e-8, is not stored and the parameter
    // keeps its last value.
    if (m_layerHeight.GetValue() >= 0.0)
        m_params->SetLayerHeight(m_layerHeight.GetValue());
    m_params->SetCTWDistance(m_ctwDistance.GetValue());
    if (m_chordTolerance.GetValue() >= 1e-8)
        m_params->SetChordTol(m_chordTolerance.GetValue());
    m_params->SetClearanceHeight(m_clearance.GetValue());
    // The initial Z height follows the clearance here. A derived page with its own field for it
    // must store that after calling this method.
    m_params->SetInitialZHeight(m_clearance.GetValue());
    m_params->clearanceIsAbsolute = m_clearanceMode == 1;
    // The comment is kept in two places, the operation and the parameters, and both must be
    // written together. MapToDlg reads the operation's.
    m_op->SetComment(m_comment.GetValue());
    m_params->comment = CString(m_comment.GetValue());
    SetRetractParam();
}

void QUORToolpathPropPage::SetRetractParam()
{
    int const item = m_retractRule.GetCurSel();
    // GetCurSel gives a negative index when nothing is selected; the stored rule is then left
    // alone.
    if (item < 0)
        return;
    int const rule = static_cast<int>(m_retractRule.GetItemData(item));
    // Only the three offered numbers are cast to RetractRule, so an error value from GetItemData
    // cannot end up in the parameters.
    if (rule == 0 || rule == 1 || rule == 3)
        m_params->retractRule = static_cast<RetractRule>(rule);
}

void QUORToolpathPropPage::ShowPicture(UINT picture)
{
    // The pictures shown here are in the generic module, so it is switched in while the image is
    // loaded.
    DravinGeneric::ResourceSwitch library;
    m_picture.SetImage(picture);
}

void QUORToolpathPropPage::ShowCTWDImage()
{
    ShowPicture(DravinGeneric::kCtwDistancePicture);
}

BOOL QUORToolpathPropPage::OnSetActive()
{
    // Loads the parameters again on each activation, so changes made to them elsewhere while
    // another page was in front are shown.
    MapToDlg();
    return CMFCPropertyPage::OnSetActive();
}

BOOL QUORToolpathPropPage::OnKillActive()
{
    // Stores before the page loses its place, so that the next page activated finds current
    // parameters.
    MapToParam();
    return CPropertyPage::OnKillActive();
}

void QUORToolpathPropPage::OnOK()
{
    MapToParam();
    CPropertyPage::OnOK();
}

BOOL QUORToolpathPropPage::PreTranslateMessage(MSG* message)
{
    // Return only reads the edits into the members; the parameters follow at the next MapToParam.
    // Return and Escape both end here, so neither can close the sheet.
    if (IsKeyDown(message, VK_RETURN))
    {
        UpdateData(TRUE);
        return TRUE;
    }
    if (IsKeyDown(message, VK_ESCAPE))
        return TRUE;
    // Events are relayed only if the tooltip was set up in OnInitDialog.
    if (m_toolTipsCreated)
        m_toolTip.RelayEvent(message);
    return CMFCPropertyPage::PreTranslateMessage(message);
}

void QUORToolpathPropPage::OnEnSetFocusLayerHeightEd()
{
    ShowPicture(DravinGeneric::kLayerHeightPicture);
    // Rewrites the controls from the members. No typed text is lost, because the edit being left
    // has already run its kill-focus handler, which read it in. The other focus handlers rely on
    // this too.
    UpdateData(FALSE);
}

void QUORToolpathPropPage::OnEnSetFocusCtwDistanceEd()
{
    ShowCTWDImage();
    UpdateData(FALSE);
}

void QUORToolpathPropPage::OnEnSetFocusChordToleranceEd()
{
    ShowPicture(DravinGeneric::kChordTolerancePicture);
    UpdateData(FALSE);
}

void QUORToolpathPropPage::OnEnSetFocusClearanceEd()
{
    ShowPicture(DravinGeneric::kClearancePicture);
    UpdateData(FALSE);
}

void QUORToolpathPropPage::OnEnSetFocusApproachEd()
{
    ShowPicture(DravinGeneric::kApproachPicture);
    UpdateData(FALSE);
}

void QUORToolpathPropPage::OnEnSetFocusCommentEd()
{
    ShowPicture(Ids::kNeutralPicture);
    UpdateData(FALSE);
}

void QUORToolpathPropPage::OnEnKillFocusField()
{
    // One handler serves the six common edits: leaving one stores the whole page, and so also
    // limits the approach to a changed clearance.
    MapToParam();
}

void QUORToolpathPropPage::OnBnClickedClearanceRb()
{
    MapToParam();
}

void QUORToolpathPropPage::OnCbnSelchangeBuildPlaneDd()
{
    if (m_planeSection)
        m_planeSection->OnCbnSelchangeBuildPlaneDd();
}

void QUORToolpathPropPage::OnBnClickedMiscValuesBtn()
{
    // The switch stays in force until the dialog has closed, as it is declared first in the same
    // scope. The dialog is given the operation itself, not the page's fields.
    DravinGeneric::ResourceSwitch library;
    MiscValuesDialog dialog(*m_op, this);
    dialog.DoModal();
}

// The second clearance button is addressed as the first id plus one, so the two ids must stay
// consecutive in the template.
BEGIN_MESSAGE_MAP(QUORToolpathPropPage, CMFCPropertyPage)
ON_EN_SETFOCUS(Ids::kLayerHeightEdit, &QUORToolpathPropPage::OnEnSetFocusLayerHeightEd)
ON_EN_SETFOCUS(Ids::kCtwDistanceEdit, &QUORToolpathPropPage::OnEnSetFocusCtwDistanceEd)
ON_EN_SETFOCUS(Ids::kChordToleranceEdit, &QUORToolpathPropPage::OnEnSetFocusChordToleranceEd)
ON_EN_SETFOCUS(Ids::kClearanceEdit, &QUORToolpathPropPage::OnEnSetFocusClearanceEd)
ON_EN_SETFOCUS(Ids::kApproachEdit, &QUORToolpathPropPage::OnEnSetFocusApproachEd)
ON_EN_SETFOCUS(Ids::kCommentEdit, &QUORToolpathPropPage::OnEnSetFocusCommentEd)
ON_EN_KILLFOCUS(Ids::kLayerHeightEdit, &QUORToolpathPropPage::OnEnKillFocusField)
ON_EN_KILLFOCUS(Ids::kCtwDistanceEdit, &QUORToolpathPropPage::OnEnKillFocusField)
ON_EN_KILLFOCUS(Ids::kChordToleranceEdit, &QUORToolpathPropPage::OnEnKillFocusField)
ON_EN_KILLFOCUS(Ids::kClearanceEdit, &QUORToolpathPropPage::OnEnKillFocusField)
ON_EN_KILLFOCUS(Ids::kApproachEdit, &QUORToolpathPropPage::OnEnKillFocusField)
ON_EN_KILLFOCUS(Ids::kCommentEdit, &QUORToolpathPropPage::OnEnKillFocusField)
ON_BN_CLICKED(Ids::kClearanceRadio, &QUORToolpathPropPage::OnBnClickedClearanceRb)
ON_BN_CLICKED(Ids::kClearanceRadio + 1, &QUORToolpathPropPage::OnBnClickedClearanceRb)
ON_CBN_SELCHANGE(Ids::kBuildPlaneDropDown, &QUORToolpathPropPage::OnCbnSelchangeBuildPlaneDd)
// A new retract rule puts the plane still chosen back as the host's construction plane; the rule itself is
// taken over by the next MapToParam.
ON_CBN_SELCHANGE(Ids::kRetractRuleDropDown, &QUORToolpathPropPage::OnCbnSelchangeBuildPlaneDd)
ON_BN_CLICKED(Ids::kMiscValuesButton, &QUORToolpathPropPage::OnBnClickedMiscValuesBtn)
END_MESSAGE_MAP()
