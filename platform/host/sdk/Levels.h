#pragma once
// The host's levels as add-ins switch them: the main level new entities go to, the visible levels, the level
// manager's refresh, the level and colour choosers (answered by hostsdk::ChooseLevel, ChooseColour) and the
// prompt area's text. Each call is recorded under its own name.
#include <cstdint>

// The visible levels: every level a live entity lies on, and the main level, unless hidden; ascending.
// `*count` gets their number; the levels go into `levels` when it is given (room for `*count`).
void get_visible_levels(int32_t* count, int32_t* levels);
// Recorded with the level.
void SetMainLevel(int32_t level);
void UpdateLevelsManager();
// The host's level and colour selection dialogs from a starting value: true and the choice when confirmed.
bool sel_level_dialog(int32_t& level);
bool sel_color_dialog(uint8_t& colour);
// The prompt area: cleared, or a text written into it.
void cleartextall();
void write_str(wchar_t const* text);

namespace hostsdk
{
// The user's choice at the next level or colour dialog; an empty queue cancels it.
void ChooseLevel(int32_t level);
void ChooseColour(uint8_t colour);
void ResetLevels();
} // namespace hostsdk
