// The zip readers over archives that lie about their sizes, pack bombs or plant links: each refused before it
// allocates or writes what it claims.
#include "platform/zip/ZipBridge.h"
#include "platform/zip/ZipLimits.h"
#include "platform/zip/ZipUpdateArchive.h"
#include "platform/zip/tests/ZipForgery.h"

#include "platform/tests/PeakMemoryTestSupport.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{
// Gives each test a fresh root with two folders: "out" is unzipped into, and "elsewhere" lies
// outside it, as the target of planted links where nothing may change.
class ZipLimitsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device seed;
        m_root = std::filesystem::temp_directory_path() / ("ziplimits-" + std::to_string(seed()));
        std::filesystem::create_directories(m_root / "out");
        std::filesystem::create_directories(m_root / "elsewhere");
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    std::filesystem::path m_root;
};

// An entry for LimitArchive to write. The flag may be left out of the braces: {"a.xml", "abc"} is
// deflated, {"a.xml", "abc", false} is stored.
struct LimitEntry
{
    std::string name;
    std::string bytes;
    bool deflated = true;
};

// Writes a well-formed archive and also returns its bytes, which PatchZipSizes can then forge and
// write over the same path.
std::string LimitArchive(std::filesystem::path const& path, std::vector<LimitEntry> const& entries)
{
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    for (LimitEntry const& e : entries)
    {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, e.deflated ? Z_DEFLATED : 0,
                              e.deflated ? 9 : 0, 0);
        zipWriteInFileInZip(zip, e.bytes.data(), static_cast<unsigned>(e.bytes.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    // Read only after zipClose, which writes the directory; before it the bytes would not be a
    // whole archive.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The same seed gives the same bytes on each run. Random bytes hardly deflate, so an entry's
// packed size stays close to its real size.
std::string Noise(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string text(size, '\0');
    for (char& c : text)
        c = static_cast<char>(random());
    return text;
}
} // namespace

// Each case goes through both readers, the update archive and the unzipping bridge, and they have
// to agree on whether it opens.
TEST_F(ZipLimitsTest, ArchivesThatClaimMoreThanTheyHoldAreRefusedWithTheirReason)
{
    struct Case
    {
        char const* what;
        std::vector<LimitEntry> entries;
        int field; // 0 none, 1 unpacked size, 2 packed size
        // What PatchZipSizes puts into the chosen field of every header; unused when field is 0.
        std::uint32_t value;
        char const* error; // empty: opens
    };
    // Just over 3 MiB of lines that differ in their numbers, so they pack well yet stay under the
    // 200-fold limit. At about 36 bytes a line the loop ends near 87000 rounds, and i * 7919 stays
    // well within an int.
    std::string const text = [] {
        std::string t;
        for (int i = 0; t.size() < (3u << 20); ++i)
            t += "<Param name=\"p" + std::to_string(i) + "\" value=\"" + std::to_string(i * 7919 % 10007) + "\"/>\n";
        return t;
    }();
    // The last case slips past the ratio rule to reach the total: each entry claims 104857600
    // bytes for about 700000 packed, some 150 times as many. Entries a and b add up to 200 MiB,
    // and c would make it 300, past the limit of 256 MiB. The bomb needs no forging, since deflate
    // packs zeros about a thousandfold.
    Case const cases[] = {
        {"a 3 MB template document", {{"a.xml", text}}, 0, 0, ""},
        {"a stored entry claiming 4 GB", {{"a.xml", "abc", false}}, 1, 4000000000u, "is stored, yet claims 4000000000 bytes for 3"},
        {"a deflated entry claiming 4 GB", {{"a.xml", "abc"}}, 1, 4000000000u, "more than 200 times as many"},
        {"a packed size beyond the archive", {{"a.xml", "abc"}}, 2, 1u << 30, "beyond the archive's"},
        {"a bomb of 8 MB of zeros", {{"a.xml", std::string(8u << 20, '\0')}}, 0, 0, "more than 200 times as many"},
        {"entries past the content limit",
         {{"a", Noise(700000, 1)}, {"b", Noise(700000, 2)}, {"c", Noise(700000, 3)}},
         1, 100u << 20, "entry \"c\" takes the archive's content past 268435456 bytes"},
    };
    for (Case const& c : cases)
    {
        auto const path = m_root / "t.zip";
        std::string const bytes = LimitArchive(path, c.entries);
        if (c.field)
            PatchZipSizes(path, bytes, c.field == 2, c.value);
        zipstub::ZipUpdateArchive archive;
        bool const opened = archive.Open(path);
        // An empty error text marks the case that has to open.
        EXPECT_EQ(opened, std::string(c.error).empty()) << c.what << ": " << archive.Error();
        if (opened)
        {
            ASSERT_EQ(archive.EntryCount(), c.entries.size()) << c.what;
            EXPECT_EQ(std::string(archive.EntryBytes(0).begin(), archive.EntryBytes(0).end()), c.entries[0].bytes);
        }
        else
        {
            EXPECT_NE(archive.Error().find(c.error), std::string::npos) << c.what << ": " << archive.Error();
            // A search from position 0 backwards can match only at the start, so the message must
            // begin with the path.
            EXPECT_EQ(archive.Error().rfind(path.string(), 0), 0u) << archive.Error();
            EXPECT_EQ(archive.EntryCount(), 0u);
        }
        // The bridge refuses the same archives, writing nothing.
        std::filesystem::remove_all(m_root / "out");
        // Made anew for each case, so files unpacked by an earlier one cannot pass for this one's.
        std::filesystem::create_directories(m_root / "out");
        // The archive of noise holds no a.xml, so the bridge would answer false for that reason
        // alone; looking for "a" in the folder shows whether it was unpacked after all.
        EXPECT_EQ(RunUnzipperFnc(path.wstring(), (m_root / "out").wstring(), (m_root / "out" / "a.xml").wstring()) ||
                      std::filesystem::exists(m_root / "out" / "a"),
                  opened)
            << c.what;
        if (!opened)
        {
            EXPECT_TRUE(std::filesystem::is_empty(m_root / "out")) << c.what;
        }
    }
}

TEST_F(ZipLimitsTest, AnArchiveOfNoEntriesOpensAsEmpty)
{
    auto const path = m_root / "empty.zip";
    LimitArchive(path, {});
    // Just the end record, without a comment: the smallest file IsEmptyArchive accepts.
    ASSERT_EQ(std::filesystem::file_size(path), 22u);
    zipstub::ZipUpdateArchive archive;
    ASSERT_TRUE(archive.Open(path)) << archive.Error();
    EXPECT_EQ(archive.EntryCount(), 0u);
    archive.AddStored("Info.txt", {'i'});
    ASSERT_TRUE(archive.WriteBack());
    // The same object can open again without a Close in between, since Open starts with one.
    ASSERT_TRUE(archive.Open(path));
    EXPECT_EQ(archive.EntryCount(), 1u);
    // An end record whose counts or comment length do not fit is no empty archive.
    std::string bytes = LimitArchive(path, {});
    // This is the low byte of the total entry count. The field of 4 bytes at 8 then reads
    // 0x00010000, IsEmptyArchive answers false, and the file goes on to minizip, which does not
    // open it.
    bytes[10] = 1;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_FALSE(archive.Open(path));
    EXPECT_EQ(archive.Error(), path.string() + " is not a zip archive");
}

// The forged 4 GB claim once took 4.1 GB; measured in a process of its own.
TEST_F(ZipLimitsTest, AForgedClaimCostsNoMemory)
{
    auto const path = m_root / "claim.zip";
    // The value stays below 0xffffffff, which in zip sends the reader to a zip64 field, so it is
    // taken as a plain size of almost 4 GiB.
    PatchZipSizes(path, LimitArchive(path, {{"a.xml", "abc"}}), false, 0xfffffff0u);
    peaktest::ExpectRefusedWithin(300.0, m_root,
                                  [&](std::string&)
                                  {
                                      zipstub::ZipUpdateArchive archive;
                                      // True stands for the expected outcome, a refused archive.
                                      return !archive.Open(path);
                                  });
}

TEST_F(ZipLimitsTest, UnzippingDoesNotFollowLinksPlantedUnderTheFolder)
{
    auto const path = m_root / "doc.zip";
    LimitArchive(path, {{"sub/doc.xml", "<doc/>"}, {"top.xml", "<top/>"}});
    std::wstring const out = (m_root / "out").wstring();
    // Unzipping without links comes first: it shows the archive is sound, so the refusals below
    // are due to the links.
    ASSERT_TRUE(RunUnzipperFnc(path.wstring(), out, (m_root / "out" / "top.xml").wstring()));
    EXPECT_TRUE(std::filesystem::is_regular_file(m_root / "out" / "sub" / "doc.xml"));

    // A link in the place of the entry's folder.
    std::filesystem::remove_all(m_root / "out");
    std::filesystem::create_directories(m_root / "out");
    // Writing sub/doc.xml through this link would put doc.xml into "elsewhere". The call must fail
    // even though top.xml, the document asked for, has no link in its way.
    std::filesystem::create_directory_symlink(m_root / "elsewhere", m_root / "out" / "sub");
    EXPECT_FALSE(RunUnzipperFnc(path.wstring(), out, (m_root / "out" / "top.xml").wstring()));
    EXPECT_TRUE(std::filesystem::is_empty(m_root / "elsewhere"));

    // A link in the place of the entry's file.
    std::filesystem::remove_all(m_root / "out");
    std::filesystem::create_directories(m_root / "out");
    // Known text in the target shows whether something was written through the link, which an
    // existence check would miss.
    std::ofstream(m_root / "elsewhere" / "victim") << "kept";
    std::filesystem::create_symlink(m_root / "elsewhere" / "victim", m_root / "out" / "top.xml");
    EXPECT_FALSE(RunUnzipperFnc(path.wstring(), out, (m_root / "out" / "top.xml").wstring()));
    std::ifstream victim(m_root / "elsewhere" / "victim");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "kept");
}
