#include "platform/win/FileSystem.h"
#include "ScopedEnvironment.h"
#include "platform/win/FileMapping.h"
#include "platform/win/PrivateFiles.h"
#include "platform/win/WideText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace
{
class ScratchFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "winstub-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::wstring Path(char const* name) const { return winstub::FromPath(m_dir / name); }
    static void Put(std::wstring const& path, std::string const& text)
    {
        std::ofstream(winstub::ToPath(path), std::ios::binary) << text;
    }
    static std::string Get(std::wstring const& path)
    {
        std::ifstream in(winstub::ToPath(path), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path m_dir;
};
} // namespace

TEST_F(ScratchFolder, TempPathFollowsTmpdirElseTheUsersOwnFolderAndEndsInASeparator)
{
    winstub::SetSystemTempFolder(m_dir / "system");
    fs::create_directories(m_dir / "system");
    ScopedEnvironment tmpdir("TMPDIR", m_dir.string());
    EXPECT_EQ(winstub::GetTempPath(), winstub::FromPath(m_dir) + L"/");
    std::wstring const own = winstub::FromPath(winstub::UserTempFolder()) + L"/";
    EXPECT_EQ(own.find(winstub::FromPath(m_dir / "system" / "orvex-")), 0u) << winstub::WideToUtf8(own);
    tmpdir.Set("");
    EXPECT_EQ(winstub::GetTempPath(), own);
    tmpdir.Unset();
    EXPECT_EQ(winstub::GetTempPath(), own);
    winstub::SetSystemTempFolder({});
}

TEST_F(ScratchFolder, FoldersAreCreatedOnceOrWithTheirParents)
{
    std::wstring one = Path("one"), deep = Path("a/b/c");
    EXPECT_TRUE(winstub::CreateDirectory(one));
    EXPECT_FALSE(winstub::CreateDirectory(one));
    EXPECT_FALSE(winstub::CreateDirectory(deep));
    EXPECT_TRUE(winstub::CreateDirectoryTree(deep));
    EXPECT_TRUE(winstub::CreateDirectoryTree(deep));
    EXPECT_TRUE(winstub::PathIsDirectory(deep));
    EXPECT_TRUE(winstub::PathFileExists(deep));
    EXPECT_FALSE(winstub::PathFileExists(Path("none")));
    Put(Path("file"), "x");
    EXPECT_FALSE(winstub::CreateDirectoryTree(Path("file")));
    EXPECT_FALSE(winstub::PathIsDirectory(Path("file")));
}

TEST_F(ScratchFolder, CopyAndMoveKeepOrReplaceTheTarget)
{
    std::wstring a = Path("a.txt"), b = Path("b.txt"), c = Path("Grüße.txt");
    Put(a, "first");
    Put(b, "second");
    EXPECT_FALSE(winstub::CopyFile(a, b, true));
    EXPECT_EQ(Get(b), "second");
    EXPECT_TRUE(winstub::CopyFile(a, b, false));
    EXPECT_EQ(Get(b), "first");

    Put(b, "second");
    EXPECT_FALSE(winstub::MoveFile(a, b, false));
    EXPECT_EQ(Get(a), "first");
    EXPECT_TRUE(winstub::MoveFile(a, b, true));
    EXPECT_FALSE(winstub::PathFileExists(a));
    EXPECT_EQ(Get(b), "first");
    EXPECT_TRUE(winstub::MoveFile(b, c, false));
    EXPECT_EQ(Get(c), "first");
    EXPECT_FALSE(winstub::MoveFile(Path("missing"), a, true));
}

TEST_F(ScratchFolder, WritableMappingsGrowTheFileAndReadOnlyOnesCannot)
{
    using namespace winstub;
    std::wstring name = Path("map.bin");
    Put(name, "abcd");

    Handle ro = CreateFileW(name, GenericRead, FileShareRead, OpenExisting, FileAttributeNormal);
    ASSERT_NE(ro, nullptr);
    EXPECT_EQ(GetFileSizeEx(ro), 4u);
    EXPECT_EQ(CreateFileMappingW(ro, PageReadWrite, 0), nullptr);
    EXPECT_EQ(CreateFileMappingW(ro, PageReadOnly, 8), nullptr);
    Handle roMap = CreateFileMappingW(ro, PageReadOnly, 0);
    ASSERT_NE(roMap, nullptr);
    EXPECT_EQ(MapViewOfFile(roMap, FileMapWrite, 0, 0), nullptr);
    auto* view = static_cast<char const*>(MapViewOfFile(roMap, FileMapRead, 0, 4));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view, 4), "abcd");
    EXPECT_TRUE(UnmapViewOfFile(view));
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_TRUE(CloseHandle(roMap));
    EXPECT_TRUE(CloseHandle(ro));

    Handle rw = CreateFileW(name, GenericRead | GenericWrite, 0, OpenAlways, FileAttributeNormal);
    ASSERT_NE(rw, nullptr);
    Handle rwMap = CreateFileMappingW(rw, PageReadWrite, 10);
    ASSERT_NE(rwMap, nullptr);
    EXPECT_EQ(GetFileSizeEx(rw), 10u);
    auto* data = static_cast<char*>(MapViewOfFile(rwMap, FileMapWrite, 0, 10));
    ASSERT_NE(data, nullptr);
    std::memcpy(data + 4, "ef", 2);
    EXPECT_TRUE(UnmapViewOfFile(data));
    EXPECT_TRUE(CloseHandle(rwMap));
    EXPECT_TRUE(SetFilePointer(rw, 6));
    EXPECT_TRUE(SetEndOfFile(rw));
    EXPECT_TRUE(CloseHandle(rw));
    EXPECT_EQ(Get(name), "abcdef");

    Handle empty = CreateFileW(Path("empty.bin"), GenericRead | GenericWrite, 0, CreateAlways, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(CreateFileMappingW(empty, PageReadWrite, 0), nullptr);
    EXPECT_TRUE(CloseHandle(empty));
    EXPECT_EQ(CreateFileW(Path("missing.bin"), GenericRead, 0, OpenExisting, 0), nullptr);
    EXPECT_EQ(CreateFileW(winstub::FromPath(m_dir), GenericRead, 0, OpenExisting, 0), nullptr);
}
