/*
 * Checks how an operation sets up, fills, unpacks and prunes the template archive in the data
 * folder, and what it logs or throws when that fails. The fixture supplies the folders, the
 * operation and a way to write an archive with chosen entries; the tests then read the archive,
 * the unpacked folder and the host's event log directly. Entries carry a family and kind prefix
 * that unpacking filters by and strips. Where the log is compared, it is cleared just before the
 * call under test, because setting up also logs.
 */
#include "Dravin/DravinGeneric/library/TemplateArchive.h"
#include "Dravin/DravinGeneric/tests/LibraryTestSupport.h"
#include "platform/win/WideText.h"
#include "platform/zip/ZipUpdateArchive.h"
#include "platform/zip/tests/ZipForgery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
class TemplateLibraryTest : public TemplateLibraryFixture
{
};
} // namespace

TEST_F(TemplateLibraryTest, SetUpMakesTheArchiveOnceAndAppendsTheNoticeEachTime)
{
    std::string const notice = "This folder is necessary for the parameters database.\r\n"
                               "Do not remove ANY of the files or folders.\r\n";
    auto op = NewOp();
    EXPECT_EQ(TplRead(Orvex() / "Info.txt"), notice);
    zipstub::ZipUpdateArchive zip;
    ASSERT_TRUE(zip.Open(Archive()));
    ASSERT_EQ(zip.EntryCount(), 1u);
    EXPECT_EQ(zip.EntryName(0), "Info.txt");
    EXPECT_TRUE(zip.IsDeflated(0));
    EXPECT_EQ(std::string(zip.EntryBytes(0).begin(), zip.EntryBytes(0).end()), notice);
    EXPECT_EQ(std::wstring(op->TemplateArchivePath().GetString()), winstub::FromPath(Archive()));
    EXPECT_EQ(std::wstring(op->TemplateFolderPath().GetString()), winstub::FromPath(Stream()));

    std::string const archiveBytes = TplRead(Archive());
    // Building a second operation repeats the set-up over existing files: the text file grows by
    // one more notice, while the archive stays the same to the byte.
    op.reset();
    op = NewOp();
    EXPECT_EQ(TplRead(Orvex() / "Info.txt"), notice + notice);
    EXPECT_EQ(TplRead(Archive()), archiveBytes);
}

TEST_F(TemplateLibraryTest, AnArchiveThatCannotBeMadeStopsTheSetUp)
{
    // The link is made before any operation exists, so the folder it sits in has to be created by
    // hand.
    std::filesystem::create_directories(Orvex());
    // A link into a missing folder: nothing exists at the path, and nothing can be created there.
    std::filesystem::create_symlink(m_folder / "missing" / "a.zip", Archive());
    try
    {
        // A try block instead of a throw assertion, so that the message can be compared as well.
        NewOp();
        ADD_FAILURE() << "no error";
    }
    catch (std::runtime_error const& error)
    {
        EXPECT_STREQ(error.what(), "Error creating zip in file!");
    }
}

TEST_F(TemplateLibraryTest, TheDefaultTemplateNameIsThePartFileTitleAndTheOperationNumber)
{
    hostsdk::SetPartFileName(winstub::FromPath(m_folder / "parts" / "bracket.mcam"));
    // Folder and extension of the part file are dropped and the number keeps its sign: bracket_12
    // and bracket_-3.
    for (int32_t const id : {12, -3})
    {
        operation record{};
        record.op_idn = id;
        MCAMOp op(record, m_params);
        EXPECT_EQ(std::wstring(op.DefaultTemplateName().GetString()), L"bracket_" + std::to_wstring(id));
    }
}

