/*
 * Exercises the file calls against real files: temporary paths, folder creation, copy and move,
 * file mappings and wildcard search. Each fixture test gets a fresh folder that is removed
 * afterwards, and the helpers write and read files with plain streams, so results are judged from
 * the bytes on disk and not from the calls under test. The pattern matcher is tested apart from
 * the disk, before the folder search that filters names by pattern.
 */
#include "platform/win/FileSystem.h"
#include "ScopedEnvironment.h"
#include "platform/win/FileMapping.h"
#include "platform/win/FindFiles.h"
#include "platform/win/PrivateFiles.h"
#include "platform/win/WideText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{
class ScratchFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so it needs a writable string, and the real folder
        // name is known only after the call.
        std::string pattern = (fs::temp_directory_path() / "winstub-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::wstring Path(char const* name) const { return winstub::FromPath(m_dir / name); }
    static void Put(std::wstring const& path, std::string const& text)
    {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the next call looks at it.
        std::ofstream(winstub::ToPath(path), std::ios::binary) << text;
    }
    // Returns the whole file as bytes. A file that cannot be opened also reads as "", so an empty
    // result does not tell a missing file from an empty one.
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
    // The fallback folder is moved into the scratch folder first, so that the cases without a
    // usable TMPDIR create nothing in the real system folder.
    winstub::SetSystemTempFolder(m_dir / "system");
    fs::create_directories(m_dir / "system");
    ScopedEnvironment tmpdir("TMPDIR", m_dir.string());
    EXPECT_EQ(winstub::GetTempPath(), winstub::FromPath(m_dir) + L"/");
    std::wstring const own = winstub::FromPath(winstub::UserTempFolder()) + L"/";
    // find() == 0 is a prefix test: the rest of the folder name after "orvex-" is left open.
    EXPECT_EQ(own.find(winstub::FromPath(m_dir / "system" / "orvex-")), 0u) << winstub::WideToUtf8(own);
    // An empty TMPDIR counts the same as an unset one; both give the user's own folder.
    tmpdir.Set("");
    EXPECT_EQ(winstub::GetTempPath(), own);
    tmpdir.Unset();
    EXPECT_EQ(winstub::GetTempPath(), own);
    // A TMPDIR others may write in (a shared sticky folder) is not used itself: a link planted there by
    // another user would be followed. The user's own folder beneath it is.
    fs::create_directory(m_dir / "shared");
    fs::permissions(m_dir / "shared", fs::perms::all | fs::perms::sticky_bit);
    tmpdir.Set((m_dir / "shared").string());
    std::wstring const beneath = winstub::FromPath(winstub::UserTempFolder(m_dir / "shared")) + L"/";
    EXPECT_EQ(beneath.find(winstub::FromPath(m_dir / "shared" / "orvex-")), 0u) << winstub::WideToUtf8(beneath);
    EXPECT_EQ(winstub::GetTempPath(), beneath);
    // Once only the owner may write there, the same folder is used directly again, so the choice
    // follows the permissions at the time of each call.
    fs::permissions(m_dir / "shared", fs::perms::owner_all);
    EXPECT_EQ(winstub::GetTempPath(), winstub::FromPath(m_dir / "shared") + L"/");
    // The setting outlives the test object, so it is cleared before TearDown removes the folder it
    // points to.
    winstub::SetSystemTempFolder({});
}

