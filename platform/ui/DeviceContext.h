#pragma once
// A device context: nothing is drawn here; it tells the colour a window paints its background with.
#include "platform/win/Handles.h"

class CDC
{
public:
    explicit CDC(HWND window, COLORREF background) : m_window(window), m_background(background) {}
    COLORREF GetBkColor() const { return m_background; }
    HWND Window() const { return m_window; }

private:
    HWND m_window;
    COLORREF m_background;
};
