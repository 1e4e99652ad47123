#pragma once
// Where a regeneration reports how far it has come and how each of its stages ended, in one place: its texts
// to the debugger output, the host's status bar and the log; from the stage that opens it on, the progress
// dialog over the host's main window (an OperationProgress, as the family's long commands show theirs); and
// the host's warnings and messages. The dialog closes with the object.
#include "Dravin/DravinGeneric/dialogs/OperationProgress.h"

#include <memory>
#include <string>

class OperationProgressDialog;

class RegenProgress
{
public:
    RegenProgress();
    ~RegenProgress();
    RegenProgress(RegenProgress const&) = delete;
    RegenProgress& operator=(RegenProgress const&) = delete;

    // A status: the debugger output, the status bar and the log at once.
    void Status(std::wstring const& text);
    void Debug(std::wstring const& text);
    void StatusBar(std::wstring const& text);
    void Log(std::wstring const& text);
    // A step's line in the log, as passed or failed.
    void Log(std::wstring const& text, bool passed);

    // The progress dialog opened over the host's main window; its heading, detail and bar from then on.
    OperationProgressDialog& OpenDialog();
    OperationProgress& Dialog();

    // How a stage ended: a host warning from the library's resources, one with its own text, a message the
    // user answers (and the log's failed line).
    void Warn(int code);
    void Warn(std::wstring const& text);
    void Tell(std::wstring const& text);

private:
    std::unique_ptr<OperationProgressDialog> m_dialog;
    std::unique_ptr<OperationProgressDialogSink> m_shown;
};
