/*
 * Implements four property pages for outline toolpaths: chain selection and layers, passes,
 * process and toolpath options. Each works on parameters held by reference, loading controls
 * through MapToDlg and storing them through MapToParam. Edits are mostly stored when they lose
 * focus, and OK stores the page once more. On the passes page several settings also steer
 * pictures, so its handlers store first and then choose the picture from the refreshed members.
 * The toolpath page adds its own flags and retract rule around the mapping of ToolpathPropPage.
 */
#include "Dravin/DravinGeneric/pages/OutlinePropPages.h"

#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "platform/host/sdk/Globals.h"
#include "platform/win/KeyState.h"

namespace
{
constexpr UINT kOutlineNeutralPicture = 18024;
constexpr UINT kOutlineOverlapPicture = 18026;
constexpr UINT kOutlineStartStopPicture = 18054;
constexpr UINT kOutlineLeadInPicture = 18028;
constexpr UINT kOutlineLeadOutPicture = 18029;
constexpr int kOutlineLeadInEdit = 18276;
constexpr int kOutlineLeadOutEdit = 18277;
constexpr UINT kOutlineReversePicture = 18250;
constexpr UINT kOutlineForwardPicture = 18251;

// True only for the key-down message, so the matching key-up and character messages pass through
// the callers untouched.
bool IsKey(MSG const* message, int key)
{
    return message->message == WM_KEYDOWN && message->wParam == static_cast<WPARAM>(key);
}
} // namespace

// --- geometry ---

BEGIN_MESSAGE_MAP(OutlineGeometryPropPage, CMFCPropertyPage)
ON_BN_CLICKED(OutlineGeometryPropPage::kSelectButton, &OutlineGeometryPropPage::OnSelectClicked)
ON_EN_KILLFOCUS(OutlineGeometryPropPage::kLayersEdit, &OutlineGeometryPropPage::OnEnKillfocusLayers)
END_MESSAGE_MAP()

OutlineGeometryPropPage::OutlineGeometryPropPage(CWnd* sheet, UINT templateId, MCAMOp& op,
                                                 OutlineEngineParams& params)
    : CMFCPropertyPage(templateId), m_sheet(sheet), m_templateId(templateId), m_op(op), m_params(params)
{
}

void OutlineGeometryPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    DDX_Control(exchange, kPicture, m_picture);
    DDX_Control(exchange, kChainCount, m_chainCount);
    DDX_Control(exchange, kSelectButton, m_select);
    DDX_ProcessEditInt(exchange, kLayersEdit, m_layers);
}

BOOL OutlineGeometryPropPage::OnInitDialog()
{
    // If the base cannot initialise the page, its result is returned before any control is
    // touched.
    if (BOOL const result = CMFCPropertyPage::OnInitDialog(); !result)
        return result;
    // Stays in force to the end of the function, so it covers the page picture as well as the
    // button's bitmap.
    DravinGeneric::ResourceSwitch const resources;
    m_picture.SetImage(kOutlineNeutralPicture);
    SetEntityCount();
    m_select.SetTransparent(DravinGeneric::kSelectionButtonKey);
    m_select.SetBitmap(DravinGeneric::kSelectBitmap);
    MapToDlg();
    return TRUE;
}

// Asks the operation for the count each time, as a selection may have changed it; nothing is
// cached in the page.
void OutlineGeometryPropPage::SetEntityCount()
{
    DravinGeneric::ShowCount(m_chainCount, m_op.GetChainCountOfType(MCChainType::outline));
}

void OutlineGeometryPropPage::MapToDlg()
{
    // Zero layers is accepted; the upper bound is 10000.
    m_layers.Init(m_params.NumberOfLayers(), 0, 10000);
    DravinGeneric::PaintLabelBackgrounds(m_chainCount, {&m_chainCount});
    UpdateData(FALSE);
}

void OutlineGeometryPropPage::MapToParam()
{
    UpdateData(TRUE);
    m_params.SetNumberOfLayers(m_layers.GetValue());
}

void OutlineGeometryPropPage::OnBnClickedSelEntsBtn()
{
    {
        // The block limits this guard to the selection itself. It is gone before the count is
        // refreshed, so the label is updated with the interaction finished.
        DravinGeneric::HostInteraction const suspended(m_sheet);
        m_op.SelectChainsOfType(MCChainType::outline);
    }
    SetEntityCount();
}

void OutlineGeometryPropPage::OnSelectClicked()
{
    OnBnClickedSelEntsBtn();
}

