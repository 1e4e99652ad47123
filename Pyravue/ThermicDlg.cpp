/*
 * Runs the replay window: it binds the controls, loads the part and its result maps, and turns
 * buttons, sliders, wheel and keys into shared view state. Start-up goes from the constructor,
 * which picks the template, through control binding and the start of the view threads to the
 * loading. The playback position lives in g_currentPosition; a handler that changes it also moves
 * the time slider or reads the slider back, so that the two agree, and then refreshes the time
 * text. Held keys are only recorded when they arrive, and the timer handler turns them into steps.
 * Thermal mode must be settled before construction, because both the template and the set of bound
 * controls follow it.
 */
#include "Pyravue/ThermicDlg.h"

#include "Pyravue/Console.h"
#include "Pyravue/GlContext.h"
#include "Pyravue/GraphicPart3D.h"
#include "Pyravue/ResultMaps.h"
#include "Pyravue/SimulatorState.h"
#include "Pyravue/ViewCamera.h"
#include "Pyravue/ViewState.h"
#include "Pyravue/ViewThreads.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"
#include "platform/win/Help.h"
#include "platform/win/KeyState.h"
#include "platform/win/Module.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

// The index is the legend entry, shared with the labels, temperatures and colours. The ids do not
// simply count down: 1076 sits at entry 10, between 1066 and 1065, so an id cannot be computed
// from its index.
std::array<int, LegendEntries> const LegendButtonIds = {1075, 1074, 1073, 1072, 1071, 1070, 1069,
                                                        1068, 1067, 1066, 1076, 1065, 1064, 1063,
                                                        1062, 1061, 1060, 1059, 1058, 1057};
std::array<int, LegendEntries> const LegendLabelIds = {1051, 1050, 1049, 1048, 1047, 1046, 1045,
                                                       1044, 1043, 1042, 1041, 1040, 1039, 1038,
                                                       1037, 1036, 1035, 1034, 1033, 1032};

namespace
{
// While this is empty, ExitSimulator ends the process itself.
std::function<void(int)> g_exit;

void ExitSimulator(int code)
{
    // With a replacement installed this function returns, so callers must cope with both outcomes.
    if (g_exit)
    {
        g_exit(code);
        return;
    }
    // The worker threads are not waited for: the process ends under them.
    std::cout.flush();
    // _Exit runs no destructors or atexit handlers and need not flush streams, so buffered output
    // has to be written out before it.
    std::fflush(nullptr);
    std::_Exit(code);
}
} // namespace

void SetSimulatorExit(std::function<void(int)> exit)
{
    g_exit = std::move(exit);
}

void PaintLegend(std::array<CMFCButton, LegendEntries>& buttons, std::array<CStatic, LegendEntries>& labels,
                 std::array<int, LegendEntries> const& temperatures,
                 std::array<int, LegendEntries> const& colours)
{
    // Maps a channel from 0..255 to 76..255, so that even black becomes a grey. For 0xA90000, red
    // 169 gives 194 and the two zero channels give 76.
    auto lighten = [](int channel) { return unsigned((double(channel) / 255.0 * 0.7 + 0.3) * 255.0); };
    for (int k = 0; k < LegendEntries; ++k)
    {
        // The table holds red in the high byte while a COLORREF holds it in the low one, so the
        // channels are taken apart and put together again by RGB.
        unsigned const c = unsigned(colours[std::size_t(k)]);
        buttons[std::size_t(k)].SetFaceColor(
            RGB(lighten(int((c >> 16) & 0xFF)), lighten(int((c >> 8) & 0xFF)), lighten(int(c & 0xFF))), TRUE);
        wchar_t text[32];
        std::swprintf(text, 32, L"%d \u00B0C", temperatures[std::size_t(k)]);
        labels[std::size_t(k)].SetWindowText(text);
    }
}

