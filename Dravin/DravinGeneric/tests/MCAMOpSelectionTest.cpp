/*
 * Exercises how an MCAMOp takes geometry and chains from the user and how chains become profiles,
 * against a scripted host. Answers such as Select, Pick, Chain or CancelSelection are queued
 * before the call that consumes them. A host call listener samples state in the middle of a call,
 * and the recorded host calls are read afterwards. The recurring rules are that a cancelled or
 * empty geometry selection leaves the held set alone, that hidden geometry is shown just while the
 * user is prompted, and that cur_op and the blanking are put back before the call returns.
 */
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/tests/BindingTestSupport.h"
#include "MCTivu/HostDatabase.h"
#include "MCTivu/OperationChains.h"
#include "Tivu/ArcEnt.h"
#include "Tivu/EllipseEnt.h"
#include "Tivu/LineEnt.h"
#include "platform/host/sdk/Associations.h"
#include "platform/host/sdk/Chains.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/SolidSurfaces.h"
#include "platform/host/sdk/Solids.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/SuspendWindow.h"
#include "platform/ui/UILabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Clears the suspended window record on both sides of a test, because the tests compare exact
// counts of suspend calls and expect no window to be left suspended.
class MCAMOpSelectionTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        uistub::ResetSuspendedWindows();
    }
    void TearDown() override
    {
        // The listeners capture locals of the test body by reference, and those are gone by now.
        // Removing the listener first keeps host calls made during the rest of the teardown from
        // reaching them.
        hostsdk::SetHostCallListener(nullptr);
        uistub::ResetSuspendedWindows();
        BindingTest::TearDown();
    }
    TestEngineParams m_params;
};

// The meshes made from this triangle have the same shape; the tests tell them apart by entity id
// alone.
hostsdk::Triangles SelectionTestTriangle()
{
    return {P3D{0, 0, 0}, P3D{1, 0, 0}, P3D{0, 1, 0}};
}

// Fetches the entity from the host each time, so it sees the stored state and not a caller's copy.
// An id the host cannot find counts as not blanked.
bool IsBlanked(int32_t id)
{
    ent e;
    return GetEntFromId(id, e, -1) && sel_bit_is_on(e, SelBit::Blanked);
}

// Copies the ids in the set's own order, which the callers compare against as an exact list.
std::vector<int32_t> HeldIds(MCEntityManager const& set)
{
    return std::vector<int32_t>(set.begin(), set.end());
}

// A chain of lines through the points, stored in the host.
std::vector<int32_t> PolylineIds(std::vector<P3D> const& points)
{
    // Each neighbouring pair of points gives one line, so two points give one id and five give
    // four. Writing i + 1 < size keeps an empty or single-point list from entering the loop, where
    // size - 1 would wrap around for an empty one.
    std::vector<int32_t> ids;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        ids.push_back(hostsdk::AddLine(points[i], points[i + 1]));
    return ids;
}

// Builds one host chain per id list and links them both ways in the given order. For {a, b} the
// first pass sets first to a's chain, the second sets b's prev to a and a's next to b. An empty
// list gives null. The callers hand the head on and do not release it themselves.
CHAIN* ChainList(std::vector<std::vector<int32_t>> const& chains)
{
    CHAIN* first = nullptr;
    CHAIN* last = nullptr;
    for (auto const& ids : chains)
    {
        CHAIN* chain = ChainGeometry(ids, false);
        chain->prev = last;
        (last ? last->next : first) = chain;
        last = chain;
    }
    return first;
}

// Repeats the first corner at the end, so PolylineIds makes four lines that close the square at
// height z.
std::vector<P3D> SquarePoints(double z)
{
    return {P3D{0, 0, z}, P3D{4, 0, z}, P3D{4, 4, z}, P3D{0, 4, z}, P3D{0, 0, z}};
}

// Counts the recorded post_warning calls whose first value is this id. Calls recorded without
// values are skipped before the index is used. The count runs since the host calls were last
// cleared.
int WarningsOf(int id)
{
    int n = 0;
    for (hostsdk::HostCall const& call : hostsdk::HostCalls(L"post_warning"))
        n += !call.values.empty() && static_cast<int>(call.values[0]) == id;
    return n;
}
} // namespace

