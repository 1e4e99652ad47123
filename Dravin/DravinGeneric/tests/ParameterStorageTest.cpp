/*
 * Checks how an operation's parameters travel into the host's record and back. Saving writes them
 * to an XML document in the data folder, packs that into a zip and copies the bytes into the
 * record's archive area of 2996 bytes; binding an MCAMOp to a stored record goes the other way.
 * The tests cover the full round trip, damaged and oversized archives, a failed write, the tool
 * slot, the save question and the template archive. The document is one fixed file per data
 * folder, so the last test covers the lock that keeps other processes out. Most failures are
 * observed through the host's recorded warnings.
 */
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/tests/BindingTestSupport.h"
#include "MCTivu/ExceptionHandler.h"
#include "MCTivu/HostDatabase.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Tools.h"
#include "platform/win/WideText.h"
#include "platform/zip/ZipBridge.h"
#include "platform/zip/ZipUpdateArchive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

namespace
{
// The description that NewOp gives each new operation of these tests.
MCAMOp::OperationInfo StorageInfo()
{
    MCAMOp::OperationInfo info;
    info.name = L"Planar slice";
    info.ownerName = L"DravinQUOR";
    info.regenEntry = L"QUORPSliceRegen";
    info.process = 3;
    info.strategy = 1;
    return info;
}

// Collects the first value of each warning posted since the calls were last cleared. A warning
// without values is listed as -1, so it shows up as a mismatch and is not lost.
std::vector<double> WarningIds()
{
    std::vector<double> ids;
    for (hostsdk::HostCall const& call : hostsdk::HostCalls(L"post_warning"))
        ids.push_back(call.values.empty() ? -1.0 : call.values[0]);
    return ids;
}

// The seed is fixed, so the text is the same in every run and a shorter text is the beginning of a
// longer one: RandomText(5) is the first five letters of RandomText(6). The size search below
// depends on this.
std::wstring RandomText(std::size_t n)
{
    std::mt19937 random(7);
    std::wstring text;
    for (std::size_t i = 0; i < n; ++i)
        text += static_cast<wchar_t>(L'a' + random() % 26);
    return text;
}

class ParameterStorageTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // A tool of the process in the machine group, so that saving needs no new one.
        hostsdk::AddTool(1, L"Nozzle", 21.0, L"QUOR");
    }
    // The binding is returned on the heap so that a test can end it at a chosen moment with reset.
    // The parameters must outlive it.
    std::unique_ptr<MCAMOp> NewOp(TestEngineParams& params) { return std::make_unique<MCAMOp>(StorageInfo(), params); }
};
} // namespace

// The values are chosen to differ from one another, so that a mixed-up index would show.
TEST_F(ParameterStorageTest, AStoredOperationRestoresEveryValueAndLeavesNoArchiveFile)
{
    TestEngineParams params;
    auto op = NewOp(params);
    ASSERT_NE(op->OperationId(), 0);
    params.SetLayerHeight(3.25);
    params.SetToolName(L"Nozzle");
    for (int n = 1; n <= 10; ++n)
    {
        op->SetMiscInt(n, 100 + n);
        op->SetMiscReal(n, 0.5 * n);
    }
    op->SaveOperation(false);
    // A copy of the record, because the binding it came from is destroyed before the restore.
    operation const stored = op->Operation();
    EXPECT_GT(stored.archive_length, 0);
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "Orvex/Temp/AMData.zip"));
    // Ending the first binding shows that the restore needs nothing but the record.
    op.reset();

    TestEngineParams restored;
    // The constructor that takes a record restores the parameters by itself; no further call is
    // made before the checks.
    MCAMOp bound(stored, restored);
    EXPECT_DOUBLE_EQ(restored.LayerHeight(), 3.25);
    EXPECT_EQ(std::wstring(restored.ToolName().GetString()), L"Nozzle");
    ASSERT_EQ(restored.MiscInts().size(), 10u);
    ASSERT_EQ(restored.MiscReals().size(), 10u);
    for (std::size_t i = 0; i < 10; ++i)
    {
        // The setters count from 1 and the lists from 0, so slot n = 1, set to 101 and 0.5, is
        // found at index 0.
        EXPECT_EQ(restored.MiscInts()[i], 101 + static_cast<int>(i));
        EXPECT_DOUBLE_EQ(restored.MiscReals()[i], 0.5 * static_cast<double>(i + 1));
    }
}

