#pragma once
// Where a model build shows its progress: the shell wires it to the operation progress dialog and the host's
// status bar; tests record it. Esc is read from the host's key state (the host's KeyPress(27)).
#include <string>

class ModelBuildProgress
{
public:
    virtual ~ModelBuildProgress() = default;
    virtual void SetHeading(std::wstring const& text) = 0;
    virtual void SetDetail(std::wstring const& text) = 0;
    virtual void SetBar(int percent) = 0;
    // The host's status bar line.
    virtual void SetStatus(std::wstring const& text) = 0;
    // Whether the user holds Esc to stop the build.
    virtual bool EscapeHeld();
    // The progress window itself, and its bar, shown or hidden (the display's dialogs stand over it).
    virtual void ShowWindow(bool) {}
    virtual void ShowBar(bool) {}
};

// Shows nothing; Esc still stops the build.
class SilentModelBuildProgress : public ModelBuildProgress
{
public:
    void SetHeading(std::wstring const&) override {}
    void SetDetail(std::wstring const&) override {}
    void SetBar(int) override {}
    void SetStatus(std::wstring const&) override {}
};