TEST_F(MCAMOpSelectionTest, CancelledOrEmptySelectionKeepsTheOldOneAndHiddenGeometryIsShownMeanwhile)
{
    int32_t const kept = hostsdk::AddMesh(SelectionTestTriangle());
    int32_t const hidden = hostsdk::AddMesh(SelectionTestTriangle(), 10, 7);
    int32_t const other = hostsdk::AddMesh(SelectionTestTriangle());
    {
        ent e;
        ASSERT_TRUE(GetEntFromId(hidden, e, -1));
        // Changes the local copy only; rewrite_ent is what stores the blanking in the host.
        sel_bit_turn_on(e, SelBit::Blanked);
        rewrite_ent(e, 0);
    }
    // The entity is now hidden in two ways, blanked itself and on a hidden level, so showing it
    // means undoing both and restoring both afterwards.
    set_level_visible(7, false);
    MCAMOp op(MCAMOp::OperationInfo{}, m_params);
    op.SelectedEntities().AddEntId(kept, GeometryPurposePart);
    op.SelectedEntities().AddEntId(hidden, GeometryPurposePart);

    bool shownWhileSelecting = false;
    // SelectEnts is the moment the user would be picking, so the blanking and the level are
    // sampled there. After the call they are already put back and would tell nothing.
    hostsdk::SetHostCallListener([&](hostsdk::HostCall const& call) {
        if (call.name == L"SelectEnts")
            shownWhileSelecting = !IsBlanked(hidden) && is_level_visible(7);
    });
    CWnd dialog;
    hostsdk::CancelSelection();
    EXPECT_FALSE(op.SelectGeometry(GeometryPurposePart, &dialog, nullptr));
    EXPECT_TRUE(shownWhileSelecting);
    EXPECT_TRUE(IsBlanked(hidden));
    EXPECT_FALSE(is_level_visible(7));
    EXPECT_EQ(op.NumEntities(GeometryPurposePart), 2);
    // One call suspends the dialog and one releases it, even though the selection was cancelled.
    // Their flags differ, 6 going in and 9 coming out.
    ASSERT_EQ(uistub::SuspendCalls().size(), 2u);
    EXPECT_EQ(uistub::SuspendCalls()[0].window, &dialog);
    EXPECT_EQ(uistub::SuspendCalls()[0].flags, 6);
    EXPECT_FALSE(uistub::SuspendCalls()[1].suspend);
    EXPECT_EQ(uistub::SuspendCalls()[1].flags, 9);
    EXPECT_TRUE(uistub::SuspendedWindows().empty());

    // Accepting with nothing selected counts as no selection: the result is false and the two held
    // entities stay.
    hostsdk::Select({});
    EXPECT_FALSE(op.SelectSliceableEntities(GeometryPurposePart));
    EXPECT_EQ(op.NumEntities(GeometryPurposePart), 2);

    // A line is no operation geometry: the mask leaves it out.
    int32_t const line = hostsdk::AddLine(P3D{}, P3D{1, 0, 0});
    hostsdk::Select({other, line});
    EXPECT_TRUE(op.SelectSliceableEntities(GeometryPurposePart));
    EXPECT_EQ(HeldIds(op.SelectedEntities()), std::vector<int32_t>{other});
    ent e;
    // The entity is read again from the host, because the selection mark must be gone there once
    // the entity has been taken over.
    ASSERT_TRUE(GetEntFromId(other, e, -1));
    EXPECT_FALSE(sel_bit_is_on(e, SelBit::Selected));
}

