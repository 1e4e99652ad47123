/*
 * Checks that temporary files and folders stay private to the user and that links planted at their
 * names are refused. The fixture sends the system temporary folder into a scratch folder, so the
 * tests can plant obstacles exactly where the code will look. A refusal must carry through:
 * without an acceptable user folder, the temporary path is empty and named mutexes cannot be made.
 */
#include "platform/win/PrivateFiles.h"

#include "ScopedEnvironment.h"
#include "platform/win/FileSystem.h"
#include "platform/win/NamedMutex.h"
#include "platform/win/WideText.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <iterator>

namespace fs = std::filesystem;

namespace
{
class PrivateFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "winstub-private-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        winstub::SetSystemTempFolder(m_dir);
    }
    void TearDown() override
    {
        // Clears the process-wide setting before its folder goes, so that later tests do not use a
        // removed path.
        winstub::SetSystemTempFolder({});
        fs::remove_all(m_dir);
    }

    static std::string Get(fs::path const& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path m_dir;
    // Restores TMPDIR when the test object is destroyed, which happens after TearDown.
    ScopedEnvironment m_tmpdir{"TMPDIR"};
};

TEST_F(PrivateFiles, TheUsersFolderIsMadePrivateAndRefusedWhenItIsNotTheirs)
{
    // With TMPDIR unset, the user's folder is made beneath the system folder, which is the scratch
    // folder here.
    m_tmpdir.Unset();
    fs::path const own = winstub::UserTempFolder();
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own.parent_path(), m_dir);
    EXPECT_EQ(own.filename().string().rfind("orvex-", 0), 0u);
    struct stat info
    {
    };
    // lstat looks at the entry itself; stat would follow a link and report on its target.
    ASSERT_EQ(lstat(own.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(winstub::GetTempPath(), winstub::FromPath(own) + L"/");

    struct Case
    {
        char const* what;
        // Puts an obstacle at the path of the user's folder. It runs after that path has been
        // cleared, so each case starts from nothing.
        std::function<void()> plant;
    } const cases[] = {
        {"a link to another folder",
         [&]
         {
             fs::create_directories(m_dir / "elsewhere");
             fs::create_directory_symlink(m_dir / "elsewhere", own);
         }},
        {"a file", [&] { std::ofstream(own) << "x"; }},
        {"another user's folder",
         [&]
         {
             fs::create_directories(own);
             // Only a privileged test can hand a folder to someone else.
             if (::geteuid() == 0)
             {
                 EXPECT_EQ(::chown(own.c_str(), 65534, 65534), 0);
             }
         }},
    };
    for (Case const& c : cases)
    {
        fs::remove_all(own);
        c.plant();
        // Without root rights the planted folder still belongs to the current user, so the case
        // would not show what its name says and is left out.
        if (std::string(c.what) == "another user's folder" && ::geteuid() != 0)
            continue;
        // The refusal is an empty path, not an exception, and nothing falls back to another
        // folder.
        EXPECT_TRUE(winstub::UserTempFolder().empty()) << c.what;
        EXPECT_EQ(winstub::GetTempPath(), L"") << c.what;
        // Without a temporary folder there is no named mutex file either.
        EXPECT_EQ(winstub::CreateMutexW(nullptr, false, L"OrvexTestMutex"), nullptr) << c.what;
    }
    fs::remove_all(own);
}

TEST_F(PrivateFiles, OpensAndCopiesNeverFollowALinkAtTheirName)
{
    fs::path const victim = m_dir / "victim.txt", link = m_dir / "link.txt", plain = m_dir / "plain.txt";
    std::ofstream(victim) << "untouched";
    fs::create_symlink(victim, link);
    std::ofstream(plain) << "plain";

    std::ofstream out;
    // Following the link with trunc would empty the victim, so its text is compared after all the
    // attempts.
    EXPECT_FALSE(winstub::OpenNoFollow(out, link, std::ios::out | std::ios::trunc));
    EXPECT_FALSE(out.is_open());
    std::ifstream in;
    EXPECT_FALSE(winstub::OpenNoFollow(in, link, std::ios::in));
    // A link is refused as the target and, on the next line, as the source; the plain file must
    // survive both.
    EXPECT_FALSE(winstub::CopyFileNoFollow(plain, link));
    EXPECT_FALSE(winstub::CopyFileNoFollow(link, plain));
    EXPECT_EQ(Get(victim), "untouched");
    EXPECT_EQ(Get(plain), "plain");

    // Plain files open as asked: new ones private, appends at the end, copies replacing the target.
    ASSERT_TRUE(winstub::OpenNoFollow(out, m_dir / "new.txt", std::ios::out | std::ios::app));
    out << "one";
    out.close();
    // Opening with app a second time must keep "one"; a truncating open would leave only " two".
    ASSERT_TRUE(winstub::OpenNoFollow(out, m_dir / "new.txt", std::ios::out | std::ios::app));
    out << " two";
    out.close();
    EXPECT_EQ(Get(m_dir / "new.txt"), "one two");
    struct stat info
    {
    };
    ASSERT_EQ(stat((m_dir / "new.txt").c_str(), &info), 0);
    // Masks the group and other bits: none may be set, whatever the owner's bits are.
    EXPECT_EQ(info.st_mode & 0077, 0u);
    EXPECT_TRUE(winstub::CopyFileNoFollow(m_dir / "new.txt", plain));
    EXPECT_EQ(Get(plain), "one two");

    // A named mutex's lock file behind a link is refused too.
    m_tmpdir.Set(m_dir.string());
    // The lock file is named after the mutex with ".mutex" added, so this link lies where
    // CreateMutexW will open its file.
    fs::create_symlink(victim, m_dir / "LinkedMutex.mutex");
    EXPECT_EQ(winstub::CreateMutexW(nullptr, false, L"LinkedMutex"), nullptr);
    EXPECT_EQ(Get(victim), "untouched");
}
} // namespace