TEST_F(ParameterStorageTest, LengthsOutsideTheAreaAndStaleDocumentsRestoreNothing)
{
    TestEngineParams params;
    auto op = NewOp(params);
    op->SaveOperation(false);
    operation record = op->Operation();
    std::filesystem::path const document = DataFolder() / "Orvex/Temp/AMData/AMData.xml";

    // None, negative, and one byte more than the 2996 the area can hold: each must be refused
    // before the archive is used.
    for (int32_t length : {0, -1, 2997})
    {
        SCOPED_TRACE(length);
        record.archive_length = length;
        TestEngineParams untouched;
        // A recognisable value, so that a restore which wrongly took place would be noticed.
        untouched.SetLayerHeight(7.0);
        MCAMOp bound(record, untouched);
        EXPECT_FALSE(bound.WriteAMDataToXMLFile());
        EXPECT_DOUBLE_EQ(untouched.LayerHeight(), 7.0);
    }

    // Another operation's document lies where this one's would be unpacked; this record's archive is damaged.
    TestEngineParams other;
    other.SetLayerHeight(9.5);
    auto otherOp = NewOp(other);
    // Plants a readable document with layer height 9.5 at the shared path. If unpacking failed and
    // the old file were read all the same, mine would take that value.
    ASSERT_TRUE(otherOp->SaveDataToXML(document.wstring()));
    // The length is within range this time, so the refusal must come from the contents: twelve
    // equal bytes do not form a zip archive.
    record.archive_length = 12;
    std::fill(record.archive, record.archive + 12, uint8_t{0x41});
    TestEngineParams mine;
    mine.SetLayerHeight(2.0);
    MCAMOp bound(record, mine);
    EXPECT_FALSE(bound.WriteAMDataToXMLFile());
    // The stale document has to be gone as well, so that no later step can take it for this
    // operation's data.
    EXPECT_FALSE(std::filesystem::exists(document));
    EXPECT_DOUBLE_EQ(mine.LayerHeight(), 2.0);
}

TEST_F(ParameterStorageTest, AnArchiveTooLargeForTheRecordIsRefusedWithAWarning)
{
    TestEngineParams params;
    auto op = NewOp(params);
    op->SaveOperation(false);
    // The record as it was after a good save, kept to show that the refused one changes neither
    // its length nor its bytes.
    operation const before = op->Operation();
    ASSERT_GT(before.archive_length, 0);

    // Random text does not compress: the archive outgrows the 2996 bytes of the area.
    params.SetToolName(CString(RandomText(6000)));
    // Clears the calls made by the set-up and the first save, so that the list below holds only
    // this attempt's warnings.
    hostsdk::ClearHostCalls();
    // Writing the document works at any size; the limit applies only when the archive is loaded
    // into the record.
    ASSERT_TRUE(op->SaveDataToXML(op->ParamFilePath()));
    EXPECT_FALSE(op->LoadAMDataFromXMLFile());
    EXPECT_EQ(op->Operation().archive_length, before.archive_length);
    EXPECT_TRUE(std::equal(before.archive, before.archive + before.archive_length, op->Operation().archive));
    EXPECT_EQ(WarningIds(), std::vector<double>{901});
    // The temporary zip is removed on the refused path too.
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "Orvex/Temp/AMData.zip"));
}

