/*
 * Exercises the session log Brenvik/OrvexLog.txt below the temporary folder, which ScratchFolder
 * redirects. Constructing a TivuLogger prepares the folder, Init starts a new file and backs up a
 * long enough old one, Write appends stamped records, and destruction adds a closing line. Write
 * fails before Init, and the file is not held open between calls. Time stamps differ from run to
 * run, so the tests replace them with a marker before comparing whole files. The last tests cover
 * symbolic links and two libraries with separate loggers.
 */
#include "Tivu/TivuLogger.h"

#include "ScratchFolder.h"
#include "platform/win/WideText.h"

#include <cctype>
#include <dlfcn.h>
#include <memory>
#include <string_view>

namespace
{
// Whether text starts with a time stamp in the form "Wed Jan 02 02:03:55 1980\n".
bool IsStamp(std::string_view text)
{
    // In this pattern A stands for an upper-case letter, a for a lower-case one and 0 for a digit;
    // other characters must match themselves. The day therefore needs two digits, and one padded
    // with a space does not match.
    std::string_view const form = "Aaa Aaa 00 00:00:00 0000\n";
    if (text.size() < form.size())
        return false;
    for (std::size_t i = 0; i < form.size(); ++i)
    {
        // The character functions are undefined for negative values, which the UTF-8 bytes in the
        // log could give as plain char.
        int c = static_cast<unsigned char>(text[i]);
        bool ok = form[i] == 'A'   ? std::isupper(c) != 0
                  : form[i] == 'a' ? std::islower(c) != 0
                  : form[i] == '0' ? std::isdigit(c) != 0
                                   : text[i] == form[i];
        if (!ok)
            return false;
    }
    return true;
}

// The text with every time stamp replaced by "<T>".
std::string Stamped(std::string const& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();)
    {
        if (IsStamp(std::string_view(text).substr(i)))
        {
            out += "<T>";
            // 25 is the length of the stamp including its line feed, so a line feed after "<T>" in
            // an expected text is an additional one.
            i += 25;
        }
        else
            out += text[i++];
    }
    return out;
}

class Logger : public ScratchFolder
{
protected:
    std::wstring LogFile() const { return Path("Brenvik/OrvexLog.txt"); }
    std::wstring BackupFile() const { return Path("Brenvik/ORVEXLog_BackUp.txt"); }
};
} // namespace

TEST_F(Logger, TimeStampHasTheFixedCtimeForm)
{
    TivuLogger log;
    std::string stamp = log.GetTime();
    EXPECT_EQ(stamp.size(), 25u);
    EXPECT_TRUE(IsStamp(stamp)) << stamp;
}

TEST_F(Logger, SessionHasBannersStampsAndRecordsWithoutTrailingLineFeed)
{
    {
        TivuLogger log;
        EXPECT_TRUE(Exists(Path("Brenvik")));
        // The constructor makes the folder but leaves the log file to Init.
        EXPECT_FALSE(Exists(LogFile()));
        ASSERT_TRUE(log.Init());
        EXPECT_FALSE(log.IsOpen());
        EXPECT_EQ(Stamped(Get(LogFile())), "<T>\nNew Log Session\n\n");
        EXPECT_TRUE(log.Write(L"a"));
        EXPECT_TRUE(log.Write(L"Größe b", true));
        EXPECT_TRUE(log.Write(L"c", false));
        EXPECT_FALSE(log.IsOpen());
        // A record starts with a line feed instead of ending with one, so the text stops right
        // after the last record. The optional flag adds "Pass: " or "Fail: ", and wide text is
        // stored as UTF-8.
        EXPECT_EQ(Stamped(Get(LogFile())), "<T>\nNew Log Session\n\n\n<T>a\n<T>Pass: Größe b\n<T>Fail: c");
    }
    EXPECT_FALSE(Exists(BackupFile()));
    // Read after the scope has ended, because the closing line is written by the destructor.
    std::string ended = Get(LogFile());
    EXPECT_EQ(Stamped(ended),
              "<T>\nNew Log Session\n\n\n<T>a\n<T>Pass: Größe b\n<T>Fail: c\nEnd of Log Session<T>\n");
}

TEST_F(Logger, WriteBeforeInitFailsAndLeavesTheFileAlone)
{
    std::string old = "an older session that must stay as it is";
    {
        TivuLogger log;
        // Put after the constructor has run, since that creates the folder the file goes into.
        Put(LogFile(), old);
        EXPECT_FALSE(log.Write(L"lost"));
        EXPECT_FALSE(log.Write(L"lost", true));
    }
    // The destructor has run as well by now, and without Init it adds no closing line.
    EXPECT_EQ(Get(LogFile()), old);
}

TEST_F(Logger, OldLogIsBackedUpOnlyAboveFiftyCharacters)
{
    struct Case
    {
        std::string old;
        bool backedUp;
    };
    std::string fiftyWide;
    for (int i = 0; i < 50; ++i)
        fiftyWide += "é"; // 100 bytes, 50 characters
    // Both sides of the limit, in one-byte and two-byte characters. A count of bytes would already
    // back up the 100-byte text.
    Case const cases[] = {{std::string(50, 'x'), false},
                          {std::string(51, 'y'), true},
                          {fiftyWide, false},
                          {fiftyWide + "!", true}};
    for (Case const& c : cases)
    {
        TivuLogger log;
        // Removes the backup of the previous case, which would otherwise pass for one made by this
        // Init.
        std::filesystem::remove(winstub::ToPath(BackupFile()));
        Put(LogFile(), c.old);
        ASSERT_TRUE(log.Init());
        EXPECT_EQ(Exists(BackupFile()), c.backedUp) << c.old;
        if (c.backedUp)
        {
            EXPECT_EQ(Get(BackupFile()), c.old);
        }
        EXPECT_EQ(Stamped(Get(LogFile())), "<T>\nNew Log Session\n\n");
    }
}

