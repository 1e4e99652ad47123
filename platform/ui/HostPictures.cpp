/*
 * Selects the picture of an image or a bitmap button by resource id, from the given module or, for
 * null, the resource module in force.
 */
#include "platform/ui/Resources.h"
#include "platform/ui/UIButtons.h"
#include "platform/ui/UIPNGImage.h"
#include "platform/ui/WindowSystem.h"

bool UIPNGImage::SetImage(UINT id, HINSTANCE module)
{
    HINSTANCE const from = module ? module : AfxGetResourceHandle();
    if (!uistub::HasPicture(from, id))
    {
        // A miss is recorded, and the previous id and module stay in place.
        m_misses.push_back(id);
        return false;
    }
    m_id = id;
    m_module = from;
    return true;
}

bool UIBitmapButton::SetBitmap(UINT id, HINSTANCE module)
{
    HINSTANCE const from = module ? module : AfxGetResourceHandle();
    if (!uistub::HasBitmap(from, id))
    {
        m_misses.push_back(id);
        return false;
    }
    m_id = id;
    m_module = from;
    uistub::detail::SetButtonImage(m_hWnd, id);
    return true;
}