// The size of a compressed archive cannot be set directly, so the test searches for tool names
// that lead to exactly 2996 and 2997 bytes and then stores both.
TEST_F(ParameterStorageTest, AnArchiveOfExactlyTheAreasSizeIsKeptAndOneByteMoreIsRefused)
{
    TestEngineParams params;
    auto op = NewOp(params);
    // The archive storing would make of the parameters with a tool name of n random letters: the same zip
    // of the same document under the same entry name.
    std::wstring const measured = (m_folder / "measured.zip").wstring();
    // Measures without touching the record, as it zips to a file of its own. A failure gives 0,
    // which the size assertions and the search then treat as too small.
    auto archiveSize = [&](std::size_t n) -> std::uintmax_t
    {
        params.SetToolName(CString(RandomText(n)));
        if (!op->SaveDataToXML(op->ParamFilePath()) ||
            !RunZipperFnc(measured, op->ParamFilePath(), L"AMData.xml"))
            return 0;
        return std::filesystem::file_size(winstub::ToPath(measured));
    };
    // The names extend one another, so the size grows with n by a byte now and then: find the first n
    // reaching 2996, then the names giving exactly 2996 and 2997 bytes.
    std::size_t low = 0, high = 8000;
    // The search needs an upper end known to be large enough; without this check it could settle
    // on a name that never reaches the limit.
    ASSERT_GT(archiveSize(high), 2997u);
    // Halves the range while low stays below 2996 bytes and high at or above it. The first middle
    // is (0 + 8000) / 2 = 4000. At the end the two are neighbours and high is the first length
    // found to reach 2996.
    while (low + 1 < high)
    {
        std::size_t const middle = (low + high) / 2;
        (archiveSize(middle) >= 2996 ? high : low) = middle;
    }
    std::size_t fits = 0, over = 0;
    // Walks on from there for at most 64 names, keeping the first that gives 2996 and stopping at
    // the first that gives 2997.
    for (std::size_t n = high; n < high + 64 && !over; ++n)
    {
        std::uintmax_t const size = archiveSize(n);
        if (size == 2996 && !fits)
            fits = n;
        if (size == 2997)
            over = n;
    }
    // If the sizes ever skip one of the two values, the test stops here and does not go on with an
    // empty name.
    ASSERT_NE(fits, 0u);
    ASSERT_NE(over, 0u);

    // The last measurement left another name in the parameters, so the fitting one has to be set
    // and written again.
    params.SetToolName(CString(RandomText(fits)));
    ASSERT_TRUE(op->SaveDataToXML(op->ParamFilePath()));
    ASSERT_TRUE(op->LoadAMDataFromXMLFile());
    operation const kept = op->Operation();
    EXPECT_EQ(kept.archive_length, 2996);
    TestEngineParams restored;
    MCAMOp bound(kept, restored);
    // Proves that the full area is usable: the last byte is neither lost nor overwritten.
    EXPECT_EQ(std::wstring(restored.ToolName().GetString()), RandomText(fits));

    params.SetToolName(CString(RandomText(over)));
    hostsdk::ClearHostCalls();
    ASSERT_TRUE(op->SaveDataToXML(op->ParamFilePath()));
    EXPECT_FALSE(op->LoadAMDataFromXMLFile());
    // The refused archive leaves the earlier full one in place, byte for byte.
    EXPECT_EQ(op->Operation().archive_length, 2996);
    EXPECT_TRUE(std::equal(kept.archive, kept.archive + 2996, op->Operation().archive));
    EXPECT_EQ(WarningIds(), std::vector<double>{901});
}

