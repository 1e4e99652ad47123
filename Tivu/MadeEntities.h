#pragma once
// The colour and level of every line the library's own operations make, as of a new profile (Profile's
// defaults): the host shows what the system made on one level in one colour.
inline constexpr int MadeEntityColor = 6;
inline constexpr int MadeEntityLevel = 1111;
