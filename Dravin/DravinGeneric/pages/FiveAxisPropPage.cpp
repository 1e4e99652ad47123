/*
 * Edits one FiveAxisParams in place: three angles and a variable-tilt setting whose form depends
 * on the parameters. MapToDlg runs on creation and at each activation, so the page shows what the
 * parameters hold at that moment. MapToParam runs when one of the four edits loses focus and on
 * OK. Both branch on the same variableTilt kind, so a new kind has to be handled in both. The
 * focus handlers only change the picture.
 */
#include "Dravin/DravinGeneric/pages/FiveAxisPropPage.h"

#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "platform/win/KeyState.h"

namespace
{
constexpr UINT kFiveAxisPagePicture = 18024;
constexpr UINT kFiveAxisLeadLagPicture = 18016;
constexpr UINT kFiveAxisTiltPicture = 18018;
constexpr UINT kFiveAxisIncrementPicture = 18017;
} // namespace

BEGIN_MESSAGE_MAP(FiveAxisPropPage, CMFCPropertyPage)
ON_EN_KILLFOCUS(FiveAxisPropPage::kLeadLagEdit, &FiveAxisPropPage::OnEnKillfocusEdit)
ON_EN_KILLFOCUS(FiveAxisPropPage::kTiltEdit, &FiveAxisPropPage::OnEnKillfocusEdit)
ON_EN_KILLFOCUS(FiveAxisPropPage::kIncrementEdit, &FiveAxisPropPage::OnEnKillfocusEdit)
ON_EN_KILLFOCUS(FiveAxisPropPage::kPassesEdit, &FiveAxisPropPage::OnEnKillfocusEdit)
ON_EN_SETFOCUS(FiveAxisPropPage::kLeadLagEdit, &FiveAxisPropPage::OnEnSetfocusLeadLag)
ON_EN_SETFOCUS(FiveAxisPropPage::kTiltEdit, &FiveAxisPropPage::OnEnSetfocusTilt)
ON_EN_SETFOCUS(FiveAxisPropPage::kIncrementEdit, &FiveAxisPropPage::OnEnSetfocusIncrement)
END_MESSAGE_MAP()

FiveAxisPropPage::FiveAxisPropPage(UINT templateId, FiveAxisParams& params)
    : CMFCPropertyPage(templateId), m_params(params)
{
}

FiveAxisPropPage::FiveAxisPropPage(FiveAxisParams& params) : FiveAxisPropPage(kTemplate, params) {}

void FiveAxisPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    DDX_ProcessEditReal(exchange, kLeadLagEdit, m_leadLag);
    DDX_ProcessEditReal(exchange, kTiltEdit, m_tilt);
    DDX_ProcessEditReal(exchange, kIncrementEdit, m_increment);
    DDX_Control(exchange, kPicture, m_picture);
    DDX_ProcessEditInt(exchange, kPassesEdit, m_passes);
    DDX_Check(exchange, kVariableTiltCheck, m_variableTilt);
}

// The base call comes first so that the controls exist before MapToDlg shows or hides them and
// before the picture is set.
BOOL FiveAxisPropPage::OnInitDialog()
{
    BOOL const result = CMFCPropertyPage::OnInitDialog();
    MapToDlg();
    ShowPicture(kFiveAxisPagePicture);
    return result;
}

BOOL FiveAxisPropPage::OnSetActive()
{
    // Reloads before the base activates the page; text not yet stored by MapToParam is replaced by
    // the parameters' values.
    MapToDlg();
    return CMFCPropertyPage::OnSetActive();
}

void FiveAxisPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}

void FiveAxisPropPage::ShowPicture(UINT id)
{
    // A scoped object, in force until the function returns and so during the image load.
    DravinGeneric::ResourceSwitch const resources;
    m_picture.SetImage(id);
}

void FiveAxisPropPage::ShowControl(int id, bool show)
{
    // A template may lack the control, since the constructor accepts any template id; a null
    // handle is skipped.
    if (HWND const control = ::GetDlgItem(m_hWnd, id))
        ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void FiveAxisPropPage::MapToDlg()
{
    DravinGeneric::SetUpRealField(m_leadLag, m_params.LeadLag(false), -90.0, 90.0);
    DravinGeneric::SetUpRealField(m_tilt, m_params.Tilt(false), -180.0, 180.0);
    // The lower bound is 0.1, so an increment of zero is outside the field's range.
    DravinGeneric::SetUpRealField(m_increment, m_params.IncAngle(false), 0.1, 180.0);
    // The pass count edit and its label appear together, the check box appears instead of them,
    // and for any other kind all three are hidden.
    VariableTilt const kind = m_params.variableTilt;
    ShowControl(kPassesEdit, kind == VariableTilt::passCount);
    ShowControl(kPassesLabel, kind == VariableTilt::passCount);
    ShowControl(kVariableTiltCheck, kind == VariableTilt::onOff);
    if (kind == VariableTilt::passCount)
    {
        int32_t const* maximum = m_params.MaxNumberOfVariableTiltPasses();
        // With no maximum given the range collapses to 0 to 0, so no passes can be entered.
        m_passes.Init(m_params.NumberOfVariableTiltPasses(false), 0, maximum ? *maximum : 0);
    }
    else if (kind == VariableTilt::onOff)
        m_variableTilt = m_params.NumberOfVariableTiltPasses(false) > 0 ? BST_CHECKED : BST_UNCHECKED;
    UpdateData(FALSE);
}

// The on/off form keeps only whether there are passes: a count of 3 loads as a ticked box and is
// stored back as 1. For a kind that is neither passCount nor onOff the stored count is left alone.
void FiveAxisPropPage::MapToParam()
{
    UpdateData(TRUE);
    m_params.SetLeadLag(m_leadLag.GetValue(), false);
    m_params.SetTilt(m_tilt.GetValue(), false);
    m_params.SetIncAngle(m_increment.GetValue(), false);
    if (m_params.variableTilt == VariableTilt::passCount)
        m_params.SetNumberOfVariableTiltPasses(m_passes.GetValue(), false);
    else if (m_params.variableTilt == VariableTilt::onOff)
        m_params.SetNumberOfVariableTiltPasses(m_variableTilt == BST_CHECKED ? 1 : 0, false);
}

BOOL FiveAxisPropPage::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        // Enter only reads the controls into the members. The parameters follow when the edit
        // loses focus or on OK, since both go through MapToParam, which reads the controls again.
        UpdateData(TRUE);
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    return CMFCPropertyPage::PreTranslateMessage(message);
}

void FiveAxisPropPage::OnEnKillfocusEdit()
{
    MapToParam();
}

void FiveAxisPropPage::OnBnClickedVariableTiltCb()
{
    MapToParam();
}

void FiveAxisPropPage::OnEnSetfocusLeadLag()
{
    ShowPicture(kFiveAxisLeadLagPicture);
}

void FiveAxisPropPage::OnEnSetfocusTilt()
{
    ShowPicture(kFiveAxisTiltPicture);
}

void FiveAxisPropPage::OnEnSetfocusIncrement()
{
    ShowPicture(kFiveAxisIncrementPicture);
}
