#pragma once
// The host's text label: a static control of a dialog template whose text the dialog sets.
#include "platform/ui/Controls.h"

#include <string>

class UILabel : public CStatic
{
public:
    void SetText(std::wstring const& text) { SetWindowText(text.c_str()); }
    std::wstring GetText() const { return GetWindowText(); }
    void SetLabelText(wchar_t const* text) { SetText(text ? text : L""); }
};
