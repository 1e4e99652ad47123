/*
 * Moves values between four property pages and the parameters of one operation. Data travels in
 * two steps: MapToDlg fills members and UpdateData(FALSE) writes them to the controls, while
 * MapToParam works towards the parameters and runs from OnOK before the base class is told.
 * Between those two moments the message maps deliver focus and click notifications, which swap the
 * help picture and, in many handlers, read the controls in so that the next step works on what the
 * user typed. Return is caught on every page, so it takes in an entry instead of pressing the
 * sheet's default button.
 */
#include "Dravin/DravinGeneric/pages/ExactOverlapPropPages.h"

#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "platform/host/sdk/Globals.h"
#include "platform/win/KeyState.h"

namespace
{
// Shown by the geometry and the passes page when they open, before any field or button has asked
// for a picture of its own.
constexpr UINT kExactOverlapNeutralPicture = 18024;

// Matches the key-down message alone; a key-up goes on to the base class. Callers return TRUE on a
// match, which stops the message from being dispatched, so the dialog does not react to the key
// itself.
bool IsExactOverlapKey(MSG const* message, int key)
{
    return message->message == WM_KEYDOWN && message->wParam == static_cast<WPARAM>(key);
}

void ShowExactOverlapPicture(UIPNGImage& picture, UINT id)
{
    // A named local, not a temporary: it has to live until the function returns so that the switch
    // still covers the SetImage call below.
    DravinGeneric::ResourceSwitch const resources;
    picture.SetImage(id);
}
} // namespace

// --- geometry ---

BEGIN_MESSAGE_MAP(ExactOverlapGeometryPropPage, CMFCPropertyPage)
ON_BN_CLICKED(ExactOverlapGeometryPropPage::kSelectPartButton,
              &ExactOverlapGeometryPropPage::OnBnClickedSelectEntsBtn)
ON_BN_CLICKED(ExactOverlapGeometryPropPage::kDeletePartButton,
              &ExactOverlapGeometryPropPage::OnBnClickedDeleteEntsBtn)
ON_BN_CLICKED(ExactOverlapGeometryPropPage::kShowPartButton,
              &ExactOverlapGeometryPropPage::OnBnClickedShowEntsBtn)
ON_EN_SETFOCUS(ExactOverlapGeometryPropPage::kTessellationEdit,
               &ExactOverlapGeometryPropPage::OnEnSetFocusTessellationEd)
ON_EN_KILLFOCUS(ExactOverlapGeometryPropPage::kTessellationEdit,
                &ExactOverlapGeometryPropPage::OnEnKillFocusTessellationEd)
ON_BN_CLICKED(ExactOverlapGeometryPropPage::kSliceFullPartCheck,
              &ExactOverlapGeometryPropPage::OnBnClickedSliceFullPartCb)
ON_EN_SETFOCUS(ExactOverlapGeometryPropPage::kUpperZEdit, &ExactOverlapGeometryPropPage::OnEnSetFocusUpperZ)
ON_EN_SETFOCUS(ExactOverlapGeometryPropPage::kLowerZEdit, &ExactOverlapGeometryPropPage::OnEnSetFocusLowerZ)
ON_EN_KILLFOCUS(ExactOverlapGeometryPropPage::kUpperZEdit, &ExactOverlapGeometryPropPage::OnEnKillFocusUpperZ)
ON_EN_KILLFOCUS(ExactOverlapGeometryPropPage::kLowerZEdit, &ExactOverlapGeometryPropPage::OnEnKillFocusLowerZ)
ON_BN_CLICKED(ExactOverlapGeometryPropPage::kDriveChainRadio,
              &ExactOverlapGeometryPropPage::OnBnClickedDriveChainRb)
ON_BN_CLICKED(ExactOverlapGeometryPropPage::kDriveSurfaceRadio,
              &ExactOverlapGeometryPropPage::OnBnClickedDriveSurfaceRb)
ON_BN_CLICKED(ExactOverlapGeometryPropPage::kSelectDriveButton,
              &ExactOverlapGeometryPropPage::OnBnClickedSelectDriveBtn)
ON_BN_CLICKED(ExactOverlapGeometryPropPage::kDeleteDriveButton,
              &ExactOverlapGeometryPropPage::OnBnClickedDeleteDriveBtn)
