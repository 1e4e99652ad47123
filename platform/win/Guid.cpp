/*
 * Makes random GUIDs through libuuid and writes a GUID as upper-case hexadecimal text in braces.
 */
#include "platform/win/Guid.h"

#include <uuid/uuid.h>

#include <cwchar>

HRESULT CoCreateGuid(GUID* guid)
{
    if (!guid)
        return E_INVALIDARG;
    uuid_t bytes;
    uuid_generate_random(bytes);
    // libuuid keeps the fields big-endian, as the text form shows them.
    guid->Data1 =
        (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
    // The high byte comes first: bytes 0x12 and 0x34 give 0x1234.
    guid->Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
    guid->Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    // The last eight bytes are an array, not a number, so they keep their order.
    for (int i = 0; i < 8; ++i)
        guid->Data4[i] = bytes[8 + i];
    return S_OK;
}

int StringFromGUID2(GUID const& guid, wchar_t* buffer, int capacity)
{
    // 32 digits, 4 hyphens and 2 braces; the returned count of 39 includes the terminator.
    constexpr int Length = 38;
    if (!buffer || capacity < Length + 1)
        return 0;
    std::swprintf(buffer, static_cast<std::size_t>(capacity),
                  L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(guid.Data1),
                  static_cast<unsigned>(guid.Data2), static_cast<unsigned>(guid.Data3), guid.Data4[0],
                  guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6],
                  guid.Data4[7]);
    return Length + 1;
}
