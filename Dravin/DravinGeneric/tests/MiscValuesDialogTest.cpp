/*
 * Checks how the dialog for an operation's ten integer and ten real miscellaneous values takes
 * captions and defaults from the control block in the active post processor file. The fixture
 * writes such a file to a temporary folder and makes it the active post; a scripted user then
 * works the dialog while it is modal. Edited values reach the bound operation when the dialog
 * stores them, and the tests read them back there. Since Run ends with OK, a second Run in the
 * same test starts from what the first one stored.
 */
#include "Dravin/DravinGeneric/nci/MiscValuesDialog.h"

#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/tests/BindingTestSupport.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Host.h"
#include "platform/host/sdk/Post.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/win/HostFolders.h"
#include "platform/win/KeyState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>

using uistub::InspectWindow;
using uistub::ScriptedUser;

namespace
{
// A post processor file around a control block.
std::string PostWithBlock(std::string const& xml)
{
    // Text stands before and after the markers so that a reader taking too much would be noticed.
    // The line before the end marker closes with a carriage return and the others do not, so both
    // kinds of line end have to be coped with.
    return "# post\n[misc]\n$ CTRL_TEXT_XML_BEGIN\n" + xml + "\r\n$ CTRL_TEXT_XML_END\nafter\n";
}

// Two labelled sections, one for MyPost and one for DEFAULT. The first holds the special cases:
// entry 10 has one value for each unit system, and misc_12 is read as entry 1 and so meets misc_1.
// Entry 4 appears under DEFAULT alone, which makes it the sign that this section was used.
std::string const OwnAndDefaultBlocks = "<post_control>\n"
                                        "<control_label>Orvex|MyPost</control_label>\n"
                                        "<misc_integers>\n"
                                        "<misc_1><text>Passes</text><value>3</value></misc_1>\n"
                                        "<misc_10><text>Layers</text><inch_value>7</inch_value>"
                                        "<metric_value>9</metric_value></misc_10>\n"
                                        "<misc_12><text>Twelve</text><value>12</value></misc_12>\n"
                                        "</misc_integers>\n"
                                        "<misc_reals>\n"
                                        "<misc_2><text>Gap</text><value>0.25</value></misc_2>\n"
                                        "</misc_reals>\n"
                                        "<control_label>Orvex|DEFAULT</control_label>\n"
                                        "<misc_integers><misc_4><text>Fallback</text><value>44</value></misc_4>"
                                        "</misc_integers>\n"
                                        "</post_control>";

class MiscValuesDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostsdk::ResetHost();
        // The process id keeps test processes running at the same time out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("misc-values-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Orvex");
        winstub::SetHostDataFolder(folder.wstring());
        int32_t const id = hostsdk::AddOperation();
        op = Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(id);
        // Entries count from 1 and the arrays from 0. The integers become 101 to 110 and the reals
        // 0.5 to 5.0, all different, so a value shown in the wrong edit is noticed.
        for (int n = 1; n <= 10; ++n)
        {
            op->misc_ints[n - 1] = 100 + n;
            op->misc_reals[n - 1] = 0.5 * n;
        }
        // The user's values are in force.
        op->misc_flag = 1;
        bound = std::make_unique<MCAMOp>(*op, params);
    }
    void TearDown() override
    {
        // The binding was built on the host's record, so it is released before the host is reset.
        bound.reset();
        winstub::SetHostDataFolder(L"");
        std::filesystem::remove_all(folder);
        hostsdk::ResetHost();
    }

    void UsePost(std::string const& name, std::string const& content)
    {
        std::filesystem::path const path = folder / name;
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it becomes the active post. Binary mode keeps the line ends exactly as given.
        std::ofstream(path, std::ios::binary) << content;
        hostsdk::SetPostFile(path.wstring());
    }

    // Runs the dialog with the step inside, then presses OK.
    void Run(std::function<void(MiscValuesDialog&, HWND)> const& check)
    {
        // A new dialog for each run, so the post file is read afresh and nothing but the bound
        // operation carries over.
        MiscValuesDialog dialog(*bound, nullptr);
        ScriptedUser user;
        user.Do([&](HWND dlg) { check(dialog, dlg); });
        user.Press(IDOK);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // The script must not have run out before the dialog closed, which would mean that OK did
        // not end it.
        EXPECT_FALSE(user.RanDry());
    }

    static std::wstring ControlText(HWND dialog, int id) { return InspectWindow(::GetDlgItem(dialog, id)).text; }

    std::filesystem::path folder;
    operation* op = nullptr;
    // Declared before the binding that is built with it, so it is destroyed after it.
    TestEngineParams params;
    std::unique_ptr<MCAMOp> bound;
};
} // namespace

