#pragma once
// What the zip readers take from an archive before they decompress anything: the sizes the central directory
// claims are checked against the archive's own size, so that a small file cannot make them allocate or write
// gigabytes (a "zip bomb", or a forged size).
#include <cstdint>
#include <string>

namespace zipstub
{
// The entries of one archive together unpack to at most this many bytes.
inline constexpr std::uint64_t MaxArchiveContentBytes = std::uint64_t(256) << 20;
// An entry larger than this unpacks to at most MaxCompressionRatio times its packed size.
inline constexpr std::uint64_t RatioFreeEntryBytes = std::uint64_t(1) << 20;
inline constexpr std::uint64_t MaxCompressionRatio = 200;

struct ZipClaim
{
    std::uint64_t packed = 0;
    std::uint64_t unpacked = 0;
    std::uint64_t offset = 0; // of the entry's packed bytes in the archive
    bool deflated = false;
};

// Adds the entry's claim to the archive's total; false, with why, when the claim does not fit in the
// archive's `archiveBytes`, the entry would unpack beyond the ratio, or the total beyond its limit.
bool TakeZipClaim(ZipClaim const& claim, std::uint64_t archiveBytes, std::uint64_t& total, std::string& why);
// Checks every entry's claim of the open minizip reader (an unzFile) against the archive's size and the limits;
// false with why ("entry \"a.xml\" claims ..."). Leaves the reader at no particular entry.
bool CheckZipClaims(void* unzip, std::uint64_t archiveBytes, std::string& why);
} // namespace zipstub
