#pragma once
// A dialog with the controls of a small playback panel, recording every handler call, for the tests of the
// window system.

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace uistub::test
{
inline constexpr UINT kTestDialog = 200;
inline constexpr UINT kAboutDialog = 201;
inline constexpr UINT kWorkerMessage = WM_APP + 1;
inline constexpr UINT kAboutCommand = 16;

// Loads the tests' resource file and puts it in force (once per process).
void UseTestResources();

class TestDialog : public CDialogEx
{
public:
    TestDialog() : CDialogEx(kTestDialog) {}

    std::vector<std::string> calls;
    std::vector<WPARAM> workerMessages;
    int ticks = 0;
    bool takeKeys = false;               // PreTranslateMessage keeps every key message from the dialog
    std::function<void()> onInit;        // runs at the end of OnInitDialog
    std::function<void()> onTimer;       // runs on every tick
    std::function<void(UINT)> onCommand; // runs in OnSysCommand for the about command

    CStatic view;
    CStatic timeText;
    CMFCButton play;
    CMFCButton pause;
    CSliderCtrl timeSlider;
    CSliderCtrl speedSlider;
    CProgressCtrl progress;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;

    afx_msg void OnPlay();
    afx_msg void OnPause();
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* scrollBar);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    afx_msg void OnClose();
    afx_msg BOOL OnHelpInfo(HELPINFO* help);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnSizing(UINT edge, LPRECT rect);
    afx_msg void OnSize(UINT type, int width, int height);
    afx_msg LRESULT OnWorkerMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
} // namespace uistub::test
