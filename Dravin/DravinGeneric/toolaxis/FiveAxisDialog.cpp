/*
 * Moves five-axis settings between a FiveAxisParams object and the controls of a child dialog.
 * MapToDlg fills the fields and hides what the settings do not offer. MapToParam goes the other
 * way and runs when an edit field loses the focus, a check box is clicked or the dialog is
 * confirmed, so the parameters follow the editing without waiting for OK. Both pass through
 * UpdateData and thus DoDataExchange, which ties each control to its member. The accessors are
 * called here with false, which selects the outer value set.
 */
#include "Dravin/DravinGeneric/toolaxis/FiveAxisDialog.h"

#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/toolaxis/AxisLimitsHost.h"
#include "Dravin/DravinGeneric/toolaxis/ToolAxisResourceIds.h"
#include "platform/win/KeyState.h"

using namespace toolaxisres;

BEGIN_MESSAGE_MAP(FiveAxisDialog, CDialog)
ON_EN_KILLFOCUS(kLeadLag, &FiveAxisDialog::OnEnKillfocusEdit)
ON_EN_KILLFOCUS(kTilt, &FiveAxisDialog::OnEnKillfocusEdit)
ON_EN_KILLFOCUS(kIncrement, &FiveAxisDialog::OnEnKillfocusEdit)
ON_EN_KILLFOCUS(kVariablePasses, &FiveAxisDialog::OnEnKillfocusEdit)
ON_BN_CLICKED(kVariableTiltCheck, &FiveAxisDialog::OnBnClickedVariableTilt)
ON_BN_CLICKED(kLimitsCheck, &FiveAxisDialog::OnBnClickedLimits)
ON_EN_SETFOCUS(kLeadLag, &FiveAxisDialog::OnEnSetfocusLeadLag)
ON_EN_SETFOCUS(kTilt, &FiveAxisDialog::OnEnSetfocusTilt)
ON_EN_SETFOCUS(kIncrement, &FiveAxisDialog::OnEnSetfocusIncrement)
END_MESSAGE_MAP()

FiveAxisDialog::FiveAxisDialog(int templateId, FiveAxisParams& params, UIPNGImage& picture)
    : CDialog(static_cast<UINT>(templateId)), m_templateId(templateId), m_params(&params), m_picture(&picture)
{
}

FiveAxisDialog::FiveAxisDialog(FiveAxisParams& params, UIPNGImage& picture)
    : FiveAxisDialog(static_cast<int>(kFiveAxisTemplate), params, picture)
{
}

BOOL FiveAxisDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    MapToDlg();
    return TRUE;
}

void FiveAxisDialog::DoDataExchange(CDataExchange* exchange)
{
    DravinGeneric::ResourceSwitch const resources;
    CDialog::DoDataExchange(exchange);
    DDX_ProcessEditReal(exchange, kLeadLag, m_leadLag);
    DDX_ProcessEditReal(exchange, kTilt, m_tilt);
    DDX_ProcessEditReal(exchange, kIncrement, m_increment);
    DDX_ProcessEditInt(exchange, kVariablePasses, m_passes);
    DDX_Check(exchange, kVariableTiltCheck, m_variableTilt);
    DDX_Check(exchange, kLimitsCheck, m_limits);
}

// The settings may have no maximum and then give a null pointer; it counts as 0, which leaves the
// passes field the range 0 to 0.
int32_t FiveAxisDialog::MaxPasses() const
{
    int32_t const* maximum = m_params->MaxNumberOfVariableTiltPasses();
    return maximum ? *maximum : 0;
}

void FiveAxisDialog::ShowControl(int id, bool show)
{
    // A template without this control is accepted: the lookup gives null and nothing is shown or
    // hidden.
    if (HWND const control = ::GetDlgItem(m_hWnd, id))
        ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
}

void FiveAxisDialog::ShowPicture(unsigned id)
{
    DravinGeneric::ResourceSwitch const resources;
    m_picture->SetImage(id);
}

