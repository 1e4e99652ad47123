/*
 * Runs the strategy page in a property sheet and checks what its template list, library drop-down
 * and buttons do to the operation's parameters, the template archive and the library files. The
 * fixture loads a small dialog from text and builds one operation. Each test puts its files in
 * place, creates a page, queues steps on the shared scripted user and calls RunStrategyPage, which
 * adds the closing OK and blocks until the sheet is done. Tests that look at the active-strategy
 * file destroy the page first.
 */
#include "Dravin/DravinGeneric/pages/StrategyPropPage.h"

#include "Dravin/DravinGeneric/tests/LibraryTestSupport.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Has to match the number in the [dialog 5500] text that SetUp loads, because NewPage hands it to
// the page as its dialog template.
constexpr UINT kStrategyPageTemplate = 5500;

class StrategyPropPageTest : public TemplateLibraryFixture
{
protected:
    void SetUp() override
    {
        TemplateLibraryFixture::SetUp();
        // The resource handle is shared state of the module. It is kept so that TearDown can put
        // it back; otherwise later tests would look up their dialogs in this small text resource.
        m_previous = AfxGetResourceHandle();
        HINSTANCE const module = uistub::LoadResourceText("[dialog 5500]\ncaption = Strategies\nrect = 0 0 420 320\n"
                                                          "control = 18602 listview 10 10 400 200\n"
                                                          "control = 18607 combo 10 220 200 22\n"
                                                          "control = 18605 button 220 220 90 24 Save library\n"
                                                          "control = 18591 button 10 260 90 24 Load\n"
                                                          "control = 18592 button 110 260 90 24 Save\n",
                                                          L"strategy-page.rsc");
        // A fatal failure in SetUp skips the test body but still runs TearDown, which copes:
        // m_previous is already set, and resetting an empty m_op does nothing.
        ASSERT_NE(module, nullptr);
        AfxSetResourceHandle(module);
        m_op = NewOp();
        // A file stream creates no folders. Without Temp, writing the stale active file in a test
        // would fail silently and the check for its removal would prove nothing.
        std::filesystem::create_directories(Orvex() / "Temp");
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the operation, the resource handle, then the
        // base fixture.
        m_op.reset();
        AfxSetResourceHandle(m_previous);
        TemplateLibraryFixture::TearDown();
    }
    std::filesystem::path Strategies() const { return Orvex() / "Strategies"; }
    std::filesystem::path ActiveFile() const { return Orvex() / "Temp" / "ActiveStrategy.prm"; }
    // The page is made for laser powder and planar slice, so templates need the LP_PlanarSlice_
    // prefix to be listed. It receives the fixture's operation; held in a local of the test body,
    // it is gone before TearDown resets m_op.
    std::unique_ptr<StrategyPropPage> NewPage()
    {
        return std::make_unique<StrategyPropPage>(*m_op, std::vector<std::shared_ptr<ControllerParams>>{},
                                                  OperationType::laserPowder, ToolpathOperation::planarSlice,
                                                  kStrategyPageTemplate);
    }
    // Runs the page alone in a sheet, closed with OK after the steps.
    void RunStrategyPage(StrategyPropPage& page)
    {
        // Goes to the end of the queue, so a test has to queue all its own steps before calling
        // this.
        m_user.Press(IDOK);
        CMFCPropertySheet sheet(L"Operation");
        // The sheet gets a plain pointer and is itself a local, so the page outlives it and can
        // still be asked for its library afterwards.
        sheet.AddPage(&page);
        EXPECT_EQ(sheet.DoModal(), IDOK);
        EXPECT_FALSE(m_user.RanDry());
    }
    CComboBox& Libraries(StrategyPropPage& page) { return dynamic_cast<CComboBox&>(*page.GetDlgItem(18607)); }

    HINSTANCE m_previous = nullptr;
    std::unique_ptr<MCAMOp> m_op;
    uistub::ScriptedUser m_user;
};
} // namespace

TEST_F(StrategyPropPageTest, WithoutLibrariesTheDropDownIsDisabledAndAStaleActiveFileGoes)
{
    // No library file called "Gone" exists, which is what makes this active name stale.
    std::ofstream(ActiveFile()) << "Gone";
    auto page = NewPage();
    // Checked before the sheet runs: the folder is there as soon as the page is constructed, not
    // only once its window is shown.
    EXPECT_TRUE(std::filesystem::is_directory(Strategies()));
    m_user.Do([&](HWND) { EXPECT_FALSE(Libraries(*page).IsWindowEnabled()); });
    // Loading with no template selected does nothing.
    m_user.Press(18591);
    RunStrategyPage(*page);
    EXPECT_TRUE(uistub::MessageBoxLog().empty());
    page.reset();
    EXPECT_FALSE(std::filesystem::exists(ActiveFile()));
}

