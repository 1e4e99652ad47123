/*
 * Drives the geometry dialog with a scripted user and checks the counts it shows and what reaches
 * the host database. An operation is built, handed to the dialog and, through it, gets entities
 * and containment chains. Steps given to the user are queued and play while the dialog is modal,
 * so each test lays out its whole script before calling Run and compares the results after it
 * returns.
 */
#include "Dravin/DravinGeneric/dialogs/MCOpMgrGeometryDlg.h"

#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/tests/DialogPageTestSupport.h"
#include "MCTivu/OperationChains.h"
#include "platform/host/sdk/Associations.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/ui/SuspendWindow.h"
#include "platform/win/KeyState.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using uistub::InspectWindow;

namespace
{
MCAMOp::OperationInfo GeometryDialogInfo()
{
    MCAMOp::OperationInfo info;
    info.name = L"Planar slice";
    info.ownerName = L"Dravin";
    info.planeId = 1;
    info.process = 3;
    info.strategy = 1;
    return info;
}

class MCOpMgrGeometryDlgTest : public DialogPageTest
{
protected:
    void TearDown() override
    {
        // Cleared before the base class tears down, so that windows left suspended by one test do
        // not show up in the next.
        uistub::ResetSuspendedWindows();
        DialogPageTest::TearDown();
    }
    // The counts the dialog shows now: geometry, containment chains.
    static std::vector<std::wstring> Counts(MCOpMgrGeometryDlg& dialog)
    {
        // Reads the text on the controls, brackets included, so the format of the counts is tested
        // along with their values.
        return {InspectWindow(::GetDlgItem(dialog.m_hWnd, MCOpMgrGeometryDlg::kEntityCount)).text,
                InspectWindow(::GetDlgItem(dialog.m_hWnd, MCOpMgrGeometryDlg::kContainmentCount)).text};
    }
    INT_PTR Run(MCOpMgrGeometryDlg& dialog)
    {
        // A named local, because it has to last until DoModal returns; a temporary would be gone
        // before the dialog opens.
        DravinGeneric::ResourceSwitch const resources;
        return dialog.DoModal();
    }
    // The associations of the entities for the part that the host database holds for the operation.
    static int StoredPartEntities(int32_t opId, std::vector<int32_t> const& ids)
    {
        // An entity associated twice is counted twice, so an expected 1 also rules out a duplicate
        // association.
        int count = 0;
        auto record = std::make_unique<op_db_entity>();
        for (ent_assoc const& a : GetAllTpEntities(opId, *record, true))
            if (a.purpose == GeometryPurposePart && std::find(ids.begin(), ids.end(), a.ent_idn) != ids.end())
                ++count;
        return count;
    }

    // Passed to each operation built here. As a member of the fixture it outlives the dialogs that
    // take those operations over.
    TestEngineParams engine;
};
} // namespace