BEGIN_MESSAGE_MAP(CThermicDlg, CDialogEx)
ON_WM_SYSCOMMAND()
ON_WM_QUERYDRAGICON()
ON_WM_MOVE()
ON_WM_SIZING()
ON_WM_TIMER()
ON_WM_CLOSE()
ON_WM_MOUSEWHEEL()
ON_WM_HSCROLL()
ON_WM_HELPINFO()
ON_BN_CLICKED(IdRewind, &CThermicDlg::OnRewind)
ON_BN_CLICKED(IdStepBack, &CThermicDlg::OnStepBack)
ON_BN_CLICKED(IdPlay, &CThermicDlg::OnPlay)
ON_BN_CLICKED(IdPause, &CThermicDlg::OnPause)
ON_BN_CLICKED(IdStepForward, &CThermicDlg::OnStepForward)
ON_BN_CLICKED(IdGoToEnd, &CThermicDlg::OnGoToEnd)
ON_BN_CLICKED(IdResetView, &CThermicDlg::OnResetView)
ON_BN_CLICKED(IdHelp, &CThermicDlg::OnHelpButton)
END_MESSAGE_MAP()

CThermicDlg::CThermicDlg(CWnd* parent)
    : CDialogEx(g_thermalMode.load() ? ThermalDialogTemplate : DialogTemplate, parent),
      m_legendColours{0x090909, 0x313131, 0x594242, 0x811A1A, 0xA90000, 0xD10000, 0xF90000,
                      0xFF2000, 0xFF4800, 0xFF7000, 0xFF9700, 0xFFBF00, 0xFFE700, 0xFFFF0F,
                      0xFFFF37, 0xFFFF5F, 0xFFFF87, 0xFFFFAF, 0xFFFFD7, 0xFFFFFF}
{
    // Entries are 100 degrees apart: entry 0 is 25 and entry 19 is 1925.
    for (int k = 0; k < LegendEntries; ++k)
        m_legendTemperatures[std::size_t(k)] = 25 + 100 * k;
    if (CWinApp* app = AfxGetApp())
        m_hIcon = app->LoadIcon(128);
    m_wheelMessage = RegisterWindowMessageW(L"MSWHEEL_ROLLMSG");
    if (m_wheelMessage == 0)
        MessageBoxW(nullptr, L"Error Setting Mouse Wheel Message", L"System Manager", MB_OK);
}

void CThermicDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialogEx::DoDataExchange(exchange);
    DDX_Control(exchange, IdViewArea, m_viewArea);
    DDX_Control(exchange, IdTimeSlider, m_timeSlider);
    DDX_Control(exchange, IdSpeedSlider, m_speedSlider);
    DDX_Control(exchange, IdCameraSpeedSlider, m_cameraSpeedSlider);
    DDX_Control(exchange, IdTimeText, m_timeText);
    DDX_Control(exchange, IdRewind, m_rewind);
    DDX_Control(exchange, IdStepBack, m_stepBack);
    DDX_Control(exchange, IdPlay, m_play);
    DDX_Control(exchange, IdPause, m_pause);
    DDX_Control(exchange, IdStepForward, m_stepForward);
    DDX_Control(exchange, IdGoToEnd, m_goToEnd);
    DDX_Control(exchange, IdResetView, m_resetView);
    DDX_Control(exchange, IdHelp, m_help);
    // The plain template is in use when thermal mode is off, so the legend and progress controls
    // are bound only for the thermal one.
    if (!g_thermalMode.load())
        return;
    for (int k = 0; k < LegendEntries; ++k)
    {
        DDX_Control(exchange, LegendButtonIds[std::size_t(k)], m_legendButtons[std::size_t(k)]);
        DDX_Control(exchange, LegendLabelIds[std::size_t(k)], m_legendLabels[std::size_t(k)]);
    }
    DDX_Control(exchange, IdLegendTitle, m_legendTitle);
    // Slots 0 to 19 take the consecutive ids 1098 to 1117; 1125 breaks the run and gets slot 20 by
    // hand.
    for (int k = 0; k < 20; ++k)
        DDX_Control(exchange, 1098 + k, m_legendStatics[std::size_t(k)]);
    DDX_Control(exchange, 1125, m_legendStatics[20]);
    DDX_Control(exchange, IdProgress, m_progress);
}