TEST_F(MCAMOpSelectionTest, SurfaceStrategiesStoreWhatTheEditorLeftWithSolidsAsFaces)
{
    hostsdk::Triangles const face = SelectionTestTriangle();
    int32_t const solid = hostsdk::AddSolid({face, face, face}, 10, 9);
    int32_t const mesh = hostsdk::AddMesh(face);
    {
        ent e;
        ASSERT_TRUE(GetEntFromId(solid, e, -1));
        sel_bit_turn_on(e, SelBit::Blanked);
        rewrite_ent(e, 0);
    }
    // As with the blanked bit above, the level must be shown while the editor is open and hidden
    // again afterwards.
    set_level_visible(9, false);
    struct Row
    {
        int32_t strategy;
        std::vector<std::pair<int32_t, int32_t>> faces;
        std::size_t surfaces;
    } const rows[] = {
        // Keep faces: the two faces alone.
        {9, {{solid, 1}, {solid, 3}}, 2},
        // All faces of the solid stand for the body, whose faces all join.
        {8, {{solid, 1}, {solid, 2}, {solid, 3}}, 3},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.strategy);
        MCAMOp op(MCAMOp::OperationInfo{}, m_params);
        // Operation() gives a const reference, and the strategy has to be in place before cur_op
        // is copied from it on the next line.
        const_cast<operation&>(op.Operation()).strategy = row.strategy;
        cur_op = op.Operation();
        // Ties face 1 of the solid to this operation as its geometry. The operation's own entity
        // set is still empty, so this association is the one link the test makes between the two
        // before the editor opens.
        hostsdk::AddAssociation([&] {
            ent_assoc a;
            a.kind = EntKind::Association;
            a.assoc_kind = EntKind::Surface;
            a.op_idn = static_cast<int32_t>(op.OperationId());
            a.ent_idn = a.ent_idn2 = solid;
            a.kind2 = EntKind::Solid;
            a.sub_kind = AssocSubKind::OperationGeometry;
            a.face_id = 1;
            return a;
        }());
        bool solidShownWhileEditing = false;
        hostsdk::SetHostCallListener([&](hostsdk::HostCall const& call) {
            if (call.name == L"EditSelectedGeom")
                solidShownWhileEditing = !IsBlanked(solid) && is_level_visible(9);
        });
        hostsdk::EditGeometry(hostsdk::GeometryEdit{{mesh}, row.faces, true});
        EXPECT_TRUE(op.SelectSliceableEntities(GeometryPurposePart));
        // The listener refers to a local of this loop pass, so it is removed before that local
        // goes out of scope.
        hostsdk::SetHostCallListener(nullptr);
        EXPECT_TRUE(solidShownWhileEditing);
        EXPECT_TRUE(IsBlanked(solid));
        EXPECT_FALSE(is_level_visible(9));
        std::vector<int32_t> const held = HeldIds(op.SelectedEntities());
        EXPECT_EQ(std::count(held.begin(), held.end(), mesh), 1);
        // Counts the faces that have a surface and whose surface is held; a FaceSurface of 0 means
        // no surface and is not counted. For strategy 9 faces 1 and 3 give 2, for strategy 8 the
        // three faces give 3.
        std::size_t surfaces = 0;
        for (int32_t f = 1; f <= 3; ++f)
            surfaces += std::count(held.begin(), held.end(), hostsdk::FaceSurface(solid, f)) > 0 &&
                        hostsdk::FaceSurface(solid, f) != 0;
        EXPECT_EQ(surfaces, row.surfaces);
        // Turning faces into surfaces must not leave the temporary file open after the selection
        // returns.
        EXPECT_FALSE(hostsdk::SolidSurfsTempFileOpen());
    }
}