ON_BN_CLICKED(ExactOverlapGeometryPropPage::kShowDriveButton,
              &ExactOverlapGeometryPropPage::OnBnClickedShowDriveBtn)
ON_BN_CLICKED(ExactOverlapGeometryPropPage::kSelectContainmentButton,
              &ExactOverlapGeometryPropPage::OnBnClickedSelectChainsBtn)
ON_BN_CLICKED(ExactOverlapGeometryPropPage::kDeleteContainmentButton,
              &ExactOverlapGeometryPropPage::OnBnClickedDeleteChainsBtn)
END_MESSAGE_MAP()

ExactOverlapGeometryPropPage::ExactOverlapGeometryPropPage(CWnd* sheet, UINT templateId, MCAMOp& op,
                                                           ExactOverlapEngineParams& params)
    : CMFCPropertyPage(templateId), m_planarSection(sheet, op, params), m_driveSection(sheet, op, params),
      m_containmentSection(sheet, op), m_zLimitsSection(sheet, op, params)
{
}

// Serves both directions, as UpdateData chooses. The controls of the four sections are reached
// through this page's exchange, so a section left out here would neither be loaded by MapToDlg nor
// see what the user typed.
void ExactOverlapGeometryPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    m_planarSection.DoDataExchange(exchange);
    m_driveSection.DoDataExchange(exchange);
    m_containmentSection.DoDataExchange(exchange);
    m_zLimitsSection.DoDataExchange(exchange);
    DDX_Control(exchange, kPicture, m_picture);
}

// The base call comes first because it runs the first data exchange, which attaches m_picture to
// its window. The picture, the sections and MapToDlg all build on that, so moving any of them up
// would have them work on unbound controls.
BOOL ExactOverlapGeometryPropPage::OnInitDialog()
{
    CMFCPropertyPage::OnInitDialog();
    ShowExactOverlapPicture(m_picture, kExactOverlapNeutralPicture);
    // All four sections get the same picture control, so whichever was used last decides what it
    // shows. A section added to the page needs an entry here as well as in DoDataExchange,
    // MapToDlg and MapToParam.
    for (PPSection* section :
         {static_cast<PPSection*>(&m_planarSection), static_cast<PPSection*>(&m_driveSection),
          static_cast<PPSection*>(&m_containmentSection), static_cast<PPSection*>(&m_zLimitsSection)})
        section->OnInitDialog(&m_picture, nullptr);
    MapToDlg();
    // Creation may fail without harm to the page: the flag then stays false and
    // PreTranslateMessage relays nothing to the missing window.
    if (m_toolTip.Create(this))
    {
        m_toolTipCreated = true;
        // Setting a maximum width also makes the control break long tips into several lines. The
        // display time below is in milliseconds, about 24 seconds, and stays under 32767, the most
        // the tooltip control can take.
        m_toolTip.SetMaxTipWidth(400);
        m_toolTip.SetDelayTime(TTDT_AUTOPOP, 24464);
        m_toolTip.Activate(TRUE);
    }
    return TRUE;
}

// The sections first copy the parameters into their members; only then does UpdateData(FALSE)
// write those members to the controls. In the reverse order the page would show the values of the
// previous mapping.
void ExactOverlapGeometryPropPage::MapToDlg()
{
    m_planarSection.MapToDialog();
    m_driveSection.MapToDialog();
    m_containmentSection.MapToDialog();
    m_zLimitsSection.MapToDialog();
    UpdateData(FALSE);
}

void ExactOverlapGeometryPropPage::MapToParam()
{
    m_planarSection.MapToParams();
    m_driveSection.MapToParams();
    m_containmentSection.MapToParams();
    m_zLimitsSection.MapToParams();
    UpdateData(TRUE);
}

void ExactOverlapGeometryPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}

// The tooltip has to see messages before they are dispatched, so the relay comes first, even for a
// Return that is swallowed just after. Return reads the controls into the members only; the
// parameters wait for MapToParam. Escape is not caught here, unlike on the other three pages.
BOOL ExactOverlapGeometryPropPage::PreTranslateMessage(MSG* message)
{
    if (m_toolTipCreated)
        m_toolTip.RelayEvent(message);
    if (IsExactOverlapKey(message, VK_RETURN))
    {
        UpdateData(TRUE);
        return TRUE;
    }
    return CMFCPropertyPage::PreTranslateMessage(message);
}