BOOL CThermicDlg::OnInitDialog()
{
    // Must come first: the base class runs the data exchange that attaches the control members
    // used below.
    CDialogEx::OnInitDialog();
    if (g_thermalMode.load())
    {
        PaintLegend(m_legendButtons, m_legendLabels, m_legendTemperatures, m_legendColours);
        m_progress.SetRange(0, 1000);
        m_progress.SetPos(0);
    }
    // The slider starts in the middle, at 50, which ApplyMouseCamera turns into 5 degrees for each
    // mouse step.
    m_cameraSpeedSlider.SetRangeMax(100);
    m_cameraSpeedSlider.SetPos(m_cameraSpeedSlider.GetRangeMax() / 2);

    // The threads start before any part is loaded; g_startupFinished is what marks the end of
    // loading.
    StartViewThreads(m_hWnd);

    if (CMenu* menu = GetSystemMenu(FALSE))
    {
        wchar_t about[256] = {};
        // Without the text resource the system menu simply gets no About entry.
        if (LoadStringW(AfxGetResourceHandle(), 101, about, 256) > 0)
        {
            menu->AppendMenu(MF_SEPARATOR);
            menu->AppendMenu(MF_STRING, AboutCommand, about);
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    // Themed buttons are drawn by the visual style, which would hide the face colours set here and
    // in PaintLegend.
    CMFCButton::EnableWindowsTheming(FALSE);
    for (CMFCButton* button :
         {&m_stepBack, &m_rewind, &m_pause, &m_play, &m_goToEnd, &m_stepForward, &m_help})
        button->SetFaceColor(0xFFFFFF);

    LoadPartAndResultMaps();

    // These two rectangles are the reference for LayoutViewArea, which does nothing until
    // m_initialClient has a width. The view area is converted from screen to client coordinates so
    // that its margins can be subtracted.
    GetClientRect(m_initialClient);
    m_viewArea.GetWindowRect(m_initialViewArea);
    ScreenToClient(m_initialViewArea);
    return TRUE;
}

// Runs in the order camera, part, maps, sliders. The part is published before the maps are made,
// so it can be seen by others while they are still being filled.
void CThermicDlg::LoadPartAndResultMaps()
{
    SetLoadCameraStart();
    SetSimulatorActivity("loading the simulation file and its meshes");
    auto part = std::make_shared<GraphicPart3D>();
    PublishPart(part);
    // Counted once: once the maps are filled, the render thread may give up the bead list.
    std::size_t const beads = part->beads.size();
    for (int i = 0; i < 2; ++i)
        Console() << "# of Beads loaded : " << beads << std::endl;
    // The heat map in thermal mode, then the four maps filled from the beads.
    SetSimulatorActivity("filling the result maps");
    CreateResultMaps(*part, g_beadResultArrays);
    SetSimulatorActivity("showing the simulation");
    // With no beads the slider ranges stay as they were and g_startupFinished is not set.
    if (beads == 0)
        return;
    // Positions are zero-based: 10 entries give a slider from 0 to 9.
    m_timeSlider.SetRangeMax(EntryCount() - 1, TRUE);
    m_speedSlider.SetRange(0, 50, TRUE);
    g_startupFinished = true;
}

std::int32_t CThermicDlg::EntryCount() const
{
    return std::int32_t(g_viewLists.m_entityList.size());
}

void CThermicDlg::UpdateTimeText()
{
    auto const text = ElapsedTimeText(
        m_elapsed.Seconds(g_viewLists.m_entityList, g_viewLists.generation, g_currentPosition.load()));
    // When there is no text for the position, the previous one stays on display.
    if (text)
        m_timeText.SetWindowText(text->c_str());
}

// Key messages are caught before they reach the focused control. Held keys follow down and up, so
// auto-repeat merely sets the same flag again, while the toggles act on release, since a held key
// would otherwise flip them repeatedly.
BOOL CThermicDlg::PreTranslateMessage(MSG* message)
{
    if (message->message != WM_KEYDOWN && message->message != WM_KEYUP)
        return CDialogEx::PreTranslateMessage(message);
    bool const down = message->message == WM_KEYDOWN;
    int const key = int(message->wParam);
    switch (key)
    {
    case VK_SHIFT:
        g_shiftKeyHeld = down;
        break;
    case VK_LEFT:
        g_leftKeyHeld = down;
        break;
    case VK_RIGHT:
        g_rightKeyHeld = down;
        break;
    case 'B':
        g_bKeyHeld = down;
        break;
    case 'S':
        g_sKeyHeld = down;
        break;
    case VK_TAB:
        if (!down)
        {
            // Shift is looked at when Tab is released: held, it switches the holder, otherwise the
            // tool.
            std::atomic<bool>& hidden = g_shiftKeyHeld.load() ? g_holderHidden : g_toolHidden;
            hidden = !hidden.load();
        }
        break;
    case VK_CONTROL:
        if (!down)
            g_wireFrame = !g_wireFrame.load();
        break;
    default:
        // The digit itself becomes the zoom distance, so numpad 5 sets 5.0.
        if (!down && key >= VK_NUMPAD1 && key <= VK_NUMPAD8)
            g_camera.zoomDistance = float(key - VK_NUMPAD0);
        break;
    }
    // Every key stays with the dialog: Enter and Escape do not end it and no control sees keys.
    return TRUE;
}

void CThermicDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    // Windows uses the low four bits of a system command internally, so they are masked off.
    // AboutCommand must therefore be a multiple of 16.
    if ((id & 0xFFF0) == AboutCommand)
    {
        CAboutDlg about;
        about.DoModal();
        return;
    }
    CDialogEx::OnSysCommand(id, lParam);
}

HCURSOR CThermicDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(m_hIcon);
}