void OutlineGeometryPropPage::OnEnKillfocusLayers()
{
    MapToParam();
}

void OutlineGeometryPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}

BOOL OutlineGeometryPropPage::PreTranslateMessage(MSG* message)
{
    // Enter is taken here so that it does not close the sheet, and it only reads the controls into
    // the members; the layer count is stored when its edit loses focus or on OK. Escape goes on to
    // the base class.
    if (IsKey(message, VK_RETURN))
    {
        UpdateData(TRUE);
        return TRUE;
    }
    return CMFCPropertyPage::PreTranslateMessage(message);
}

// --- passes ---

BEGIN_MESSAGE_MAP(OutlinePassesPropPage, CMFCPropertyPage)
ON_EN_SETFOCUS(OutlinePassesPropPage::kPassesEdit, &OutlinePassesPropPage::OnEnSetfocusPasses)
ON_EN_KILLFOCUS(OutlinePassesPropPage::kPassesEdit, &OutlinePassesPropPage::OnEnKillfocusEdit)
ON_EN_SETFOCUS(OutlinePassesPropPage::kOverlapEdit, &OutlinePassesPropPage::OnEnSetfocusOverlap)
ON_EN_KILLFOCUS(OutlinePassesPropPage::kOverlapEdit, &OutlinePassesPropPage::OnEnKillfocusOverlap)
ON_EN_SETFOCUS(OutlinePassesPropPage::kStartStopEdit, &OutlinePassesPropPage::OnEnSetfocusStartStop)
ON_EN_KILLFOCUS(OutlinePassesPropPage::kStartStopEdit, &OutlinePassesPropPage::OnEnKillfocusEdit)
ON_EN_SETFOCUS(kOutlineLeadInEdit, &OutlinePassesPropPage::OnEnSetfocusLeadIn)
ON_EN_KILLFOCUS(kOutlineLeadInEdit, &OutlinePassesPropPage::OnEnKillfocusEdit)
ON_EN_SETFOCUS(kOutlineLeadOutEdit, &OutlinePassesPropPage::OnEnSetfocusLeadOut)
ON_EN_KILLFOCUS(kOutlineLeadOutEdit, &OutlinePassesPropPage::OnEnKillfocusEdit)
ON_EN_SETFOCUS(OutlinePassesPropPage::kInitialOffsetEdit, &OutlinePassesPropPage::OnEnSetfocusInitialOffset)
ON_EN_KILLFOCUS(OutlinePassesPropPage::kInitialOffsetEdit, &OutlinePassesPropPage::OnEnKillfocusEdit)
ON_BN_CLICKED(OutlinePassesPropPage::kCompensationRadio, &OutlinePassesPropPage::OnBnClickedOffsetRadio)
ON_BN_CLICKED(OutlinePassesPropPage::kCompensationRadio + 1, &OutlinePassesPropPage::OnBnClickedOffsetRadio)
ON_BN_CLICKED(OutlinePassesPropPage::kReferenceRadio, &OutlinePassesPropPage::OnBnClickedOffsetRadio)
ON_BN_CLICKED(OutlinePassesPropPage::kReferenceRadio + 1, &OutlinePassesPropPage::OnBnClickedOffsetRadio)
ON_BN_CLICKED(OutlinePassesPropPage::kAlternateCheck, &OutlinePassesPropPage::OnBnClickedAlternate)
ON_BN_CLICKED(OutlinePassesPropPage::kLinkCheck, &OutlinePassesPropPage::OnBnClickedLink)
END_MESSAGE_MAP()

OutlinePassesPropPage::OutlinePassesPropPage(UINT templateId, OutlineToolpathParams& params)
    : CMFCPropertyPage(templateId), OverlapTextSetable(IsMetric()), m_params(params),
      m_templateId(templateId), m_compensation(params.GetToolComp() != ToolComp::left ? 1 : 0),
      m_reference(params.GetOffsetReference() != OffsetReference::center ? 1 : 0)
{
}

void OutlinePassesPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    DDX_Control(exchange, kPicture, m_picture);
    // DDX_Radio counts from the first button of a group, so 0 is the button with this id and 1 the
    // next. The message map relies on the second button having the id that follows.
    DDX_Radio(exchange, kCompensationRadio, m_compensation);
    DDX_ProcessEditReal(exchange, kInitialOffsetEdit, m_initialOffset);
    DDX_Control(exchange, kInitialOffsetUnits, m_initialOffsetUnits);
    DDX_Radio(exchange, kReferenceRadio, m_reference);
    DDX_Control(exchange, kReferencePicture, m_referencePicture);
    DDX_ProcessEditInt(exchange, kPassesEdit, m_passes);
    DDX_ProcessEditReal(exchange, kOverlapEdit, m_overlap);
    DDX_ProcessEditReal(exchange, kStartStopEdit, m_startStop);
    DDX_Control(exchange, kOverlapText, m_overlapText);
    // The alternate and link boxes are bound twice: as an int for their state and as a control,
    // which MapToDlg and the click handlers need to enable the link box.
    DDX_Check(exchange, kAlternateCheck, m_alternate);
    DDX_Control(exchange, kAlternateCheck, m_alternateButton);
    DDX_Check(exchange, kLinkCheck, m_link);
    DDX_Control(exchange, kLinkCheck, m_linkButton);
}

void OutlinePassesPropPage::ShowPicture(UINT id)
{
    DravinGeneric::ResourceSwitch const resources;
    m_picture.SetImage(id);
}

BOOL OutlinePassesPropPage::OnInitDialog()
{
    CMFCPropertyPage::OnInitDialog();
    DravinGeneric::PaintLabelBackgrounds(m_overlapText, {&m_overlapText});
    ShowPicture(kOutlineNeutralPicture);
    {
        DravinGeneric::ResourceSwitch const resources;
        m_referencePicture.SetImage(18189);
    }
    // Runs last because it picks both pictures from the parameters, replacing the starting ones
    // set above.
    MapToDlg();
    return TRUE;
}

BOOL OutlinePassesPropPage::OnSetActive()
{
    MapToDlg();
    return CMFCPropertyPage::OnSetActive();
}

void OutlinePassesPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}

// Reloads everything on the page, so it also serves to refresh the overlap text and pictures after
// a store. The members are filled first, then pushed by UpdateData; enabling the link box and
// choosing the passes picture follow from the loaded state.
void OutlinePassesPropPage::MapToDlg()
{
    DravinGeneric::SetLengthUnitsText(m_initialOffsetUnits);
    DravinGeneric::PaintLabelBackgrounds(m_initialOffsetUnits, {&m_initialOffsetUnits});
    m_passes.Init(m_params.NumPasses(), 1, 1000);
    DravinGeneric::SetUpRealField(m_overlap, m_params.OverlapPercent(), 0.0, 99.9);
    // Unlike the pass overlap, this percentage may be negative, down to -1000.
    DravinGeneric::SetUpRealField(m_startStop, m_params.GetStartStopOverlapPercent(), -1000.0, 99.9);
    // The field holds a percentage while the text is made from a fraction, so 25 is passed as
    // 0.25. The overlap field must be set up before this line, since the value is read from it.
    m_overlapText.SetLabelText(
        MakeOverlapText(m_params.BeadWidth(), m_overlap.GetValue() / 100.0).GetString());
    m_compensation = m_params.GetToolComp() != ToolComp::left ? 1 : 0;
    m_reference = m_params.GetOffsetReference() != OffsetReference::center ? 1 : 0;
    // Needs the compensation and reference set just above. It also changes the main picture, which
    // ChangePassesImage replaces at the end of this function.
    SetOffsetRefImage();
    DravinGeneric::SetUpRealField(m_initialOffset, m_params.GetInitialPassOffset(), -1e38, 1e38);
    m_alternate = m_params.alternatePasses ? BST_CHECKED : BST_UNCHECKED;
    m_link = m_params.linkPasses ? BST_CHECKED : BST_UNCHECKED;
    UpdateData(FALSE);
    m_linkButton.EnableWindow(m_alternate == BST_CHECKED);
    ChangePassesImage();
}

// Every store writes the whole page, whichever control caused it, and turns the toolpath on
// regardless of what the controls hold.
void OutlinePassesPropPage::MapToParam()
{
    UpdateData(TRUE);
    m_params.SetDoToolpath(true);
    m_params.SetNumPasses(m_passes.GetValue());
    m_params.SetOverlapPercent(m_overlap.GetValue(), false);
    m_params.SetStartStopOverlapPercent(m_startStop.GetValue(), false);
    m_params.SetToolComp(m_compensation == 1 ? ToolComp::right : ToolComp::left);
    // Any index other than 0 counts as the edge here, while the compensation above is right only
    // for exactly 1.
    m_params.SetOffsetReference(m_reference != 0 ? OffsetReference::edge : OffsetReference::center);
    m_params.SetInitialPassOffset(m_initialOffset.GetValue());
    m_params.alternatePasses = m_alternate == BST_CHECKED;
    m_params.linkPasses = m_link == BST_CHECKED;
}