TEST_F(StrategyPropPageTest, SavingALibraryUnderATypedNameMakesItActive)
{
    auto page = NewPage();
    m_user.Press(18605);
    // The blanks around the name are trimmed: the drop-down entry, the file name and the active
    // name below are all "Thick".
    m_user.TypeInCombo(18607, L" Thick ");
    // This OK only confirms the name. The sheet stays open, since the next step still reads the
    // page's drop-down; its own OK comes from RunStrategyPage.
    m_user.Press(IDOK);
    m_user.Do([&](HWND) {
        CComboBox& combo = Libraries(*page);
        EXPECT_TRUE(combo.IsWindowEnabled());
        ASSERT_EQ(combo.GetCount(), 1);
        EXPECT_EQ(combo.GetLBText(combo.GetCurSel()), L"Thick");
    });
    RunStrategyPage(*page);
    // A library is a byte-for-byte copy of the archive, so comparing the raw files is enough.
    EXPECT_EQ(TplRead(Strategies() / "Thick.Strategy"), TplRead(Archive()));
    page.reset();
    EXPECT_EQ(TplRead(ActiveFile()), "Thick");
}

TEST_F(StrategyPropPageTest, ChoosingALibraryReplacesTheArchiveAndTheList)
{
    std::filesystem::create_directories(Strategies());
    // Each library is a copy of the archive as it stood at that moment: b.Strategy holds FromB and
    // a.Strategy holds FromA.
    WriteTemplates({"LP_PlanarSlice_FromB.xml"});
    std::filesystem::copy_file(Archive(), Strategies() / "b.Strategy");
    WriteTemplates({"LP_PlanarSlice_FromA.xml"});
    std::filesystem::copy_file(Archive(), Strategies() / "a.Strategy");
    auto page = NewPage();
    // The active name matches a library ignoring case.
    page->Library().SetName(L"B");
    m_user.Do([&](HWND) {
        CComboBox& combo = Libraries(*page);
        // The drop-down shows the file's own spelling "b", not the "B" that was set.
        EXPECT_EQ(combo.GetLBText(combo.GetCurSel()), L"b");
    });
    // Index 0 is "a", as the libraries are listed by name.
    m_user.Choose(18607, 0);
    m_user.Do([&](HWND) {
        auto& list = dynamic_cast<CListCtrl&>(*page->GetDlgItem(18602));
        ASSERT_EQ(list.GetItemCount(), 1);
        EXPECT_EQ(std::wstring(list.GetItemText(0, 0).GetString()), L"FromA");
    });
    RunStrategyPage(*page);
    EXPECT_EQ(std::wstring(page->Library().Name().GetString()), L"a");
    EXPECT_EQ(TplEntryNames(Archive()), (std::vector<std::string>{"LP_PlanarSlice_FromA.xml"}));
}

TEST_F(StrategyPropPageTest, AnUntouchedPromptStoresUnderTheFirstTemplateAndLoadingImportsIt)
{
    m_params.SetLayerHeight(4.5);
    m_op->SaveDataToXML(winstub::FromPath(m_folder / "doc.xml"));
    // These bytes are the reference: storing the operation through the page has to give exactly
    // the same document.
    std::string const document = TplRead(m_folder / "doc.xml");
    // The second list gives the contents. With "old" in both entries, a stored document can be
    // told from an untouched one.
    WriteTemplates({"LP_PlanarSlice_First.xml", "LP_PlanarSlice_Second.xml"}, {"old", "old"});
    auto page = NewPage();
    m_user.Press(18592);
    // Confirms the prompt without typing or clicking. Its preset name is the first template, so
    // "First" is overwritten and the entry count stays at two.
    m_user.Press(IDOK);
    RunStrategyPage(*page);
    zipstub::ZipUpdateArchive zip;
    ASSERT_TRUE(zip.Open(Archive()));
    long const first = zip.Find("LP_PlanarSlice_First.xml");
    // Find is compared as a signed number because a missing entry has no valid index; the
    // assertion keeps such a result away from EntryBytes.
    ASSERT_GE(first, 0);
    EXPECT_EQ(std::string(zip.EntryBytes(first).begin(), zip.EntryBytes(first).end()), document);
    EXPECT_EQ(zip.EntryCount(), 2u);

    // Loading the selected template imports its parameters and confirms it.
    m_params.SetLayerHeight(1.0);
    // The operation works on the fixture's m_params. With the height moved from 4.5 to 1.0, only
    // the import can bring 4.5 back.
    auto again = NewPage();
    m_user.ClickRow(18602, 0);
    m_user.Press(18591);
    m_user.AnswerMessageBox(IDOK);
    RunStrategyPage(*again);
    std::vector<uistub::MessageBoxRecord> const boxes = uistub::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"The strategy was loaded into the operation.");
    EXPECT_EQ(boxes[0].caption, L"Load strategy");
    EXPECT_DOUBLE_EQ(m_params.LayerHeight(), 4.5);
}

