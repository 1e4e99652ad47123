/*
 * Lays two child dialogs over one placeholder and lets a drop-down decide which of them is seen.
 * The choice is kept in do3Axis: MapToDlg brings it to the controls, and MapToParam stores it
 * together with the fields of the chosen dialog. OnInitDialog has to create both children and fill
 * the drop-down before MapToDlg, which selects an entry and shows its dialog. Each switch also
 * reports through the callback whether the limits page is wanted.
 */
#include "Dravin/DravinGeneric/pages/AxisControlPropPage.h"

#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/toolaxis/FiveAxisPlanarSliceDialog.h"
#include "Dravin/DravinGeneric/toolaxis/ToolAxisResourceIds.h"
#include "platform/host/sdk/Operations.h"
#include "platform/ui/CString.h"
#include "platform/win/KeyState.h"

namespace
{
constexpr UINT kThreeAxisText = 240;
constexpr UINT kFiveAxisText = 44;
constexpr UINT kAxisPagePicture = 18024;
constexpr int32_t kSpineSlice = 7;

// Sends the command that a click on OK would send. SendMessage returns only after the dialog has
// handled it, so the child is done before the page goes on.
void SendOk(CDialog& dialog)
{
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}
} // namespace

BEGIN_MESSAGE_MAP(AxisControlPropPage, CMFCPropertyPage)
ON_CBN_SELCHANGE(AxisControlPropPage::kOutputFormat, &AxisControlPropPage::OnCbnSelchangeOutputFormat)
END_MESSAGE_MAP()

AxisControlPropPage::AxisControlPropPage(FiveAxisParams& fiveAxis, ThreeAxisParams& threeAxis,
                                         std::function<void(bool)> callback)
    : CMFCPropertyPage(kTemplate), m_callback(std::move(callback)), m_fiveAxisParams(fiveAxis),
      m_threeAxisParams(threeAxis), m_threeAxis(threeAxis, m_picture)
{
    // The kind of five-axis dialog is fixed here; a later change of useInnerOuterData does not
    // swap it.
    if (fiveAxis.useInnerOuterData)
        m_fiveAxis = std::make_unique<FiveAxisPlanarSliceDialog>(fiveAxis, m_picture);
    else
        m_fiveAxis = std::make_unique<FiveAxisDialog>(fiveAxis, m_picture);
}

// Members are destroyed in reverse order of declaration, so without these calls m_picture would go
// before both dialogs.
AxisControlPropPage::~AxisControlPropPage()
{
    // The child dialogs go while the page's controls they point at still live.
    m_fiveAxis->DestroyWindow();
    m_threeAxis.DestroyWindow();
}

void AxisControlPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    DDX_Control(exchange, kOutputFormat, m_outputFormat);
    DDX_Control(exchange, kPicture, m_picture);
}

void AxisControlPropPage::ToggleAxisLimitsPPageVisbility(bool show)
{
    // Calling an empty std::function throws, hence the test.
    if (m_callback)
        m_callback(show);
}

void AxisControlPropPage::ShowDialog(int kind)
{
    if (kind == kThreeAxis)
    {
        m_threeAxis.MoveToForeground();
        m_fiveAxis->ShowWindow(SW_HIDE);
        ToggleAxisLimitsPPageVisbility(false);
    }
    else
    {
        m_threeAxis.MoveToBackground();
        m_fiveAxis->ShowWindow(SW_SHOW);
        ToggleAxisLimitsPPageVisbility(m_fiveAxisParams.applyLimits);
    }
}

// Counts on three-axis output being entry 0 and five-axis output entry 1, as OnInitDialog adds
// them. With do3Axis false, entry 1 is selected, its item data is 5, and the five-axis dialog
// appears.
void AxisControlPropPage::MapToDlg()
{
    m_outputFormat.SetCurSel(m_threeAxisParams.do3Axis ? 0 : 1);
    ShowDialog(static_cast<int>(m_outputFormat.GetItemData(m_outputFormat.GetCurSel())));
    UpdateData(FALSE);
}

void AxisControlPropPage::MapToParam()
{
    UpdateData(TRUE);
    m_threeAxisParams.do3Axis = m_outputFormat.GetCurSel() == 0;
    // Only the chosen dialog's fields are stored; what was typed in the hidden one stays there.
    if (!m_threeAxisParams.do3Axis)
        m_fiveAxis->MapToParam();
    else
        m_threeAxis.MapToParam();
}

BOOL AxisControlPropPage::OnInitDialog()
{
    RECT frame{};
    if (CWnd* placeholder = GetDlgItem(kDialogFrame))
    {
        // The rectangle comes in screen coordinates, while a child window is placed in its
        // parent's client coordinates.
        placeholder->GetWindowRect(&frame);
        ScreenToClient(&frame);
    }
    {
        // This switch ends with the block, before the base class initialises the page; a second
        // one below covers the picture and the texts.
        DravinGeneric::ResourceSwitch const resources;
        m_threeAxis.Create(toolaxisres::kThreeAxisTemplate, this);
        m_threeAxis.MoveWindow(&frame);
        m_fiveAxis->Create(m_fiveAxis->TemplateId(), this);
        m_fiveAxis->MoveWindow(&frame);
    }
    // Runs the data exchange that binds the drop-down and the picture to their controls, so both
    // can be used only after it.
    CMFCPropertyPage::OnInitDialog();
    DravinGeneric::ResourceSwitch const resources;
    m_picture.SetImage(kAxisPagePicture);
    CString text;
    text.LoadString(kThreeAxisText);
    // AddString returns the index of the new entry, which ties the item data to that entry.
    m_outputFormat.SetItemData(m_outputFormat.AddString(text), kThreeAxis);
    text.LoadString(kFiveAxisText);
    m_outputFormat.SetItemData(m_outputFormat.AddString(text), kFiveAxis);
    MapToDlg();
    // For this strategy the choice cannot be changed by hand, but MapToDlg has already shown the
    // dialog that do3Axis asks for.
    if (cur_op.strategy == kSpineSlice)
    {
        m_outputFormat.ShowWindow(SW_HIDE);
        if (HWND const other = ::GetDlgItem(m_hWnd, kSpineHidden))
            ::ShowWindow(other, SW_HIDE);
    }
    return TRUE;
}

BOOL AxisControlPropPage::OnSetActive()
{
    if (!m_threeAxisParams.do3Axis)
        m_fiveAxis->OnSetActive();
    return TRUE;
}

void AxisControlPropPage::OnOK()
{
    // Stores the choice first, because it decides which child gets the OK.
    MapToParam();
    if (m_threeAxisParams.do3Axis)
        SendOk(m_threeAxis);
    else
        SendOk(*m_fiveAxis);
    CMFCPropertyPage::OnOK();
}

BOOL AxisControlPropPage::PreTranslateMessage(MSG* message)
{
    // Enter stores the fields and Escape does nothing. Neither key reaches the base class, so they
    // do not act on the sheet.
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        MapToParam();
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    return CMFCPropertyPage::PreTranslateMessage(message);
}

void AxisControlPropPage::OnCbnSelchangeOutputFormat()
{
    UpdateData(FALSE);
    // Shows the new dialog before do3Axis changes; MapToParam then stores the new choice and reads
    // the fields of the dialog now shown.
    ShowDialog(static_cast<int>(m_outputFormat.GetItemData(m_outputFormat.GetCurSel())));
    MapToParam();
}
