/*
 * Moves the common toolpath values between the parameters and the operation on one side and the
 * page's controls on the other. MapToDlg fills the fields and shows them, and MapToParam reads
 * them back, limits the approach by the clearance and stores the result. Focus loss, radio clicks,
 * leaving the page and OK go through the virtual MapToParam, so a derived override takes part in
 * them. The retract rule is apart: a derived page lists it and calls SetRetractParam itself to
 * store it.
 */
#include "Dravin/DravinGeneric/pages/ToolpathPropPage.h"

#include "Baskel/Params/ToolpathEngineParams.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/nci/MiscValuesDialog.h"
#include "Dravin/DravinGeneric/sections/PlaneSections.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "platform/host/sdk/Globals.h"
#include "platform/ui/CString.h"
#include "platform/win/KeyState.h"

#include <algorithm>

// MFC searches a derived page's map first and stops at a match, so an entry there for the same
// control and notification replaces the one here.
IMPLEMENT_DYNAMIC(ToolpathPropPage, CMFCPropertyPage)

BEGIN_MESSAGE_MAP(ToolpathPropPage, CMFCPropertyPage)
ON_EN_KILLFOCUS(ToolpathPropPage::kLayerHeightEdit, &ToolpathPropPage::OnEnKillFocusCommonEd)
ON_EN_KILLFOCUS(ToolpathPropPage::kCtwDistanceEdit, &ToolpathPropPage::OnEnKillFocusCommonEd)
ON_EN_KILLFOCUS(ToolpathPropPage::kChordToleranceEdit, &ToolpathPropPage::OnEnKillFocusCommonEd)
ON_EN_KILLFOCUS(ToolpathPropPage::kClearanceEdit, &ToolpathPropPage::OnEnKillFocusCommonEd)
ON_EN_KILLFOCUS(ToolpathPropPage::kApproachEdit, &ToolpathPropPage::OnEnKillFocusCommonEd)
ON_EN_KILLFOCUS(ToolpathPropPage::kCommentEdit, &ToolpathPropPage::OnEnKillFocusCommonEd)
ON_EN_SETFOCUS(ToolpathPropPage::kLayerHeightEdit, &ToolpathPropPage::OnEnSetFocusLayerHeightEd)
ON_EN_SETFOCUS(ToolpathPropPage::kCtwDistanceEdit, &ToolpathPropPage::OnEnSetFocusCtwDistanceEd)
ON_EN_SETFOCUS(ToolpathPropPage::kChordToleranceEdit, &ToolpathPropPage::OnEnSetFocusChordToleranceEd)
ON_EN_SETFOCUS(ToolpathPropPage::kClearanceEdit, &ToolpathPropPage::OnEnSetFocusClearanceEd)
ON_EN_SETFOCUS(ToolpathPropPage::kApproachEdit, &ToolpathPropPage::OnEnSetFocusApproachEd)
ON_EN_SETFOCUS(ToolpathPropPage::kCommentEdit, &ToolpathPropPage::OnEnSetFocusCommentEd)
ON_BN_CLICKED(ToolpathPropPage::kClearanceRadio, &ToolpathPropPage::OnBnClickedClearanceRb)
ON_BN_CLICKED(ToolpathPropPage::kClearanceRadio + 1, &ToolpathPropPage::OnBnClickedClearanceRb)
ON_BN_CLICKED(ToolpathPropPage::kLayerTimingRadio, &ToolpathPropPage::OnBnClickedLayerTimingRb)
ON_BN_CLICKED(ToolpathPropPage::kLayerTimingRadio + 1, &ToolpathPropPage::OnBnClickedLayerTimingRb)
ON_BN_CLICKED(ToolpathPropPage::kOrderRadioFirst, &ToolpathPropPage::OnBnClickedRb)
ON_BN_CLICKED(ToolpathPropPage::kOrderRadioSecond, &ToolpathPropPage::OnBnClickedRb)
ON_CBN_SELCHANGE(ToolpathPropPage::kBuildPlaneDropDown, &ToolpathPropPage::OnCbnSelchangeBuildPlaneDd)
// The retract-rule drop-down has no handler: the rule is read when the page is committed, and a change of it
// must not move the host's construction plane.
ON_BN_CLICKED(ToolpathPropPage::kMiscValuesButton, &ToolpathPropPage::OnBnClickedMiscValuesBtn)
END_MESSAGE_MAP()

ToolpathPropPage::ToolpathPropPage(int templateId, MCAMOp& op, ToolpathEngineParams& params,
                                   PlanePPSection& planeSection)
    : CMFCPropertyPage(static_cast<UINT>(templateId)), m_op(&op), m_params(&params), m_planeSection(&planeSection)
{
}

ToolpathPropPage::~ToolpathPropPage() = default;

void ToolpathPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    if (!m_noPlaneSection)
        m_planeSection->DoDataExchange(exchange);
    DDX_ProcessEditReal(exchange, kLayerHeightEdit, m_layerHeight);
    DDX_Control(exchange, kLayerHeightUnits, m_layerHeightUnits);
    DDX_ProcessEditReal(exchange, kCtwDistanceEdit, m_ctwDistance);
    DDX_Control(exchange, kCtwDistanceUnits, m_ctwDistanceUnits);
    DDX_ProcessEditReal(exchange, kChordToleranceEdit, m_chordTolerance);
    DDX_Control(exchange, kChordToleranceUnits, m_chordToleranceUnits);
    DDX_ProcessEditReal(exchange, kClearanceEdit, m_clearance);
    DDX_Control(exchange, kClearanceUnits, m_clearanceUnits);
    DDX_ProcessEditReal(exchange, kApproachEdit, m_approach);
    DDX_Control(exchange, kApproachUnits, m_approachUnits);
    DDX_Radio(exchange, kClearanceRadio, m_clearanceRadio);
    DDX_Radio(exchange, kLayerTimingRadio, m_layerTimingRadio);
    DDX_ProcessEditString(exchange, kCommentEdit, m_comment);
    DDX_Control(exchange, kPicture, m_picture);
    // Bound here so that the rules can be listed before a derived page's own exchange binds it again.
    DravinGeneric::BindIfPresent(exchange, kRetractRuleDropDown, m_retractRule);
}

// The base call comes first because its exchange binds the labels and the picture that the later
// steps use. MapToDlg is virtual, so a derived override already runs here, before the rest of the
// derived OnInitDialog.
BOOL ToolpathPropPage::OnInitDialog()
{
    BOOL const result = CMFCPropertyPage::OnInitDialog();
    if (m_toolTip.Create(this))
    {
        m_toolTipCreated = true;
        m_toolTip.SetMaxTipWidth(400);
        m_toolTip.SetDelayTime(TTDT_AUTOPOP, 24464);
        // Stays in scope through AddTool, which is given a string id to be found in the library's
        // resources.
        DravinGeneric::ResourceSwitch library;
        m_toolTip.AddTool(GetDlgItem(kApproachEdit), kApproachTip);
        m_toolTip.Activate(TRUE);
    }
    ShowPicture(kNeutralPicture);
    if (!m_noPlaneSection)
        m_planeSection->OnInitDialog(&m_picture, this);
    MapToDlg();
    return result;
}

void ToolpathPropPage::ShowPicture(UINT pictureId)
{
    DravinGeneric::ResourceSwitch library;
    m_picture.SetImage(pictureId);
}

void ToolpathPropPage::MapToDlg()
{
    if (!m_noPlaneSection)
        m_planeSection->MapToDialog();
    // The cutter-to-work distance may be negative; layer height and chord tolerance start at tol.
    DravinGeneric::SetUpRealField(m_layerHeight, m_params->LayerHeight(), tol, 1e38);
    DravinGeneric::SetUpRealField(m_ctwDistance, m_params->CTWDistance(), -1e38, 1e38);
    DravinGeneric::SetUpRealField(m_chordTolerance, m_params->ChordTol(), tol, 1e38);
    MapClearanceControlsToDlg();
    m_comment.Set(m_op->Comment());
    m_clearanceRadio = m_params->clearanceIsAbsolute ? 1 : 0;
    // Type 0 selects the first button, any other type the second.
    m_layerTimingRadio = m_params->LayerTimingType() != 0 ? 1 : 0;
    DravinGeneric::ShowLengthUnits({&m_layerHeightUnits, &m_ctwDistanceUnits, &m_chordToleranceUnits,
                                    &m_clearanceUnits, &m_approachUnits});
    UpdateData(FALSE);
}

void ToolpathPropPage::MapClearanceControlsToDlg()
{
    DravinGeneric::SetUpClearanceFields(m_clearance, m_approach, m_params->ClearanceHeight(),
                                        m_params->ApproachFeedLength());
}

// Reads the controls, caps the approach at the clearance and stores the page. With a clearance of
// 5, an approach of 8 becomes 5 on the page and in the parameters, while 3 stays 3.
void ToolpathPropPage::MapToParam()
{
    UpdateData(TRUE);
    double const clearance = m_clearance.GetValue();
    m_approach.SetRange(0.0, clearance);
    if (m_approach.GetValue() > clearance)
        m_approach.SetValue(clearance);
    // The capped approach has to reach the control before the next read; reading alone would bring
    // the typed text back over it.
    UpdateData(FALSE);
    UpdateData(TRUE);
    m_params->SetApproachFeedLength(m_approach.GetValue());
    if (!m_noPlaneSection)
        m_planeSection->MapToParams();
    // A negative layer height, or a chord tolerance below 1e-8 further down, leaves the stored
    // value as it was.
    if (m_layerHeight.GetValue() >= 0.0)
        m_params->SetLayerHeight(m_layerHeight.GetValue());
    m_params->SetCTWDistance(m_ctwDistance.GetValue());
    if (m_chordTolerance.GetValue() >= 1e-8)
        m_params->SetChordTol(m_chordTolerance.GetValue());
    m_params->SetClearanceHeight(clearance);
    m_params->SetInitialZHeight(clearance);
    m_params->clearanceIsAbsolute = m_clearanceRadio == 1;
    m_params->layerTimingType = m_layerTimingRadio != 0 ? 1 : 0;
    m_op->SetComment(m_comment.GetValue());
    m_params->comment = CString(m_comment.GetValue());
}

