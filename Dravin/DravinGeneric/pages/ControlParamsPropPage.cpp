/*
 * Carries the travel speed between the controller parameters and an edit field. MapToDlg loads it
 * when the page opens; losing the focus, leaving the page or pressing Enter only brings the typed
 * value into m_travelSpeed, and MapToParam, run by OnOK, writes it to the parameters. Both mapping
 * methods are virtual, so the calls in OnInitDialog and OnOK reach a derived page's versions.
 */
#include "Dravin/DravinGeneric/pages/ControlParamsPropPage.h"

#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "MCTivu/DialogHelpers.h"
#include "platform/win/KeyState.h"

namespace
{
constexpr UINT kControllerPagePicture = 18024;
constexpr UINT kTravelSpeedPicture = 18021;
// The units of speeds.
constexpr UINT kMetricSpeedString = 64;
constexpr UINT kInchSpeedString = 63;
} // namespace

BEGIN_MESSAGE_MAP(ControlParamsPropPage, CMFCPropertyPage)
ON_EN_SETFOCUS(ControlParamsPropPage::kTravelSpeedEdit, &ControlParamsPropPage::OnEnSetfocusTravelSpeed)
ON_EN_KILLFOCUS(ControlParamsPropPage::kTravelSpeedEdit, &ControlParamsPropPage::OnEnKillfocusTravelSpeed)
END_MESSAGE_MAP()

ControlParamsPropPage::ControlParamsPropPage(UINT templateId, ControllerParams& controller, BeadParams& bead)
    : CMFCPropertyPage(templateId), m_controller(controller), m_bead(bead)
{
}

void ControlParamsPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    DDX_ProcessEditReal(exchange, kTravelSpeedEdit, m_travelSpeed);
    DDX_Control(exchange, kUnitsLabel, m_unitsLabel);
    DDX_Control(exchange, kPicture, m_picture);
}

BOOL ControlParamsPropPage::OnInitDialog()
{
    // Comes first because its data exchange binds the picture and label controls used below.
    CMFCPropertyPage::OnInitDialog();
    ShowPicture(kControllerPagePicture);
    MapToDlg();
    return TRUE;
}

void ControlParamsPropPage::ShowPicture(UINT id)
{
    // Has to live until SetImage has looked up the picture.
    DravinGeneric::ResourceSwitch const resources;
    m_picture.SetImage(id);
}

void ControlParamsPropPage::MapToDlg()
{
    SetUnitsText(&m_unitsLabel, kMetricSpeedString, kInchSpeedString,
                 DravinGeneric::GetChookResourceHandle());
    DravinGeneric::PaintLabelBackgrounds(m_unitsLabel, {&m_unitsLabel});
    DravinGeneric::SetUpRealField(m_travelSpeed, m_controller.TravelSpeed(), 0.0, 1e38);
    // Comes last, as it copies m_travelSpeed to the edit control; any earlier and the field would
    // show the value from before.
    UpdateData(FALSE);
}

void ControlParamsPropPage::MapToParam()
{
    // Without this the speed of the last exchange would be stored, not the one in the field.
    UpdateData(TRUE);
    m_controller.SetTravelSpeed(m_travelSpeed.GetValue());
}

void ControlParamsPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}

BOOL ControlParamsPropPage::OnKillActive()
{
    UpdateData(TRUE);
    return CMFCPropertyPage::OnKillActive();
}

BOOL ControlParamsPropPage::PreTranslateMessage(MSG* message)
{
    // Enter takes in the typed value without storing it in the parameters. Enter and Escape both
    // stop here, so neither acts on the sheet.
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        UpdateData(TRUE);
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    return CMFCPropertyPage::PreTranslateMessage(message);
}

void ControlParamsPropPage::OnEnSetfocusTravelSpeed()
{
    ShowPicture(kTravelSpeedPicture);
}

// Only the value is taken in; the travel speed picture stays up.
void ControlParamsPropPage::OnEnKillfocusTravelSpeed()
{
    UpdateData(TRUE);
}
