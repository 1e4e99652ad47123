/*
 * Keeps three flags for each of 256 key codes; SetKeyState writes them and the two Windows calls
 * report them. Each flag is atomic by itself and no lock joins them, so a reader may see one part
 * of a press before the rest.
 */
#include "platform/win/KeyState.h"

#include <array>
#include <atomic>

namespace
{
struct Key
{
    std::atomic<bool> down{false};
    std::atomic<bool> pressedSinceRead{false};
    std::atomic<bool> toggled{false};
};

std::array<Key, 256>& Keys()
{
    static std::array<Key, 256> keys;
    return keys;
}

bool Valid(int virtualKey)
{
    return virtualKey >= 0 && virtualKey < 256;
}
} // namespace

SHORT GetAsyncKeyState(int virtualKey)
{
    if (!Valid(virtualKey))
        return 0;
    Key& key = Keys()[static_cast<std::size_t>(virtualKey)];
    // Reading and clearing in one step gives each press to one caller only.
    const bool pressed = key.pressedSinceRead.exchange(false);
    return static_cast<SHORT>((key.down ? 0x8000 : 0) | (pressed ? 1 : 0));
}

SHORT GetKeyState(int virtualKey)
{
    if (!Valid(virtualKey))
        return 0;
    Key const& key = Keys()[static_cast<std::size_t>(virtualKey)];
    return static_cast<SHORT>((key.down ? 0x8000 : 0) | (key.toggled ? 1 : 0));
}

namespace winstub
{
void SetKeyState(int virtualKey, bool down)
{
    if (!Valid(virtualKey))
        return;
    Key& key = Keys()[static_cast<std::size_t>(virtualKey)];
    // The exchange returns the earlier state, so repeating "down" for a held key neither counts as
    // a press nor flips the toggle.
    if (down && !key.down.exchange(true))
    {
        key.pressedSinceRead = true;
        key.toggled = !key.toggled;
    }
    if (!down)
        key.down = false;
}

bool IsKeyDown(int virtualKey)
{
    return Valid(virtualKey) && Keys()[static_cast<std::size_t>(virtualKey)].down;
}

void ReleaseAllKeys()
{
    for (Key& key : Keys())
    {
        key.down = false;
        key.pressedSinceRead = false;
        key.toggled = false;
    }
}
} // namespace winstub