TEST_F(StrategyPropPageTest, ATemplateSharingItsNameWithAnotherFamilysIsListedLoadedAndAFailedLoadSaysSo)
{
    m_params.SetLayerHeight(4.5);
    m_op->SaveDataToXML(winstub::FromPath(m_folder / "doc.xml"));
    std::wstring const comment = m_op->GetComment(winstub::FromPath(m_folder / "doc.xml"));
    // Beside it another family's file of the same name and names that are no template file.
    WriteTemplates({"LP_PlanarSlice_Thick.xml", "Thick.xml", "LP_PlanarSlice_.", "LP_PlanarSlice_.."},
                   {TplRead(m_folder / "doc.xml"), "another family's", "dot", "dots"});
    m_params.SetLayerHeight(1.0);
    auto page = NewPage();
    m_user.Do([&](HWND) {
        auto& list = dynamic_cast<CListCtrl&>(*page->GetDlgItem(18602));
        ASSERT_EQ(list.GetItemCount(), 1);
        EXPECT_EQ(std::wstring(list.GetItemText(0, 0).GetString()), L"Thick");
        // The second column shows the comment read from the template's document. The other
        // family's entry is no XML at all, so a row built from it could not match.
        EXPECT_EQ(std::wstring(list.GetItemText(0, 1).GetString()), comment);
    });
    m_user.ClickRow(18602, 0);
    m_user.Press(18591);
    m_user.AnswerMessageBox(IDOK);
    // The unpacked file gone before the next load: the load fails and says so.
    m_user.Do([&](HWND) { std::filesystem::remove(Stream() / "Thick.xml"); });
    m_user.Press(18591);
    m_user.AnswerMessageBox(IDOK);
    RunStrategyPage(*page);
    // The failed second load leaves the 4.5 of the first one in place.
    EXPECT_DOUBLE_EQ(m_params.LayerHeight(), 4.5);
    std::vector<uistub::MessageBoxRecord> const boxes = uistub::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, L"The strategy was loaded into the operation.");
    EXPECT_EQ(boxes[1].text, L"The strategy could not be loaded: its template file cannot be read.");
    EXPECT_EQ(boxes[1].caption, L"Load strategy");
}

// A template whose values the import refuses was not loaded as it stands: the page says so.
TEST_F(StrategyPropPageTest, ATemplateWithRefusedValuesIsNotCalledLoaded)
{
    m_op->SaveDataToXML(winstub::FromPath(m_folder / "doc.xml"));
    std::string document = TplRead(m_folder / "doc.xml");
    std::size_t const at = document.find(" layerHeight=\"");
    ASSERT_NE(at, std::string::npos);
    // The text searched for is 14 characters long, so at + 14 is where the value starts and the
    // inner find reaches its closing quote. The length then covers the whole attribute: for a
    // value of "1" the quote is at at + 15 and 16 characters are replaced.
    document.replace(at, document.find('"', at + 14) + 1 - at, " layerHeight=\"-2\"");
    WriteTemplates({"LP_PlanarSlice_Refused.xml"}, {document});
    auto page = NewPage();
    m_user.ClickRow(18602, 0);
    m_user.Press(18591);
    m_user.AnswerMessageBox(IDOK);
    RunStrategyPage(*page);
    std::vector<uistub::MessageBoxRecord> const boxes = uistub::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    // The box gives the same text as for a missing file; which attribute was refused, and with
    // what value, is found only in ImportRefusals.
    EXPECT_EQ(boxes[0].text, L"The strategy could not be loaded: its template file cannot be read.");
    EXPECT_NE(m_op->ImportRefusals().find(L"layerHeight=\"-2\""), std::wstring::npos) << m_op->ImportRefusals();
}
