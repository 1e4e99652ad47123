/*
 * Runs the create, edit, regenerate and sheet helper commands of an operation whose dialogs and
 * conversion give scripted answers, then reads the results back from the host. A test builds a
 * parameter object, puts a ScriptedOperation on it, sets the answers, runs the command and looks
 * at the recorded host calls, the operation list and the captured log lines. Host state is global:
 * cur_op names the operation that an edit or regeneration works on, and recorded calls add up
 * until they are cleared. Log lines are checked where BaskelLogIt() is true.
 */
#include "Baskel/BaskelGlobals.h"
#include "Dravin/DravinGeneric/operation/Operation.h"
#include "Dravin/DravinGeneric/operation/OperationLog.h"
#include "Dravin/DravinGeneric/tests/BindingTestSupport.h"
#include "MCTivu/HostDatabase.h"
#include "platform/host/sdk/Groups.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Tools.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WinUser.h"
#include "platform/win/FileSystem.h"

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace
{
struct CommandLogLine
{
    std::wstring text;
    // The tests expect 1 for an edit that ended well, 0 for a cancelled one and -1 for progress
    // lines such as the start of a new operation.
    int pass;
};

// An operation whose geometry choice, sheet and conversion answer as the test says.
class ScriptedOperation : public Operation
{
public:
    using Operation::Operation;

    bool SelectEntities(GeometryPurpose) override
    {
        // Counted so that a test can tell a refusal before the selection from a cancelled
        // selection.
        ++selections;
        return selectAnswer;
    }
    bool RunGUI() override
    {
        ++sheets;
        // The dirty flag is sampled at the moment the sheet opens, which shows whether a save had
        // already happened by then. Without a binding there is no record to look up, so the sample
        // is skipped.
        if (Binding())
            dirtyAtSheet = OpList().OpByID(static_cast<int32_t>(Binding()->OperationId()))->dirty;
        return sheetAnswer;
    }
    ConversionResult ConvertParameters(MCAMOp&) override { return conversion; }
    // Makes no engine, so no toolpath comes out of these tests.
    void GetToolpathEngine() override {}

    bool selectAnswer = true;
    bool sheetAnswer = true;
    ConversionResult conversion = ConversionResult::current;
    int selections = 0;
    int sheets = 0;
    // Stays -1 until a sheet opens on a bound operation, so it can't be mistaken for a sampled
    // flag of 0 or 1.
    int dirtyAtSheet = -1;
};

class OperationCommandsTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        hostsdk::AddTool(1, L"Nozzle", 21.0, L"QUOR");
        // The listener captures this fixture, so m_log fills while a command runs.
        DravinGeneric::SetLogListener([this](std::wstring const& text, int pass) { m_log.push_back({text, pass}); });
    }
    void TearDown() override
    {
        // Removed before the fixture goes away, since a later log line would otherwise call into a
        // destroyed object.
        DravinGeneric::SetLogListener({});
        BindingTest::TearDown();
    }
    // Fills in the descriptive fields for operations that go through Create(). Tests that just
    // edit or regenerate an existing record leave them alone.
    void Configure(ScriptedOperation& op)
    {
        op.OperationInfo().name = L"Planar slice";
        op.OperationInfo().ownerName = L"DravinQUOR";
        op.OperationInfo().regenEntry = L"QUORPSliceRegen";
        op.OperationInfo().process = 3;
        op.OperationInfo().strategy = 1;
    }
    // -2 when the line was not logged.
    int Logged(std::wstring const& text) const
    {
        // The first match wins. A text logged twice gives the pass of the earlier line, so a test
        // that repeats a command has to clear m_log in between.
        for (CommandLogLine const& line : m_log)
            if (line.text == text)
                return line.pass;
        return -2;
    }
    // Counts the filled slots instead of trusting GetSize(), because a slot in the list can be
    // null.
    static int LiveOperations()
    {
        int live = 0;
        for (int i = 0; i < OpList().GetSize(); ++i)
            live += OpList().GetAt(i) ? 1 : 0;
        return live;
    }

    std::vector<CommandLogLine> m_log;
};
} // namespace

TEST_F(OperationCommandsTest, CreateRefusesAMissingOrWrongMachineGroupAndLeavesNoOperation)
{
    // -1 means that no group is active at all; 2 is the kind given to an active machine group that
    // creation must refuse.
    for (int kind : {-1, 2})
    {
        SCOPED_TRACE(kind);
        // Without the reset the warning of the first pass would still be recorded, and the second
        // pass would count two.
        hostsdk::ResetHost();
        if (kind < 0)
            hostsdk::SetActiveGroup(0);
        else
            hostsdk::SetActiveGroup(hostsdk::AddMachineGroup(L"Lathe", static_cast<uint8_t>(kind)));
        TestEngineParams params;
        ScriptedOperation op(params);
        Configure(op);
        op.Create();
        auto const warnings = hostsdk::HostCalls(L"post_warning");
        // Asserted, not just expected, because the next line indexes the first element.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].values.at(0), 50.0);
        // The refusal comes before the user is asked for geometry.
        EXPECT_EQ(op.selections, 0);
        EXPECT_EQ(LiveOperations(), 0);
        EXPECT_TRUE(hostsdk::HostCalls(L"nci_manager").empty());
    }
}