TEST_F(TemplateLibraryTest, UnpackingKeepsTheFamilyAndKindWithTheirPrefixTakenOff)
{
    auto op = NewOp();
    // Only the first entry is both laser powder and planar slice. The others are another family,
    // another kind, no prefix at all, and one with the wanted prefix in the middle of the name,
    // where it must not count.
    std::vector<std::string> const entries{"LP_PlanarSlice_A.xml", "WA_PlanarSlice_B.xml", "LP_Outline_C.xml",
                                           "Info.txt", "WA_PlanarSlice_X_LP_PlanarSlice_Y.xml"};
    // Without contents given, each entry holds its own name as text, so the bytes of an unpacked
    // file tell which entry it came from.
    WriteTemplates(entries);
    std::filesystem::create_directories(Stream());
    // A leftover from earlier; the count below shows that unpacking empties the folder first.
    std::ofstream(Stream() / "stale.xml") << "old";
    hostsdk::ClearHostCalls();
    auto paths = op->StreamOperationTypeToFolder(op->TemplateArchivePath(), OperationType::laserPowder,
                                                 ToolpathOperation::planarSlice, op->TemplateFolderPath());
    std::wstring const folder = winstub::FromPath(Stream());
    EXPECT_EQ(paths, (std::vector<std::wstring>{folder + L"/A.xml"}));
    EXPECT_EQ(TplRead(Stream() / "A.xml"), "LP_PlanarSlice_A.xml");
    // One file in the folder: neither the stale file nor the four entries that did not match are
    // left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Stream()), {}), 1);
    std::wstring const archive = winstub::FromPath(Archive());
    // The whole log in order: the folder is emptied, deleted and made anew, and only then does the
    // extraction start.
    EXPECT_EQ(TplLogTexts(), (std::vector<std::wstring>{L"I Deleted File, Path -> " + folder + L"/stale.xml",
                                                        L"I Deleted Directory, Path -> " + folder,
                                                        L"I Creating Directory, Path -> " + folder,
                                                        L"I Directory Created Successfully, Path -> " + folder,
                                                        L"I " + folder, L"I " + archive, L"I Extracting.."}));

    // No prefix: every entry stays under its own name. The emptied folder stays and counts as created.
    std::filesystem::remove(Stream() / "A.xml");
    hostsdk::ClearHostCalls();
    paths = op->StreamOperationTypeToFolder(op->TemplateArchivePath(), OperationType::largeFormat,
                                            ToolpathOperation::planarSlice, op->TemplateFolderPath());
    // Nothing is filtered out for this type, so even Info.txt is among the returned paths.
    EXPECT_EQ(paths.size(), entries.size());
    for (std::string const& name : entries)
        EXPECT_EQ(TplRead(Stream() / name), name);
    auto const log = TplLogTexts();
    // Guards the indexing below. log[1] is deliberately left uncompared.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], L"I Failed to Find Files, Path -> " + folder);
    EXPECT_EQ(log[2], L"I Directory Created Successfully, Path -> " + folder);
}

TEST_F(TemplateLibraryTest, UnpackingOverwritesNoOtherFileAndSkipsNamesThatAreNoTemplateFile)
{
    auto op = NewOp();
    // The prefix comes off once. LP_PlanarSlice_Thick.xml wants the name of the unprefixed entry
    // Thick.xml, and the doubled prefix leaves LP_PlanarSlice_X.xml, the full name of another
    // entry. The last three entries shrink to an empty name, "." and "..", none of which can name
    // a file.
    WriteTemplates({"LP_PlanarSlice_Thick.xml", "Thick.xml", "LP_PlanarSlice_LP_PlanarSlice_X.xml",
                    "LP_PlanarSlice_X.xml", "LP_PlanarSlice_", "LP_PlanarSlice_.", "LP_PlanarSlice_.."});
    std::vector<std::wstring> paths;
    ASSERT_NO_THROW(paths = op->StreamOperationTypeToFolder(op->TemplateArchivePath(), OperationType::laserPowder,
                                                            ToolpathOperation::planarSlice,
                                                            op->TemplateFolderPath()));
    std::wstring const folder = winstub::FromPath(Stream());
    // The paths are ordered by their final names: Thick.xml comes second here, though its entry is
    // first in the archive.
    EXPECT_EQ(paths, (std::vector<std::wstring>{folder + L"/LP_PlanarSlice_X.xml", folder + L"/Thick.xml",
                                                folder + L"/X.xml"}));
    // The contents prove that no file was overwritten: each one still holds the full name of the
    // entry it was made from.
    EXPECT_EQ(TplRead(Stream() / "Thick.xml"), "LP_PlanarSlice_Thick.xml");
    EXPECT_EQ(TplRead(Stream() / "LP_PlanarSlice_X.xml"), "LP_PlanarSlice_LP_PlanarSlice_X.xml");
    EXPECT_EQ(TplRead(Stream() / "X.xml"), "LP_PlanarSlice_X.xml");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Stream()), {}), 3);
}

