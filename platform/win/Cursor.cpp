/*
 * Holds one process-wide cursor position and show count, created on first use; each call takes the
 * same mutex, so threads see whole positions.
 */
#include "platform/win/Cursor.h"

#include <mutex>

namespace
{
struct CursorState
{
    std::mutex mutex;
    POINT position{0, 0};
    int displayCount = 0;
};

CursorState& Cursor()
{
    static CursorState cursor;
    return cursor;
}
} // namespace

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    std::lock_guard lock(Cursor().mutex);
    *point = Cursor().position;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    std::lock_guard lock(Cursor().mutex);
    Cursor().position = POINT{x, y};
    return TRUE;
}

int ShowCursor(BOOL show)
{
    std::lock_guard lock(Cursor().mutex);
    // From 0, a hide gives -1 and a following show gives 0 again, so calls must balance.
    return Cursor().displayCount += show ? 1 : -1;
}

namespace winstub
{
void ResetCursor()
{
    std::lock_guard lock(Cursor().mutex);
    Cursor().position = POINT{0, 0};
    Cursor().displayCount = 0;
}
} // namespace winstub