TEST_F(OperationCommandsTest, ACancelledSelectionAsksToKeepTheOperationWithoutRunningTheSheet)
{
    TestEngineParams params;
    ScriptedOperation op(params);
    Configure(op);
    op.selectAnswer = false;
    // Queues the "no" for the keep question before Create() runs, as the question is asked inside
    // that call. With this answer the list ends up without an operation.
    hostsdk::Answer(false);
    op.Create();
    EXPECT_EQ(op.sheets, 0);
    EXPECT_EQ(hostsdk::HostCalls(L"message_box_yes_no").size(), 1u);
    EXPECT_EQ(LiveOperations(), 0);
    // One answer was queued and one question asked, so the script must not have run out.
    EXPECT_FALSE(hostsdk::RanDry());
}

TEST_F(OperationCommandsTest, ASuccessfulCreateSavesAndTellsTheNciManager)
{
    TestEngineParams params;
    ScriptedOperation op(params);
    Configure(op);
    // The scripted defaults accept both the selection and the sheet, so creation goes through to
    // its end.
    op.Create();
    ASSERT_NE(op.Binding(), nullptr);
    int32_t const id = static_cast<int32_t>(op.Binding()->OperationId());
    // A length above 0 is the sign that the parameters were stored with the operation; the
    // cancelled edit below expects 0.
    EXPECT_GT(OpList().OpByID(id)->archive_length, 0);
    auto const nci = hostsdk::HostCalls(L"nci_manager");
    ASSERT_EQ(nci.size(), 1u);
    // The whole argument list is compared, so order matters. The id is converted because the host
    // records its arguments as doubles.
    EXPECT_EQ(nci[0].values, (std::vector<double>{8, double(id), 0, 0}));
    auto const marks = hostsdk::HostCalls(L"set_clr_sel_bits");
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].values, (std::vector<double>{0, 4, 4, 5, double(0x1f1fff), 1, 0}));
    if (BaskelLogIt())
    {
        EXPECT_EQ(Logged(L"Start of new operation. vq 91940"), -1);
        EXPECT_EQ(Logged(L"End of new operation creation. vq 91950"), -1);
    }
}

TEST_F(OperationCommandsTest, EditReportsTheConversionAndSavesConvertedParametersBeforeTheSheet)
{
    struct Case
    {
        ConversionResult result;
        wchar_t const* line;
        bool warning71;
    };
    // The braced list lives as long as the loop does, so holding the cases by reference is fine.
    for (Case const& c :
         {Case{ConversionResult::converted, L"Operation parameters were updated to most current version.vq91989", false},
          Case{ConversionResult::failed, L"Operation parameters failed to be updated to most current version.vq91990",
               true},
          Case{ConversionResult::current, L"Operation parameters were up-to=-date.vq91991", false}})
    {
        SCOPED_TRACE(c.line);
        // The closing line of an edit has the same text in all three cases, and Logged() would
        // otherwise return the one from an earlier case.
        m_log.clear();
        // A saved operation, marked clean again: only a save during the edit marks it.
        TestEngineParams stored;
        ScriptedOperation creator(stored);
        Configure(creator);
        creator.Create();
        int32_t const id = static_cast<int32_t>(creator.Binding()->OperationId());
        OpList().OpByID(id)->dirty = 0;
        // Copied after the flag is cleared, so the current operation starts out clean as well.
        cur_op = *OpList().OpByID(id);
        // Drops the calls made by Create(), so the warnings read below belong to the edit.
        hostsdk::ClearHostCalls();
        TestEngineParams params;
        ScriptedOperation op(params);
        op.conversion = c.result;
        op.Edit();
        EXPECT_EQ(op.sheets, 1);
        // Both sides are booleans. A converted set is saved before the sheet, so the flag reads 1
        // and true meets true; for a failed or current set it must not read 1, and false meets
        // false.
        EXPECT_EQ(op.dirtyAtSheet == 1, c.result == ConversionResult::converted);
        // Looks for number 71 among the warnings instead of counting them, so another warning
        // would not upset this check.
        bool warned = false;
        for (auto const& call : hostsdk::HostCalls(L"post_warning"))
            warned = warned || call.values.at(0) == 71.0;
        EXPECT_EQ(warned, c.warning71);
        if (BaskelLogIt())
        {
            EXPECT_EQ(Logged(c.line), -1);
            // The result follows the accepted sheet, not the conversion: it is 1 even in the case
            // where the conversion failed.
            EXPECT_EQ(Logged(L"End of Edit operation. vq 91994"), 1);
        }
    }
}

