#pragma once
// The simulator's main dialog: the OpenGL view area, playback controls with the time and speed sliders, the
// camera-speed slider, the elapsed-time text, reset view and help; in thermal mode also the temperature
// legend and the replay's progress bar.
#include "Pyravue/BeadHeatModel.h"
#include "Pyravue/ViewState.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <functional>

// Control ids of the dialog templates.
enum ThermicControl : int
{
    IdViewArea = 1001,
    IdStepBack = 1002,
    IdRewind = 1003,
    IdPause = 1004,
    IdPlay = 1005,
    IdGoToEnd = 1006,
    IdStepForward = 1007,
    IdTimeSlider = 1008,
    IdSpeedSlider = 1009,
    IdTimeText = 1077,
    IdLegendTitle = 1078,
    IdResetView = 1091,
    IdCameraSpeedSlider = 1119,
    IdProgress = 1120,
    IdHelp = 1121,
};
inline constexpr UINT DialogTemplate = 151;
inline constexpr UINT ThermalDialogTemplate = 103;
inline constexpr UINT AboutTemplate = 100;
inline constexpr UINT AboutCommand = 16;

// The legend's buttons for entries 0 to 19 and its labels.
extern std::array<int, LegendEntries> const LegendButtonIds;
extern std::array<int, LegendEntries> const LegendLabelIds;

// Paints each legend button in its table colour (0x00RRGGBB), lightened, and labels it with its temperature.
void PaintLegend(std::array<CMFCButton, LegendEntries>& buttons, std::array<CStatic, LegendEntries>& labels,
                 std::array<int, LegendEntries> const& temperatures,
                 std::array<int, LegendEntries> const& colours);

class CAboutDlg : public CDialogEx
{
public:
    CAboutDlg() : CDialogEx(AboutTemplate) {}
};

class CThermicDlg : public CDialogEx
{
public:
    explicit CThermicDlg(CWnd* parent = nullptr);

    // Writes the elapsed build time of the current position into the time text.
    void UpdateTimeText();
    // Start-up: builds and publishes the part, then makes and fills the result maps.
    void LoadPartAndResultMaps();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;

    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnMove(int x, int y);
    afx_msg void OnSizing(UINT edge, LPRECT rect);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnClose();
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* scrollBar);
    afx_msg BOOL OnHelpInfo(HELPINFO* help);
    afx_msg void OnRewind();
    afx_msg void OnStepBack();
    afx_msg void OnPlay();
    afx_msg void OnPause();
    afx_msg void OnStepForward();
    afx_msg void OnGoToEnd();
    afx_msg void OnResetView();
    afx_msg void OnHelpButton();
    DECLARE_MESSAGE_MAP()

private:
    // Keeps the view area's distances to the client area's right and bottom edges.
    void LayoutViewArea(int clientWidth, int clientHeight);
    std::int32_t EntryCount() const;

    CStatic m_viewArea;
    CSliderCtrl m_timeSlider;
    CSliderCtrl m_speedSlider;
    CSliderCtrl m_cameraSpeedSlider;
    CStatic m_timeText;
    ElapsedTime m_elapsed;
    CMFCButton m_rewind, m_stepBack, m_play, m_pause, m_stepForward, m_goToEnd, m_resetView, m_help;
    // Thermal mode only.
    std::array<CMFCButton, LegendEntries> m_legendButtons;
    std::array<CStatic, LegendEntries> m_legendLabels;
    CStatic m_legendTitle;
    std::array<CStatic, 21> m_legendStatics; // 1098 to 1117 and 1125
    CProgressCtrl m_progress;
    std::array<int, LegendEntries> m_legendColours;
    std::array<int, LegendEntries> m_legendTemperatures;

    HICON m_hIcon = nullptr;
    UINT m_wheelMessage = 0;
    CRect m_initialClient;
    CRect m_initialViewArea;
};

// What closing the dialog does last: ends the process with the code. Tests put their own in its place.
void SetSimulatorExit(std::function<void(int)> exit);