TEST(MiscValuesEntries, AnEntryNameSelectsTenOrItsOneDigit)
{
    struct Case
    {
        wchar_t const* name;
        int n;
    };
    // The name must begin with misc_. The full number 10 is recognised; otherwise the first digit
    // alone counts, so misc_12 gives 1. The answer 0 means no entry, which is why misc_0 is none
    // either.
    for (Case c : {Case{L"misc_10", 10}, Case{L"misc_12", 1}, Case{L"misc_3", 3}, Case{L"misc_", 0},
                   Case{L"misc_x", 0}, Case{L"xmisc_5", 0}, Case{L"misc_0", 0}})
        EXPECT_EQ(MiscValuesDialog::EntryNumber(c.name), c.n) << c.name;
}

TEST_F(MiscValuesDialogTest, TheLabelAfterTheBarNamesThePostInAnyCase)
{
    struct Case
    {
        char const* label;
        bool matches;
    };
    // The file is mypost.pst in each case. What follows the bar is compared with its name without
    // regard to case; a label with no bar, or with nothing after it, matches no post.
    for (Case c : {Case{"x|MyPost", true}, Case{"Orvex|MYPOST", true}, Case{"MyPost", false},
                   Case{"x|Other", false}, Case{"MyPost|", false}})
    {
        UsePost("mypost.pst", PostWithBlock(std::string("<p><control_label>") + c.label +
                                            "</control_label><misc_integers><misc_3><text>Speed</text>"
                                            "<value>5</value></misc_3></misc_integers></p>"));
        Run(
            [&](MiscValuesDialog& dialog, HWND dlg)
            {
                // Without a match the default stays at the mark for none, and the caption of entry
                // 3 is not replaced.
                EXPECT_EQ(dialog.PostIntDefault(3), c.matches ? 5 : MiscValuesDialog::NoIntDefault) << c.label;
                EXPECT_EQ(ControlText(dlg, 18107) == L"Speed", c.matches) << c.label;
            });
    }
}

TEST_F(MiscValuesDialogTest, ThePostsOwnEntriesGiveLabelsAndDefaultsInTheHostsUnits)
{
    UsePost("MyPost.pst", PostWithBlock(OwnAndDefaultBlocks));
    // The same block is read once in each unit system. Plain value entries give the same result
    // both times; entry 10 alone differs.
    for (bool metric : {true, false})
    {
        hostsdk::SetMetric(metric);
        Run(
            [&](MiscValuesDialog& dialog, HWND dlg)
            {
                // misc_12 selects entry 1, so its value follows the first entry's.
                EXPECT_EQ(dialog.PostIntDefault(1), 12);
                // inch_value is ignored in millimetres, metric_value in inches.
                EXPECT_EQ(dialog.PostIntDefault(10), metric ? 9 : 7);
                EXPECT_EQ(ControlText(dlg, 18114), L"Layers");
                // misc_12 selects entry 1: its value replaces the first.
                EXPECT_EQ(ControlText(dlg, 18105), L"Twelve");
                EXPECT_EQ(dialog.PostRealDefault(2), 0.25);
                EXPECT_EQ(ControlText(dlg, 18116), L"Gap");
                // The post has entries of its own, so the DEFAULT block is not used.
                EXPECT_EQ(dialog.PostIntDefault(4), MiscValuesDialog::NoIntDefault);
                EXPECT_EQ(ControlText(dlg, 18108), L"Integer 4");
                EXPECT_EQ(dialog.PostRealDefault(1), MiscValuesDialog::NoRealDefault);
            });
    }
    std::ifstream xml(folder / "Orvex" / "postcontrolText.xml", std::ios::binary);
    std::string copied((std::istreambuf_iterator<char>(xml)), std::istreambuf_iterator<char>());
    // The first tag has 14 characters and the second 15, so the 30th is the first letter of the
    // label. It directly follows because the line break between the tags is dropped when the block
    // is copied.
    EXPECT_EQ(copied.substr(0, 30), "<post_control><control_label>O") << "the block's lines without their ends";
}

