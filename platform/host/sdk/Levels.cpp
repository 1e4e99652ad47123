/*
 * Stands in for the host's level functions and its level and colour dialogs. Calls that change or
 * show something are recorded through RecordHostCall, while the visible levels are worked out from
 * the active levels and main_level. The dialogs answer from two separate queues, filled beforehand
 * by ChooseLevel and ChooseColour.
 */
#include "platform/host/sdk/Levels.h"

#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"

#include <algorithm>
#include <deque>
#include <set>
#include <vector>

namespace
{
struct LevelChoices
{
    std::deque<int32_t> levels;
    std::deque<uint8_t> colours;
};

LevelChoices& Choices()
{
    static LevelChoices choices;
    return choices;
}

void RecordLevelCall(wchar_t const* name, std::vector<double> values = {}, wchar_t const* text = nullptr)
{
    hostsdk::RecordHostCall({name, text ? text : L"", std::move(values), nullptr});
}
} // namespace

void get_visible_levels(int32_t* count, int32_t* levels)
{
    // The first call, without a buffer, gives the count that sizes the vector; the second fills
    // it.
    std::vector<int32_t> active(static_cast<std::size_t>(get_active_levels(nullptr)));
    get_active_levels(active.data());
    std::set<int32_t> visible(active.begin(), active.end());
    // The main level joins even when it is not active, and the set sorts and drops repeats. With 5
    // and 2 active, main level 3 and level 5 hidden, the result is 2, 3.
    visible.insert(main_level);
    std::erase_if(visible, [](int32_t level) { return !is_level_visible(level); });
    if (count)
        *count = static_cast<int32_t>(visible.size());
    // Nothing limits this copy, so the caller's buffer must hold the full count, which a first
    // call with null levels can supply.
    if (levels)
        std::copy(visible.begin(), visible.end(), levels);
}

void SetMainLevel(int32_t level)
{
    RecordLevelCall(L"SetMainLevel", {static_cast<double>(level)});
    main_level = level;
}

void UpdateLevelsManager()
{
    RecordLevelCall(L"UpdateLevelsManager");
}

bool sel_level_dialog(int32_t& level)
{
    // Recorded before the queue is checked, so a cancelled dialog shows up too, with the level it
    // was offered.
    RecordLevelCall(L"sel_level_dialog", {static_cast<double>(level)});
    if (Choices().levels.empty())
        return false;
    level = Choices().levels.front();
    Choices().levels.pop_front();
    return true;
}

bool sel_color_dialog(uint8_t& colour)
{
    RecordLevelCall(L"sel_color_dialog", {static_cast<double>(colour)});
    // An empty queue means cancel, and the caller's colour stays as it was.
    if (Choices().colours.empty())
        return false;
    colour = Choices().colours.front();
    Choices().colours.pop_front();
    return true;
}

void cleartextall()
{
    RecordLevelCall(L"cleartextall");
}

void write_str(wchar_t const* text)
{
    RecordLevelCall(L"write_str", {}, text);
}

namespace hostsdk
{
void ChooseLevel(int32_t level)
{
    Choices().levels.push_back(level);
}

void ChooseColour(uint8_t colour)
{
    Choices().colours.push_back(colour);
}

void ResetLevels()
{
    Choices() = LevelChoices{};
}
} // namespace hostsdk