TEST_F(ParameterStorageTest, AFailedDocumentWriteStoresNoArchiveAndWarns)
{
    TestEngineParams params;
    params.SetLayerHeight(4.0);
    auto op = NewOp(params);
    op->SaveOperation(false);
    operation const before = op->Operation();
    // A folder where the document should be: the stream cannot be made.
    std::filesystem::remove(DataFolder() / "Orvex/Temp/AMData/AMData.xml");
    std::filesystem::create_directories(DataFolder() / "Orvex/Temp/AMData/AMData.xml");
    // A changed value, so that an archive made from the current parameters would differ from the
    // stored one.
    params.SetLayerHeight(8.0);
    hostsdk::ClearHostCalls();
    op->SaveOperation(false);
    EXPECT_EQ(op->Operation().archive_length, before.archive_length);
    EXPECT_TRUE(std::equal(before.archive, before.archive + before.archive_length, op->Operation().archive));
    // The warning, then why: the log alone kept the reason, and a run under a file-size limit said only that
    // the parameters could not be written.
    EXPECT_EQ(WarningIds(), (std::vector<double>{900, 0}));
    // The reason must name the document and give the system's error text, here the one for opening
    // a folder as a file.
    std::vector<hostsdk::HostCall> const warnings = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[1].text.find(L"AMData.xml"), std::wstring::npos)
        << winstub::WideToUtf8(warnings[1].text);
    EXPECT_NE(warnings[1].text.find(L"Is a directory"), std::wstring::npos)
        << winstub::WideToUtf8(warnings[1].text);
}

// With refresh the host's copy of the record is taken over first, and without it the binding's own
// copy wins. In both cases the tool slot chosen in the binding survives.
TEST_F(ParameterStorageTest, SavingWithRefreshTakesTheHostsRecordButKeepsTheToolSlot)
{
    int32_t const second = hostsdk::AddTool(1, L"Second", 21.0, L"QUOR");
    for (bool refresh : {true, false})
    {
        SCOPED_TRACE(refresh);
        TestEngineParams params;
        auto op = NewOp(params);
        // The binding's slot and the host's slot are set to different tools, so that the result
        // shows which one was kept.
        op->GetOpToolInfo().slot = second;
        // Points at the host's own entry and not at a copy, so the changes below act like an edit
        // made in the host behind the binding's back.
        operation* listed = OpList().OpByID(static_cast<int32_t>(op->OperationId()));
        ASSERT_NE(listed, nullptr);
        uint8_t const ours = op->Operation().colour;
        listed->colour = static_cast<uint8_t>(ours + 1);
        listed->tool.slot = 1;
        op->SaveOperation(refresh);
        // The colour shows whose record was used: the host's value is one higher than the
        // binding's.
        EXPECT_EQ(op->Operation().colour, refresh ? ours + 1 : ours);
        EXPECT_EQ(op->Operation().tool.slot, second);
        // The slot is also written back to the host's list, replacing the 1 set above.
        EXPECT_EQ(OpList().OpByID(static_cast<int32_t>(op->OperationId()))->tool.slot, second);
        // Saving leaves the operation as the host's current one.
        EXPECT_EQ(cur_op.op_idn, op->OperationId());
    }
}

TEST_F(ParameterStorageTest, TheSaveOrDeleteQuestionSavesOnYesAndDeletesOnNo)
{
    for (bool yes : {true, false})
    {
        SCOPED_TRACE(yes);
        TestEngineParams params;
        auto op = NewOp(params);
        int32_t const id = static_cast<int32_t>(op->OperationId());
        // The answer has to be in place before the question is asked.
        hostsdk::Answer(yes);
        op->SaveOrDeleteOperation();
        auto const questions = hostsdk::HostCalls(L"message_box_yes_no");
        ASSERT_FALSE(questions.empty());
        EXPECT_EQ(questions.back().values.at(0), 32.0);
        // Looked up anew by number, since the operation may have been deleted by the answer. After
        // yes it must hold an archive, and after no it must be gone from the list.
        operation const* listed = OpList().OpByID(id);
        if (yes)
        {
            ASSERT_NE(listed, nullptr);
            EXPECT_GT(listed->archive_length, 0);
        }
        else
            EXPECT_EQ(listed, nullptr);
    }
}

