#pragma once
// The operation record's members that the post files and the misc-values dialog use, at their byte
// positions: the selection flag (277), the misc-values flag (2688; 1 when the user's values are in force),
// the ten misc integers (2692) and reals (2736), the process (6740) and the strategy (6744). The host's
// record does not name them yet; once it does, these give way to its members.
#include "platform/host/sdk/Operations.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace opfields
{
inline constexpr std::size_t Selected = 277;
inline constexpr std::size_t MiscFlag = 2688;
inline constexpr std::size_t MiscInts = 2692;
inline constexpr std::size_t MiscReals = 2736;
inline constexpr std::size_t Process = 6740;
inline constexpr std::size_t Strategy = 6744;
inline constexpr int MiscCount = 10;

template <typename T>
T Get(operation const& op, std::size_t position)
{
    T value;
    std::memcpy(&value, reinterpret_cast<unsigned char const*>(&op) + position, sizeof value);
    return value;
}

template <typename T>
void Put(operation& op, std::size_t position, T value)
{
    std::memcpy(reinterpret_cast<unsigned char*>(&op) + position, &value, sizeof value);
}

// n from 1 to MiscCount.
inline int32_t MiscInt(operation const& op, int n)
{
    return Get<int32_t>(op, MiscInts + static_cast<std::size_t>(n - 1) * sizeof(int32_t));
}
inline double MiscReal(operation const& op, int n)
{
    return Get<double>(op, MiscReals + static_cast<std::size_t>(n - 1) * sizeof(double));
}
inline void SetMiscInt(operation& op, int n, int32_t value)
{
    Put(op, MiscInts + static_cast<std::size_t>(n - 1) * sizeof(int32_t), value);
}
inline void SetMiscReal(operation& op, int n, double value)
{
    Put(op, MiscReals + static_cast<std::size_t>(n - 1) * sizeof(double), value);
}
} // namespace opfields