void OutlinePassesPropPage::EnableLinkingControls() {}

// The centre reference has one picture for both sides, 18189; the edge reference has 18190 for
// right and 18191 for left. The larger initial offset picture depends on the same two settings, so
// it is updated along with it.
void OutlinePassesPropPage::SetOffsetRefImage()
{
    UINT const picture = m_reference == 0 ? 18189 : m_compensation == 1 ? 18190 : 18191;
    {
        DravinGeneric::ResourceSwitch const resources;
        m_referencePicture.SetImage(picture);
    }
    ShowInitialOffsetPicture();
}

void OutlinePassesPropPage::ShowInitialOffsetPicture()
{
    // Rows are the reference (centre, edge) and columns the side (left, right): edge with left
    // gives 18220.
    UINT const byReferenceAndSide[2][2] = {{18221, 18222}, {18220, 18219}};
    // Both indexes are reduced to 0 or 1, which keeps them inside the table even when DDX_Radio
    // reports -1 for a group with no button chosen.
    ShowPicture(byReferenceAndSide[m_reference != 0 ? 1 : 0][m_compensation == 1 ? 1 : 0]);
}

void OutlinePassesPropPage::ChangePassesImage()
{
    // The link state counts only while alternating is on: a ticked link box with alternating off
    // still gives 18230.
    ShowPicture(m_alternate != BST_CHECKED ? 18230 : m_link != BST_CHECKED ? 18231 : 18232);
}

BOOL OutlinePassesPropPage::PreTranslateMessage(MSG* message)
{
    if (IsKey(message, VK_RETURN))
    {
        MapToParam();
        // The overlap text depends on the value just stored, and Enter does not move the focus, so
        // the reload that normally follows leaving this edit is done here.
        if (::GetFocus() == ::GetDlgItem(m_hWnd, kOverlapEdit))
            MapToDlg();
        return TRUE;
    }
    if (IsKey(message, VK_ESCAPE))
        return TRUE;
    return CMFCPropertyPage::PreTranslateMessage(message);
}

void OutlinePassesPropPage::OnEnSetfocusPasses()
{
    ShowPicture(kOutlineNeutralPicture);
    // Rewrites the controls from the members. The edit that was just left has already stored its
    // text through its kill-focus handler, so that entry is not lost.
    UpdateData(FALSE);
}

void OutlinePassesPropPage::OnEnSetfocusOverlap()
{
    ShowPicture(kOutlineOverlapPicture);
    UpdateData(FALSE);
}

// Stores and then reloads, unlike the other edits, because the overlap text has to be rebuilt from
// the new percentage.
void OutlinePassesPropPage::OnEnKillfocusOverlap()
{
    MapToParam();
    MapToDlg();
}

void OutlinePassesPropPage::OnEnSetfocusStartStop()
{
    ShowPicture(kOutlineStartStopPicture);
    UpdateData(FALSE);
}

void OutlinePassesPropPage::OnEnSetfocusLeadIn()
{
    ShowPicture(kOutlineLeadInPicture);
    UpdateData(FALSE);
}

void OutlinePassesPropPage::OnEnSetfocusLeadOut()
{
    ShowPicture(kOutlineLeadOutPicture);
    UpdateData(FALSE);
}

void OutlinePassesPropPage::OnEnSetfocusInitialOffset()
{
    ShowInitialOffsetPicture();
}

void OutlinePassesPropPage::OnEnKillfocusEdit()
{
    MapToParam();
}

void OutlinePassesPropPage::OnBnClickedOffsetRadio()
{
    // Serves both buttons of both groups. The store must come first, as it brings the new radio
    // indexes into the members that choose the pictures.
    MapToParam();
    SetOffsetRefImage();
}

void OutlinePassesPropPage::OnBnClickedAlternate()
{
    MapToParam();
    EnableLinkingControls();
    // Uses the flag that MapToParam has just written. Turning alternating off disables the link
    // box but leaves its tick and the stored linkPasses value as they were.
    m_linkButton.EnableWindow(m_params.alternatePasses);
    ChangePassesImage();
}

void OutlinePassesPropPage::OnBnClickedLink()
{
    MapToParam();
    EnableLinkingControls();
    ChangePassesImage();
}

// --- process ---

OutlineProcessPropPage::OutlineProcessPropPage(UINT templateId, OutlineEngineParams& params)
    : CMFCPropertyPage(templateId), m_params(params)
{
}