TEST_F(MCOpMgrGeometryDlgTest, TheButtonsBesideEachCountWorkOnWhatItCounts)
{
    int32_t const surfaceA = StoreOfKind(EntKind::Surface);
    int32_t const surfaceB = StoreOfKind(EntKind::Surface);
    auto op = std::make_unique<MCAMOp>(GeometryDialogInfo(), engine);
    // Handing over the unique_ptr does not move the operation itself, so this reference stays good
    // for the checks at the end, as long as the dialog lives.
    MCAMOp& held = *op;
    std::vector<int32_t> square;
    // The first corner is repeated at the end, so joining corner i to corner i + 1 for i from 0 to
    // 3 closes the square.
    P3D const corners[] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i)
        square.push_back(hostsdk::AddLine(corners[i], corners[i + 1]));
    std::vector<int32_t> outline;
    for (int i = 0; i < 4; ++i)
        outline.push_back(hostsdk::AddLine(corners[i] + P3D{0, 0, 5}, corners[i + 1] + P3D{0, 0, 5}));
    // An outline chain of the same shape, 5 higher in Z. It must not enter the containment count,
    // which starts at zero, nor be removed by the containment delete button.
    held.AppendChainsToOp(MCChainType::outline, ChainGeometry(outline, false));

    MCOpMgrGeometryDlg dialog;
    dialog.SetOperation(std::move(op));
    std::vector<std::vector<std::wstring>> counts;
    // Queues a sample of both counts. The samples are appended as the script plays, so their order
    // is that of the look calls.
    auto look = [&] { user.Do([&](HWND) { counts.push_back(Counts(dialog)); }); };
    std::vector<UINT> bitmaps;
    user.Do(
        [&](HWND)
        {
            for (int id : {MCOpMgrGeometryDlg::kSelectEntities, MCOpMgrGeometryDlg::kDeleteEntities,
                           MCOpMgrGeometryDlg::kSelectContainment, MCOpMgrGeometryDlg::kDeleteContainment})
                bitmaps.push_back(static_cast<UIBitmapButton*>(dialog.GetDlgItem(id))->BitmapId());
        });
    look();
    // Runs at once, unlike the queued steps around it: it prepares the answer for the chaining
    // that the button starts later. Two chains make the count (2).
    hostsdk::Chain({square, square});
    user.Press(MCOpMgrGeometryDlg::kSelectContainment);
    look();
    hostsdk::Select({surfaceA, surfaceB});
    user.Press(MCOpMgrGeometryDlg::kSelectEntities);
    look();
    user.Key(VK_RETURN); // Enter never closes the dialog
    user.Key(VK_ESCAPE);
    user.Press(MCOpMgrGeometryDlg::kDeleteContainment);
    look();
    user.Press(MCOpMgrGeometryDlg::kDeleteEntities);
    look();
    user.Press(IDOK);
    EXPECT_EQ(Run(dialog), IDOK);

    EXPECT_EQ(bitmaps, (std::vector<UINT>{18065, 18063, 18065, 18063}));
    // One pair for each look: at the start, after chaining, after selecting, after deleting the
    // containment and after deleting the entities. Each button changes its own count and leaves
    // the other as it was.
    EXPECT_EQ(counts,
              (std::vector<std::vector<std::wstring>>{
                  {L"(0)", L"(0)"}, {L"(0)", L"(2)"}, {L"(2)", L"(2)"}, {L"(2)", L"(0)"}, {L"(0)", L"(0)"}}));
    EXPECT_EQ(held.GetChainCountOfType(MCChainType::outline), 1)
        << "the outline chains are no business of it";
    // OK was pressed, but the surfaces had been deleted from the selection by then, so none may be
    // stored.
    EXPECT_EQ(StoredPartEntities(static_cast<int32_t>(held.OperationId()), {surfaceA, surfaceB}), 0);
    EXPECT_TRUE(uistub::SuspendedWindows().empty());
}

TEST_F(MCOpMgrGeometryDlgTest, OkWritesTheSelectedGeometryToTheHostAndCancelDoesNot)
{
    struct Case
    {
        int button;
        int stored;
    } const cases[] = {{IDOK, 1}, {IDCANCEL, 0}};
    for (Case const& c : cases)
    {
        // Each case gets a surface and an operation of its own, so what OK stored in the first
        // cannot be counted in the second.
        int32_t const surface = StoreOfKind(EntKind::Surface);
        auto op = std::make_unique<MCAMOp>(GeometryDialogInfo(), engine);
        // Taken before the move below, after which op is null.
        int32_t const id = static_cast<int32_t>(op->OperationId());
        // This changes the operation's set only. The count of 1 after OK and 0 after Cancel shows
        // that the database is written on OK.
        op->SelectedEntities().AddEntId(surface, GeometryPurposePart);
        MCOpMgrGeometryDlg dialog;
        dialog.SetOperation(std::move(op));
        user.Press(c.button);
        EXPECT_EQ(Run(dialog), c.button);
        EXPECT_EQ(StoredPartEntities(id, {surface}), c.stored);
    }
}

TEST_F(MCOpMgrGeometryDlgTest, WithoutAnOperationTheDialogShowsNothingAndItsButtonsDoNothing)
{
    MCOpMgrGeometryDlg dialog;
    std::vector<std::wstring> counts;
    // SetOperation was not called, so each of these presses meets a dialog with no operation. The
    // counts are read after all five, and OK must still close the dialog.
    for (int id : {MCOpMgrGeometryDlg::kSelectEntities, MCOpMgrGeometryDlg::kShowEntities,
                   MCOpMgrGeometryDlg::kDeleteEntities, MCOpMgrGeometryDlg::kSelectContainment,
                   MCOpMgrGeometryDlg::kDeleteContainment})
        user.Press(id);
    user.Do([&](HWND) { counts = Counts(dialog); });
    user.Press(IDOK);
    EXPECT_EQ(Run(dialog), IDOK);
    EXPECT_EQ(counts, (std::vector<std::wstring>{L"(0)", L"(0)"}));
}
