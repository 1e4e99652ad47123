/*
 * Extends the five-axis dialog with a second set of lead/lag, tilt, increment and pass fields.
 * They live in the same FiveAxisParams and are reached with the argument true, where the base
 * class uses false. The mapping methods handle these four fields and leave the rest to the base
 * versions. The added fields use the message handlers of the base class, and as those call the
 * virtual MapToParam, leaving any edit field stores both sets. Tool tips are created when the
 * dialog opens and are fed from PreTranslateMessage.
 */
#include "Dravin/DravinGeneric/toolaxis/FiveAxisPlanarSliceDialog.h"

#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "Dravin/DravinGeneric/toolaxis/ToolAxisResourceIds.h"
#include "platform/ui/CString.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/KeyState.h"

namespace
{
// These are ids of string resources; each of the three tips serves an inner field and its outer
// counterpart.
constexpr UINT kLeadLagTip = 259;
constexpr UINT kTiltTip = 260;
constexpr UINT kIncrementTip = 262;
constexpr UINT kNoToolTipsText = 263;
// In pixels; a longer tip is broken into several lines.
constexpr int kTipWidth = 400;
// In milliseconds, so a tip stays for about 24 seconds.
constexpr int kTipShownFor = 24464;
} // namespace

IMPLEMENT_DYNAMIC(FiveAxisPlanarSliceDialog, CDialog)

BEGIN_MESSAGE_MAP(FiveAxisPlanarSliceDialog, FiveAxisDialog)
ON_EN_KILLFOCUS(FiveAxisPlanarSliceDialog::kInnerLeadLag, &FiveAxisPlanarSliceDialog::OnEnKillfocusEdit)
ON_EN_KILLFOCUS(FiveAxisPlanarSliceDialog::kInnerTilt, &FiveAxisPlanarSliceDialog::OnEnKillfocusEdit)
ON_EN_KILLFOCUS(FiveAxisPlanarSliceDialog::kInnerIncrement, &FiveAxisPlanarSliceDialog::OnEnKillfocusEdit)
ON_EN_KILLFOCUS(FiveAxisPlanarSliceDialog::kInnerPasses, &FiveAxisPlanarSliceDialog::OnEnKillfocusEdit)
ON_EN_SETFOCUS(FiveAxisPlanarSliceDialog::kInnerLeadLag, &FiveAxisPlanarSliceDialog::OnEnSetfocusLeadLag)
ON_EN_SETFOCUS(FiveAxisPlanarSliceDialog::kInnerTilt, &FiveAxisPlanarSliceDialog::OnEnSetfocusTilt)
ON_EN_SETFOCUS(FiveAxisPlanarSliceDialog::kInnerIncrement, &FiveAxisPlanarSliceDialog::OnEnSetfocusIncrement)
END_MESSAGE_MAP()

FiveAxisPlanarSliceDialog::FiveAxisPlanarSliceDialog(FiveAxisParams& params, UIPNGImage& picture)
    : FiveAxisDialog(static_cast<int>(kTemplate), params, picture)
{
}

void FiveAxisPlanarSliceDialog::DoDataExchange(CDataExchange* exchange)
{
    FiveAxisDialog::DoDataExchange(exchange);
    // The switch made inside the base method ended with that call, so the four inner fields need
    // one of their own.
    DravinGeneric::ResourceSwitch const resources;
    DDX_ProcessEditReal(exchange, kInnerLeadLag, m_innerLeadLag);
    DDX_ProcessEditReal(exchange, kInnerTilt, m_innerTilt);
    DDX_ProcessEditReal(exchange, kInnerIncrement, m_innerIncrement);
    DDX_ProcessEditInt(exchange, kInnerPasses, m_innerPasses);
}

BOOL FiveAxisPlanarSliceDialog::OnInitDialog()
{
    if (BOOL const result = FiveAxisDialog::OnInitDialog(); !result)
        return result;
    MapToDlg();
    DravinGeneric::ResourceSwitch const resources;
    // The tips are optional: if their window cannot be created, the dialog still opens and a text
    // goes to the debug output.
    if (m_toolTips.Create(this))
    {
        m_toolTips.SetMaxTipWidth(kTipWidth);
        m_toolTips.SetDelayTime(TTDT_AUTOPOP, kTipShownFor);
        // Tools are registered by their windows, so this has to follow the base initialisation,
        // which ties the fields to their controls.
        m_toolTips.AddTool(&m_innerLeadLag, kLeadLagTip);
        m_toolTips.AddTool(&m_innerTilt, kTiltTip);
        m_toolTips.AddTool(&m_innerIncrement, kIncrementTip);
        m_toolTips.AddTool(&m_leadLag, kLeadLagTip);
        m_toolTips.AddTool(&m_tilt, kTiltTip);
        m_toolTips.AddTool(&m_increment, kIncrementTip);
        m_toolTips.Activate(TRUE);
    }
    else
    {
        CString text;
        text.LoadString(kNoToolTipsText);
        OutputDebugStringW(text);
    }
    return TRUE;
}

void FiveAxisPlanarSliceDialog::MapToDlg()
{
    FiveAxisDialog::MapToDlg();
    DravinGeneric::SetUpRealField(m_innerLeadLag, m_params->LeadLag(true), -90.0, 90.0);
    DravinGeneric::SetUpRealField(m_innerTilt, m_params->Tilt(true), -180.0, 180.0);
    DravinGeneric::SetUpRealField(m_innerIncrement, m_params->IncAngle(true), 0.1, 180.0);
    m_innerPasses.Init(m_params->NumberOfVariableTiltPasses(true), 0, MaxPasses());
    // The base method has already updated the controls, but before the inner members were set;
    // this second update brings the inner values to the screen.
    UpdateData(FALSE);
}

void FiveAxisPlanarSliceDialog::MapToParam()
{
    // Runs the overridden DoDataExchange and so reads the fields of both sets. The inner values
    // are stored here, the outer ones by the base call at the end.
    UpdateData(TRUE);
    m_params->SetLeadLag(m_innerLeadLag.GetValue(), true);
    m_params->SetTilt(m_innerTilt.GetValue(), true);
    m_params->SetIncAngle(m_innerIncrement.GetValue(), true);
    m_params->SetNumberOfVariableTiltPasses(m_innerPasses.GetValue(), true);
    FiveAxisDialog::MapToParam();
}

void FiveAxisPlanarSliceDialog::OnSetActive()
{
    m_innerPasses.Init(m_params->NumberOfVariableTiltPasses(true), 0, MaxPasses());
    if (m_innerPasses.m_hWnd)
        m_innerPasses.Load();
    // The base version returns early unless a pass count is offered; the inner count is refreshed
    // in either case.
    FiveAxisDialog::OnSetActive();
}

BOOL FiveAxisPlanarSliceDialog::PreTranslateMessage(MSG* message)
{
    // Comes first so that the tips see every message, including the keys that end the handling
    // below.
    m_toolTips.RelayEvent(message);
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        UpdateData(TRUE);
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    // Goes straight to CDialog, since the key handling of FiveAxisDialog is already done above.
    return CDialog::PreTranslateMessage(message);
}