// A folder of a template's name left in the template folder (clearing deletes files only) stands in the way of
// the rename: the unpacking stops with the file system's error, naming the rename and both paths.
TEST_F(TemplateLibraryTest, ARenameThatFailsStopsTheUnpackingWithTheFileSystemError)
{
    auto op = NewOp();
    WriteTemplates({"LP_PlanarSlice_A.xml", "LP_PlanarSlice_B.xml"});
    // The subfolder keeps A.xml from being empty, and a file cannot be renamed onto a folder.
    std::filesystem::create_directories(Stream() / "A.xml" / "inside");
    try
    {
        op->StreamOperationTypeToFolder(op->TemplateArchivePath(), OperationType::laserPowder,
                                        ToolpathOperation::planarSlice, op->TemplateFolderPath());
        ADD_FAILURE() << "the unpacking went on past the failed rename";
    }
    catch (std::filesystem::filesystem_error const& error)
    {
        EXPECT_NE(std::string(error.what()).find("rename"), std::string::npos) << error.what();
        // The first path is the extracted file, still with its prefix, the second the stripped
        // name it should get.
        EXPECT_EQ(error.path1(), Stream() / "LP_PlanarSlice_A.xml");
        EXPECT_EQ(error.path2(), Stream() / "A.xml");
    }
    EXPECT_TRUE(std::filesystem::is_directory(Stream() / "A.xml" / "inside"));
}

TEST_F(TemplateLibraryTest, StoringReplacesAnEntryOfTheSameNameAndTypedNamesStayInTheFolder)
{
    auto op = NewOp();
    std::wstring const archive = op->TemplateArchivePath().GetString();
    // The two stores differ only in layer height, so the bytes of the remaining entry show which
    // of them was kept.
    m_params.SetLayerHeight(1.5);
    op->AddEntryToZip(archive, OperationType::laserPowder, ToolpathOperation::outline, L"Thick");
    m_params.SetLayerHeight(2.5);
    op->AddEntryToZip(archive, OperationType::laserPowder, ToolpathOperation::outline, L"Thick");
    // Saved while the height is still 2.5, as the reference for the second store.
    op->SaveDataToXML(winstub::FromPath(m_folder / "second.xml"));
    zipstub::ZipUpdateArchive zip;
    ASSERT_TRUE(zip.Open(Archive()));
    // Info.txt from the set-up plus the one stored entry; a second store that appended would make
    // three.
    ASSERT_EQ(zip.EntryCount(), 2u);
    EXPECT_EQ(zip.EntryName(1), "LP_Outline_Thick.xml");
    EXPECT_EQ(std::string(zip.EntryBytes(1).begin(), zip.EntryBytes(1).end()), TplRead(m_folder / "second.xml"));

    // Separators and ".." are dropped from the name before any path is built.
    for (std::wstring const name : {L"../x", L"..", L"a/../../y"})
        op->AddEntryToZip(archive, OperationType::laserPowder, ToolpathOperation::outline, name);
    // Without its separator "../x" turns into "..x", and "a/../../y" into "a....y". A bare ".."
    // leaves no usable name, so the operation's default name takes its place.
    std::string const fallback = "LP_Outline_" + winstub::ToPath(op->DefaultTemplateName().GetString()).string();
    EXPECT_EQ(TplEntryNames(Archive()), (std::vector<std::string>{"Info.txt", "LP_Outline_Thick.xml",
                                                                  "LP_Outline_..x.xml", fallback + ".xml",
                                                                  "LP_Outline_a....y.xml"}));
    // Neither the typed name nor its prefixed form has produced a file up in the data folder.
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "x.xml"));
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "LP_Outline_..x.xml"));
}

