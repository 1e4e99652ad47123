/*
 * Passes the reports of a regeneration on to the debugger output, the status bar, the log, the
 * progress dialog and the host's messages, keeping no state but the dialog and its sink.
 */
#include "Dravin/DravinGeneric/operation/RegenProgress.h"

#include "Dravin/DravinGeneric/dialogs/OperationProgressDialog.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/operation/OperationLog.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/win/DebugOutput.h"

RegenProgress::RegenProgress() = default;

// Defaulted here because unique_ptr needs the complete dialog type to delete it. The sink is
// declared last and so goes before the dialog it refers to.
RegenProgress::~RegenProgress() = default;

void RegenProgress::Status(std::wstring const& text)
{
    Debug(text);
    StatusBar(text);
    Log(text);
}

void RegenProgress::Debug(std::wstring const& text)
{
    OutputDebugStringW(text.c_str());
}

void RegenProgress::StatusBar(std::wstring const& text)
{
    UpdateStatusBarText(text.c_str());
}

void RegenProgress::Log(std::wstring const& text)
{
    DravinGeneric::LogLine(text);
}

void RegenProgress::Log(std::wstring const& text, bool passed)
{
    DravinGeneric::LogLine(text, passed);
}

OperationProgressDialog& RegenProgress::OpenDialog()
{
    CMastercamInterface* app = GetMastercamApp();
    m_dialog = std::make_unique<OperationProgressDialog>(app ? app->GetMainWnd() : nullptr);
    m_shown = std::make_unique<OperationProgressDialogSink>(*m_dialog);
    return *m_dialog;
}

// Valid only after OpenDialog, since m_shown is null until then.
OperationProgress& RegenProgress::Dialog()
{
    return *m_shown;
}

void RegenProgress::Warn(int code)
{
    post_warning(code, DravinGeneric::GetChookResourceHandle(), nullptr, false);
}

void RegenProgress::Warn(std::wstring const& text)
{
    // The text goes in as an argument, so a percent sign in it is not read as a format.
    post_warning(L"%s", text.c_str(), nullptr, false);
}

void RegenProgress::Tell(std::wstring const& text)
{
    // Logged first, so the failed line is written before the box appears.
    Log(text, false);
    message_box_ok(text.c_str(), L"Orvex", nullptr);
}