// The typed limit is read in first, so that the section reacts to the new number and not to the
// one before the edit. The upper and the lower limit end in the same section call.
void ExactOverlapGeometryPropPage::OnEnKillFocusUpperZEd()
{
    UpdateData(TRUE);
    m_zLimitsSection.OnEnKillFocusZEd();
}

void ExactOverlapGeometryPropPage::OnEnKillFocusLowerZEd()
{
    UpdateData(TRUE);
    m_zLimitsSection.OnEnKillFocusZEd();
}

void ExactOverlapGeometryPropPage::OnBnClickedSelectEntsBtn()
{
    m_planarSection.OnBnClickedSelectEntsBtn();
}

// One button runs two removals in the section, one after the other, so a selection held in either
// form is cleared.
void ExactOverlapGeometryPropPage::OnBnClickedDeleteEntsBtn()
{
    m_planarSection.OnBnClickedDeleteEntsSldBtn();
    m_planarSection.OnBnClickedDeleteEntsBtn();
}

void ExactOverlapGeometryPropPage::OnBnClickedShowEntsBtn()
{
    m_planarSection.OnBnClickedShowEntsBtn();
}

void ExactOverlapGeometryPropPage::OnEnSetFocusTessellationEd()
{
    m_planarSection.OnEnSetFocusTessellationToleranceEd();
}

// Reads the typed tolerance into the section's member; the parameter itself changes only at the
// next MapToParam.
void ExactOverlapGeometryPropPage::OnEnKillFocusTessellationEd()
{
    UpdateData(TRUE);
}

// The check box state must be read before the section is called, otherwise the section would react
// to the state from before the click.
void ExactOverlapGeometryPropPage::OnBnClickedSliceFullPartCb()
{
    UpdateData(TRUE);
    m_zLimitsSection.OnBnClickedSliceFullPartCb();
}

void ExactOverlapGeometryPropPage::OnEnSetFocusUpperZ()
{
    m_zLimitsSection.OnEnSetFocusUpperZEd();
}

void ExactOverlapGeometryPropPage::OnEnSetFocusLowerZ()
{
    m_zLimitsSection.OnEnSetFocusLowerZEd();
}

// The message map binds to this non-virtual handler, which passes on to the virtual
// OnEnKillFocusUpperZEd. A derived page can thus change the reaction by overriding, without a
// message map entry of its own. The lower limit works the same way.
void ExactOverlapGeometryPropPage::OnEnKillFocusUpperZ()
{
    OnEnKillFocusUpperZEd();
}

void ExactOverlapGeometryPropPage::OnEnKillFocusLowerZ()
{
    OnEnKillFocusLowerZEd();
}

// UpdateData reads the new radio state first. The section is then handed the page's picture
// control, because the choice of drive geometry may change what is shown there.
void ExactOverlapGeometryPropPage::OnBnClickedDriveChainRb()
{
    UpdateData(TRUE);
    m_driveSection.OnBnClickedDriveGeoChainRb(&m_picture);
}

void ExactOverlapGeometryPropPage::OnBnClickedDriveSurfaceRb()
{
    UpdateData(TRUE);
    m_driveSection.OnBnClickedDriveGeoSurfaceRb(&m_picture);
}

void ExactOverlapGeometryPropPage::OnBnClickedSelectDriveBtn()
{
    m_driveSection.OnBnClickedSelectChainsBtn();
}

void ExactOverlapGeometryPropPage::OnBnClickedDeleteDriveBtn()
{
    m_driveSection.OnBnClickedDeleteChainsBtn();
}

void ExactOverlapGeometryPropPage::OnBnClickedShowDriveBtn()
{
    m_driveSection.OnBnClickedShowDriveChainsBtn();
}

// "Chains" means the containment chains here. The drive buttons above call methods of the same
// name on the drive section, so take care which section a change is meant for.
void ExactOverlapGeometryPropPage::OnBnClickedSelectChainsBtn()
{
    m_containmentSection.OnBnClickedSelectChainsBtn();
}

void ExactOverlapGeometryPropPage::OnBnClickedDeleteChainsBtn()
{
    m_containmentSection.OnBnClickedDeleteChainsBtn();
}

// --- passes ---

