#pragma once
// The host's buttons: a plain one, and one that shows a bitmap of a resource module with a colour key that
// is drawn transparent. A bitmap the module does not list is a recorded miss, as with pictures.
#include "platform/ui/Controls.h"

#include <optional>
#include <vector>

class UIButton : public CButton
{
};

class UIBitmapButton : public CButton
{
public:
    // Null module: the resource module in force. False (the bitmap shown unchanged) for a miss.
    bool SetBitmap(UINT id, HINSTANCE module = nullptr);
    void SetTransparent(COLORREF key) { m_key = key; }
    UINT BitmapId() const { return m_id; }
    HINSTANCE BitmapModule() const { return m_module; }
    // None while the button is opaque.
    std::optional<COLORREF> TransparentKey() const { return m_key; }
    std::vector<UINT> const& Misses() const { return m_misses; }

private:
    UINT m_id = 0;
    HINSTANCE m_module = nullptr;
    std::optional<COLORREF> m_key;
    std::vector<UINT> m_misses;
};
