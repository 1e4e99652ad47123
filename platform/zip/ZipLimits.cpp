/*
 * Compares what the entries of an archive claim about their sizes with the archive's real size and
 * fixed limits, without decompressing. CheckZipClaims walks the directory of an open reader,
 * builds one claim per entry and passes it to TakeZipClaim, which adds it to a running total. The
 * first refused claim ends the walk, and its reason gets the entry's name put in front.
 */
#include "platform/zip/ZipLimits.h"

#include <unzip.h>

namespace zipstub
{
bool TakeZipClaim(ZipClaim const& claim, std::uint64_t archiveBytes, std::uint64_t& total, std::string& why)
{
    auto const number = [](std::uint64_t n) { return std::to_string(n); };
    // The offset is tested first so that the subtraction cannot wrap. In an archive of 100 bytes,
    // 20 packed bytes at offset 90 exceed the 10 that are left.
    if (claim.offset > archiveBytes || claim.packed > archiveBytes - claim.offset)
    {
        why = "claims " + number(claim.packed) + " packed bytes at " + number(claim.offset) +
              ", beyond the archive's " + number(archiveBytes);
        return false;
    }
    if (!claim.deflated && claim.unpacked != claim.packed)
    {
        why = "is stored, yet claims " + number(claim.unpacked) + " bytes for " + number(claim.packed);
        return false;
    }
    // Dividing avoids the overflow that multiplying the packed size could cause. A claim of
    // 2097152 bytes needs at least 10485 packed ones, as 2097152 / 200 is 10485 in whole numbers.
    if (claim.unpacked > RatioFreeEntryBytes && claim.unpacked / MaxCompressionRatio > claim.packed)
    {
        why = "claims " + number(claim.unpacked) + " bytes from " + number(claim.packed) + ", more than " +
              number(MaxCompressionRatio) + " times as many";
        return false;
    }
    // The total starts at 0 in CheckZipClaims and grows only after this test, so it stays within
    // the limit and the subtraction cannot wrap.
    if (claim.unpacked > MaxArchiveContentBytes - total)
    {
        why = "takes the archive's content past " + number(MaxArchiveContentBytes) + " bytes";
        return false;
    }
    total += claim.unpacked;
    return true;
}

bool CheckZipClaims(void* archive, std::uint64_t archiveBytes, std::string& why)
{
    unzFile const unzip = archive;
    std::uint64_t total = 0;
    int status = unzGoToFirstFile(unzip);
    for (; status == UNZ_OK; status = unzGoToNextFile(unzip))
    {
        unz_file_info64 info{};
        char name[1024] = {};
        if (unzGetCurrentFileInfo64(unzip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        // Opening finds where the packed bytes start; nothing is decompressed.
        if (unzOpenCurrentFile(unzip) != UNZ_OK)
        {
            why = "entry \"" + std::string(name) + "\" is damaged";
            return false;
        }
        ZipClaim const claim{info.compressed_size, info.uncompressed_size, unzGetCurrentFileZStreamPos64(unzip),
                             info.compression_method != 0};
        unzCloseCurrentFile(unzip);
        if (!TakeZipClaim(claim, archiveBytes, total, why))
        {
            why = "entry \"" + std::string(name) + "\" " + why;
            return false;
        }
    }
    if (status != UNZ_END_OF_LIST_OF_FILE && status != UNZ_OK)
    {
        why = "has a damaged directory";
        return false;
    }
    return true;
}
} // namespace zipstub
