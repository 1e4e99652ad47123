/*
 * Renders a byte count as short text: counts under 1024 print whole, larger ones are divided by
 * 1024 until a unit fits, then printed with fewer decimals as the value grows.
 */
#include "platform/win/ByteSize.h"

#include <cmath>
#include <cwchar>

wchar_t* StrFormatByteSizeW(std::int64_t bytes, wchar_t* buffer, UINT size)
{
    if (!buffer || size == 0)
        return nullptr;
    if (bytes < 1024)
    {
        std::swprintf(buffer, size, L"%lld bytes", static_cast<long long>(bytes));
        return buffer;
    }
    static wchar_t const* const units[] = {L"KB", L"MB", L"GB", L"TB", L"PB", L"EB"};
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    // 1536 bytes start as 1.5 KB and stay; 1048576 start as 1024.0 KB and become 1.00 MB. The
    // bound on unit keeps the index inside the table.
    while (value >= 1024.0 && unit < 5)
    {
        value /= 1024.0;
        ++unit;
    }
    // Truncated, not rounded: the text never claims more than there is.
    if (value < 10.0)
        std::swprintf(buffer, size, L"%.2f %ls", std::floor(value * 100.0) / 100.0, units[unit]);
    else if (value < 100.0)
        std::swprintf(buffer, size, L"%.1f %ls", std::floor(value * 10.0) / 10.0, units[unit]);
    else
        std::swprintf(buffer, size, L"%.0f %ls", std::floor(value), units[unit]);
    return buffer;
}