TEST_F(MCAMOpSelectionTest, SinglePickReplacesThePurposeAndContainmentNeverHoldsASelectedEntity)
{
    int32_t const a = hostsdk::AddMesh(SelectionTestTriangle());
    int32_t const b = hostsdk::AddMesh(SelectionTestTriangle());
    MCAMOp op(MCAMOp::OperationInfo{}, m_params);
    op.SelectedEntities().AddEntId(a, GeometryPurposePart);
    // Picking nothing is reported as 0, which must keep the held entity and return false.
    hostsdk::Pick(0);
    EXPECT_FALSE(op.SelectUniformRotarySliceableEntity(GeometryPurposePart));
    EXPECT_EQ(HeldIds(op.SelectedEntities()), std::vector<int32_t>{a});
    hostsdk::Pick(b);
    EXPECT_TRUE(op.SelectUniformRotarySliceableEntity(GeometryPurposePart));
    EXPECT_EQ(HeldIds(op.SelectedEntities()), std::vector<int32_t>{b});
    // The last select_ent call must carry this mask; recorded values are doubles, hence the cast.
    EXPECT_EQ(hostsdk::HostCalls(L"select_ent").back().values[0], static_cast<double>(0x110000));

    int32_t const selectedSurface = hostsdk::AddPlanePatch(P3D{}, P3D{1, 0, 0}, P3D{0, 1, 0}, 0, 1, 0, 1);
    int32_t const freeSurface = hostsdk::AddPlanePatch(P3D{}, P3D{1, 0, 0}, P3D{0, 1, 0}, 0, 1, 0, 1);
    op.SelectedEntities().AddEntId(selectedSurface, GeometryPurposePart);
    // At this point the operation holds b and selectedSurface, since picking b replaced a. Of the
    // three candidates, selectedSurface is left out because it is held as part geometry and a is a
    // mesh, which leaves freeSurface.
    std::vector<DB_LIST_ENT*> selection{hostsdk::FindEntity(selectedSurface), hostsdk::FindEntity(freeSurface),
                                        hostsdk::FindEntity(a)};
    op.SetEntities(selection, GeometryPurposeContainment, true);
    // SetEntities empties the caller's list, so the vector cannot be used again for the same
    // entities.
    EXPECT_TRUE(selection.empty());
    EXPECT_EQ(HeldIds(op.ContainmentSurfaces()), std::vector<int32_t>{freeSurface});
    EXPECT_EQ(op.NumContainmentSurfs(), 1);
}

TEST_F(MCAMOpSelectionTest, ShowingWaitsForTheSpaceBarAndPutsBlankingBack)
{
    int32_t const mesh = hostsdk::AddMesh(SelectionTestTriangle(), 10, 4);
    ent e;
    ASSERT_TRUE(GetEntFromId(mesh, e, -1));
    sel_bit_turn_on(e, SelBit::Blanked);
    rewrite_ent(e, 0);
    set_level_visible(4, false);
    MCAMOp op(MCAMOp::OperationInfo{}, m_params);
    op.SelectedEntities().AddEntId(mesh, GeometryPurposePart);
    bool shown = false;
    // Samples the mesh when the host is asked to wait, which is the only time it has to be
    // visible.
    hostsdk::SetHostCallListener([&](hostsdk::HostCall const& call) {
        if (call.name == L"wait_for_space")
            shown = !IsBlanked(mesh) && is_level_visible(4);
    });
    hostsdk::Space();
    op.ShowSelectedEntities(GeometryPurposePart);
    EXPECT_TRUE(shown);
    // No answer left means the queued space bar was consumed, so the call really did wait.
    EXPECT_EQ(hostsdk::AnswersLeft(), 0u);
    EXPECT_TRUE(IsBlanked(mesh));
    EXPECT_FALSE(is_level_visible(4));
}