BEGIN_MESSAGE_MAP(ExactOverlapPassesPropPage, CMFCPropertyPage)
ON_EN_SETFOCUS(ExactOverlapPassesPropPage::kOverlapEdit, &ExactOverlapPassesPropPage::OnEnSetFocusOverlap)
ON_EN_KILLFOCUS(ExactOverlapPassesPropPage::kOverlapEdit, &ExactOverlapPassesPropPage::OnEnKillFocusOverlap)
ON_EN_SETFOCUS(ExactOverlapPassesPropPage::kStartStopEdit, &ExactOverlapPassesPropPage::OnEnSetFocusStartStop)
ON_EN_KILLFOCUS(ExactOverlapPassesPropPage::kStartStopEdit, &ExactOverlapPassesPropPage::OnEnKillFocusEdit)
ON_EN_SETFOCUS(ExactOverlapPassesPropPage::kLeadInEdit, &ExactOverlapPassesPropPage::OnEnSetFocusLeadIn)
ON_EN_KILLFOCUS(ExactOverlapPassesPropPage::kLeadInEdit, &ExactOverlapPassesPropPage::OnEnKillFocusEdit)
ON_EN_SETFOCUS(ExactOverlapPassesPropPage::kLeadOutEdit, &ExactOverlapPassesPropPage::OnEnSetFocusLeadOut)
ON_EN_KILLFOCUS(ExactOverlapPassesPropPage::kLeadOutEdit, &ExactOverlapPassesPropPage::OnEnKillFocusEdit)
ON_BN_CLICKED(ExactOverlapPassesPropPage::kLeftToRightRadio,
              &ExactOverlapPassesPropPage::OnBnClickedLeftToRight)
ON_BN_CLICKED(ExactOverlapPassesPropPage::kRightToLeftRadio,
              &ExactOverlapPassesPropPage::OnBnClickedRightToLeft)
ON_BN_CLICKED(ExactOverlapPassesPropPage::kAlternateCheck, &ExactOverlapPassesPropPage::OnBnClickedAlternate)
END_MESSAGE_MAP()

ExactOverlapPassesPropPage::ExactOverlapPassesPropPage(UINT templateId, ExactOverlapToolpathParams& params)
    : CMFCPropertyPage(templateId), OverlapTextSetable(IsMetric()), m_leadSection(params), m_params(params)
{
}

void ExactOverlapPassesPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    DDX_Control(exchange, kPicture, m_picture);
    DDX_ProcessEditReal(exchange, kOverlapEdit, m_overlap);
    DDX_Control(exchange, kOverlapText, m_overlapText);
    DDX_ProcessEditReal(exchange, kStartStopEdit, m_startStop);
    // DDX_Radio stores the position within the group: 0 for left to right, 1 for right to left, -1
    // when neither is checked. It counts from the button named here, which therefore has to start
    // the group in the template.
    DDX_Radio(exchange, kLeftToRightRadio, m_direction);
    DDX_Check(exchange, kAlternateCheck, m_alternate);
    DDX_Control(exchange, kAlternateCheck, m_alternateButton);
    m_leadSection.DoDataExchange(exchange);
}

void ExactOverlapPassesPropPage::ShowPicture(UINT id)
{
    ShowExactOverlapPicture(m_picture, id);
}

// The label and the picture are touched only after the base call has bound them. MapToDlg comes
// last, once the lead section has been initialised, because it maps that section too.
BOOL ExactOverlapPassesPropPage::OnInitDialog()
{
    CMFCPropertyPage::OnInitDialog();
    DravinGeneric::PaintLabelBackgrounds(m_overlapText, {&m_overlapText});
    ShowPicture(kExactOverlapNeutralPicture);
    m_leadSection.OnInitDialog(&m_picture, nullptr);
    MapToDlg();
    return TRUE;
}

// Reloads each time the user turns to this page, because the overlap text depends on the bead
// width, which may have changed since the page was last shown.
BOOL ExactOverlapPassesPropPage::OnSetActive()
{
    MapToDlg();
    return CMFCPropertyPage::OnSetActive();
}

void ExactOverlapPassesPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}