TEST_F(ScratchFolder, FoldersAreCreatedOnceOrWithTheirParents)
{
    std::wstring one = Path("one"), deep = Path("a/b/c");
    EXPECT_TRUE(winstub::CreateDirectory(one));
    EXPECT_FALSE(winstub::CreateDirectory(one));
    // Only the last level is made by CreateDirectory: "a/b" does not exist yet, so "a/b/c" fails
    // here and needs the tree call.
    EXPECT_FALSE(winstub::CreateDirectory(deep));
    EXPECT_TRUE(winstub::CreateDirectoryTree(deep));
    // Unlike CreateDirectory, the tree call succeeds when the folder is already there, but not
    // when a file has the name, as checked below.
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
    // The last argument of CopyFile means "fail if the target exists". MoveFile's last argument
    // has the opposite sense: true allows the replacement.
    EXPECT_FALSE(winstub::CopyFile(a, b, true));
    EXPECT_EQ(Get(b), "second");
    EXPECT_TRUE(winstub::CopyFile(a, b, false));
    EXPECT_EQ(Get(b), "first");

    Put(b, "second");
    EXPECT_FALSE(winstub::MoveFile(a, b, false));
    // A refused move must leave the source in place as well as the target.
    EXPECT_EQ(Get(a), "first");
    EXPECT_TRUE(winstub::MoveFile(a, b, true));
    EXPECT_FALSE(winstub::PathFileExists(a));
    EXPECT_EQ(Get(b), "first");
    // The target name has letters outside ASCII, so this also checks that wide names reach the
    // disk and come back unchanged.
    EXPECT_TRUE(winstub::MoveFile(b, c, false));
    EXPECT_EQ(Get(c), "first");
    // Permission to replace does not help when the source is missing.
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
    // A mapping may not allow more than its file handle: this one was opened for reading only.
    EXPECT_EQ(CreateFileMappingW(ro, PageReadWrite, 0), nullptr);
    // Eight bytes are asked of a four-byte file. A read-only mapping cannot grow the file, so it
    // is refused.
    EXPECT_EQ(CreateFileMappingW(ro, PageReadOnly, 8), nullptr);
    // Size 0 stands for the current size of the file, here 4.
    Handle roMap = CreateFileMappingW(ro, PageReadOnly, 0);
    ASSERT_NE(roMap, nullptr);
    // The same rule one level down: a view may not ask for more access than its mapping gives.
    EXPECT_EQ(MapViewOfFile(roMap, FileMapWrite, 0, 0), nullptr);
    auto* view = static_cast<char const*>(MapViewOfFile(roMap, FileMapRead, 0, 4));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::string(view, 4), "abcd");
    EXPECT_TRUE(UnmapViewOfFile(view));
    // The first unmap ended the view, so the same address is no longer known.
    EXPECT_FALSE(UnmapViewOfFile(view));
    EXPECT_TRUE(CloseHandle(roMap));
    EXPECT_TRUE(CloseHandle(ro));

    Handle rw = CreateFileW(name, GenericRead | GenericWrite, 0, OpenAlways, FileAttributeNormal);
    ASSERT_NE(rw, nullptr);
    // Mapping 10 bytes of a 4-byte file extends the file at once, before anything is written
    // through a view.
    Handle rwMap = CreateFileMappingW(rw, PageReadWrite, 10);
    ASSERT_NE(rwMap, nullptr);
    EXPECT_EQ(GetFileSizeEx(rw), 10u);
    auto* data = static_cast<char*>(MapViewOfFile(rwMap, FileMapWrite, 0, 10));
    ASSERT_NE(data, nullptr);
    // Bytes 4 and 5 become "ef" after the existing "abcd". The file is still 10 bytes long, so it
    // is then cut at position 6 and reads "abcdef".
    std::memcpy(data + 4, "ef", 2);
    EXPECT_TRUE(UnmapViewOfFile(data));
    EXPECT_TRUE(CloseHandle(rwMap));
    EXPECT_TRUE(SetFilePointer(rw, 6));
    EXPECT_TRUE(SetEndOfFile(rw));
    EXPECT_TRUE(CloseHandle(rw));
    EXPECT_EQ(Get(name), "abcdef");

    Handle empty = CreateFileW(Path("empty.bin"), GenericRead | GenericWrite, 0, CreateAlways, 0);
    ASSERT_NE(empty, nullptr);
    // Size 0 takes the file's own size, which is also 0 here, and an empty mapping is refused.
    EXPECT_EQ(CreateFileMappingW(empty, PageReadWrite, 0), nullptr);
    EXPECT_TRUE(CloseHandle(empty));
    // Failure is reported as a null handle here, whereas the folder search below returns
    // INVALID_HANDLE_VALUE. The next line shows that a folder cannot be opened as a file.
    EXPECT_EQ(CreateFileW(Path("missing.bin"), GenericRead, 0, OpenExisting, 0), nullptr);
    EXPECT_EQ(CreateFileW(winstub::FromPath(m_dir), GenericRead, 0, OpenExisting, 0), nullptr);
}

TEST(FindFilesPattern, StarsQuestionMarksAndCase)
{
    struct Case
    {
        wchar_t const* name;
        wchar_t const* pattern;
        bool matches;
    };
    // A star may stand for nothing (".mcam") or run across an earlier dot ("x.ecam.mcam"), a
    // question mark takes exactly one character, and the pattern must cover the whole name, so
    // "a.mcamx" fails.
    Case const cases[] = {
        {L"a.mcam", L"*.mcam", true},   {L"A.MCAM", L"*.mcam", true},  {L"a.mcamx", L"*.mcam", false},
        {L".mcam", L"*.mcam", true},    {L"ab.mcam", L"?.mcam", false}, {L"b.mcam", L"?.mcam", true},
        {L"x.ecam.mcam", L"*.mcam", true}, {L"abc", L"a*c*", true},    {L"abd", L"a*c*", false},
        {L"", L"*", true},              {L"a", L"", false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(winstub::MatchesFilePattern(c.name, c.pattern), c.matches) << c.name << " against " << c.pattern;
}

TEST_F(ScratchFolder, FolderSearchListsMatchingEntriesInNameOrderAndTellsFolders)
{
    // The files are made out of name order, so the sorted result cannot come from the order of
    // creation.
    Put(Path("b.mcam"), "b");
    Put(Path("a.MCAM"), "a");
    Put(Path("c.ecam"), "c");
    fs::create_directory(m_dir / "d.mcam");

    std::vector<std::pair<std::wstring, bool>> found;
    WIN32_FIND_DATAW data{};
    // The first call already fills in the first match, which is why the loop below reads data
    // before it asks for the next entry.
    HANDLE search = FindFirstFileW((winstub::FromPath(m_dir) + L"/*.mcam").c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do
        found.emplace_back(data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    while (FindNextFileW(search, &data));
    EXPECT_TRUE(FindClose(search));
    // A search handle can be closed once; the second close reports failure.
    EXPECT_FALSE(FindClose(search));
    // "c.ecam" is filtered out, "a.MCAM" matches regardless of case, and the folder is listed like
    // a file but carries the directory attribute.
    std::vector<std::pair<std::wstring, bool>> const expected = {{L"a.MCAM", false}, {L"b.mcam", false},
                                                                 {L"d.mcam", true}};
    EXPECT_EQ(found, expected);

    // No match and a missing folder give the same result, so callers cannot tell them apart by the
    // handle.
    EXPECT_EQ(FindFirstFileW((winstub::FromPath(m_dir) + L"/*.prm").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstFileW((winstub::FromPath(m_dir) + L"/missing/*").c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(PathIsDirectoryW((winstub::FromPath(m_dir) + L"/d.mcam").c_str()));
    EXPECT_FALSE(PathIsDirectoryW(Path("b.mcam").c_str()));
    EXPECT_TRUE(PathFileExistsW(Path("b.mcam").c_str()));
    EXPECT_FALSE(PathFileExistsW(nullptr));
}
