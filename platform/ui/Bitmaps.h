#pragma once
// Bitmaps made from pixel data, and a static control that shows one. The static keeps its own copy of the
// pixels, so the bitmap's handle may be deleted once it is set.
#include "platform/ui/Controls.h"

#include <cstdint>
#include <vector>

struct BitmapObject;
using HBITMAP = BitmapObject*;

// A bitmap of width x height pixels of `bitsPerPixel` (32 only here) from `bits` (rows top first); null for
// another depth or a size that is not positive.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, void const* bits);
BOOL DeleteObject(HBITMAP bitmap);

// A static picture control: the pixels of the bitmap it was last given.
class UIStaticPicture : public CStatic
{
public:
    // Copies the bitmap's pixels; answers the previous handle given (never owned here).
    HBITMAP SetBitmap(HBITMAP bitmap);
    int BitmapWidth() const { return m_width; }
    int BitmapHeight() const { return m_height; }
    std::vector<std::uint32_t> const& Pixels() const { return m_pixels; }

private:
    HBITMAP m_last = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};
