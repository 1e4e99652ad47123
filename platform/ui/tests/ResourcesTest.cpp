/*
 * Feeds the resource loader files from disk and texts from memory, then checks the module handle
 * that comes back. A good input is looked into through LoadStringW, LoadIconW and
 * FindDialogTemplate; a bad one gives null, and the reason is read from LastResourceError straight
 * after the failing call. The last test also changes which module is in force, which the dialogs
 * of other tests depend on, so it puts the former one back.
 */
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/tests/TestDialog.h"
#include "platform/win/WideText.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using uistub::FindDialogTemplate;
using uistub::LoadResourceFile;
using uistub::LoadResourceText;
using uistub::WindowKind;

TEST(Resources, AFileGivesStringsIconsAndDialogTemplates)
{
    HINSTANCE module = LoadResourceFile(ORVEX_TEST_DATA "/TestDialogs.rsc");
    ASSERT_NE(module, nullptr) << winstub::WideToUtf8(uistub::LastResourceError());

    wchar_t text[80] = {};
    EXPECT_EQ(LoadStringW(module, 101, text, 80), 18);
    EXPECT_STREQ(text, L"&About the test...");
    LoadStringW(module, 102, text, 80);
    EXPECT_STREQ(text, L"two\nlines, a tab\there and C:\\Orvex\\Temp\\ kept");
    EXPECT_EQ(LoadStringW(module, 103, text, 80), 0); // present and empty
    EXPECT_EQ(LoadStringW(module, 104, text, 80), 0);
    // Room for 6 holds five characters and the terminating null, so the count is 5 and the text
    // stops at &Abou.
    EXPECT_EQ(LoadStringW(module, 101, text, 6), 5); // cut to the buffer
    EXPECT_STREQ(text, L"&Abou");
    EXPECT_NE(LoadIconW(module, MAKEINTRESOURCEW(128)), nullptr);

    const uistub::DialogTemplate* dialog = FindDialogTemplate(module, 200);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->caption, L"Test dialog");
    // Rectangles are held as corners, so 440 - 40 and 330 - 30 make this dialog 400 x 300, the
    // size TestDialog::OnSize takes its margins from.
    EXPECT_EQ(CRect(dialog->rect), CRect(40, 30, 440, 330));
    EXPECT_TRUE(dialog->systemMenu);
    ASSERT_EQ(dialog->controls.size(), 9u);
    EXPECT_EQ(dialog->controls[2].id, 1005);
    EXPECT_EQ(dialog->controls[2].kind, WindowKind::Button);
    EXPECT_EQ(dialog->controls[2].text, L"Play");
    EXPECT_EQ(CRect(dialog->controls[2].rect), CRect(10, 240, 70, 264));
    EXPECT_EQ(dialog->controls[4].kind, WindowKind::Slider);
    EXPECT_EQ(dialog->controls[6].kind, WindowKind::Progress);
    EXPECT_FALSE(FindDialogTemplate(module, 201)->systemMenu);
    EXPECT_EQ(FindDialogTemplate(module, 299), nullptr);
    // The program's own module is empty.
    EXPECT_EQ(FindDialogTemplate(AfxGetInstanceHandle(), 200), nullptr);
}

TEST(Resources, AMissingFileIsAFailureTheCallerSees)
{
    EXPECT_EQ(LoadResourceFile(ORVEX_TEST_DATA "/NoSuchResources.rsc"), nullptr);
    EXPECT_NE(uistub::LastResourceError().find(L"NoSuchResources.rsc: cannot be opened"), std::wstring::npos);
}

TEST(Resources, MalformedTextsNameTheLineAtFault)
{
    struct Case
    {
        const char* text;
        const wchar_t* error;
    };
    const Case cases[] = {
        {"101 = outside\n", L"line 1: entry outside a section"},
        {"[strings]\n101 = a\n101 = b\n", L"line 3: string 101 given twice"},
        {"[strings]\nabc = a\n", L"line 2: expected 1 numbers"},
        {"[menus]\n", L"line 1: unknown section"},
        {"[dialog 5\n", L"line 1: unclosed section header"},
        {"[dialog 5]\n[dialog 5]\n", L"line 2: dialog 5 given twice"},
        {"[dialog 5]\ncontrol = 7 spinner 0 0 10 10\n", L"line 2: unknown control kind"},
        {"[dialog 5]\ncontrol = 7 button 0 0 10\n", L"line 2: expected 4 numbers"},
        {"[dialog 5]\ncontrol = 7 button 0 0 -1 10\n", L"line 2: negative width or height"},
        {"[dialog 5]\ncontrol = 7 button 0 0 1 1\ncontrol = 7 static 0 0 1 1\n",
         L"line 3: control 7 given twice"},
        {"[dialog 5]\nrect = 1 2 3\n", L"line 2: expected 4 numbers"},
        {"[dialog 5]\nrect = 1 2 3x 4\n", L"line 2: bad number"},
        {"[strings]\n99999999999999999999999 = a\n", L"line 2: expected 1 numbers"},
        {"[dialog 5]\nsysmenu = maybe\n", L"line 2: sysmenu is yes or no"},
        {"[dialog 5]\ncolour = red\n", L"line 2: unknown dialog entry"},
        {"[dialog 70000]\n", L"line 1: bad resource id"},
        {"[dialog 5]\nlayout = 0 100 0 0\n", L"line 2: layout follows the control it lays out"},
        {"[dialog 5]\ncontrol = 7 button 0 0 1 1\nlayout = 0 101 0 0\n", L"line 3: layout takes move across"},
        {"[dialog 5]\ncontrol = 7 button 0 0 1 1\nlayout = 0 100 0\n", L"line 3: expected 4 numbers"},
        {"[dialog 5]\ncontrol = 7 button 0 0 1 1\nlayout = 0 100 0 0\nlayout = 100 0 0 0\n",
         L"line 4: a control's layout given twice"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LoadResourceText(c.text, L"test.rsc"), nullptr);
        EXPECT_NE(uistub::LastResourceError().find(std::wstring(L"test.rsc: ") + c.error), std::wstring::npos)
            << winstub::WideToUtf8(uistub::LastResourceError());
    }
    // Comments, blank lines and unnamed statics that repeat are fine.
    EXPECT_NE(LoadResourceText("# c\n\n; c\n[dialog 5]\ncontrol = -1 static 0 0 1 1 a\n"
                               "control = -1 static 0 0 1 1 b\n"),
              nullptr);
}