void ExactOverlapPassesPropPage::MapToDlg()
{
    DravinGeneric::SetUpRealField(m_overlap, m_params.OverlapPercent(), 0.0, 99.9);
    // Unlike the overlap, which starts at 0, the start/stop overlap accepts negative percentages,
    // down to -1000. Both stop just short of 100.
    DravinGeneric::SetUpRealField(m_startStop, m_params.GetStartStopOverlapPercent(), -1000.0, 99.9);
    m_direction = m_params.leftRightDirection != 0 ? 1 : 0;
    // The text is built from the field's value, so the field has to be set up first. The field
    // holds a percentage and the text takes a fraction: 25 in the edit is passed as 0.25.
    m_overlapText.SetLabelText(
        MakeOverlapText(m_params.BeadWidth(), m_overlap.GetValue() / 100.0).GetString());
    m_leadSection.MapToDialog();
    m_alternate = m_params.alternatePasses ? BST_CHECKED : BST_UNCHECKED;
    UpdateData(FALSE);
}

// UpdateData(TRUE) must run before anything is stored, since every line below reads a member. The
// lead section's members are filled by the same exchange, so its mapping can follow last.
void ExactOverlapPassesPropPage::MapToParam()
{
    UpdateData(TRUE);
    m_params.SetOverlapPercent(m_overlap.GetValue(), false);
    m_params.SetStartStopOverlapPercent(m_startStop.GetValue(), false);
    m_params.alternatePasses = m_alternate == BST_CHECKED;
    // Anything but 1 is stored as left to right, including the -1 that DDX_Radio gives when no
    // button is checked.
    m_params.leftRightDirection = m_direction == 1 ? 1 : 0;
    m_leadSection.MapToParams();
}

BOOL ExactOverlapPassesPropPage::PreTranslateMessage(MSG* message)
{
    if (IsExactOverlapKey(message, VK_RETURN))
    {
        MapToParam();
        // Only the overlap has a text derived from it, so only that edit needs the reload after
        // Return. For the other fields, storing is enough.
        if (::GetFocus() == ::GetDlgItem(m_hWnd, kOverlapEdit))
            MapToDlg();
        return TRUE;
    }
    // Escape is swallowed, so it does not cancel the sheet while the user is typing on this page.
    if (IsExactOverlapKey(message, VK_ESCAPE))
        return TRUE;
    return CMFCPropertyPage::PreTranslateMessage(message);
}

void ExactOverlapPassesPropPage::OnEnSetFocusOverlap()
{
    ShowPicture(18026);
}

// Stores first and reloads second: the reload rebuilds the overlap text from the stored percentage
// and shows the value as the parameters now hold it. Swapping the calls would put the old
// percentage back over the typed one.
void ExactOverlapPassesPropPage::OnEnKillFocusOverlap()
{
    MapToParam();
    MapToDlg();
}

void ExactOverlapPassesPropPage::OnEnSetFocusStartStop()
{
    ShowPicture(18054);
}

void ExactOverlapPassesPropPage::OnEnSetFocusLeadIn()
{
    ShowPicture(18028);
}

void ExactOverlapPassesPropPage::OnEnSetFocusLeadOut()
{
    ShowPicture(18029);
}

// Shared by the start/stop, lead-in and lead-out edits. It stores the whole page, not just the
// edit that was left, and does not reload.
void ExactOverlapPassesPropPage::OnEnKillFocusEdit()
{
    MapToParam();
}

void ExactOverlapPassesPropPage::OnBnClickedLeftToRight()
{
    MapToParam();
    ShowPicture(18295);
}

void ExactOverlapPassesPropPage::OnBnClickedRightToLeft()
{
    MapToParam();
    ShowPicture(18294);
}

void ExactOverlapPassesPropPage::OnBnClickedAlternate()
{
    // This also refreshes m_alternate from the box, so the test below sees the state after the
    // click.
    MapToParam();
    ShowPicture(m_alternate == BST_CHECKED ? 18231 : 18230);
}

// --- process ---

ExactOverlapProcessPropPage::ExactOverlapProcessPropPage(UINT templateId, ExactOverlapEngineParams& params)
    : CMFCPropertyPage(templateId), m_params(params)
{
}

// This class does not override DoDataExchange, so the exchange moves no field of its own; the pair
// keeps the same calling pattern as the other pages.
void ExactOverlapProcessPropPage::MapToDlg()
{
    UpdateData(FALSE);
}

void ExactOverlapProcessPropPage::MapToParam()
{
    UpdateData(TRUE);
}

BOOL ExactOverlapProcessPropPage::OnInitDialog()
{
    CMFCPropertyPage::OnInitDialog();
    MapToDlg();
    return TRUE;
}

void ExactOverlapProcessPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}