// An entry's name is the family prefix, the kind and the given name: LP_, PlanarSlice_ and Fast
// make LP_PlanarSlice_Fast.xml. The entry is first written as a temporary file of that name, then
// added and deleted, and both steps are logged.
TEST_F(ParameterStorageTest, TemplateEntriesArePrefixedByFamilyAndKindAndLogged)
{
    TestEngineParams params(OperationType::laserPowder);
    auto op = NewOp(params);
    std::wstring const archive = op->TemplateArchivePath().GetString();
    // Keeps earlier events, such as those of creating the operation, out of the count of two.
    hostsdk::ClearHostCalls();
    op->AddEntryToZip(archive, OperationType::laserPowder, ToolpathOperation::planarSlice, L"Fast");
    std::wstring const temporary = op->GetOrvexDir().GetString() + std::wstring(L"LP_PlanarSlice_Fast.xml");
    auto events = hostsdk::HostCalls(L"LogMastercamEvent");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].text, L"Event Manager\nAdded File, Path -> " + temporary + L"\n");
    EXPECT_EQ(events[1].text, L"Event Manager\nDeleted Temp File, Path -> " + temporary + L"\n");
    EXPECT_FALSE(std::filesystem::exists(winstub::ToPath(temporary)));

    // A family without a prefix stores the bare name; an empty name stands for the default one.
    op->AddEntryToZip(archive, OperationType::largeFormat, ToolpathOperation::planarSlice, L"");
    zipstub::ZipUpdateArchive zip;
    ASSERT_TRUE(zip.Open(winstub::ToPath(archive)));
    // Two entries were added, but the archive holds three because it begins with Info.txt.
    ASSERT_EQ(zip.EntryCount(), 3u);
    EXPECT_EQ(zip.EntryName(0), "Info.txt");
    EXPECT_EQ(zip.EntryName(1), "LP_PlanarSlice_Fast.xml");
    EXPECT_EQ(zip.EntryName(2), winstub::ToPath(op->DefaultTemplateName().GetString()).string() + ".xml");
    // The template entry is stored without compression.
    EXPECT_FALSE(zip.IsDeflated(1));
}

// The one document of a data folder is held by a binding for its command: two bindings of one process share
// the hold (a binding made anew while the old one still stands), one of another process is refused before
// it changes anything, naming the folder and its lock, and the last to go removes the lock file.
TEST_F(ParameterStorageTest, TheFoldersDocumentIsHeldForTheCommandAndRefusedToAnotherProcess)
{
    std::filesystem::path const lock = DataFolder() / "Orvex/Temp/AMData.lock";
    TestEngineParams params;
    {
        auto first = NewOp(params);
        auto second = NewOp(params);
        EXPECT_TRUE(std::filesystem::exists(lock));
        // The second binding still shares the hold, so the lock file has to remain until the inner
        // block ends.
        first.reset();
        EXPECT_TRUE(std::filesystem::exists(lock));
    }
    EXPECT_FALSE(std::filesystem::exists(lock));

    // Another process's hold: a lock of an open file of its own.
    int const other = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    // A flock lock belongs to the open file and not to the process, so this separate descriptor
    // conflicts with the binding's own just as another process would.
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    // Counted before the attempt, to show that the refusal comes before an operation is added to
    // the host's list.
    std::size_t const operations = static_cast<std::size_t>(OpList().GetSize());
    try
    {
        NewOp(params);
        // Reached only if the binding was not refused; without it a missing exception would pass
        // unnoticed.
        ADD_FAILURE() << "bound while another process held the folder";
    }
    catch (EntryRefused const& e)
    {
        EXPECT_EQ(std::string(e.what()), "The data folder " + DataFolder().string() +
                                             " is in use by another build (it holds " + lock.string() +
                                             "); run this again once that build is done");
    }
    EXPECT_EQ(static_cast<std::size_t>(OpList().GetSize()), operations);
    ::close(other);
    // Closing the descriptor released the lock. The folder can be bound again, since it is the
    // lock that refuses a binding and not the mere presence of the file.
    EXPECT_NE(NewOp(params), nullptr);
}
