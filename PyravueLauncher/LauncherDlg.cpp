/*
 * Shows the launcher as a modeless window that still holds its caller: ShowLauncherDialog creates
 * it and pumps messages until the dialog is done or its window is gone. The buttons change a list
 * of entity IDs that belongs to the session; the dialog has only references to it and to the
 * parameters. Typed values reach the number members through UpdateData and the parameters only in
 * OnOK, just before LaunchJob. The handlers that work in the graphics suspend the dialog first and
 * resume it afterwards.
 */
#include "PyravueLauncher/LauncherDlg.h"

#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Selection.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SuspendWindow.h"
#include "platform/win/KeyState.h"

#include <algorithm>
#include <memory>
#include <string>

namespace PyravueLauncher
{
namespace
{
// Shared by the pick, the scan of its result and the clearing, so that all three cover the same
// entities.
constexpr uint32_t kSubstrateKinds = 0x110100;

void ClearSubstrateSelection()
{
    set_clr_sel_bits_all(0, SelBit::Selected, 0, 1, kSubstrateKinds, true, false);
}
} // namespace

BEGIN_MESSAGE_MAP(LauncherDlg, MCDialog)
ON_BN_CLICKED(LauncherDlg::IDC_SELECT_SUBSTRATE, &LauncherDlg::OnSelectSubstrate)
ON_BN_CLICKED(LauncherDlg::IDC_CLEAR_SUBSTRATE, &LauncherDlg::OnClearSubstrate)
ON_BN_CLICKED(LauncherDlg::IDC_SHOW_SUBSTRATE, &LauncherDlg::OnShowSubstrate)
ON_COMMAND(LauncherDlg::ID_END_COMMAND, &LauncherDlg::OnEnd)
ON_COMMAND(LauncherDlg::ID_HELP_COMMAND, &LauncherDlg::OnHelpCommand)
ON_EN_KILLFOCUS(LauncherDlg::IDC_SECOND_VALUE, &LauncherDlg::OnEditLeft)
ON_EN_KILLFOCUS(LauncherDlg::IDC_FIRST_VALUE, &LauncherDlg::OnEditLeft)
END_MESSAGE_MAP()

LauncherDlg::LauncherDlg(GUIParams& params, std::vector<std::int32_t>& substrateIds, CWnd* parent)
    : MCDialog(TemplateId, parent), m_params(params), m_substrateIds(substrateIds)
{
}

void LauncherDlg::DoDataExchange(CDataExchange* exchange)
{
    MCDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_SELECT_SUBSTRATE, m_selectButton);
    DDX_Control(exchange, IDC_CLEAR_SUBSTRATE, m_clearButton);
    DDX_Control(exchange, IDC_SHOW_SUBSTRATE, m_showButton);
    DDX_Control(exchange, IDC_MATERIAL, m_material);
    DDX_MCReal(exchange, IDC_SECOND_VALUE, m_secondValue);
    DDX_MCReal(exchange, IDC_FIRST_VALUE, m_firstValue);
    DDX_Control(exchange, IDC_SUBSTRATE_COUNT, m_count);
}

BOOL LauncherDlg::OnInitDialog()
{
    // The base call comes first: its data exchange attaches the control members that the lines
    // below use.
    MCDialog::OnInitDialog();
    // The one material the simulator knows; nothing reads the choice.
    m_material.AddString(L"316L");
    m_selectButton.SetBitmap(IDB_SELECT_SUBSTRATE);
    m_selectButton.SetTransparent(ButtonKeyColour);
    m_clearButton.SetBitmap(IDB_CLEAR_SUBSTRATE);
    m_clearButton.SetTransparent(ButtonKeyColour);
    m_firstValue.Set(m_params.firstValue, -100.0, 100.0);
    m_secondValue.Set(m_params.secondValue, 0.0, 1e38);
    ShowCount();
    UpdateData(FALSE);
    return TRUE;
}

void LauncherDlg::ShowCount()
{
    m_count.SetText(std::to_wstring(m_substrateIds.size()));
}

