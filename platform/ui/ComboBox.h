#pragma once
// The drop-down list: rows of text, each with a data word, and at most one selected row. Its state is the
// window system's, so any thread reads the same rows.
#include "platform/ui/Wnd.h"

#include <string>

class CComboBox : public CWnd
{
public:
    std::optional<uistub::WindowKind> BindableKind() const override { return uistub::WindowKind::ComboBox; }

    // The new row's index.
    int AddString(const wchar_t* text) { return Call(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }
    // At `index`, or at the end for -1.
    int InsertString(int index, const wchar_t* text)
    {
        return Call(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    }
    int DeleteString(int index) { return Call(CB_DELETESTRING, static_cast<WPARAM>(index), 0); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return Call(CB_GETCOUNT, 0, 0); }
    // CB_ERR when no row is selected.
    int GetCurSel() const { return Call(CB_GETCURSEL, 0, 0); }
    // -1 clears the selection; CB_ERR (and no selection) for a row that does not exist.
    int SetCurSel(int index) { return Call(CB_SETCURSEL, static_cast<WPARAM>(index), 0); }
    DWORD_PTR GetItemData(int index) const
    {
        return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
    }
    int SetItemData(int index, DWORD_PTR data)
    {
        return Call(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
    }
    // The first row after `after` (-1: from the start), wrapping round, whose text starts with `prefix`,
    // ignoring case; CB_ERR when none does.
    int FindString(int after, const wchar_t* prefix) const
    {
        return Call(CB_FINDSTRING, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(prefix));
    }
    int FindStringExact(int after, const wchar_t* text) const
    {
        return Call(CB_FINDSTRINGEXACT, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(text));
    }
    // Selects the row FindString finds; its index or CB_ERR.
    int SelectString(int after, const wchar_t* prefix)
    {
        return Call(CB_SELECTSTRING, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(prefix));
    }
    // Empty for a row that does not exist.
    std::wstring GetLBText(int index) const
    {
        int const length = Call(CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
        if (length < 0)
            return {};
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        return text;
    }

private:
    int Call(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        return static_cast<int>(SendMessage(message, wParam, lParam));
    }
};