TEST_F(OperationCommandsTest, ACancelledEditSavesNothingAndLogsAFailure)
{
    int32_t const id = hostsdk::AddOperation();
    cur_op = *OpList().OpByID(id);
    TestEngineParams params;
    ScriptedOperation op(params);
    op.sheetAnswer = false;
    op.Edit();
    // The cancelled sheet leaves the record without stored parameters.
    EXPECT_EQ(OpList().OpByID(id)->archive_length, 0);
    if (BaskelLogIt())
    {
        // Cancelling logs two lines with pass 0, this one for the sheet and the closing one for
        // the edit as a whole.
        EXPECT_EQ(Logged(L"GUI returned false either by cancel or runtime failure. vq 91993"), 0);
        EXPECT_EQ(Logged(L"End of Edit operation. vq 91994"), 0);
    }
}

TEST_F(OperationCommandsTest, TheSheetHelperAnswersWhetherTheSheetWasAccepted)
{
    TestEngineParams params;
    ScriptedOperation op(params);
    for (auto [button, accepted] : {std::pair{IDOK, true}, std::pair{IDCANCEL, false}})
    {
        uistub::ScriptedUser user;
        // The button is queued before the sheet runs, because RunGUIHelper() returns its answer
        // after the sheet has closed.
        user.Press(button);
        CMFCPropertySheet sheet(L"Planar slice");
        EXPECT_EQ(op.RunGUIHelper(sheet), accepted);
        EXPECT_FALSE(user.RanDry());
    }
}

// A stored document whose values the import refuses is not the operation's any more: editing says that the
// parameters are used as read, regenerating stops before any toolpath is made from them.
TEST_F(OperationCommandsTest, AStoredDocumentWithRefusedValuesWarnsOnEditAndIsNotRegenerated)
{
    struct Case
    {
        char const* what;
        std::string attribute;
        std::string value;
    };
    Case const cases[] = {
        {"inch values for a metric set", "metric", "false"},
        {"a layer height of 0", "layerHeight", "0"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestEngineParams stored;
        // The same clearance is set on the two parameter objects that read the document later, so
        // the sets agree on it.
        stored.minimumClearanceHeight = 6.35;
        ScriptedOperation creator(stored);
        Configure(creator);
        creator.Create();
        int32_t const id = static_cast<int32_t>(creator.Binding()->OperationId());
        // The record's document as another session would have stored it.
        TestEngineParams scratch;
        scratch.minimumClearanceHeight = 6.35;
        MCAMOp binding(*OpList().OpByID(id), scratch);
        // Checks the starting point: the untouched document gives no refusals, so those found
        // later come from the changed attribute.
        EXPECT_EQ(binding.ImportRefusals(), L"") << "the document as the set wrote it";
        std::string document;
        {
            // Read and written in binary mode, so the rest of the document keeps its exact bytes.
            std::ifstream in(winstub::ToPath(binding.ParamFilePath()), std::ios::binary);
            document.assign(std::istreambuf_iterator<char>(in), {});
        }
        std::string changed = document;
        // The leading space keeps a longer attribute name with the same ending from matching. The
        // first occurrence in the document is the one changed.
        std::size_t const at = changed.find(" " + c.attribute + "=\"");
        ASSERT_NE(at, std::string::npos);
        // Skips the space, the name, the equals sign and the opening quote. For "metric" that is 6
        // + 3 = 9 characters, which lands on the first character of the value.
        std::size_t const from = at + c.attribute.size() + 3;
        // Replaces up to the closing quote, so the old and new values may differ in length.
        changed.replace(from, changed.find('"', from) - from, c.value);
        // Fails if the document already held the value, since the test would then change nothing.
        ASSERT_NE(changed, document);
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before the next line loads it.
        std::ofstream(winstub::ToPath(binding.ParamFilePath()), std::ios::binary | std::ios::trunc) << changed;
        ASSERT_TRUE(binding.LoadAMDataFromXMLFile());
        // Kept as a copy so that both passes start from the same record, whatever the edit does to
        // cur_op.
        operation const record = binding.Operation();

        for (bool const regenerating : {false, true})
        {
            SCOPED_TRACE(regenerating ? "regenerating" : "editing");
            cur_op = record;
            hostsdk::ClearHostCalls();
            // A fresh set for each pass, so nothing read during the edit carries over into the
            // regeneration.
            TestEngineParams params;
            params.minimumClearanceHeight = 6.35;
            ScriptedOperation op(params);
            if (regenerating)
                op.Regen();
            else
                op.Edit();
            // Collects all warning numbers in order, so the comparison below also fails on an
            // extra one. Editing must give just 71 and still open the sheet; regenerating must
            // give just 72 and open none.
            std::vector<double> warnings;
            for (auto const& call : hostsdk::HostCalls(L"post_warning"))
                warnings.push_back(call.values.at(0));
            // Regenerating stops there: no later step (the geometry count) is reached.
            EXPECT_EQ(warnings, std::vector<double>{regenerating ? 72.0 : 71.0});
            EXPECT_EQ(op.sheets, regenerating ? 0 : 1);
            ASSERT_NE(op.Binding(), nullptr);
            // The refusals can still be read from the binding after the command has ended.
            EXPECT_FALSE(op.Binding()->ImportRefusals().empty());
        }
    }
}
