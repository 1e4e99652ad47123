// The print information dialog and its entry as the host runs them.
#include "QUORPrintInfo/QUORPrintInfoDlg.h"
#include "QUORPrintInfo/tests/PrintInfoFixture.h"

#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/HostTypes.h"
#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Operations.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WinUser.h"

#include "Dravin/DravinGeneric/tests/NciFixtures.h"

namespace
{
// Runs the modal dialog with a scripted user and compares what its controls show with figures
// worked out separately. Each test queues its clicks and probes first, because DoModal returns
// only once the dialog is closed. The probes copy control texts into locals by reference, and
// those are checked afterwards. The last test goes through the built add-in library instead of
// creating the dialog itself.
class PrintInfoDialogTest : public PrintInfoTest
{
protected:
    // A family operation of the active machine group whose NCI deposits one bead of 10 mm.
    static int32_t AddPrintedOperation()
    {
        int32_t const id = hostsdk::AddOperation(16);
        operation& op = *Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(id);
        SetText(op.ownerName, L"DravinQUOR");
        SetText(op.comment, L"printed");
        op.group = 1;
        std::vector<nci_bin> records{
            NciComment(L"Glorin  Boundary  Obround  3.000000  1.000000  0.000000  0 0 0  1 0 0 0 1 0 0 0 1"),
            NciMove(P3D{0, 0, 0}, 600.0, 10, 1), NciMove(P3D{10, 0, 0}, 600.0, 10, 2)};
        for (nci_bin& record : records)
            record.op_idn = id;
        // EXPECT, because the ASSERT macros return without a value and so do not compile in a
        // function that returns an id.
        EXPECT_TRUE(hostsdk::AppendNci(id, records));
        return id;
    }

    // The zeroed buffer makes the result empty when nothing is written to it; longer texts are cut
    // to 255 characters.
    static std::wstring Text(HWND dialog, int id)
    {
        wchar_t text[256] = {};
        GetWindowTextW(GetDlgItem(dialog, id), text, 256);
        return text;
    }
};
} // namespace

TEST_F(PrintInfoDialogTest, OpensWithNothingSelectedAndReadsEachOperationOnce)
{
    int32_t const id = AddPrintedOperation();
    // Declared before the dialog, so it is destroyed after it.
    QUORPrintInfoResourceSwitch const resources;
    QUORPrintInfoDlg dialog(nullptr);
    std::wstring openedMass, openedLength, selectedMass, selectedDensity, selectedLength;
    uistub::ScriptedUser user;
    user.Do(
        [&](HWND window)
        {
            openedMass = Text(window, QUORPrintInfoDlg::IDC_MASS);
            openedLength = Text(window, QUORPrintInfoDlg::IDC_TOTAL_LENGTH);
        });
    user.ClickRow(QUORPrintInfoDlg::IDC_OPERATIONS, 0);
    user.Choose(QUORPrintInfoDlg::IDC_MASS_UNIT, 0);
    user.Do(
        [&](HWND window)
        {
            selectedMass = Text(window, QUORPrintInfoDlg::IDC_MASS);
            selectedDensity = Text(window, QUORPrintInfoDlg::IDC_DENSITY);
            selectedLength = Text(window, QUORPrintInfoDlg::IDC_TOTAL_LENGTH);
        });
    // Row -1 is no row. Selecting row 0 again afterwards must be answered from the cache, which
    // the parse count of 1 checks below.
    user.ClickRow(QUORPrintInfoDlg::IDC_OPERATIONS, -1);
    user.ClickRow(QUORPrintInfoDlg::IDC_OPERATIONS, 0);
    user.Press(IDCANCEL);
    dialog.DoModal();
    EXPECT_EQ(openedMass, L"0.00");
    EXPECT_EQ(openedLength, L"0.0 mm");
    // A separate instance works out the expected figures, so the dialog's own parse count stays
    // untouched.
    OperationEstimates expected;
    OperationFigures const figures = expected.Sum({id});
    // Entry 0 was chosen, yet the mass is expected in the unit of key 1: a position in the list is
    // not a key of MassUnits.
    EXPECT_EQ(selectedMass, MassText(MassOf(figures.volume, true, 1.0, MassUnits().at(1))));
    EXPECT_EQ(selectedLength, L"10.0 mm");
    EXPECT_EQ(selectedDensity, L"1.00 g/cm^3");
    EXPECT_EQ(dialog.Estimates().Parses(), 1);
    // Cancel writes no state file.
    EXPECT_FALSE(std::filesystem::exists(PrintInfoStatePath()));
}

TEST_F(PrintInfoDialogTest, OkStoresTheUnitOfTheHostsSystemAndTheMaterial)
{
    // The second line is the metric unit. Choosing entry 3 turns it from 1 into 3, while the inch
    // unit 2 and material 0 must come back unchanged.
    WriteFile(PrintInfoStatePath(), "2\r\n1\r\n0\r\n");
    QUORPrintInfoResourceSwitch const resources;
    QUORPrintInfoDlg dialog(nullptr);
    uistub::ScriptedUser user;
    user.Choose(QUORPrintInfoDlg::IDC_MASS_UNIT, 3);
    user.Press(IDOK);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(ReadFile(PrintInfoStatePath()), "2\r\n3\r\n0\r\n");
}

TEST_F(PrintInfoDialogTest, WithoutAnyMaterialNoMassOrDensityIsShown)
{
    // The materials file's place is taken by a folder: the list stays empty.
    std::filesystem::create_directories(MaterialsFilePath());
    AddPrintedOperation();
    QUORPrintInfoResourceSwitch const resources;
    QUORPrintInfoDlg dialog(nullptr);
    // The question marks differ from the expected empty text, so a probe that never ran cannot
    // pass.
    std::wstring mass = L"?", density = L"?", length;
    uistub::ScriptedUser user;
    user.ClickRow(QUORPrintInfoDlg::IDC_OPERATIONS, 0);
    user.Do(
        [&](HWND window)
        {
            mass = Text(window, QUORPrintInfoDlg::IDC_MASS);
            density = Text(window, QUORPrintInfoDlg::IDC_DENSITY);
            length = Text(window, QUORPrintInfoDlg::IDC_TOTAL_LENGTH);
        });
    user.Press(IDCANCEL);
    dialog.DoModal();
    EXPECT_EQ(mass, L"");
    EXPECT_EQ(density, L"");
    // The length does not depend on a material, so it is still shown.
    EXPECT_NE(length, L"0.0 mm");
}

TEST_F(PrintInfoDialogTest, TheAddInAnswersItsVersionsAndRunsItsEntry)
{
    std::wstring const addIns = hostsdk::AddInFolder();
    // parent_path drops the trailing separator, so it is added again.
    hostsdk::SetAddInFolder(std::filesystem::path(QUORPRINTINFO_ADDIN).parent_path().wstring() + L"/");
    {
        hostsdk::AddIn addIn;
        std::wstring error;
        ASSERT_TRUE(addIn.Load(L"QUORPrintInfo", error));
        // Starts at -1 so that the expected 0 has to come from the entry.
        int result = -1;
        uistub::ScriptedUser user;
        // Queued before Run, since the entry opens the modal dialog; OK is also what writes the
        // state file checked below.
        user.Press(IDOK);
        ASSERT_TRUE(addIn.Run("QUORPrintInfoEntry", result));
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(std::filesystem::exists(PrintInfoStatePath()));
    }
    hostsdk::SetAddInFolder(addIns);
}
