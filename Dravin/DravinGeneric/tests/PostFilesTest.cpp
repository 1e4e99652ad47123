/*
 * Checks the writer that lists operations' process and strategy numbers in a text file for the
 * post. The fixture points the host's data folder at a scratch folder, tests add operations to the
 * host's database, and the writer then collects those of type 16, passing over type 139. Results
 * are judged by the bytes of the file and by the log of message boxes. Host state and that log are
 * shared by the whole process, so they are reset before and after each test.
 */
#include "Dravin/DravinGeneric/nci/ProcessParamWriter.h"
#include "platform/host/sdk/Host.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/win/HostFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
// Binary mode keeps the carriage returns that the tests compare. A file that cannot be opened also
// gives an empty string, so a test expecting no content must check separately that the file
// exists.
std::string PostParamsBytes(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh host whose data folder is a scratch folder.
class PostParamsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostsdk::ResetHost();
        uistub::ClearMessageBoxLog();
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Leftovers under the same name are deleted before the folder is made again.
        folder = std::filesystem::temp_directory_path() / ("post-params-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        winstub::SetHostDataFolder(folder.wstring());
    }
    void TearDown() override
    {
        winstub::SetHostDataFolder(L"");
        std::filesystem::remove_all(folder);
        uistub::ClearMessageBoxLog();
        hostsdk::ResetHost();
    }

    // Fills in the stored operation itself through a reference, so the writer sees these values
    // when it later walks the database.
    int32_t AddOp(int16_t type, int32_t process, int32_t strategy, bool selected = false)
    {
        int32_t const id = hostsdk::AddOperation(type);
        operation& op = *Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(id);
        op.process = process;
        op.strategy = strategy;
        op.selected = selected ? 1 : 0;
        return id;
    }

    std::vector<std::wstring> BoxTexts() const
    {
        std::vector<std::wstring> texts;
        for (uistub::MessageBoxRecord const& box : uistub::MessageBoxLog())
            texts.push_back(box.caption + L": " + box.text);
        return texts;
    }

    // Setup makes only the scratch folder, so the two folders below it have to be created by the
    // writer or by the test.
    std::filesystem::path File() const { return folder / "Orvex" / "Temp" / "Ops.PostParams"; }

    std::filesystem::path folder;
};
} // namespace

// The type 139 operation sits between the two others to show that skipping it leaves no blank line
// and keeps the order. The last line is terminated as well.
TEST_F(PostParamsTest, OneLineEndedByCrLfPerAddInOperation)
{
    AddOp(16, 3, 1);
    AddOp(139, 7, 7);
    AddOp(16, 3, 2);
    ProcessParamWriter writer(false);
    EXPECT_TRUE(writer.WritePostOpParams());
    EXPECT_EQ(PostParamsBytes(File()), "Process = 3, Strategy = 1\r\nProcess = 3, Strategy = 2\r\n");
    EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{L"WOW: PostParamWriter!", L"WOW: All Done!"}));
}

TEST_F(PostParamsTest, WithoutAddInOperationsTheFileIsEmptiedAndReplaced)
{
    std::filesystem::create_directories(File().parent_path());
    std::ofstream(File()) << "Process = 9, Strategy = 9\r\n";
    AddOp(139, 1, 1);
    EXPECT_TRUE(NativeDispatcher::CallPostProcessParamWriter());
    // Needed before the content check, which would pass for a missing file too.
    ASSERT_TRUE(std::filesystem::exists(File()));
    EXPECT_EQ(PostParamsBytes(File()), "");
}

TEST_F(PostParamsTest, AFolderThatCannotBeMadeFailsAfterTheFirstMessage)
{
    // The family folder is a file, so its temporary folder cannot be made.
    std::ofstream(folder / "Orvex") << "x";
    AddOp(16, 3, 1);
    EXPECT_FALSE(NativeDispatcher::CallPostProcessParamWriter());
    EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{L"WOW: PostParamWriter!"}));
}

TEST_F(PostParamsTest, TheSelectedAddInOperationsAreCollectedOrAllWhenNoneIs)
{
    struct Case
    {
        std::vector<bool> selected;
        std::vector<int32_t> strategies;
    };
    // Strategies are numbered from 1 by position, so selecting the first and third operations must
    // collect {1, 3}. In the last case the extra type 139 operation is the only one selected, and
    // it must not count as a selection: the three others are still collected.
    Case const cases[] = {
        {{false, true, false}, {2}},
        {{true, false, true}, {1, 3}},
        {{false, false, false}, {1, 2, 3}},
    };
    for (Case const& c : cases)
    {
        // Without this the operations of earlier cases would pile up and the second case would
        // count 6 instead of 3.
        hostsdk::ResetHost();
        for (std::size_t i = 0; i < c.selected.size(); ++i)
            AddOp(16, 3, static_cast<int32_t>(i + 1), c.selected[i]);
        // A selected operation of another kind is never collected.
        AddOp(139, 3, 99, true);
        ProcessParamWriter writer(true);
        int count = 0, selectedCount = 0;
        writer.CheckForSelectedAdditiveOps(count, selectedCount);
        EXPECT_EQ(count, 3);
        writer.BuildAdditiveOpArray();
        std::vector<int32_t> strategies;
        for (operation const& op : writer.Operations())
            strategies.push_back(op.strategy);
        EXPECT_EQ(strategies, c.strategies);
    }
    hostsdk::ResetHost();
    ProcessParamWriter empty(false);
    empty.BuildAdditiveOpArray();
    EXPECT_TRUE(empty.Operations().empty());
    std::ostringstream out;
    EXPECT_TRUE(empty.WriteParametersFileForPost(out));
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(empty.DoubleToString(1.5), L"");
}