void CThermicDlg::OnMove(int, int)
{
    CRect client;
    GetClientRect(client);
    LayoutViewArea(client.Width(), client.Height());
}

void CThermicDlg::OnSizing(UINT, LPRECT rect)
{
    // Windows have no frame here: the new window rectangle is the new client area.
    LayoutViewArea(rect->right - rect->left, rect->bottom - rect->top);
}

void CThermicDlg::LayoutViewArea(int clientWidth, int clientHeight)
{
    // Move messages can arrive before the control exists or the initial rectangles are recorded.
    if (!m_viewArea.GetSafeHwnd() || m_initialClient.Width() == 0)
        return;
    // The margin comes from the initial layout. With a client width of 1000 and a view edge at 800
    // it is 200, so a width of 1200 puts the edge at 1000. The top left corner stays put, and a
    // client area smaller than the margins gives size 0 rather than a negative one.
    int const right = clientWidth - (m_initialClient.right - m_initialViewArea.right);
    int const bottom = clientHeight - (m_initialClient.bottom - m_initialViewArea.bottom);
    CRect view;
    m_viewArea.GetWindowRect(view);
    ScreenToClient(view);
    m_viewArea.MoveWindow(view.left, view.top, std::max(right - view.left, 0),
                          std::max(bottom - view.top, 0));
}

void CThermicDlg::OnTimer(UINT_PTR)
{
    g_camera.cameraSpeed = float(m_cameraSpeedSlider.GetPos());
    // Right wins over Left when both are held, and likewise S over B below. Each tick moves by one
    // step at most.
    if (g_rightKeyHeld.load())
    {
        m_speedSlider.SetFocus();
        if (m_speedSlider.GetPos() < 50)
            m_speedSlider.SetPos(m_speedSlider.GetPos() + 1);
    }
    else if (g_leftKeyHeld.load())
    {
        m_speedSlider.SetFocus();
        if (m_speedSlider.GetPos() > 0)
            m_speedSlider.SetPos(m_speedSlider.GetPos() - 1);
    }
    std::int32_t const position = g_currentPosition.load();
    // Stays equal to position unless a key really moves it, so the slider is left alone at either
    // end and when the list is empty.
    std::int32_t moved = position;
    if (g_sKeyHeld.load())
    {
        m_timeSlider.SetFocus();
        if (position < EntryCount() - 1)
            moved = position + 1;
    }
    else if (g_bKeyHeld.load() && position > 0)
    {
        m_timeSlider.SetFocus();
        moved = position - 1;
    }
    if (moved != position)
    {
        g_currentPosition = moved;
        m_timeSlider.SendMessage(TBM_SETPOS, FALSE, moved);
    }
    if (g_thermalMode.load())
    {
        // The shared pointer keeps the part alive for this block, even if another one is published
        // meanwhile.
        std::shared_ptr<GraphicPart3D> const part = LoadedPart();
        IMapMemoryUtility2 const* heatMap = g_heatMap.get();
        // The check for beads also guards the division. With 250 of 1000 beads done the bar shows
        // 251 of its 1000 range.
        if (part && heatMap && !part->beads.empty())
            m_progress.SetPos(1 +
                              int(1000.0 * double(heatMap->stepCount.load()) / double(part->beads.size())));
    }
    UpdateTimeText();
}

