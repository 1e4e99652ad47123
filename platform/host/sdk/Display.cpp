/*
 * Keeps temporary graphics in memory instead of drawing them, and logs repaint and rebuild
 * requests as host calls. Added lines and arrows go into one shared list, and the id handed back
 * is the item's index there. The colour and style setters find their item through that id, while
 * the hostsdk functions read the list and the removal count, or reset both.
 */
#include "platform/host/sdk/Display.h"

#include "platform/host/sdk/Messages.h"

bool repaint_toolpath = true;

namespace
{
struct TempGraphicsState
{
    std::vector<hostsdk::TempGraphic> items;
    int removals = 0;
};

TempGraphicsState& TempState()
{
    static TempGraphicsState state;
    return state;
}

// The pointer is good only until the next add, which may reallocate the list. Ids out of range
// give null, so the setters ignore them.
hostsdk::TempGraphic* TempItem(int id)
{
    std::vector<hostsdk::TempGraphic>& items = TempState().items;
    if (id < 0 || static_cast<std::size_t>(id) >= items.size())
        return nullptr;
    return &items[static_cast<std::size_t>(id)];
}
} // namespace

void RepaintGraphics(bool flag)
{
    hostsdk::RecordHostCall({L"RepaintGraphics", L"", {flag ? 1.0 : 0.0}, nullptr});
}

void RebuildGraphics(bool flag)
{
    hostsdk::RecordHostCall({L"RebuildGraphics", L"", {flag ? 1.0 : 0.0}, nullptr});
}

void free_opengl_lists_chook()
{
    hostsdk::RecordHostCall({L"free_opengl_lists_chook", L"", {}, nullptr});
}

// Ends the validity of all earlier ids, since numbering restarts at 0 and an old id may then name
// a new item. The removal is counted even when the list was already empty.
void GrTempRemoveAll()
{
    TempState().items.clear();
    ++TempState().removals;
}

int GrTempAddLine(P3D const& from, P3D const& to)
{
    std::vector<hostsdk::TempGraphic>& items = TempState().items;
    hostsdk::TempGraphic item;
    item.kind = hostsdk::TempGraphic::line;
    item.a = from;
    item.b = to;
    items.push_back(item);
    return static_cast<int>(items.size()) - 1;
}

void GrTempSetColor(int id, int colour)
{
    if (hostsdk::TempGraphic* item = TempItem(id))
        item->colour = colour;
}

void GrTempSetLineStyle(int id, int style)
{
    if (hostsdk::TempGraphic* item = TempItem(id))
        item->style = style;
}

// The unnamed arguments are not stored, so they cannot be read back from the item.
int GrTempAddArrow(P3D const& position, P3D const& direction, bool, double size, int colour, bool, bool, wchar_t)
{
    std::vector<hostsdk::TempGraphic>& items = TempState().items;
    hostsdk::TempGraphic item;
    item.kind = hostsdk::TempGraphic::arrow;
    item.a = position;
    item.b = direction;
    item.colour = colour;
    item.size = size;
    items.push_back(item);
    return static_cast<int>(items.size()) - 1;
}

namespace hostsdk
{
// Refers to the live list, so later adds and removals show through it; copy it to keep a snapshot.
std::vector<TempGraphic> const& TempGraphics()
{
    return TempState().items;
}

int TempGraphicsRemovals()
{
    return TempState().removals;
}

void ResetDisplay()
{
    repaint_toolpath = true;
    TempState() = TempGraphicsState();
}
} // namespace hostsdk

namespace Mastercam::CHookAPI::IO
{
void GraphicsManager::Refresh()
{
    hostsdk::RecordHostCall({L"GraphicsManager::Refresh", L"", {}, nullptr});
}

GraphicsManager& GetGraphicsManager()
{
    static GraphicsManager manager;
    return manager;
}
} // namespace Mastercam::CHookAPI::IO