TEST_F(TemplateLibraryTest, PrimitivesAnswerFalseForNullAndRefusedArchivesAndNeverLeaveStaleBytes)
{
    auto op = NewOp();
    WriteTemplates({"LP_PlanarSlice_A.xml"});
    std::string const before = TplRead(Archive());
    std::wstring const archiveText = winstub::FromPath(Archive());
    std::wstring const folderText = winstub::FromPath(m_folder);
    wchar_t const* archive = archiveText.c_str();
    wchar_t const* folder = folderText.c_str();
    wchar_t const* none = nullptr;
    wchar_t const* missingEntry = L"LP_PlanarSlice_Z.xml";
    // Each primitive gets a null in one argument and a valid value in the other, and reports
    // failure through its result instead of throwing.
    EXPECT_FALSE(ExtractFilesFromZip(none, folder));
    EXPECT_FALSE(RemoveFileFromZip(missingEntry, none));
    EXPECT_FALSE(AddFileToZip(none, archive));
    EXPECT_EQ(TplRead(Archive()), before);

    // Removing an entry that does not exist counts as success, so true does not mean that
    // something was removed.
    EXPECT_TRUE(RemoveFileFromZip(missingEntry, archive));
    EXPECT_EQ(TplEntryNames(Archive()), (std::vector<std::string>{"LP_PlanarSlice_A.xml"}));

    // Longer than the entry on purpose: if extraction wrote over the file without truncating it,
    // the tail of this text would remain.
    std::ofstream(m_folder / "LP_PlanarSlice_A.xml") << "a much longer file than the entry";
    EXPECT_TRUE(ExtractFilesFromZip(archive, folder));
    EXPECT_EQ(TplRead(m_folder / "LP_PlanarSlice_A.xml"), "LP_PlanarSlice_A.xml");

    // A write-protected archive cannot be opened for update, not even to extract.
    std::filesystem::remove(m_folder / "LP_PlanarSlice_A.xml");
    // A switch outside the fixture's members that stays on until cleared, so it is turned off
    // right after the one call it is meant for.
    zipstub::RefuseArchiveOpen(true);
    EXPECT_FALSE(ExtractFilesFromZip(archive, folder));
    zipstub::RefuseArchiveOpen(false);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "LP_PlanarSlice_A.xml"));
}

TEST_F(TemplateLibraryTest, CommentsAndDisplayNamesComeFromTheFirstMatchingElement)
{
    auto op = NewOp();
    struct Case
    {
        char const* document;
        std::wstring comment;
        std::wstring friendly;
    };
    // A missing comment attribute gives the error text, an empty one stays empty, and a missing
    // display name gives an empty string. Reading stops at the first match: in the third document
    // "walls" is found before the broken tail matters and "later" is ignored. Damage or a DOCTYPE
    // ahead of the element gives the error text.
    for (Case const& c : {
             Case{"<Root><MCParams/><AdditionalParameters friendly_name=\"Nice\"/></Root>", L"Error loading comment",
                  L"Nice"},
             Case{"<Root><MCParams comment=\"\"/></Root>", L"", L""},
             Case{"<Root><MCParams comment=\"walls\"/><MCParams comment=\"later\"/><broken", L"walls", L""},
             Case{"<Root><broken <MCParams comment=\"walls\"/></Root>", L"Error loading comment", L""},
             Case{"<!DOCTYPE x><MCParams comment=\"dtd\"/>", L"Error loading comment", L""},
         })
    {
        SCOPED_TRACE(c.document);
        std::ofstream(m_folder / "t.xml", std::ios::binary | std::ios::trunc) << c.document;
        EXPECT_EQ(op->GetComment(winstub::FromPath(m_folder / "t.xml")), c.comment);
        EXPECT_EQ(op->GetFriendlyName(winstub::FromPath(m_folder / "t.xml")), c.friendly);
    }
    // A missing file gives the same text as a document without a comment, so the result does not
    // tell the two apart.
    EXPECT_EQ(op->GetComment(winstub::FromPath(m_folder / "missing.xml")), L"Error loading comment");
}

TEST_F(TemplateLibraryTest, RemovingFoldersAndEntries)
{
    auto op = NewOp();
    std::filesystem::create_directories(m_folder / "gone" / "sub");
    std::ofstream(m_folder / "gone" / "sub" / "f.txt") << "x";
    // The folder goes with everything below it, and the first argument plays no part in that.
    op->StreamAllFiles(L"ignored", winstub::FromPath(m_folder / "gone").c_str());
    EXPECT_FALSE(std::filesystem::exists(m_folder / "gone"));
    // The folder does not exist; the call passes simply by returning without an exception.
    op->StreamAllFiles(L"", winstub::FromPath(m_folder / "never").c_str());

    WriteTemplates({"LP_PlanarSlice_A.xml", "LP_PlanarSlice_B.xml"});
    // Takes the full entry name with prefix and extension, not the short name shown in lists.
    op->RemoveEntry(L"LP_PlanarSlice_A.xml", op->TemplateArchivePath());
    EXPECT_EQ(TplEntryNames(Archive()), (std::vector<std::string>{"LP_PlanarSlice_B.xml"}));
}

