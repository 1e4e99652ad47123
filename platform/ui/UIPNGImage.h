#pragma once
// The host's picture control: a static that shows one picture of a resource module. A picture the module
// does not list is not shown; the miss is recorded, so a test sees a picture asked of the wrong module.
#include "platform/ui/Controls.h"

#include <vector>

class UIPNGImage : public CStatic
{
public:
    // Null module: the resource module in force. False (the picture shown unchanged) for a miss.
    bool SetImage(UINT id, HINSTANCE module = nullptr);
    // 0 before a picture is shown.
    UINT ImageId() const { return m_id; }
    HINSTANCE ImageModule() const { return m_module; }
    std::vector<UINT> const& Misses() const { return m_misses; }

private:
    UINT m_id = 0;
    HINSTANCE m_module = nullptr;
    std::vector<UINT> m_misses;
};
