/*
 * Edits the fillet radius and bridge travel speed of one FillToolpathParams, which the dialog
 * holds by reference and changes in place. MapToDlg loads the members from the parameters and
 * pushes them to the controls; MapToParam goes the other way when an edit loses focus, on Enter
 * and on OK. The speed field has two sources, the bridge controller and the passes' controller,
 * and m_rememberedSpeed keeps the bridges' own value so that clearing the box can bring it back.
 */
#include "Dravin/DravinGeneric/pages/FillStyleDialog.h"

#include "platform/win/KeyState.h"

#include "Baskel/Params/ControllerParams.h"
#include "Baskel/Strategies/Fill/FillToolpathParams.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "MCTivu/DialogHelpers.h"

namespace
{
// The message map below repeats 18341, 18306 and 18305 as literals, so a changed id must be
// changed in both places.
constexpr int kFilletRadiusId = 18341;
constexpr int kBridgeSpeedEqualId = 18306;
constexpr int kTravelSpeedId = 18305;
constexpr int kSpeedUnitsId = 18135;
constexpr int kFillStylePictureId = 18316;
constexpr UINT kBridgeInchSpeedString = 63;
constexpr UINT kBridgeMetricSpeedString = 64;
} // namespace

IMPLEMENT_DYNAMIC(FillStyleDialog, MCDialog)

BEGIN_MESSAGE_MAP(FillStyleDialog, MCDialog)
ON_BN_CLICKED(18306, &FillStyleDialog::OnBnClickedBridgeSpeedEqualCb)
ON_EN_SETFOCUS(18305, &FillStyleDialog::OnEnSetfocusTravelSpeedEd)
ON_EN_KILLFOCUS(18305, &FillStyleDialog::OnEnKillfocusTravelSpeedEd)
ON_EN_SETFOCUS(18341, &FillStyleDialog::OnEnSetfocusFilletRadiusEd)
ON_EN_KILLFOCUS(18341, &FillStyleDialog::OnEnKillfocusFilletRadiusEd)
END_MESSAGE_MAP()

FillStyleDialog::FillStyleDialog(UINT templateId, FillToolpathParams& fill, CWnd* parent)
    : MCDialog(templateId, parent), m_fillParams(fill)
{
}

FillStyleDialog::~FillStyleDialog() = default;

double FillStyleDialog::PassesTravelSpeed() const
{
    return m_fillParams.Controller().TravelSpeed();
}

void FillStyleDialog::DoDataExchange(CDataExchange* exchange)
{
    MCDialog::DoDataExchange(exchange);
    DDX_ProcessEditReal(exchange, kFilletRadiusId, m_filletRadius);
    // DDX_Check works on an int by reference, so the int32_t member passes through a local: loaded
    // before the call for writing to the box, stored after it for reading from the box.
    int check = m_bridgeSpeedEqualToPasses;
    DDX_Check(exchange, kBridgeSpeedEqualId, check);
    m_bridgeSpeedEqualToPasses = check;
    DDX_ProcessEditReal(exchange, kTravelSpeedId, m_travelSpeed);
    DDX_Control(exchange, kSpeedUnitsId, m_speedUnits);
    DDX_Control(exchange, kFillStylePictureId, m_picture);
}

BOOL FillStyleDialog::OnInitDialog()
{
    MCDialog::OnInitDialog();
    MapToDlg();
    // Comes after MapToDlg, whose closing UpdateData has run the exchange that attaches
    // m_speedUnits to its control.
    SetUnitsText(&m_speedUnits, kBridgeMetricSpeedString, kBridgeInchSpeedString, DravinGeneric::GetChookResourceHandle());
    return 1;
}

void FillStyleDialog::MapToDlg()
{
    DravinGeneric::SetUpRealField(m_filletRadius, m_fillParams.FilletRadiusPercent(), 0.0, 49.9);
    // Must run before EnableDisableControls, which decides on the check state set here. UpdateData
    // comes last, once all the members are loaded.
    InitCornerTravelSpeed();
    EnableDisableControls();
    UpdateData(FALSE);
}

