#pragma once
// Where a long command of the family (a regeneration, a model build) shows its progress: a heading, a detail
// line and a bar in the operation progress dialog, and a line in the host's status bar. The command reports
// to this one place; OperationProgressDialogSink shows it there, tests record it. Esc is read from the host's
// key state (the host's KeyPress(27)).
#include "Dravin/DravinGeneric/DravinGenericExport.h"

#include <string>

class OperationProgressDialog;

class DRAVINGENERIC_EXPORT OperationProgress
{
public:
    virtual ~OperationProgress() = default;
    virtual void SetHeading(std::wstring const& text) = 0;
    virtual void SetDetail(std::wstring const& text) = 0;
    virtual void SetBar(int percent) = 0;
    // The host's status bar line.
    virtual void SetStatus(std::wstring const& text) = 0;
    // Whether the user holds Esc to stop the command.
    virtual bool EscapeHeld();
    // The progress window itself, and its bar, shown or hidden (a command's dialogs stand over it).
    virtual void ShowWindow(bool) {}
    virtual void ShowBar(bool) {}
};

// Shows nothing; Esc still stops the command.
class DRAVINGENERIC_EXPORT SilentOperationProgress : public OperationProgress
{
public:
    void SetHeading(std::wstring const&) override {}
    void SetDetail(std::wstring const&) override {}
    void SetBar(int) override {}
    void SetStatus(std::wstring const&) override {}
};

// The progress shown in an operation progress dialog (heading: its title, detail: its status line) and the
// host's status bar.
class DRAVINGENERIC_EXPORT OperationProgressDialogSink : public OperationProgress
{
public:
    explicit OperationProgressDialogSink(OperationProgressDialog& dialog) : m_dialog(dialog) {}
    void SetHeading(std::wstring const& text) override;
    void SetDetail(std::wstring const& text) override;
    void SetBar(int percent) override;
    void SetStatus(std::wstring const& text) override;
    void ShowWindow(bool show) override;
    void ShowBar(bool show) override;

private:
    OperationProgressDialog& m_dialog;
};