TEST_F(MCAMOpSelectionTest, ChainsByTypeRunTheChainManagerInTheModeTheSetNeeds)
{
    MCAMOp op(MCAMOp::OperationInfo{}, m_params);
    int32_t const opId = static_cast<int32_t>(op.OperationId());
    std::vector<int32_t> const a = PolylineIds({P3D{0, 0, 0}, P3D{1, 0, 0}});
    std::vector<int32_t> const b = PolylineIds({P3D{0, 2, 0}, P3D{1, 2, 0}});
    int32_t const otherOp = hostsdk::AddOperation();
    // Makes a different operation current, so the later checks can tell that selecting chains for
    // op puts cur_op back.
    cur_op = *OpList().OpByID(otherOp);

    // The user's chain-manager calls, leaving out the hand-outs (mode 10) that read the chains back.
    auto userCalls = [] {
        std::vector<int> modes;
        for (hostsdk::HostCall const& call : hostsdk::HostCalls(L"chain_manager"))
            if (call.values[0] != 10)
                modes.push_back(static_cast<int>(call.values[0]));
        return modes;
    };
    auto lastManagerMode = [&] { return userCalls().back(); };
    // The drive set is empty here, and a first selection runs the manager in mode 6.
    hostsdk::Chain({a});
    EXPECT_TRUE(op.SelectChainsOfType(MCChainType::drive));
    EXPECT_EQ(lastManagerMode(), 6);
    EXPECT_EQ(op.GetChainCountOfType(MCChainType::drive), 1);
    EXPECT_EQ(cur_op.op_idn, otherOp);

    // One drive chain is held now, so the manager runs in mode 0. The count afterwards is 2, not
    // 3: the answer replaces the set instead of adding to it.
    hostsdk::Chain({a, b});
    EXPECT_TRUE(op.SelectChainsOfType(MCChainType::drive));
    EXPECT_EQ(lastManagerMode(), 0);
    EXPECT_EQ(op.GetChainCountOfType(MCChainType::drive), 2);

    // Cancelled (nothing answers): the set keeps its chains.
    EXPECT_FALSE(op.SelectChainsOfType(MCChainType::drive));
    EXPECT_EQ(op.GetChainCountOfType(MCChainType::drive), 2);

    // Suppressant chains are chained first; nothing chained runs no chain manager.
    std::size_t const managerCalls = userCalls().size();
    hostsdk::Chain({});
    // Chaining nothing still returns true, unlike a cancelled drive selection. The single chain_it
    // call shows that the user was prompted.
    EXPECT_TRUE(op.SelectChainsOfType(MCChainType::suppressant));
    EXPECT_EQ(userCalls().size(), managerCalls);
    EXPECT_EQ(hostsdk::HostCalls(L"chain_it").size(), 1u);
    hostsdk::Chain({a, b});
    EXPECT_TRUE(op.SelectChainsOfType(MCChainType::suppressant));
    // With two chains made by chain_it, the manager follows in mode 1.
    EXPECT_EQ(lastManagerMode(), 1);
    EXPECT_EQ(op.GetChainCountOfType(MCChainType::suppressant), 2);
    EXPECT_EQ(cur_op.op_idn, otherOp);

    // Every chain type goes, in memory and in the host.
    op.AppendChainsToOp(MCChainType::outline, ChainList({b}));
    ASSERT_EQ(op.GetChainCountOfType(MCChainType::outline), 1);
    op.DeleteChainsOfType(MCChainType::all);
    for (MCChainType type : {MCChainType::drive, MCChainType::outline, MCChainType::suppressant})
        EXPECT_EQ(op.GetChainCountOfType(type), 0);
    // The counts above cover the sets in memory; this covers the host's stored chains, which may
    // remain as entries but must hold no ids.
    for (hostsdk::StoredChain const& stored : hostsdk::StoredChains(opId))
        EXPECT_TRUE(stored.ids.empty()) << stored.type;
}

TEST_F(MCAMOpSelectionTest, AppendedChainsFollowTheLastHeldChain)
{
    MCAMOp op(MCAMOp::OperationInfo{}, m_params);
    std::vector<int32_t> const a = PolylineIds({P3D{0, 0, 0}, P3D{1, 0, 0}});
    std::vector<int32_t> const b = PolylineIds({P3D{0, 2, 0}, P3D{1, 2, 0}});
    std::vector<int32_t> const c = PolylineIds({P3D{0, 4, 0}, P3D{1, 4, 0}});
    op.AppendChainsToOp(MCChainType::drive, ChainList({a, b}));
    op.AppendChainsToOp(MCChainType::drive, ChainList({c}));
    EXPECT_EQ(op.GetChainCountOfType(MCChainType::drive), 3);
    // Both appends end up in one list of three profiles, so the second call linked c behind b and
    // did not replace the first two.
    std::vector<ProfileList> const lists = op.MakeProfilesFromChainsOfType(MCChainType::drive);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].Size(), 3);
}