// Files of every kind a resource file's place may hold: only a regular file within the limits, with
// something in it, is read, and a refusal names the file and why.
TEST(Resources, FilesThatAreNotRegularOverTheLimitsOrEmptyAreRefusedWithTheReason)
{
    // The process id keeps runs side by side out of each other's folder, and the removal clears
    // what an earlier process with the same id may have left.
    std::filesystem::path const folder =
        std::filesystem::temp_directory_path() / ("rsc-files-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "folder.rsc");
    auto const write = [&](char const* name, std::string const& text)
    {
        std::ofstream(folder / name, std::ios::binary) << text;
        return folder / name;
    };
    // The 4 bytes of "1 = " count towards the line: 65536 + 4 is over the limit, while in lastLine
    // 65532 + 4 meets it exactly. The carriage return there must not count, or that line would be
    // one byte too long.
    std::string const longLine = "[strings]\n1 = " + std::string(uistub::ResourceFileMaxLineBytes, 'x') + "\n";
    std::string const lastLine = "[strings]\n1 = " + std::string(uistub::ResourceFileMaxLineBytes - 4, 'x') + "\r\n";
    std::filesystem::path const big = write("big.rsc", "");
    // Grows the empty file to 16777217 bytes, one over the limit, without writing them.
    std::filesystem::resize_file(big, uistub::ResourceFileMaxBytes + 1);
    // An ordinary open for reading waits until a pipe has a writer, and none comes here, so a
    // loader that opened it that way would hang.
    ASSERT_EQ(::mkfifo((folder / "pipe.rsc").c_str(), 0600), 0);
    struct Case
    {
        std::filesystem::path file;
        wchar_t const* error; // null: loaded
    };
    Case const cases[] = {
        {write("empty.rsc", ""), L"empty.rsc: holds no resources"},
        {write("comments.rsc", "# nothing\n\n"), L"comments.rsc: holds no resources"},
        {write("long.rsc", longLine), L"long.rsc: line 2: longer than 65536 bytes"},
        {write("limit.rsc", lastLine), nullptr},
        {big, L"big.rsc: larger than 16777216 bytes"},
        {folder / "folder.rsc", L"folder.rsc: not a regular file"},
        {folder / "pipe.rsc", L"pipe.rsc: not a regular file"},
        {"/dev/zero", L"/dev/zero: not a regular file"},
        {write("one.rsc", "[icons]\n128\n"), nullptr},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.file.string());
        HINSTANCE const module = LoadResourceFile(c.file);
        EXPECT_EQ(module != nullptr, c.error == nullptr) << winstub::WideToUtf8(uistub::LastResourceError());
        if (c.error)
        {
            EXPECT_NE(uistub::LastResourceError().find(c.error), std::wstring::npos)
                << winstub::WideToUtf8(uistub::LastResourceError());
        }
    }
    std::filesystem::remove_all(folder);
}

TEST(Resources, TheModuleInForceGivesDialogsTheirTemplates)
{
    HINSTANCE before = AfxGetResourceHandle();
    HINSTANCE other = LoadResourceText("[dialog 300]\nrect = 0 0 10 10\n");
    ASSERT_NE(other, nullptr);
    AfxSetResourceHandle(other);
    EXPECT_EQ(AfxGetResourceHandle(), other);
    AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(0x1234)); // not a module: ignored
    EXPECT_EQ(AfxGetResourceHandle(), other);
    {
        uistub::ScriptedUser user;
        CDialogEx ofOther(300);
        // 300 is in the module in force, so the dialog opens and, with nothing scripted, ends with
        // IDABORT; kTestDialog is not in it, so the second DoModal gives -1.
        EXPECT_EQ(ofOther.DoModal(), IDABORT);
        CDialogEx notThere(uistub::test::kTestDialog);
        EXPECT_EQ(notThere.DoModal(), -1);
    }
    AfxSetResourceHandle(before);
}
