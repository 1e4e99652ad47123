#pragma once
// The host's text label: a static control of a dialog template whose text and background colour the dialog
// sets.
#include "platform/ui/Controls.h"

#include <optional>
#include <string>

class UILabel : public CStatic
{
public:
    void SetText(std::wstring const& text) { SetWindowText(text.c_str()); }
    void SetLabelText(std::wstring const& text) { SetText(text); }
    std::wstring GetText() const { return GetWindowText(); }
    void SetLabelText(wchar_t const* text) { SetText(text ? text : L""); }
    void SetBackgroundColor(COLORREF colour) { m_background = colour; }
    // None until set.
    std::optional<COLORREF> BackgroundColor() const { return m_background; }

private:
    std::optional<COLORREF> m_background;
};