// Loading can also change the parameters. With the box on, passes at 50 and bridges at 30, the
// field shows 50, the remembered speed becomes 50 and the bridge controller is set to 50 before
// the user touches anything.
void FillStyleDialog::InitCornerTravelSpeed()
{
    m_bridgeSpeedEqualToPasses = m_fillParams.BridgeTravelSpeedEqualToPass() ? BST_CHECKED : BST_UNCHECKED;
    m_rememberedSpeed = m_fillParams.GetcBridgeProcessParams().TravelSpeed();
    DravinGeneric::SetUpRealField(m_travelSpeed, m_rememberedSpeed, 0.0, 1e38);
    if (m_bridgeSpeedEqualToPasses == BST_CHECKED)
    {
        m_travelSpeed.SetValue(PassesTravelSpeed());
        m_rememberedSpeed = m_travelSpeed.GetValue();
        m_fillParams.GetBridgeProcessParams().SetTravelSpeed(m_travelSpeed.GetValue());
    }
}

void FillStyleDialog::EnableDisableControls()
{
    // The handle is null until the first data exchange attaches the control, so an early call
    // skips it.
    if (m_filletRadius.m_hWnd)
        m_filletRadius.EnableWindow(m_fillParams.Style() != FillStyle::SparseZZ);
    if (m_travelSpeed.m_hWnd)
        m_travelSpeed.EnableWindow(m_bridgeSpeedEqualToPasses != BST_CHECKED);
}

void FillStyleDialog::MapToParam()
{
    UpdateData(TRUE);
    m_fillParams.SetFilletRadiusPercent(m_filletRadius.GetValue(), false);
    m_fillParams.SetBridgeTravelSpeedEqualToPass(m_bridgeSpeedEqualToPasses == BST_CHECKED);
    m_fillParams.GetBridgeProcessParams().SetTravelSpeed(m_travelSpeed.GetValue());
}

void FillStyleDialog::OnOK()
{
    MapToParam();
    MCDialog::OnOK();
}

BOOL FillStyleDialog::PreTranslateMessage(MSG* message)
{
    // Returning TRUE keeps the key from being dispatched, so Enter never reaches a default button
    // and the dialog does not close.
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        MapToParam();
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    return MCDialog::PreTranslateMessage(message);
}

void FillStyleDialog::SetHelpPicture(UINT id)
{
    if (!m_picture.m_hWnd)
        return;
    DravinGeneric::ResourceSwitch library;
    m_picture.SetImage(id);
}

// Swaps only the displayed speed; the parameters get it at the next MapToParam. With passes at 50
// and a remembered speed of 30, ticking shows 50 and clearing shows 30 again.
void FillStyleDialog::OnBnClickedBridgeSpeedEqualCb()
{
    UpdateData(TRUE);
    bool const equal = m_bridgeSpeedEqualToPasses == BST_CHECKED;
    m_travelSpeed.SetValue(equal ? PassesTravelSpeed() : m_rememberedSpeed);
    UpdateData(FALSE);
    m_travelSpeed.EnableWindow(!equal);
}

void FillStyleDialog::OnEnSetfocusTravelSpeedEd()
{
    SetHelpPicture(18021);
}

void FillStyleDialog::OnEnKillfocusTravelSpeedEd()
{
    MapToParam();
    // Taken after the store, so a later tick and untick of the box returns to the speed just
    // typed.
    m_rememberedSpeed = m_fillParams.GetcBridgeProcessParams().TravelSpeed();
}

void FillStyleDialog::OnEnSetfocusFilletRadiusEd()
{
    SetHelpPicture(18044);
}

void FillStyleDialog::OnEnKillfocusFilletRadiusEd()
{
    MapToParam();
}