void CThermicDlg::OnClose()
{
    // The context is released while the window still exists. ExitSimulator stays last because it
    // normally does not return.
    ReleaseGlContext(g_viewWindow.load(), g_viewDc.load(), g_viewContext.load());
    EndDialog(IDCANCEL);
    ExitSimulator(0);
}

BOOL CThermicDlg::OnMouseWheel(UINT, short delta, CPoint)
{
    // Rolling towards the user moves the camera back by 0.5, any other roll moves it closer. From
    // 10, one notch forward gives 9.5 and a field width of about 27.14; ClampZoom holds the limits
    // for both.
    float const zoom = g_camera.zoomDistance.load() + (delta < 0 ? 0.5f : -0.5f);
    g_camera.zoomDistance = zoom;
    g_camera.fieldWidth = 2.857143f * zoom;
    return TRUE;
}

void CThermicDlg::OnHScroll(UINT, UINT, CScrollBar*)
{
    // The sliders share this handler, so both values are read afresh whichever one moved. Speed 0
    // gives a delay of 51 and speed 50 a delay of 1, so the delay does not reach zero.
    g_currentPosition = m_timeSlider.GetPos();
    g_viewDelay = 51 - m_speedSlider.GetPos();
    UpdateTimeText();
}

BOOL CThermicDlg::OnHelpInfo(HELPINFO* help)
{
    // Only help requests for a window or control are passed on, not those for menu items; either
    // way the message counts as handled.
    if (help && help->iContextType == HELPINFO_WINDOW)
        if (CWinApp* app = AfxGetApp())
            app->WinHelp(help->dwContextId, HELP_CONTEXTPOPUP);
    return TRUE;
}

void CThermicDlg::OnRewind()
{
    m_timeSlider.SetPos(0);
    g_currentPosition = m_timeSlider.GetPos();
    g_viewDelay = 51 - m_speedSlider.GetPos();
    UpdateTimeText();
}

void CThermicDlg::OnStepBack()
{
    std::int32_t const position = g_currentPosition.load();
    if (position > 0)
    {
        g_currentPosition = position - 1;
        m_timeSlider.SendMessage(TBM_SETPOS, FALSE, position - 1);
    }
    UpdateTimeText();
}

void CThermicDlg::OnStepForward()
{
    std::int32_t const position = g_currentPosition.load();
    // An empty list makes the limit -1, so the position cannot leave 0.
    if (position < EntryCount() - 1)
    {
        g_currentPosition = position + 1;
        m_timeSlider.SendMessage(TBM_SETPOS, FALSE, position + 1);
    }
    UpdateTimeText();
}

void CThermicDlg::OnGoToEnd()
{
    // The slider stops at its maximum.
    m_timeSlider.SetPos(EntryCount());
    // Reading back gives the clamped value: for 10 entries 10 is requested and 9 is stored.
    g_currentPosition = m_timeSlider.GetPos();
    UpdateTimeText();
}

void CThermicDlg::OnPlay()
{
    // Only the flag changes here; the position is not advanced by this handler.
    g_playing = true;
}

void CThermicDlg::OnPause()
{
    if (m_hWnd)
        g_playing = false;
}

void CThermicDlg::OnResetView()
{
    ResetCamera();
}

void CThermicDlg::OnHelpButton()
{
    wchar_t module[260] = {};
    if (GetModuleFileNameW(nullptr, module, 260) == 0)
        return;
    // The help file is looked for beside the running executable, whatever the working directory
    // is.
    std::filesystem::path const file = std::filesystem::path(module).parent_path() / L"Orvex_AM_Sarnith.chm";
    HtmlHelpW(nullptr, file.wstring().c_str(), HH_DISPLAY_TOPIC, 0);
}
