/*
 * Runs the file-mapping functions on real files and on plain memory. The usual path is to open a
 * file, make a mapping of a given size, map a view and write through it, then unmap the view and
 * close the mapping and the file. Refusals are checked by the null result and by the last error,
 * read before another call can change it. The test files lie in a temporary folder of the process.
 */
#include "platform/win/FileMapping.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sys/mount.h>
#include <unistd.h>

namespace
{
std::filesystem::path TempFile(char const* name)
{
    // The process id in the folder name keeps test programs that run at the same time off each
    // other's files.
    auto dir = std::filesystem::temp_directory_path() / ("winstub-map-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
}
} // namespace

TEST(FileMapping, MappedWritesReachTheFileAtItsFullSize)
{
    auto const path = TempFile("data.bin");
    {
        // The old text is longer than the 12 bytes mapped later, so the size check would notice if
        // CreateAlways had kept any of its tail.
        std::ofstream(path) << "old content that is longer than the new one";
    }
    winstub::Handle file =
        winstub::CreateFileW(path, winstub::GenericRead | winstub::GenericWrite, 0, winstub::CreateAlways);
    ASSERT_NE(file, nullptr);
    // 12 bytes hold exactly the three 4-byte floats written below.
    winstub::Handle mapping = winstub::CreateFileMappingW(file, winstub::PageReadWrite, 12);
    ASSERT_NE(mapping, nullptr);
    auto* data = static_cast<float*>(winstub::MapViewOfFile(mapping, winstub::FileMapAllAccess, 0, 12));
    ASSERT_NE(data, nullptr);
    data[0] = 1.0f;
    data[1] = 2.0f;
    data[2] = 3.0f;
    EXPECT_TRUE(winstub::UnmapViewOfFile(data));
    EXPECT_TRUE(winstub::CloseHandle(mapping));
    EXPECT_TRUE(winstub::CloseHandle(file));

    // Size and content are read through ordinary file calls after all handles are closed, so they
    // show what reached the file and not just the view.
    ASSERT_EQ(std::filesystem::file_size(path), 12u);
    std::ifstream in(path, std::ios::binary);
    float back[3] = {};
    in.read(reinterpret_cast<char*>(back), sizeof back);
    EXPECT_EQ(back[0], 1.0f);
    EXPECT_EQ(back[2], 3.0f);
}

TEST(FileMapping, AnUnsharedFileRefusesASecondOpener)
{
    auto const path = TempFile("locked.bin");
    winstub::Handle first =
        winstub::CreateFileW(path, winstub::GenericRead | winstub::GenericWrite, 0, winstub::CreateAlways);
    ASSERT_NE(first, nullptr);
    // The first handle was opened with share mode 0, which must shut out a second opener even
    // within the same process.
    EXPECT_EQ(
        winstub::CreateFileW(path, winstub::GenericRead | winstub::GenericWrite, 0, winstub::CreateAlways),
        nullptr);
    EXPECT_EQ(winstub::GetLastError(), winstub::ErrorSharingViolation);
    winstub::CloseHandle(first);
    // Once the first handle is closed the same file opens again, so the refusal ends with the
    // handle that caused it.
    winstub::Handle again =
        winstub::CreateFileW(path, winstub::GenericRead, winstub::FileShareRead, winstub::OpenExisting);
    EXPECT_NE(again, nullptr);
    winstub::CloseHandle(again);
}

TEST(FileMapping, WithoutAFileTheMappingLivesInMemory)
{
    winstub::Handle mapping = winstub::CreateFileMappingW(nullptr, winstub::PageReadWrite, 1 << 20);
    ASSERT_NE(mapping, nullptr);
    // A size of 0 asks for the whole mapping; the memset below relies on getting the full 1 MiB.
    auto* data = static_cast<char*>(winstub::MapViewOfFile(mapping, winstub::FileMapAllAccess, 0, 0));
    ASSERT_NE(data, nullptr);
    // Read before anything is written: fresh mapping memory must be zero.
    EXPECT_EQ(data[12345], 0);
    std::memset(data, 7, 1 << 20);
    EXPECT_TRUE(winstub::UnmapViewOfFile(data));
    // The address is no longer a view after the first call, so unmapping it again must answer
    // false.
    EXPECT_FALSE(winstub::UnmapViewOfFile(data));
    winstub::CloseHandle(mapping);
}

TEST(FileMapping, FailuresSetTheLastError)
{
    EXPECT_EQ(winstub::CreateFileW("/no/such/folder/x.bin", winstub::GenericWrite, 0, winstub::CreateAlways),
              nullptr);
    EXPECT_EQ(winstub::GetLastError(), winstub::ErrorFileNotFound);
    // Without a file there is no size to fall back on, so 0 is refused here, while the file
    // mapping with size 0 further down takes the file's own length.
    EXPECT_EQ(winstub::CreateFileMappingW(nullptr, winstub::PageReadWrite, 0), nullptr);
    EXPECT_EQ(winstub::GetLastError(), winstub::ErrorInvalidParameter);
    EXPECT_EQ(winstub::MapViewOfFile(nullptr, winstub::FileMapAllAccess, 0, 4), nullptr);
    EXPECT_EQ(winstub::GetLastError(), winstub::ErrorInvalidHandle);

    auto const path = TempFile("readonly.bin");
    std::ofstream(path) << "abcd";
    winstub::Handle file =
        winstub::CreateFileW(path, winstub::GenericRead, winstub::FileShareRead, winstub::OpenExisting);
    ASSERT_NE(file, nullptr);
    // The handle was opened for reading only, so a writable mapping of it must be denied even
    // though the size fits the file.
    EXPECT_EQ(winstub::CreateFileMappingW(file, winstub::PageReadWrite, 4), nullptr);
    EXPECT_EQ(winstub::GetLastError(), winstub::ErrorAccessDenied);
    winstub::Handle mapping = winstub::CreateFileMappingW(file, winstub::PageReadOnly, 0);
    ASSERT_NE(mapping, nullptr);
    auto const* view = static_cast<char const*>(winstub::MapViewOfFile(mapping, winstub::FileMapRead, 0, 0));
    ASSERT_NE(view, nullptr);
    // The length is given because the four bytes in the file have no closing null.
    EXPECT_EQ(std::string(view, 4), "abcd");
    winstub::UnmapViewOfFile(view);
    winstub::CloseHandle(mapping);
    winstub::CloseHandle(file);
}

// A mapping that grows its file past what the disk holds is refused as the system refuses it, the file left
// at its size: a sparse file would take the mapping and end the process with SIGBUS at the first page the
// disk cannot hold. What fits is mapped and written.
TEST(FileMapping, AFileTheDiskCannotHoldIsNoMapping)
{
    auto const disk = TempFile("small disk");
    std::filesystem::create_directories(disk);
    // The mount is tried only as root. It gives a disk of 256 KiB that can really run full; where
    // it cannot be made the test is skipped, not failed.
    if (::geteuid() != 0 || ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "a tmpfs needs root and a mount allowed here";
    // Unmounts when the test is left, also by a failed ASSERT, which returns early. MNT_DETACH
    // lets that work while a file on the disk is still open.
    struct Unmount
    {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } const unmount{disk.string()};
    winstub::Handle file = winstub::CreateFileW(
        disk / "heat.bin", winstub::GenericRead | winstub::GenericWrite, 0, winstub::CreateAlways);
    ASSERT_NE(file, nullptr);
    // 1 MiB is four times what the disk holds, so the refusal must come here and not at a later
    // write.
    EXPECT_EQ(winstub::CreateFileMappingW(file, winstub::PageReadWrite, 1u << 20), nullptr);
    EXPECT_EQ(winstub::GetLastError(), winstub::ErrorDiskFull);
    EXPECT_EQ(std::filesystem::file_size(disk / "heat.bin"), 0u);

    // The same handle must still be usable after the refusal; 128 KiB is half of the disk.
    winstub::Handle mapping = winstub::CreateFileMappingW(file, winstub::PageReadWrite, 128u << 10);
    ASSERT_NE(mapping, nullptr);
    auto* data = static_cast<char*>(winstub::MapViewOfFile(mapping, winstub::FileMapAllAccess, 0, 0));
    ASSERT_NE(data, nullptr);
    // Touches every page of the view: one that the disk could not hold would end the program here.
    std::memset(data, 7, 128u << 10);
    EXPECT_TRUE(winstub::UnmapViewOfFile(data));
    winstub::CloseHandle(mapping);
    winstub::CloseHandle(file);
    EXPECT_EQ(std::filesystem::file_size(disk / "heat.bin"), 128u << 10);
}