void OutlineProcessPropPage::MapToDlg()
{
    UpdateData(FALSE);
}

// Only runs the data exchange; no parameter is assigned in this function, and MapToDlg is its
// counterpart in the other direction.
void OutlineProcessPropPage::MapToParam()
{
    UpdateData(TRUE);
}

BOOL OutlineProcessPropPage::PreTranslateMessage(MSG* message)
{
    // Enter and Escape both stop here, so neither key can close the sheet from this page.
    if (IsKey(message, VK_RETURN))
    {
        MapToParam();
        return TRUE;
    }
    if (IsKey(message, VK_ESCAPE))
        return TRUE;
    return CMFCPropertyPage::PreTranslateMessage(message);
}

// --- toolpath ---

BEGIN_MESSAGE_MAP(OutlineToolpathPropPage, ToolpathPropPage)
ON_BN_CLICKED(OutlineToolpathPropPage::kReverseAlternatingCheck,
              &OutlineToolpathPropPage::OnBnClickedReverseAlternating)
ON_BN_CLICKED(OutlineToolpathPropPage::kReverseChainOrderCheck,
              &OutlineToolpathPropPage::OnBnClickedReverseChainOrder)
END_MESSAGE_MAP()

OutlineToolpathPropPage::OutlineToolpathPropPage(int templateId, MCAMOp& op, OutlineEngineParams& params,
                                                 PlanePPSection& planeSection)
    : ToolpathPropPage(templateId, op, params, planeSection), m_outline(params)
{
}

// Binds this page's own controls before handing the same exchange to the base, which adds its own.
void OutlineToolpathPropPage::DoDataExchange(CDataExchange* exchange)
{
    DDX_Check(exchange, kReverseAlternatingCheck, m_reverseAlternating);
    DDX_Check(exchange, kReverseChainOrderCheck, m_reverseChainOrder);
    DravinGeneric::BindIfPresent(exchange, kRetractRuleDropDown, m_retractRule);
    ToolpathPropPage::DoDataExchange(exchange);
}

BOOL OutlineToolpathPropPage::OnInitDialog()
{
    LoadRetractRules();
    // Cleared first so that a second initialisation does not append the rules twice. The list
    // keeps the order of m_retractRuleTexts, so a position in one stands for the same rule in the
    // other.
    m_retractRules.clear();
    for (auto const& [rule, text] : m_retractRuleTexts)
        m_retractRules.push_back(rule);
    BOOL const result = ToolpathPropPage::OnInitDialog();
    // Waits for the base initialisation, so that the window's controls exist by the time the
    // retract rule is set up.
    SetRetractControl();
    MapToDlg();
    return result;
}

void OutlineToolpathPropPage::MapToDlg()
{
    // The two flags go into the members before the base mapping, so that an exchange run there
    // already carries them.
    m_reverseAlternating = m_outline.reverseAlternatingLayerDir ? BST_CHECKED : BST_UNCHECKED;
    m_reverseChainOrder = m_outline.reverseChainOrderDirectionEachLayer ? BST_CHECKED : BST_UNCHECKED;
    ToolpathPropPage::MapToDlg();
}

// Copies the members as the last exchange left them, because no control is read before the base
// call at the end. A box changed since that exchange would therefore be stored only by a following
// run.
void OutlineToolpathPropPage::MapToParam()
{
    m_outline.reverseAlternatingLayerDir = m_reverseAlternating != 0;
    m_outline.reverseChainOrderDirectionEachLayer = m_reverseChainOrder != 0;
    SetRetractParam();
    ToolpathPropPage::MapToParam();
}

void OutlineToolpathPropPage::OnOK()
{
    // The first run stores the controls; the second writes the flags from them.
    MapToParam();
    MapToParam();
    // Calls CMFCPropertyPage directly, since the mapping for this page and its base has been done
    // above.
    CMFCPropertyPage::OnOK();
}

void OutlineToolpathPropPage::OnBnClickedReverseAlternating()
{
    // Fetches the new state before the picture is chosen: 18250 when ticked, 18251 when not. The
    // flag in the parameters changes only at the next MapToParam.
    UpdateData(TRUE);
    DravinGeneric::ResourceSwitch const resources;
    m_picture.SetImage(m_reverseAlternating == BST_CHECKED ? kOutlineReversePicture : kOutlineForwardPicture);
}

void OutlineToolpathPropPage::OnBnClickedReverseChainOrder()
{
    // Keeps the member current, so that the next MapToParam stores the box as it now stands.
    UpdateData(TRUE);
}