void FiveAxisDialog::MapToDlg()
{
    m_leadLag.Set(m_params->LeadLag(false), -90.0, 90.0);
    m_tilt.Set(m_params->Tilt(false), -180.0, 180.0);
    m_increment.Set(m_params->IncAngle(false), 0.1, 180.0);

    // At most one of the two forms is visible, the count or the check box; any other kind hides
    // both.
    VariableTilt const kind = m_params->variableTilt;
    ShowControl(kVariablePasses, kind == VariableTilt::passCount);
    ShowControl(kVariablePassesLabel, kind == VariableTilt::passCount);
    ShowControl(kVariableTiltCheck, kind == VariableTilt::onOff);
    if (kind == VariableTilt::passCount)
        m_passes.Init(m_params->NumberOfVariableTiltPasses(false), 0, MaxPasses());
    else if (kind == VariableTilt::onOff)
        m_variableTilt = m_params->NumberOfVariableTiltPasses(false) > 0 ? BST_CHECKED : BST_UNCHECKED;

    bool const fanning = m_params->offersIncAngle;
    for (int id : {kIncrement, kIncrementLabel, kIncrementUnits, kFanningControl})
        ShowControl(id, fanning);

    ShowControl(kLimitsCheck, m_params->offersLimits);
    m_limits = m_params->applyLimits ? BST_CHECKED : BST_UNCHECKED;
    // Needed at the end, since the check box states above are so far set only in the members.
    UpdateData(FALSE);
}

void FiveAxisDialog::MapToParam()
{
    // Without this the setters would store the values of the last exchange and not what the
    // controls hold now.
    UpdateData(TRUE);
    m_params->SetLeadLag(m_leadLag.GetValue(), false);
    m_params->SetTilt(m_tilt.GetValue(), false);
    m_params->SetIncAngle(m_increment.GetValue(), false);
    // The on/off form stores 1 or 0, so a count of 5, shown as ticked, becomes 1 at the next
    // mapping. A box state other than 0 and 1 leaves the stored count alone, and so does a kind
    // that offers neither form.
    if (m_params->variableTilt == VariableTilt::passCount)
        m_params->SetNumberOfVariableTiltPasses(m_passes.GetValue(), false);
    else if (m_params->variableTilt == VariableTilt::onOff && (m_variableTilt == 0 || m_variableTilt == 1))
        m_params->SetNumberOfVariableTiltPasses(m_variableTilt == 1 ? 1 : 0, false);
    m_params->applyLimits = m_limits != 0;
}

void FiveAxisDialog::OnSetActive()
{
    if (m_params->variableTilt != VariableTilt::passCount)
        return;
    // The maximum belongs to the settings and can change while the dialog is not in front, so
    // value and bounds are fetched again.
    m_passes.Init(m_params->NumberOfVariableTiltPasses(false), 0, MaxPasses());
    // Without a window there is no control to load yet; the value and bounds just set are kept in
    // the member.
    if (m_passes.m_hWnd)
        m_passes.Load();
}

void FiveAxisDialog::OnEnKillfocusEdit()
{
    MapToParam();
}

void FiveAxisDialog::OnBnClickedVariableTilt()
{
    MapToParam();
}

void FiveAxisDialog::OnBnClickedLimits()
{
    UpdateData(TRUE);
    // A parent that is no AxisLimitsHost, or one with an empty function, is passed over. The
    // callback runs before MapToParam, so it gets the new state as its argument while applyLimits
    // still holds the old one.
    if (auto const* host = dynamic_cast<AxisLimitsHost const*>(GetParent()))
        if (std::function<void(bool)> const& callback = host->LimitsCallback())
            callback(m_limits != 0);
    MapToParam();
}

void FiveAxisDialog::OnEnSetfocusLeadLag()
{
    ShowPicture(kLeadLagPicture);
    // Writes the members back to the controls, which would overwrite text not yet read. The field
    // just left has been read by OnEnKillfocusEdit before this one gets the focus.
    UpdateData(FALSE);
}

void FiveAxisDialog::OnEnSetfocusTilt()
{
    ShowPicture(kTiltPicture);
    UpdateData(FALSE);
}

void FiveAxisDialog::OnEnSetfocusIncrement()
{
    ShowPicture(kIncrementPicture);
    UpdateData(FALSE);
}

// Enter reads the fields into the members but neither stores them in the parameters nor closes the
// dialog, and Escape does nothing. Returning TRUE keeps both keys from CDialog, which would
// otherwise turn them into OK and Cancel.
BOOL FiveAxisDialog::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        UpdateData(TRUE);
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    return CDialog::PreTranslateMessage(message);
}

void FiveAxisDialog::OnOK()
{
    // Comes before the base call, because the controls must still exist to be read.
    MapToParam();
    CDialog::OnOK();
}