// Adds to the earlier pick instead of replacing it: with 7 and 9 kept, picking 9 and 12 leaves 7,
// 9 and 12.
void LauncherDlg::OnSelectSubstrate()
{
    AfxSuspendWindow(this, 1, 6, nullptr);
    wchar_t prompt[256] = {};
    LoadStringW(AfxGetResourceHandle(), IDS_PICK_SUBSTRATE, prompt, static_cast<int>(std::size(prompt)));
    bool accepted = false;
    CncGaf::UtArray<DB_LIST_ENT*> picked;
    SelectEnts(prompt, kSubstrateKinds, accepted, false, picked, true);
    DB_LIST_ENT* entry = nullptr;
    ent e;
    // The call with true starts the scan and those with false carry it on. The search by ID keeps
    // the list free of duplicates, so the count shown is of distinct entities.
    for (bool more = get_raw_ent(true, &entry, e, kSubstrateKinds, 5); more;
         more = get_raw_ent(false, &entry, e, kSubstrateKinds, 5))
        if (std::find(m_substrateIds.begin(), m_substrateIds.end(), e.id) == m_substrateIds.end())
            m_substrateIds.push_back(e.id);
    ClearSubstrateSelection();
    AfxResumeWindow(1, 9);
    ShowCount();
}

void LauncherDlg::OnClearSubstrate()
{
    m_substrateIds.clear();
    ShowCount();
}

void LauncherDlg::OnShowSubstrate()
{
    if (m_substrateIds.empty())
    {
        post_warning(IDS_NO_SUBSTRATE, AfxGetResourceHandle(), this, false);
        return;
    }
    AfxSuspendWindow(this, 1, 6, nullptr);
    for (std::int32_t id : m_substrateIds)
    {
        // An ID that finds no entity is passed over but stays in the list, so the count does not
        // change.
        ent e;
        if (!GetEntityByID(id, e))
            continue;
        sel_bit_turn_on(e, SelBit::Selected);
        rewrite_ent(e, 0);
    }
    // Holds the highlight until the user has seen it; the clearing that follows takes it away.
    wait_for_space(nullptr);
    ClearSubstrateSelection();
    AfxResumeWindow(1, 9);
}

// Leaves without reading the edits or launching. The flag stops the loop, and ShowLauncherDialog
// then destroys the window.
void LauncherDlg::OnEnd()
{
    m_done = true;
    EndDialog(IDCANCEL);
}

void LauncherDlg::OnHelpCommand()
{
    OnHelp();
}

// Serves both edits, since UpdateData reads the whole dialog whichever one lost the focus.
void LauncherDlg::OnEditLeft()
{
    UpdateData(TRUE);
}

BOOL LauncherDlg::PreTranslateMessage(MSG* message)
{
    // TRUE marks the key as consumed, so Enter does not go on to press the default button.
    if (message->message == WM_KEYDOWN && message->wParam == static_cast<WPARAM>(VK_RETURN))
    {
        UpdateData(TRUE);
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == static_cast<WPARAM>(VK_ESCAPE))
        return TRUE;
    return MCDialog::PreTranslateMessage(message);
}

void LauncherDlg::OnOK()
{
    // Takes in a value still being typed before the parameters are filled. They keep the new
    // values even if the launch fails.
    UpdateData(TRUE);
    m_params.firstValue = m_firstValue.GetValue();
    m_params.secondValue = m_secondValue.GetValue();
    if (!LaunchJob(m_params, m_substrateIds))
        return;
    m_done = true;
    MCDialog::OnOK();
}

void LauncherDlg::OnCancel()
{
    m_done = true;
    MCDialog::OnCancel();
}

// Covers a window destroyed by other means than the buttons. The dialog object itself is left to
// the session that owns it.
void LauncherDlg::PostNcDestroy()
{
    m_done = true;
    MCDialog::PostNcDestroy();
}

namespace
{
// What one showing of the dialog holds: the values and the pick outlive no call.
struct SessionPointers
{
    // Declared before the dialog so that they are destroyed after it, as the dialog refers to
    // both.
    std::shared_ptr<GUIParams> params = std::make_shared<GUIParams>();
    std::shared_ptr<std::vector<std::int32_t>> substrateIds = std::make_shared<std::vector<std::int32_t>>();
    std::shared_ptr<LauncherDlg> dialog;
};
} // namespace

void ShowLauncherDialog()
{
    SessionPointers session;
    session.dialog = std::make_shared<LauncherDlg>(*session.params, *session.substrateIds, get_MainFrame());
    LauncherDlg& dialog = *session.dialog;
    if (!dialog.Create(LauncherDlg::TemplateId, get_MainFrame()))
        return;
    dialog.ShowWindow(SW_SHOW);
    // Kept apart from the dialog object so that IsWindow can still ask about the handle once the
    // window is gone.
    HWND const window = dialog.GetSafeHwnd();
    MSG message{};
    while (::IsWindow(window) && !dialog.Done())
    {
        // Zero means WM_QUIT and -1 an error; either ends the loop.
        if (::GetMessageW(&message, nullptr, 0, 0) <= 0)
            break;
        if (!::IsDialogMessageW(message.hwnd, &message))
        {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    dialog.DestroyWindow();
}
} // namespace PyravueLauncher
