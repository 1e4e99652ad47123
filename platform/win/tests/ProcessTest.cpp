/*
 * Checks the calls that answer for the process as a whole: command line, program path, clock, held
 * keys, cursor and recorded help calls. Their state outlasts a single test, so the tests set or
 * reset what they depend on before checking it. The command-line tests split fixed text first and
 * then check that quoting and splitting undo each other. The clock test moves time by hand and
 * returns to the real clock at the end.
 */
#include "platform/win/Clock.h"
#include "platform/win/Cursor.h"
#include "platform/win/Help.h"
#include "platform/win/KeyState.h"
#include "platform/win/Module.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Copies the arguments into strings before LocalFree releases the array, so the result stays
// valid. Also checks that the array ends in a null pointer after the counted entries.
std::vector<std::wstring> Split(const wchar_t* line)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(line, &count);
    std::vector<std::wstring> split(arguments, arguments + count);
    EXPECT_EQ(arguments[count], nullptr);
    LocalFree(arguments);
    return split;
}
} // namespace

TEST(CommandLine, SplitsByTheWindowsRules)
{
    struct Case
    {
        const wchar_t* line;
        std::vector<std::wstring> arguments;
    };
    // Before a quote, each pair of backslashes gives one backslash; an odd one left over makes the
    // quote a plain character. So a\\"b c" becomes a\b c in one piece, while a\\\"b c becomes a\"b
    // and splits at the blank. Backslashes not followed by a quote stay as they are, and "" inside
    // quotes gives one quote.
    const Case cases[] = {
        {L"C:\\Sim\\Pyravue.exe C:\\Temp\\Thermic.bin", {L"C:\\Sim\\Pyravue.exe", L"C:\\Temp\\Thermic.bin"}},
        // A path with blanks given as the whole command line splits at the blanks.
        {L"C:\\Job Folder\\Thermic.bin", {L"C:\\Job", L"Folder\\Thermic.bin"}},
        {L"\"C:\\Program Files\\sim.exe\" \"a b\"  c\td",
         {L"C:\\Program Files\\sim.exe", L"a b", L"c", L"d"}},
        // The program name takes backslashes as they are, later arguments by the backslash rules.
        {L"\"C:\\dir\\\" x", {L"C:\\dir\\", L"x"}},
        {L"p a\\\\\"b c\" d", {L"p", L"a\\b c", L"d"}},
        {L"p a\\\\\\\"b c", {L"p", L"a\\\"b", L"c"}},
        {L"p a\\b\\\\ \"\"", {L"p", L"a\\b\\\\", L""}},
        {L"p \"say \"\"hi\"\"\"", {L"p", L"say \"hi\""}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Split(c.line), c.arguments) << std::wstring(c.line).size();
}

TEST(CommandLine, QuotedArgumentsSplitBackAsGiven)
{
    // Covers what quoting can get wrong: a blank, an empty argument that would vanish, a backslash
    // at the end that could swallow a closing quote, and quotes with and without a backslash
    // before them.
    const char* argv[] = {
        "/opt/sim/Pyravue", "/tmp/job folder/Thermic.bin", "", "tail\\", "q\"uote\\\"", "plain"};
    winstub::SetCommandLine(6, argv);
    const auto split = Split(GetCommandLineW());
    // Stops the test on a wrong count, since the entries below are read by index.
    ASSERT_EQ(split.size(), 6u);
    EXPECT_EQ(split[1], L"/tmp/job folder/Thermic.bin");
    EXPECT_EQ(split[2], L"");
    EXPECT_EQ(split[3], L"tail\\");
    EXPECT_EQ(split[4], L"q\"uote\\\"");
    EXPECT_EQ(split[5], L"plain");
}

TEST(ModuleFileName, IsTheProgramsPathCutToTheBuffer)
{
    winstub::SetModuleFileName(L"C:\\Sim\\Pyravue.exe");
    wchar_t path[260] = {};
    // The returned length leaves out the terminating zero.
    EXPECT_EQ(GetModuleFileNameW(nullptr, path, 260), 18u);
    EXPECT_STREQ(path, L"C:\\Sim\\Pyravue.exe");
    wchar_t cut[8] = {};
    // Room for 8 holds 7 characters and the zero. The return value is then the buffer size, which
    // is how a caller notices the cut.
    EXPECT_EQ(GetModuleFileNameW(nullptr, cut, 8), 8u);
    EXPECT_STREQ(cut, L"C:\\Sim\\");
    // Only the program itself, given as null, has a name here; another module handle gives length
    // 0.
    EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(0x10), path, 260), 0u);
    // An empty command line names the program.
    EXPECT_EQ(Split(L""), std::vector<std::wstring>{L"C:\\Sim\\Pyravue.exe"});
}