TEST_F(MiscValuesDialogTest, ADefaultBlockAppliesOnlyWithoutEntriesForThePostAndZeroesTheRest)
{
    // No label names this post, so the DEFAULT section is used.
    UsePost("Another.pst", PostWithBlock(OwnAndDefaultBlocks));
    Run(
        [&](MiscValuesDialog& dialog, HWND dlg)
        {
            EXPECT_EQ(dialog.PostIntDefault(4), 44);
            EXPECT_EQ(ControlText(dlg, 18108), L"Fallback");
            // Entries that DEFAULT does not mention get 0 and an empty caption, not the no-default
            // mark and template caption seen when a post has entries of its own. The 12 and 0.25
            // of the MyPost section must not leak in.
            EXPECT_EQ(dialog.PostIntDefault(1), 0);
            EXPECT_EQ(dialog.PostIntDefault(10), 0);
            EXPECT_EQ(dialog.PostRealDefault(2), 0.0);
            EXPECT_EQ(ControlText(dlg, 18105), L"");
            EXPECT_EQ(ControlText(dlg, 18116), L"");
        });
}

TEST_F(MiscValuesDialogTest, WithoutABlockOrAPostNothingIsRead)
{
    struct Case
    {
        char const* name;
        std::string content;
        bool post;
        bool loaded;
    };
    // Loading counts as successful once there is an active post, even if its file has no block; it
    // fails only in the last case, where no post is set.
    Case const cases[] = {
        {"no begin line", "<a><control_label>x|NoBlock</control_label></a>\n", true, true},
        {"no end line runs to the end",
         "CTRL_TEXT_XML_BEGIN\n<a><control_label>x|NoBlock</control_label><misc_reals><misc_1><value>2"
         "</value></misc_1></misc_reals></a>\n",
         true, true},
        {"no active post", "", false, false},
    };
    for (Case const& c : cases)
    {
        // This also makes the file the active post, so the case without one has to clear the
        // setting afterwards.
        UsePost("NoBlock.pst", c.content);
        if (!c.post)
            hostsdk::SetPostFile(L"");
        Run(
            [&](MiscValuesDialog& dialog, HWND dlg)
            {
                EXPECT_EQ(dialog.LoadValuesFromPost(), c.loaded) << c.name;
                // Picks the row by the start of its name, so renaming that row would change the
                // value expected here.
                bool const endless = std::string(c.name).starts_with("no end");
                EXPECT_EQ(dialog.PostRealDefault(1), endless ? 2.0 : MiscValuesDialog::NoRealDefault) << c.name;
                EXPECT_EQ(dialog.PostIntDefault(1), MiscValuesDialog::NoIntDefault) << c.name;
                EXPECT_EQ(ControlText(dlg, 18105), L"Integer 1") << "the template's text stays";
            });
    }
}

