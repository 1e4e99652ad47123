#pragma once
// Points and rectangles in pixels, with the Windows layout: a rectangle's right and bottom lie outside it.

#include "platform/win/Handles.h"

struct POINT
{
    LONG x;
    LONG y;
};

struct SIZE
{
    LONG cx;
    LONG cy;
};

struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
typedef POINT* LPPOINT;
