/*
 * Runs a dialog on the tests' template and turns what reaches it into data a test can compare.
 * UseTestResources has to come before the dialog is opened, as it puts the module holding template
 * 200 in force. Queued messages pass PreTranslateMessage, then the message map picks a handler;
 * handlers such as OnPlay add text to calls, while timer 1 has a counter and worker messages a
 * list of their own. The onInit, onTimer and onCommand hooks let a test act from inside the
 * dialog.
 */
#include "platform/ui/tests/TestDialog.h"

#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"
#include "platform/win/Help.h"
#include "platform/win/WideText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace uistub::test
{
void UseTestResources()
{
    // Loaded on the first call and kept; later calls only put the same module back in force, so a
    // test may have changed it meanwhile.
    static HINSTANCE module = LoadResourceFile(ORVEX_TEST_DATA "/TestDialogs.rsc");
    ASSERT_NE(module, nullptr) << winstub::WideToUtf8(LastResourceError());
    AfxSetResourceHandle(module);
}

BEGIN_MESSAGE_MAP(TestDialog, CDialogEx)
ON_BN_CLICKED(1005, &TestDialog::OnPlay)
ON_BN_CLICKED(1004, &TestDialog::OnPause)
ON_WM_HSCROLL()
ON_WM_TIMER()
ON_WM_MOUSEWHEEL()
ON_WM_SYSCOMMAND()
ON_WM_CLOSE()
ON_WM_HELPINFO()
ON_WM_MOVE()
ON_WM_SIZING()
ON_WM_SIZE()
ON_MESSAGE(kWorkerMessage, &TestDialog::OnWorkerMessage)
END_MESSAGE_MAP()

void TestDialog::DoDataExchange(CDataExchange* exchange)
{
    CDialogEx::DoDataExchange(exchange);
    DDX_Control(exchange, 1001, view);
    DDX_Control(exchange, 1077, timeText);
    DDX_Control(exchange, 1005, play);
    DDX_Control(exchange, 1004, pause);
    DDX_Control(exchange, 1008, timeSlider);
    DDX_Control(exchange, 1009, speedSlider);
    DDX_Control(exchange, 1120, progress);
}

BOOL TestDialog::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    calls.push_back("init");
    if (CMenu* menu = GetSystemMenu(FALSE))
    {
        wchar_t about[64] = {};
        if (LoadStringW(AfxGetResourceHandle(), 101, about, 64) > 0)
        {
            menu->AppendMenu(MF_SEPARATOR);
            menu->AppendMenu(MF_STRING, kAboutCommand, about);
        }
    }
    if (onInit)
        onInit();
    return TRUE;
}

BOOL TestDialog::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN || message->message == WM_KEYUP)
    {
        // Noted before takeKeys is looked at, so a key kept from the dialog shows up too; the
        // space bar gives "key down 32".
        calls.push_back((message->message == WM_KEYDOWN ? "key down " : "key up ") +
                        std::to_string(message->wParam));
        if (takeKeys)
            return TRUE;
    }
    return CDialogEx::PreTranslateMessage(message);
}

void TestDialog::OnPlay()
{
    calls.push_back("play");
}

void TestDialog::OnPause()
{
    calls.push_back("pause");
}

void TestDialog::OnHScroll(UINT code, UINT position, CScrollBar* scrollBar)
{
    calls.push_back("scroll " + std::to_string(scrollBar->GetDlgCtrlID()) + " code " + std::to_string(code) +
                    " at " + std::to_string(position));
}

void TestDialog::OnTimer(UINT_PTR id)
{
    if (id == 1)
        ++ticks;
    if (onTimer)
        onTimer();
}

BOOL TestDialog::OnMouseWheel(UINT, short delta, CPoint point)
{
    calls.push_back("wheel " + std::to_string(delta) + " at " + std::to_string(point.x) + "," +
                    std::to_string(point.y));
    return TRUE;
}

void TestDialog::OnSysCommand(UINT id, LPARAM lParam)
{
    // The system uses the low four bits of the command for itself, so they are masked: 0x0013
    // becomes 0x0010, which is kAboutCommand.
    if ((id & 0xFFF0) == kAboutCommand)
    {
        CDialogEx about(kAboutDialog);
        // DoModal returns only when the box has closed, so this entry comes after whatever was
        // recorded while it was open.
        calls.push_back("about ended " + std::to_string(about.DoModal()));
        if (onCommand)
            onCommand(id);
    }
    else
        CDialogEx::OnSysCommand(id, lParam);
}

void TestDialog::OnClose()
{
    calls.push_back("close");
    CDialogEx::OnClose();
}

BOOL TestDialog::OnHelpInfo(HELPINFO* help)
{
    calls.push_back("help " + std::to_string(help->iCtrlId));
    WinHelpW(m_hWnd, L"Test.hlp", HELP_CONTEXTPOPUP, help->dwContextId);
    return TRUE;
}

void TestDialog::OnMove(int x, int y)
{
    calls.push_back("move " + std::to_string(x) + "," + std::to_string(y));
}

void TestDialog::OnSizing(UINT, LPRECT rect)
{
    // Never narrower than 300.
    rect->right = std::max<LONG>(rect->right, rect->left + 300);
}

void TestDialog::OnSize(UINT, int width, int height)
{
    // At 400 x 300 the view becomes 380 x 200. The check of m_hWnd lets a size arrive before
    // DoDataExchange has bound the view.
    calls.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
    // The view keeps its margins to the right and bottom edges (10 and 90 at the template's 400 x 300).
    if (view.m_hWnd)
        view.MoveWindow(10, 10, width - 20, height - 100);
}

LRESULT TestDialog::OnWorkerMessage(WPARAM wParam, LPARAM lParam)
{
    workerMessages.push_back(wParam);
    // The sum shows the sender that both parameters arrived: 5 and 7 return 12.
    return static_cast<LRESULT>(wParam) + lParam;
}
} // namespace uistub::test