TEST_F(MCAMOpSelectionTest, ChainConversionsByType)
{
    struct Row
    {
        char const* name;
        MCChainType type;
        std::vector<std::vector<P3D>> chains;
        std::size_t lists;
        // One expected size per list, so it must have as many entries as lists says; the loop
        // below indexes it by list.
        std::vector<int64_t> sizes;
        // Id of the warning to count, where 0 skips the check. A set id with an expected count of
        // 0, as for the closed spine, states that this warning must not appear.
        int warning;
        int warnings;
    } const rows[] = {
        {"containment without chains", MCChainType::containment, {}, 1, {0}, 0, 0},
        {"drive without chains", MCChainType::drive, {}, 0, {}, 0, 0},
        {"start points without chains", MCChainType::startPoints, {}, 1, {0}, 0, 0},
        {"three drive chains", MCChainType::drive,
         {{P3D{0, 0, 0}, P3D{1, 0, 0}}, {P3D{0, 1, 0}, P3D{1, 1, 0}}, {P3D{0, 2, 0}, P3D{1, 2, 0}}}, 1, {3}, 0, 0},
        {"closed containment flat", MCChainType::containment, {SquarePoints(3.0)}, 1, {1}, 0, 0},
        {"closed spine refused", MCChainType::spineGuide, {SquarePoints(0.0)}, 0, {}, 229, 0},
        {"only the first spine chain", MCChainType::spineGuide,
         {{P3D{0, 0, 0}, P3D{0, 0, 5}}, {P3D{1, 0, 0}, P3D{1, 0, 5}}}, 1, {1}, 229, 1},
        {"one suppressant pair", MCChainType::suppressant, {SquarePoints(0.0), {P3D{1, 1, 5}, P3D{1, 1, 0}}}, 1, {2},
         303, 0},
        {"odd suppressant count", MCChainType::suppressant,
         {SquarePoints(0.0), {P3D{1, 1, 0}, P3D{1, 1, 5}}, SquarePoints(1.0)}, 1, {2}, 303, 0},
        {"open outline dropped", MCChainType::suppressant,
         {SquarePoints(0.0), {P3D{1, 1, 0}, P3D{1, 1, 5}}, {P3D{0, 0, 0}, P3D{3, 0, 0}}, {P3D{1, 1, 0}, P3D{1, 1, 5}}},
         1, {2}, 303, 1},
        {"closed guide dropped", MCChainType::suppressant, {SquarePoints(0.0), SquarePoints(2.0)}, 0, {}, 303, 1},
    };
    // Without chains, containment and start points still give one empty list while drive gives
    // none. Suppressant chains are read in pairs of outline and guide: three chains give one pair
    // and the leftover outline goes without a warning, whereas an open outline or a closed guide
    // drops its pair with one warning.
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Keeps warnings of earlier rows out of this row's count.
        hostsdk::ClearHostCalls();
        MCAMOp op(MCAMOp::OperationInfo{}, m_params);
        std::vector<std::vector<int32_t>> ids;
        for (auto const& points : row.chains)
            ids.push_back(PolylineIds(points));
        // Rows without chains leave the operation untouched, so they test a set that never had
        // any.
        if (!ids.empty())
            op.AppendChainsToOp(row.type, ChainList(ids));
        std::vector<ProfileList> const lists = op.MakeProfilesFromChainsOfType(row.type);
        // Stops here on a mismatch, because the checks below index the lists and the expected
        // sizes.
        ASSERT_EQ(lists.size(), row.lists);
        for (std::size_t i = 0; i < lists.size(); ++i)
            EXPECT_EQ(lists[i].Size(), row.sizes[i]);
        if (row.warning)
        {
            EXPECT_EQ(WarningsOf(row.warning), row.warnings);
        }
        if (row.type == MCChainType::suppressant && !lists.empty())
        {
            // The guide runs upward from the outline's plane.
            std::shared_ptr<Profile> const guide = lists[0][1];
            // The single pair row draws its guide from z 5 down to z 0, so this holds there only
            // if the conversion turned the guide round.
            EXPECT_LT(guide->StartPt().z, guide->EndPt().z);
            EXPECT_TRUE(lists[0][0]->IsClosed(1e-5));
        }
        if (row.type == MCChainType::containment && !row.chains.empty())
        {
            // The square was drawn at z 3, so a highest z of 0 shows that containment is
            // flattened.
            EXPECT_EQ(lists[0][0]->MaxPt().z, 0.0);
        }
    }
}