BOOL ExactOverlapProcessPropPage::PreTranslateMessage(MSG* message)
{
    if (IsExactOverlapKey(message, VK_RETURN))
    {
        MapToParam();
        return TRUE;
    }
    if (IsExactOverlapKey(message, VK_ESCAPE))
        return TRUE;
    return CMFCPropertyPage::PreTranslateMessage(message);
}

// --- toolpath ---

BEGIN_MESSAGE_MAP(ExactOverlapToolpathPropPage, ToolpathPropPage)
ON_EN_SETFOCUS(ExactOverlapToolpathPropPage::kTopLayersEdit,
               &ExactOverlapToolpathPropPage::OnEnSetFocusTopLayers)
ON_EN_SETFOCUS(ExactOverlapToolpathPropPage::kInnerOffsetEdit,
               &ExactOverlapToolpathPropPage::OnEnSetFocusInnerOffset)
ON_EN_KILLFOCUS(ExactOverlapToolpathPropPage::kInnerOffsetEdit,
                &ExactOverlapToolpathPropPage::OnEnKillFocusOffset)
ON_EN_SETFOCUS(ExactOverlapToolpathPropPage::kOuterOffsetEdit,
               &ExactOverlapToolpathPropPage::OnEnSetFocusOuterOffset)
ON_EN_KILLFOCUS(ExactOverlapToolpathPropPage::kOuterOffsetEdit,
                &ExactOverlapToolpathPropPage::OnEnKillFocusOffset)
ON_BN_CLICKED(ExactOverlapToolpathPropPage::kReverseAlternatingCheck,
              &ExactOverlapToolpathPropPage::OnBnClickedReverseAlternating)
ON_BN_CLICKED(ExactOverlapToolpathPropPage::kReverseOrderCheck,
              &ExactOverlapToolpathPropPage::OnBnClickedReverseOrder)
ON_BN_CLICKED(ExactOverlapToolpathPropPage::kOffsetBeadsCheck,
              &ExactOverlapToolpathPropPage::OnBnClickedOffsetBeads)
END_MESSAGE_MAP()

ExactOverlapToolpathPropPage::ExactOverlapToolpathPropPage(int templateId, MCAMOp& op,
                                                           ExactOverlapEngineParams& params,
                                                           PlanePPSection& planeSection)
    : ToolpathPropPage(templateId, op, params, planeSection), m_exactOverlap(params)
{
}

void ExactOverlapToolpathPropPage::DoDataExchange(CDataExchange* exchange)
{
    ToolpathPropPage::DoDataExchange(exchange);
    DDX_Check(exchange, kReverseAlternatingCheck, m_reverseAlternating);
    DDX_Check(exchange, kReverseOrderCheck, m_reverseOrder);
    DDX_Check(exchange, kOffsetBeadsCheck, m_offsetBeads);
    DDX_Control(exchange, kOuterOffsetUnits, m_outerOffsetUnits);
    DDX_Control(exchange, kInnerOffsetUnits, m_innerOffsetUnits);
    DDX_ProcessEditInt(exchange, kTopLayersEdit, m_topLayers);
    DDX_ProcessEditReal(exchange, kOuterOffsetEdit, m_outerOffset);
    DDX_ProcessEditReal(exchange, kInnerOffsetEdit, m_innerOffset);
    // Unlike the other bindings, this one allows for a template without the retract drop-down.
    DravinGeneric::BindIfPresent(exchange, kRetractRuleDropDown, m_retractRule);
}

BOOL ExactOverlapToolpathPropPage::OnInitDialog()
{
    // The rule texts are loaded before the base initialisation and the key list is rebuilt from
    // them, in the order of the text table. Clearing first keeps a second initialisation from
    // doubling the list.
    LoadRetractRules();
    m_retractRules.clear();
    for (auto const& [rule, text] : m_retractRuleTexts)
        m_retractRules.push_back(rule);
    ToolpathPropPage::OnInitDialog();
    // Left until after the base call, because the drop-down is bound to its window by the data
    // exchange and cannot take a selection earlier.
    SetRetractControl();
    return TRUE;
}

