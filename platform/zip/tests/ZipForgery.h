#pragma once
// Archives as a forger makes them, for the tests of the zip readers and of their users.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

// Writes the archive's bytes to the path with a 32-bit size field of every local header and directory entry
// set to the value: the packed size, or else the unpacked one.
inline void PatchZipSizes(std::filesystem::path const& path, std::string bytes, bool packed, std::uint32_t value)
{
    for (auto const& [signature, at] :
         {std::pair("PK\x03\x04", packed ? 18 : 22), std::pair("PK\x01\x02", packed ? 20 : 24)})
        for (std::size_t p = bytes.find(signature); p != std::string::npos; p = bytes.find(signature, p + 4))
            std::memcpy(bytes.data() + p + at, &value, 4);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
