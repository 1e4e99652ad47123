#pragma once
// Control objects over the controls of a dialog template, bound by DDX_Control. The controls keep their state
// in the window system, so a handle used from another thread sees the same slider.

#include "platform/ui/Wnd.h"

#include <vector>

class CStatic : public CWnd
{
public:
    std::optional<uistub::WindowKind> BindableKind() const override { return uistub::WindowKind::Static; }
};

class CButton : public CWnd
{
public:
    std::optional<uistub::WindowKind> BindableKind() const override { return uistub::WindowKind::Button; }

    // Check boxes: BST_CHECKED or BST_UNCHECKED; other buttons answer BST_UNCHECKED and keep none.
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
};

// A one-line text box; its text is the window text.
class CEdit : public CWnd
{
public:
    std::optional<uistub::WindowKind> BindableKind() const override { return uistub::WindowKind::Edit; }
};

// The feature-pack button: a face colour, and Windows theming that can be switched off for all of them.
class CMFCButton : public CButton
{
public:
    void SetFaceColor(COLORREF colour, BOOL redraw = TRUE);
    // The button's own tooltip.
    void SetTooltip(wchar_t const* text);
    static void EnableWindowsTheming(BOOL enable = TRUE);
    static BOOL IsWindowsThemingEnabled();
};

class CSliderCtrl : public CWnd
{
public:
    std::optional<uistub::WindowKind> BindableKind() const override { return uistub::WindowKind::Slider; }

    void SetRange(int low, int high, BOOL redraw = FALSE)
    {
        SetRangeMin(low, FALSE);
        SetRangeMax(high, redraw);
    }
    void SetRangeMin(int low, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGEMIN, redraw, low); }
    void SetRangeMax(int high, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGEMAX, redraw, high); }
    int GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
    int GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
    void GetRange(int& low, int& high) const
    {
        low = GetRangeMin();
        high = GetRangeMax();
    }
    // Moves the thumb with redraw; the position is kept within the range.
    void SetPos(int position) { SendMessage(TBM_SETPOS, TRUE, position); }
    int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
    // Tick marks, kept by the object: FALSE for a position outside the range.
    BOOL SetTic(int position)
    {
        if (position < GetRangeMin() || position > GetRangeMax())
            return FALSE;
        m_tics.push_back(position);
        return TRUE;
    }
    void ClearTics(BOOL = FALSE) { m_tics.clear(); }
    std::vector<int> const& Tics() const { return m_tics; }

private:
    std::vector<int> m_tics;
};

class CProgressCtrl : public CWnd
{
public:
    std::optional<uistub::WindowKind> BindableKind() const override { return uistub::WindowKind::Progress; }

    void SetRange(short low, short high)
    {
        SendMessage(PBM_SETRANGE, 0, MAKELPARAM(static_cast<unsigned>(low), static_cast<unsigned>(high)));
    }
    void SetRange32(int low, int high) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(low), high); }
    void GetRange(int& low, int& high) const
    {
        low = static_cast<int>(SendMessage(PBM_GETRANGE, TRUE));
        high = static_cast<int>(SendMessage(PBM_GETRANGE, FALSE));
    }
    // Returns the previous position; the new one is kept within the range.
    int SetPos(int position)
    {
        return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(position)));
    }
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
};