TEST_F(MiscValuesDialogTest, PostDefaultsSkipTheNoDefaultMarksAndOkWritesTheRecord)
{
    UsePost("MyPost.pst", PostWithBlock(OwnAndDefaultBlocks));
    Run(
        [&](MiscValuesDialog& dialog, HWND dlg)
        {
            // The fixture set misc_flag to 1, which means the operation's own values apply and not
            // those of the post.
            EXPECT_FALSE(dialog.UsePostValues());
            EXPECT_EQ(ControlText(dlg, 18055), L"101");
            EXPECT_EQ(ControlText(dlg, 18065), L"0.5");
            ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(18128, BN_CLICKED), 0);
            EXPECT_EQ(ControlText(dlg, 18055), L"12");
            // The edit ids do not follow the entry numbers throughout: 18057 is integer 2 and
            // 18056 is integer 3, and likewise 18068 is real 2 and 18067 is real 3.
            EXPECT_EQ(ControlText(dlg, 18057), L"102") << "no default for integer 2";
            EXPECT_EQ(ControlText(dlg, 18068), L"0.25");
            EXPECT_EQ(ControlText(dlg, 18067), L"1.5") << "no default for real 3";
            // Entries run from 1 to 10, so 11 here and 0 below are refused.
            EXPECT_FALSE(dialog.SetPresetValueInt(11, 1));
            EXPECT_FALSE(dialog.SetCaptionText(0, L"x", true));
        });
    // Read from the operation after OK: entry 1 took the post's 12, while entry 2 kept its 102
    // because the post gives it no default.
    EXPECT_EQ(bound->MiscInt(1), 12);
    EXPECT_EQ(bound->MiscInt(2), 102);
    EXPECT_EQ(bound->MiscReal(2), 0.25);
    EXPECT_FALSE(bound->MiscDefaults());

    // The operation's values come back with the other button.
    Run(
        [&](MiscValuesDialog&, HWND dlg)
        {
            ::SetWindowTextW(::GetDlgItem(dlg, 18055), L"77");
            ::SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(18023, BN_CLICKED), 0);
            // The typed 77 is dropped for the operation's value. That is 12 and no longer the
            // fixture's 101, since OK in the first run stored it.
            EXPECT_EQ(ControlText(dlg, 18055), L"12");
        });
}

TEST_F(MiscValuesDialogTest, UsingThePostValuesDisablesTheEditsAndIsStored)
{
    // A sample of edits, captions and buttons that make no sense while the post's values are in
    // force. OK is left out because it must stay usable.
    int const edits[] = {18055, 18074, 18105, 18124, 18128, 18023, 18619, 18130};
    MiscValuesDialog dialog(*bound, nullptr);
    // Scripted by hand and not through Run, as this test needs keys and presses between its
    // checks.
    ScriptedUser user;
    user.Type(18056, L"33");
    // Pressing this control switches to the post's values, and it also takes the focus from the
    // edit just typed in. The second press further down switches back.
    user.Press(18129);
    user.Do(
        [&](HWND dlg)
        {
            EXPECT_TRUE(dialog.UsePostValues());
            for (int id : edits)
                EXPECT_FALSE(InspectWindow(::GetDlgItem(dlg, id)).enabled) << id;
            EXPECT_TRUE(InspectWindow(::GetDlgItem(dlg, IDOK)).enabled);
        });
    // Escape is consumed; Enter stores the values and the dialog stays open.
    user.Key(VK_ESCAPE);
    user.Key(VK_RETURN);
    // Checked while the dialog is still open, so the stored flag can only come from the Enter key
    // and not from OK.
    user.Do([&](HWND) { EXPECT_TRUE(bound->MiscDefaults()); });
    user.Press(18129);
    user.Do(
        [&](HWND dlg)
        {
            for (int id : edits)
                EXPECT_TRUE(InspectWindow(::GetDlgItem(dlg, id)).enabled) << id;
        });
    user.Press(IDOK);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(user.RanDry());
    EXPECT_EQ(bound->MiscInt(3), 33) << "stored when the edit lost the focus";
    // The second press turned the setting off again, and OK overwrote the flag that Enter had
    // stored.
    EXPECT_FALSE(bound->MiscDefaults());
}