// An archive the reader refuses leaves the list empty and the entry unstored; the event log says which
// archive and, in the entry's detail, why. Reporting nothing, the refused archive would look like one without
// templates of the kind: a failure shown as an empty success, with the stored templates out of reach and no
// word why.
TEST_F(TemplateLibraryTest, AnArchiveTheReaderRefusesIsLoggedWithItsReason)
{
    struct Case
    {
        char const* what;
        int field; // 0: the file is no archive; 1 the unpacked size, 2 the packed size set to the value
        std::uint32_t value;
        std::wstring reason;
    };
    // The entry's content is its own name, 20 characters long, which is the 20 in the first
    // reason. In the second, 1u << 30 is 1073741824; its text breaks off after "at" because only
    // the start of the detail is compared.
    Case const cases[] = {
        {"a stored entry claiming 4 GB", 1, 4000000000u,
         L"entry \"LP_PlanarSlice_A.xml\" is stored, yet claims 4000000000 bytes for 20"},
        {"an entry beyond the file", 2, 1u << 30, L"entry \"LP_PlanarSlice_A.xml\" claims 1073741824 packed bytes at"},
        {"no archive", 0, 0, L"is not a zip archive"},
    };
    auto op = NewOp();
    std::wstring const archive = winstub::FromPath(Archive());
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteTemplates({"LP_PlanarSlice_A.xml"});
        if (c.field)
            PatchZipSizes(Archive(), TplRead(Archive()), c.field == 2, c.value);
        else
            std::ofstream(Archive(), std::ios::binary | std::ios::trunc) << "PK but no archive at all";
        // Read after the damage, since the point is that neither call changes the archive any
        // further.
        std::string const before = TplRead(Archive());
        hostsdk::ClearHostCalls();

        EXPECT_TRUE(op->StreamOperationTypeToFolder(op->TemplateArchivePath(), OperationType::laserPowder,
                                                    ToolpathOperation::planarSlice, op->TemplateFolderPath())
                        .empty());
        op->AddEntryToZip(archive, OperationType::laserPowder, ToolpathOperation::planarSlice, L"Mine");
        // Storing goes through a file with the full entry name beside the archive, and that path
        // is the one the log names.
        std::wstring const temporary = winstub::FromPath(Orvex() / "LP_PlanarSlice_Mine.xml");
        std::vector<std::pair<std::wstring, std::wstring>> errors;
        for (hostsdk::HostCall const& call : hostsdk::HostCalls(L"LogMastercamEvent"))
        {
            // The logged text has three parts split by line breaks: a first line, the message and
            // the detail. For "a\nmsg\nwhy" the message starts at 2 and its end is at 5, giving
            // "msg" and "why". Without a second break, detail + 1 wraps to 0 and the whole text
            // becomes the detail, which then fails the comparison below.
            std::size_t const text = call.text.find(L'\n') + 1;
            std::size_t const detail = call.text.find(L'\n', text);
            // Keeps only the calls whose first value is 2, which are the two failures; the routine
            // messages of unpacking are left out.
            if (call.values.at(0) == 2.0)
                errors.emplace_back(call.text.substr(text, detail - text), call.text.substr(detail + 1));
        }
        // Exactly one error per call, the unpacking first; the assertion also guards the indexing
        // below.
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_EQ(errors[0].first, L"Failed to Extract Files, Path -> " + archive);
        EXPECT_EQ(errors[1].first, L"Failed to Add File, Path -> " + temporary);
        for (auto const& [text, detail] : errors)
        {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix: the archive path, a blank and the reason.
            EXPECT_EQ(detail.rfind(archive + L" " + c.reason, 0), 0u) << winstub::WideToUtf8(detail);
        }
        EXPECT_EQ(TplRead(Archive()), before);
    }
}
