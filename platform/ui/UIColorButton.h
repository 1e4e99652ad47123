#pragma once
// The host's colour swatch: a button painted in one colour.
#include "platform/ui/Controls.h"

class UIColorButton : public CMFCButton
{
public:
    void SetColor(COLORREF colour)
    {
        m_colour = colour;
        SetFaceColor(colour);
    }
    COLORREF GetColor() const { return m_colour; }

private:
    COLORREF m_colour = 0;
};