TEST_F(MCAMOpSelectionTest, AnOutlineThatLinearisesToNothingIsSkippedWithItsGuide)
{
    int32_t const opId = hostsdk::AddOperation();
    // A full circle at a chord tolerance below 1e-8 linearises to nothing.
    int32_t const circle = hostsdk::AddArc(P3D{2, 2, 0}, 2.0, 0.0, 2.0 * kPi);
    // Two pairs in order: the circle with its guide, then the square with its guide.
    std::vector<std::vector<int32_t>> ids{{circle}, PolylineIds({P3D{2, 2, 0}, P3D{2, 2, 5}}),
                                          PolylineIds(SquarePoints(0.0)), PolylineIds({P3D{1, 1, 0}, P3D{1, 1, 5}})};
    MCSuppressantChains set;
    set.SetChains(ChainList(ids), opId);
    // Starts as true, so the check also proves that MakeProfiles clears the flag itself.
    bool failed = true;
    // The tolerance of 1e-9 is what makes the circle vanish. Its guide must go with it, or the
    // pairing would shift and that guide would be taken for the next outline. The square's pair
    // alone remains, so one list is expected and skipping is not a failure.
    std::vector<ProfileList> const lists = set.MakeProfiles(1, VectorEnt::Matrix3::Identity(), VectorEnt(0, 0, 0), 1e-9,
                                                            failed);
    EXPECT_FALSE(failed);
    EXPECT_EQ(lists.size(), 1u);
}

TEST(SuppressantGuideMappingTest, ArcsAreLinearisedAtAFixedChordAndEllipsesRefused)
{
    auto const identity = VectorEnt::Matrix3::Identity();
    Profile arcSource;
    // A quarter circle of radius 10 around the origin, so the distance of a point from the arc is
    // easy to work out from its x and y.
    arcSource.Add(std::make_shared<ArcEnt>(10.0, VectorEnt(0, 0, 0), 0.0, kPi / 2));
    Profile guide;
    ASSERT_TRUE(MCSuppressantChains::MapGuide(arcSource, guide, identity, VectorEnt(0, 0, 1)));
    ASSERT_GE(guide.Size(), 2);
    for (auto const& line : guide.Entities())
    {
        EXPECT_EQ(line->Type(), EntType::Line);
        // A chord lies furthest from its arc at the midpoint, so this one point bounds the whole
        // line. At radius 10 a gap of 0.05 allows about 0.2 rad per line, so the quarter circle
        // needs at least 8 lines.
        VectorEnt const mid = (line->StartPt() + line->EndPt()) * 0.5;
        EXPECT_LE(10.0 - std::hypot(mid.x, mid.y), 0.05 + 1e-9);
        // The arc lies at z 0 and the offset passed to MapGuide is (0, 0, 1), so each line must
        // sit at z 1.
        EXPECT_DOUBLE_EQ(line->StartPt().z, 1.0);
    }
    // Neighbouring lines must share their end point, so the guide stays one connected path.
    for (std::size_t i = 1; i < guide.Entities().size(); ++i)
        EXPECT_EQ(guide.Entities()[i]->StartPt(), guide.Entities()[i - 1]->EndPt());

    Profile ellipseSource;
    // The line alone could be mapped. Placing it before the ellipse shows that a refusal leaves
    // the target empty and not filled up to the entity that failed.
    ellipseSource.Add(std::make_shared<LineEnt>(VectorEnt(0, 0, 0), VectorEnt(1, 0, 0), 10, 1));
    ellipseSource.Add(std::make_shared<EllipseEnt>());
    Profile untouched;
    EXPECT_FALSE(MCSuppressantChains::MapGuide(ellipseSource, untouched, identity, VectorEnt(0, 0, 0)));
    EXPECT_EQ(untouched.Size(), 0);
}

