/*
 * Passes progress reports straight to the controls of a borrowed OperationProgressDialog and to
 * the host's status bar, keeping no copy, so the dialog must outlive the sink.
 */
#include "Dravin/DravinGeneric/dialogs/OperationProgress.h"

#include "Dravin/DravinGeneric/dialogs/OperationProgressDialog.h"
#include "platform/host/sdk/Messages.h"
#include "platform/ui/WinUser.h"
#include "platform/win/KeyState.h"

bool OperationProgress::EscapeHeld()
{
    // The high bit marks a key that is down now, which makes the SHORT negative; a mere earlier
    // press sets the low bit and does not count.
    return GetAsyncKeyState(VK_ESCAPE) < 0;
}

void OperationProgressDialogSink::SetHeading(std::wstring const& text)
{
    m_dialog.m_titleText.SetWindowText(text.c_str());
}

void OperationProgressDialogSink::SetDetail(std::wstring const& text)
{
    m_dialog.m_statusText.SetWindowText(text.c_str());
}

void OperationProgressDialogSink::SetBar(int percent)
{
    // Needs no scaling, as the dialog sets the bar's range to 0 to 100.
    m_dialog.m_progressBar.SetPos(percent);
}

void OperationProgressDialogSink::SetStatus(std::wstring const& text)
{
    UpdateStatusBarText(text.c_str());
}

void OperationProgressDialogSink::ShowWindow(bool show)
{
    m_dialog.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void OperationProgressDialogSink::ShowBar(bool show)
{
    m_dialog.m_progressBar.ShowWindow(show ? SW_SHOW : SW_HIDE);
}