TEST(Clock, SleepOnTheManualClockEndsWhenTheClockHasMovedFarEnough)
{
    winstub::UseManualClock(true);
    std::atomic<bool> started{false}, awake{false};
    std::uint64_t before = 0, after = 0;
    // launch::async forces a separate thread; a deferred call would not start until someone waited
    // for it, and the loop on "started" would never end.
    auto sleeper = std::async(std::launch::async,
                              [&]
                              {
                                  // Taken before "started" is set, so the clock cannot move before
                                  // this reading. The main thread reads before and after only once
                                  // the future is ready, so they need no atomics.
                                  before = winstub::ClockNow();
                                  started = true;
                                  Sleep(50);
                                  after = winstub::ClockNow();
                                  awake = true;
                              });
    while (!started)
        std::this_thread::yield();
    // 40 of the 50: still asleep, whenever the sleep began (it reads the clock after `before`).
    winstub::AdvanceClock(30);
    winstub::AdvanceClock(10);
    // This wait is in real time: it gives a sleeper that woke too early the chance to show it.
    EXPECT_EQ(sleeper.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_FALSE(awake.load());
    // Begun before the first step, the sleep ends at 50; begun after the first or the second, at 80 or 90:
    // the clock goes to 90 in steps of 10 and no further, so the sleeper wakes however late it runs.
    for (int step = 0; step < 5; ++step)
        winstub::AdvanceClock(10);
    ASSERT_EQ(sleeper.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    // At least the 50 asked for, and at most the 40 + 50 by which the clock moves in all.
    EXPECT_GE(after - before, 50u);
    EXPECT_LE(after - before, 90u);

    // Switching back wakes a sleeper stuck on the manual clock; it sleeps the rest in real time.
    auto stuck = std::async(std::launch::async, [] { Sleep(20); });
    // Gives the sleeper time to start. If it is later than that, it simply sleeps on the real
    // clock and the test still passes.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    winstub::UseManualClock(false);
    EXPECT_EQ(stuck.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_FALSE(winstub::ManualClock());
}

TEST(KeyState, HeldKeysHaveTheHighBitAndAPressIsReportedOnce)
{
    winstub::ReleaseAllKeys();
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    winstub::SetKeyState(VK_SHIFT, true);
    // 0x8000 says the key is down and 0x0001 that it was pressed since the last query. The cast is
    // needed because the result is a signed short and would compare as negative.
    EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState(VK_SHIFT)), 0x8001u);
    // The query above used up the press, so only the held bit is left.
    EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState(VK_SHIFT)), 0x8000u);
    // Another thread sees the same key state; the high bit is the sign bit, so a held key reads as
    // below zero.
    EXPECT_LT(std::async(std::launch::async, [] { return GetAsyncKeyState(VK_SHIFT); }).get(), 0);
    winstub::SetKeyState(VK_SHIFT, false);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    winstub::SetKeyState('S', true);
    winstub::ReleaseAllKeys();
    EXPECT_FALSE(winstub::IsKeyDown('S'));
    // Key codes run from 0 to 255. These are the first values outside on either side, and they
    // read as not pressed.
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(256), 0);
}

TEST(Cursor, PositionAndDisplayCount)
{
    // Puts the display count back to 0, so the first hide below gives -1. Each call returns the
    // count after its change, so hides add up and one show does not undo two.
    winstub::ResetCursor();
    SetCursorPos(-20, 300);
    POINT at{};
    EXPECT_TRUE(GetCursorPos(&at));
    EXPECT_EQ(at.x, -20);
    EXPECT_EQ(at.y, 300);
    EXPECT_FALSE(GetCursorPos(nullptr));
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
}

TEST(Help, CallsAreRecordedAndOpenNothing)
{
    winstub::ClearHelpCalls();
    // Both calls report failure to the caller and are still recorded, in call order. The second
    // passes no file name at all.
    EXPECT_EQ(HtmlHelpW(nullptr, L"C:\\Sim\\Orvex_AM_Sarnith.chm", HH_DISPLAY_TOPIC, 0), nullptr);
    EXPECT_FALSE(WinHelpW(nullptr, nullptr, HELP_CONTEXTPOPUP, 12));
    const auto calls = winstub::HelpCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].html);
    EXPECT_EQ(calls[0].file, L"C:\\Sim\\Orvex_AM_Sarnith.chm");
    EXPECT_EQ(calls[0].command, HH_DISPLAY_TOPIC);
    EXPECT_FALSE(calls[1].html);
    EXPECT_EQ(calls[1].data, 12u);
}
