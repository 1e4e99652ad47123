/*
 * Turns raw 32-bit pixel data into heap-allocated bitmap objects and copies their pixels into a
 * static control. A handle is a plain pointer, so a bitmap lives until DeleteObject frees it.
 */
#include "platform/ui/Bitmaps.h"

#include <cstring>

struct BitmapObject
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

HBITMAP CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, void const* bits)
{
    if (bitsPerPixel != 32 || width <= 0 || height <= 0)
        return nullptr;
    auto* bitmap = new BitmapObject{width, height, {}};
    bitmap->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Without `bits` the pixels stay zero, as resize left them.
    if (bits)
        std::memcpy(bitmap->pixels.data(), bits, bitmap->pixels.size() * sizeof(std::uint32_t));
    return bitmap;
}

BOOL DeleteObject(HBITMAP bitmap)
{
    if (!bitmap)
        return FALSE;
    delete bitmap;
    return TRUE;
}

HBITMAP UIStaticPicture::SetBitmap(HBITMAP bitmap)
{
    // The previous handle is handed back without being read, so its bitmap may already be deleted.
    HBITMAP const previous = m_last;
    m_last = bitmap;
    m_width = bitmap ? bitmap->width : 0;
    m_height = bitmap ? bitmap->height : 0;
    m_pixels = bitmap ? bitmap->pixels : std::vector<std::uint32_t>{};
    return previous;
}