void ExactOverlapToolpathPropPage::MapToDlg()
{
    ToolpathPropPage::MapToDlg();
    // The bounds of plus and minus 1e38 leave both offsets practically unlimited, so negative
    // offsets are accepted. The number of top layers, in contrast, is held between 0 and 1000.
    DravinGeneric::SetUpRealField(m_outerOffset, m_exactOverlap.outerOffset, -1e38, 1e38);
    DravinGeneric::SetUpRealField(m_innerOffset, m_exactOverlap.innerOffset, -1e38, 1e38);
    m_topLayers.Init(m_exactOverlap.GetNumTopLayers(), 0, 1000);
    m_reverseAlternating = m_exactOverlap.reverseAlternatingLayerDir ? BST_CHECKED : BST_UNCHECKED;
    m_reverseOrder = m_exactOverlap.reverseOrderEachLayer ? BST_CHECKED : BST_UNCHECKED;
    m_offsetBeads = m_exactOverlap.offsetBeadsAlternatingLayer ? BST_CHECKED : BST_UNCHECKED;
    DravinGeneric::SetLengthUnitsText(m_outerOffsetUnits);
    DravinGeneric::SetLengthUnitsText(m_innerOffsetUnits);
    DravinGeneric::PaintLabelBackgrounds(m_outerOffsetUnits, {&m_outerOffsetUnits, &m_innerOffsetUnits});
    UpdateData(FALSE);
}

void ExactOverlapToolpathPropPage::MapToParam()
{
    UpdateData(TRUE);
    m_exactOverlap.outerOffset = m_outerOffset.GetValue();
    m_exactOverlap.innerOffset = m_innerOffset.GetValue();
    m_exactOverlap.SetNumTopLayers(m_topLayers.GetValue());
    // Any non-zero state counts as on here, whereas the passes page compares with BST_CHECKED. For
    // a plain two-state box the results are the same.
    m_exactOverlap.reverseAlternatingLayerDir = m_reverseAlternating != 0;
    m_exactOverlap.reverseOrderEachLayer = m_reverseOrder != 0;
    m_exactOverlap.offsetBeadsAlternatingLayer = m_offsetBeads != 0;
    // The retract rule and then the base page's values follow this page's own fields. Both rely on
    // the UpdateData(TRUE) at the top, which also runs the base class's exchange.
    SetRetractParam();
    ToolpathPropPage::MapToParam();
}

// The virtual MapToParam already covers the base page's values, so the call goes straight on to
// CMFCPropertyPage.
void ExactOverlapToolpathPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}

BOOL ExactOverlapToolpathPropPage::PreTranslateMessage(MSG* message)
{
    if (IsExactOverlapKey(message, VK_RETURN))
    {
        MapToParam();
        return TRUE;
    }
    if (IsExactOverlapKey(message, VK_ESCAPE))
        return TRUE;
    return ToolpathPropPage::PreTranslateMessage(message);
}

void ExactOverlapToolpathPropPage::OnEnSetFocusTopLayers()
{
    ShowPicture(18211);
    UpdateData(FALSE);
}

// Windows reports the loss of focus before the gain. When the user moves from the outer to the
// inner offset, OnEnKillFocusOffset has already stored the typed number, and UpdateData(FALSE)
// writes that number back, not an older one.
void ExactOverlapToolpathPropPage::OnEnSetFocusInnerOffset()
{
    ShowPicture(18031);
    UpdateData(FALSE);
}

void ExactOverlapToolpathPropPage::OnEnSetFocusOuterOffset()
{
    ShowPicture(18032);
    UpdateData(FALSE);
}

// Serves both offset edits and stores the whole page, the base page's values included.
void ExactOverlapToolpathPropPage::OnEnKillFocusOffset()
{
    MapToParam();
}

void ExactOverlapToolpathPropPage::ShowCheckPicture(int state, UINT checkedPicture, UINT clearedPicture)
{
    ShowPicture(state == BST_CHECKED ? checkedPicture : clearedPicture);
}

// The click is read into the member first, so the picture matches the new state. The parameter
// keeps its old value until the next MapToParam; the two handlers below work alike.
void ExactOverlapToolpathPropPage::OnBnClickedReverseAlternating()
{
    UpdateData(TRUE);
    ShowCheckPicture(m_reverseAlternating, 18250, 18251);
}

void ExactOverlapToolpathPropPage::OnBnClickedReverseOrder()
{
    UpdateData(TRUE);
    ShowCheckPicture(m_reverseOrder, 18249, 18252);
}

void ExactOverlapToolpathPropPage::OnBnClickedOffsetBeads()
{
    UpdateData(TRUE);
    ShowCheckPicture(m_offsetBeads, 18309, 18310);
}