// The keys are rule numbers. Rule 2 has no entry, so SetRetractControl stops if it meets that
// rule.
void ToolpathPropPage::LoadRetractRules()
{
    m_retractRuleTexts = {{0, DravinGeneric::kRetractOffText},
                          {1, DravinGeneric::kRetractPerSliceText},
                          {3, DravinGeneric::kRetractPerRapidText}};
}

// Appends each rule's text and keeps the rule number as item data, so that a selection can be
// turned back into a rule whatever its position. It needs a bound drop-down and a filled
// m_retractRules, and adds to what the list already holds, so calling it twice lists the rules
// twice.
void ToolpathPropPage::SetRetractControl()
{
    int const current = static_cast<int>(m_params->retractRule);
    int chosen = -1;
    DravinGeneric::ResourceSwitch library;
    for (int rule : m_retractRules)
    {
        auto const text = m_retractRuleTexts.find(rule);
        // An unknown rule, or a text that fails to load, ends the listing; later rules are not
        // added.
        if (text == m_retractRuleTexts.end())
            break;
        CString label;
        label.LoadString(text->second);
        if (label.IsEmpty())
            break;
        m_retractRule.AddString(label.GetString());
        // The text is looked up again because a sorted drop-down may not place it last.
        int const item = m_retractRule.FindStringExact(-1, label.GetString());
        m_retractRule.SetItemData(item, static_cast<DWORD_PTR>(rule));
        if (rule == current)
            chosen = item;
    }
    // If the current rule was not listed, the first item is shown.
    m_retractRule.SetCurSel(chosen >= 0 ? chosen : 0);
}

void ToolpathPropPage::SetRetractParam()
{
    // With nothing selected the stored rule stays; otherwise the item data, not the position,
    // gives the rule.
    int const item = m_retractRule.GetCurSel();
    if (item < 0)
        return;
    auto const data = static_cast<int>(m_retractRule.GetItemData(item));
    if (data == 0 || data == 1 || data == 3)
        m_params->retractRule = static_cast<RetractRule>(data);
}

void ToolpathPropPage::ShowCTWDImage()
{
    ShowPicture(DravinGeneric::kCtwDistancePicture);
}

void ToolpathPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}

BOOL ToolpathPropPage::OnSetActive()
{
    // Reloads on every activation, so changes another page made to the parameters show up here.
    MapToDlg();
    return CMFCPropertyPage::OnSetActive();
}

BOOL ToolpathPropPage::OnKillActive()
{
    MapToParam();
    return CMFCPropertyPage::OnKillActive();
}

// Return and Escape are consumed here so that they cannot close the sheet from this page.
BOOL ToolpathPropPage::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        // Return only refreshes the fields; the parameters wait for the next MapToParam.
        UpdateData(TRUE);
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    // RelayEvent needs an existing tooltip window, and Create may have failed.
    if (m_toolTipCreated)
        m_toolTip.RelayEvent(message);
    return CMFCPropertyPage::PreTranslateMessage(message);
}

// Stores the whole page, not just the edit that lost the focus.
void ToolpathPropPage::OnEnKillFocusCommonEd()
{
    MapToParam();
}

void ToolpathPropPage::OnEnSetFocusLayerHeightEd()
{
    ShowPicture(DravinGeneric::kLayerHeightPicture);
    // Rewrites the controls from the fields; a common edit left before has already stored its text
    // through its focus-loss handler.
    UpdateData(FALSE);
}

void ToolpathPropPage::OnEnSetFocusCtwDistanceEd()
{
    ShowCTWDImage();
    UpdateData(FALSE);
}

void ToolpathPropPage::OnEnSetFocusChordToleranceEd()
{
    ShowPicture(DravinGeneric::kChordTolerancePicture);
    UpdateData(FALSE);
}

void ToolpathPropPage::OnEnSetFocusClearanceEd()
{
    ShowPicture(DravinGeneric::kClearancePicture);
    UpdateData(FALSE);
}

void ToolpathPropPage::OnEnSetFocusApproachEd()
{
    ShowPicture(DravinGeneric::kApproachPicture);
    UpdateData(FALSE);
}

void ToolpathPropPage::OnEnSetFocusCommentEd()
{
    ShowPicture(kNeutralPicture);
}

void ToolpathPropPage::OnBnClickedClearanceRb()
{
    MapToParam();
}

void ToolpathPropPage::OnBnClickedLayerTimingRb()
{
    MapToParam();
}

void ToolpathPropPage::OnBnClickedRb()
{
    MapToParam();
}

void ToolpathPropPage::OnCbnSelchangeBuildPlaneDd()
{
    if (!m_noPlaneSection)
        m_planeSection->OnCbnSelchangeBuildPlaneDd();
}

void ToolpathPropPage::OnBnClickedMiscValuesBtn()
{
    MiscValuesDialog dialog(*m_op, this);
    dialog.DoModal();
}