TEST_F(Logger, SecondInitReplacesTheShortOpeningAndKeepsALongerSession)
{
    TivuLogger first, second;
    ASSERT_TRUE(first.Init());
    ASSERT_TRUE(second.Init()); // the opening record alone is too short to back up
    // The opening has 43 characters, below the limit: 25 for the stamp, 15 for the text and three
    // line feeds.
    EXPECT_FALSE(Exists(BackupFile()));
    EXPECT_TRUE(first.Write(L"from the first library"));
    EXPECT_TRUE(second.Write(L"from the second library"));
    std::string session = Get(LogFile());
    ASSERT_TRUE(first.Init());
    // Both loggers wrote to the same file, so the backup holds the records of both.
    EXPECT_EQ(Get(BackupFile()), session);
}

TEST_F(Logger, ResetEmptiesTheFileAndKeepsLogging)
{
    TivuLogger log;
    ASSERT_TRUE(log.Init());
    EXPECT_TRUE(log.Write(L"before"));
    EXPECT_TRUE(log.Reset());
    // Reset writes no new banner, so the next record begins the file with its own line feed.
    EXPECT_EQ(Get(LogFile()), "");
    EXPECT_TRUE(log.Write(L"after"));
    EXPECT_EQ(Stamped(Get(LogFile())), "\n<T>after");
}

TEST_F(Logger, UnwritableFolderDisablesTheLogger)
{
    // A regular file takes the folder's name, so no log can be created below it.
    Put(Path("Brenvik"), "a file where the folder should be");
    TivuLogger log;
    EXPECT_FALSE(log.Init());
    EXPECT_FALSE(log.Write(L"x"));
}

// A link put where the log or its backup lies is not followed: the file it points to stays as it was.
TEST_F(Logger, LinksInPlaceOfTheLogAreNotFollowed)
{
    std::filesystem::create_directories(winstub::ToPath(Path("Brenvik")));
    for (std::wstring const& planted : {LogFile(), BackupFile()})
    {
        // Removing a symbolic link deletes the link itself and not the file it points to.
        std::filesystem::remove(winstub::ToPath(LogFile()));
        std::filesystem::remove(winstub::ToPath(BackupFile()));
        Put(Path("victim.txt"), "someone else's file");
        std::filesystem::create_symlink(winstub::ToPath(Path("victim.txt")), winstub::ToPath(planted));
        if (planted == BackupFile())
            Put(LogFile(), std::string(80, 'x')); // long enough to be backed up
        TivuLogger log;
        // The return values are not checked here, because the two planted links may affect the
        // calls differently; what counts is the target file.
        log.Init();
        log.Write(L"a record");
        log.Reset();
        EXPECT_EQ(Get(Path("victim.txt")), "someone else's file") << winstub::WideToUtf8(planted);
        // The link itself must also remain, neither deleted nor replaced by a regular file.
        EXPECT_TRUE(std::filesystem::is_symlink(winstub::ToPath(planted)));
    }
    // A log behind a link writes nothing at all.
    TivuLogger log;
    std::filesystem::remove(winstub::ToPath(BackupFile()));
    std::filesystem::remove(winstub::ToPath(LogFile()));
    std::filesystem::create_symlink(winstub::ToPath(Path("victim.txt")), winstub::ToPath(LogFile()));
    EXPECT_FALSE(log.Init());
    EXPECT_FALSE(log.Write(L"x"));
}

// Each library that logs keeps its own hidden g_logger and g_logIt, even when loaded into one process and
// resolved in the global scope.
TEST_F(Logger, EveryLibraryHasItsOwnLoggerAndSwitch)
{
    using Owner = TivuLogger* (*)(bool**);
    struct Closer
    {
        // unique_ptr does not call its deleter for a null handle, so a failed dlopen is not passed
        // to dlclose.
        void operator()(void* h) const { dlclose(h); }
    };
    // RTLD_GLOBAL puts the symbols into the common lookup scope. If g_logger were exported, the
    // second library could bind to the one from the first.
    std::unique_ptr<void, Closer> a(dlopen(LOG_OWNER_A, RTLD_NOW | RTLD_GLOBAL));
    std::unique_ptr<void, Closer> b(dlopen(LOG_OWNER_B, RTLD_NOW | RTLD_GLOBAL));
    ASSERT_TRUE(a && b) << dlerror();
    auto ownerA = reinterpret_cast<Owner>(dlsym(a.get(), "LogOwner"));
    auto ownerB = reinterpret_cast<Owner>(dlsym(b.get(), "LogOwner"));
    ASSERT_TRUE(ownerA && ownerB);
    bool *switchA = nullptr, *switchB = nullptr;
    // LogOwner returns the library's logger and hands out the address of its switch through the
    // parameter.
    TivuLogger* loggerA = ownerA(&switchA);
    TivuLogger* loggerB = ownerB(&switchB);
    EXPECT_NE(loggerA, loggerB);
    EXPECT_NE(switchA, switchB);
    EXPECT_TRUE(*switchA);
    EXPECT_FALSE(*switchB);
    EXPECT_TRUE(loggerA->Write(L"A"));
    // The write through B fails while the one through A succeeds, so the two loggers do not share
    // their state.
    EXPECT_FALSE(loggerB->Write(L"B"));
}