namespace
{
// The ids must agree with the class below: 940 is the template its constructor names and 941 the
// control bound to count.
char const kSelectionCountResources[] = "[dialog 940]\n"
                                        "caption = Geometry\n"
                                        "rect = 0 0 200 80\n"
                                        "control = 941 static 10 10 100 20\n";

// A dialog holding only the count label a selection section shows beside its select button.
class SelectionCountDialog : public CDialog
{
public:
    SelectionCountDialog() : CDialog(940) {}
    // Destroys the window while count still exists; the base destructor runs only after the
    // members are gone.
    ~SelectionCountDialog() override { DestroyWindow(); }
    UILabel count;

protected:
    // Attaches count to control 941 while the dialog is being created. Until then it has no
    // window, which the test checks before reading its text.
    void DoDataExchange(CDataExchange* exchange) override { DDX_Control(exchange, 941, count); }
};
} // namespace

TEST_F(MCAMOpSelectionTest, TheCountLabelOfADialogShowsTheHeldCountAfterEverySelection)
{
    HINSTANCE const previous = AfxGetResourceHandle();
    HINSTANCE const module = uistub::LoadResourceText(kSelectionCountResources, L"count.rsc");
    ASSERT_NE(module, nullptr) << uistub::LastResourceError();
    AfxSetResourceHandle(module);
    SelectionCountDialog dialog;
    bool const created = dialog.Create(940, nullptr);
    // Restored before the result of Create is asserted, because a failed ASSERT leaves the test at
    // once and would leave the resource handle switched for later tests.
    AfxSetResourceHandle(previous);
    ASSERT_TRUE(created);
    ASSERT_NE(dialog.count.m_hWnd, nullptr);
    // Reads the text from the window on each call, so it shows what the label displays at that
    // moment.
    auto labelText = [&] { return uistub::InspectWindow(dialog.count.m_hWnd).text; };

    int32_t const a = hostsdk::AddMesh(SelectionTestTriangle());
    int32_t const b = hostsdk::AddMesh(SelectionTestTriangle());
    MCAMOp op(MCAMOp::OperationInfo{}, m_params);
    CWnd* suspendedWhileSelecting = nullptr;
    // Remembers which window was suspended while the prompt was up; by the time SelectGeometry
    // returns, the list is empty again.
    hostsdk::SetHostCallListener([&](hostsdk::HostCall const& call) {
        if (call.name == L"SelectEnts" && !uistub::SuspendedWindows().empty())
            suspendedWhileSelecting = uistub::SuspendedWindows().back();
    });

    // Nothing held and the prompt cancelled: the label still gets its count.
    hostsdk::CancelSelection();
    EXPECT_FALSE(op.SelectGeometry(GeometryPurposePart, &dialog, &dialog.count));
    EXPECT_EQ(labelText(), L"(0)");
    EXPECT_EQ(suspendedWhileSelecting, &dialog);
    EXPECT_TRUE(uistub::SuspendedWindows().empty());

    hostsdk::Select({a, b});
    EXPECT_TRUE(op.SelectGeometry(GeometryPurposePart, &dialog, &dialog.count));
    EXPECT_EQ(labelText(), L"(2)");

    // A cancel keeps the two and writes their count again over whatever the label held.
    dialog.count.SetLabelText(L"stale");
    hostsdk::CancelSelection();
    EXPECT_FALSE(op.SelectGeometry(GeometryPurposePart, &dialog, &dialog.count));
    EXPECT_EQ(labelText(), L"(2)");

    // An accepted empty selection keeps them too.
    hostsdk::Select({});
    EXPECT_FALSE(op.SelectGeometry(GeometryPurposePart, &dialog, &dialog.count));
    EXPECT_EQ(labelText(), L"(2)");

    // A real selection replaces the two held entities, so the label goes down to 1 and does not
    // add up to 3.
    hostsdk::Select({b});
    EXPECT_TRUE(op.SelectGeometry(GeometryPurposePart, &dialog, &dialog.count));
    EXPECT_EQ(labelText(), L"(1)");
    EXPECT_TRUE(uistub::SuspendedWindows().empty());
}
