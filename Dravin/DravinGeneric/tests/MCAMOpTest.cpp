/*
 * Checks what the operation binding does to a simulated host when it is built, used and destroyed.
 * A binding is made either from an identity, when it puts a new operation into the host's list and
 * fills it from a neighbour or the defaults file, or from a record already listed. The tests
 * prepare the host first, because construction already reads the operation list, levels, chains
 * and database. Several let the binding end in an inner scope, because its clean-up shows in the
 * host only afterwards. Markers planted beforehand tell where a value came from.
 */
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/tests/BindingTestSupport.h"
#include "MCTivu/HostDatabase.h"
#include "platform/host/sdk/Associations.h"
#include "platform/host/sdk/Chains.h"
#include "platform/host/sdk/Groups.h"
#include "platform/host/sdk/Messages.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace
{
// Opens the binding's protected state to the tests.
class BoundOp : public MCAMOp
{
public:
    using MCAMOp::MCAMOp;
    using MCAMOp::m_containmentChains;
    using MCAMOp::m_driveChains;
    using MCAMOp::m_machineGroup;
    using MCAMOp::m_outlineChains;
    using MCAMOp::m_selectedEntities;
    using MCAMOp::m_spineGuideChains;
    using MCAMOp::m_startLineChains;
    using MCAMOp::m_startPoints;
    using MCAMOp::m_suppressantChains;
    using MCAMOp::m_comment;
};

// The owner and regenerate entry equal the defaults of Neighbour, so an unchanged neighbour
// matches this identity. The name differs from "neighbour N", so a record's name tells whether it
// was copied or built from here.
MCAMOp::OperationInfo PlanarSliceInfo()
{
    MCAMOp::OperationInfo info;
    info.name = L"Planar slice";
    info.ownerName = L"DravinQUOR";
    info.geometryEntry = L"QUORPSliceGeom";
    info.parameterEntry = L"QUORPrmMgrPSlice";
    info.regenEntry = L"QUORPSliceRegen";
    info.planeId = 3;
    info.process = 3;
    info.strategy = 1;
    return info;
}

// A listed operation as a neighbour: its marker goes into its name and first misc integer.
struct Neighbour
{
    int16_t type = 16;
    std::wstring owner = L"DravinQUOR";
    std::wstring regen = L"QUORPSliceRegen";
    int32_t machineGroup = 1;
    int32_t marker = 0;
};

// The counters get distinct nonzero values, so a field that a copy keeps can be told from one that
// it clears.
std::unique_ptr<operation> NeighbourRecord(Neighbour const& n)
{
    auto op = std::make_unique<operation>();
    op->op_type = n.type;
    SetText(op->ownerName, n.owner);
    SetText(op->regenEntry, n.regen);
    SetText(op->name, L"neighbour " + std::to_wstring(n.marker));
    op->tool.machine_group = n.machineGroup;
    // Read back as MiscInt(1): the binding counts misc integers from one, the record from zero.
    op->misc_ints[0] = n.marker;
    op->archive_length = 3;
    op->copy_cleared_268 = 5;
    op->assoc_count = 6;
    op->assoc_count2 = 7;
    op->copy_cleared_368 = 8;
    return op;
}

Cnc::Tool::TpPartOpList& Ops()
{
    return OpList();
}

using MCAMOpTest = BindingTest;
} // namespace

// The new operation goes in at the insert index. The search for a model runs backwards from there
// and turns to the later operations only when no earlier one matches.
TEST_F(MCAMOpTest, ANewOperationTakesTheRecordOfItsNearestMatchingNeighbour)
{
    struct Case
    {
        char const* what;
        std::vector<Neighbour> before;
        std::vector<Neighbour> after;
        // Zero can mean none because the listed neighbours with marker 0 all fail to match.
        int32_t expected; // the marker copied; 0 for none
        int32_t activeMachine = 1;
    };
    Neighbour const match{16, L"DravinQUOR", L"QUORPSliceRegen", 1, 11};
    // Owner and regenerate entry are matched differently: "xDravinQUORs" passes because it
    // contains the owner name, while "QUORPSliceRegen2" fails because the entry must be equal.
    // Type and machine group must agree too.
    Case const cases[] = {
        {"same add-in, entry and machine group", {match}, {}, 11},
        {"owner name inside a longer owner text", {{16, L"xDravinQUORs", L"QUORPSliceRegen", 1, 12}}, {}, 12},
        {"not an add-in operation", {{139, L"DravinQUOR", L"QUORPSliceRegen", 1, 13}}, {}, 0},
        {"another regenerate entry", {{16, L"DravinQUOR", L"QUOROutlineRegen", 1, 14}}, {}, 0},
        {"a longer regenerate entry", {{16, L"DravinQUOR", L"QUORPSliceRegen2", 1, 15}}, {}, 0},
        {"another machine group", {{16, L"DravinQUOR", L"QUORPSliceRegen", 2, 16}}, {}, 0},
        {"the nearest earlier of two", {match, {16, L"DravinQUOR", L"QUORPSliceRegen", 1, 17}}, {}, 17},
        {"an earlier one before a nearer later one", {match, {139, L"", L"", 1, 0}}, {{16, L"DravinQUOR", L"QUORPSliceRegen", 1, 18}}, 11},
        {"the nearest later one", {{16, L"Other", L"QUORPSliceRegen", 1, 0}},
         {{16, L"DravinQUOR", L"QUORPSliceRegen", 1, 19}, {16, L"DravinQUOR", L"QUORPSliceRegen", 1, 20}}, 19},
        {"the root's machine group of a nested active group", {{16, L"DravinQUOR", L"QUORPSliceRegen", 2, 21}}, {}, 21, 2},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case needs an empty host, so that no neighbour is left from the case before and the
        // added machine group gets number 2 again.
        hostsdk::ResetHost();
        int32_t const second = hostsdk::AddMachineGroup(L"second");
        ASSERT_EQ(second, 2);
        // The active group is then a child of machine group 2, so the binding has to climb to the
        // root to find the number the neighbour must carry.
        if (c.activeMachine == 2)
            hostsdk::SetActiveGroup(hostsdk::AddOperationGroup(second));
        for (Neighbour const& n : c.before)
            hostsdk::AddOperation(*NeighbourRecord(n));
        for (Neighbour const& n : c.after)
            hostsdk::AddOperation(*NeighbourRecord(n));
        // Puts the new operation between the two lists. With markers 11 and 17 before it the index
        // is 2, and the backward search meets 17 at position 1 before 11 at position 0.
        hostsdk::SetOperationInsertIndex(static_cast<int>(c.before.size()));

        TestEngineParams params;
        double const layerHeight = params.LayerHeight();
        BoundOp op(PlanarSliceInfo(), params);
        operation const& record = op.Operation();
        ASSERT_NE(op.OperationId(), 0);
        EXPECT_EQ(op.m_machineGroup, c.activeMachine);
        EXPECT_EQ(Ops().GetAt(static_cast<int>(c.before.size()))->op_idn, op.OperationId());
        EXPECT_EQ(record.new_record, 1);
        // A match brings over the neighbour's name, misc integers, archive length and assoc_count,
        // but assoc_count2 and the two copy_cleared fields come back as 0 although the neighbour
        // held 7, 5 and 8. The copy also marks the record dirty.
        if (c.expected)
        {
            EXPECT_EQ(ToWide(record.name), L"neighbour " + std::to_wstring(c.expected));
            EXPECT_EQ(op.MiscInt(1), c.expected);
            EXPECT_EQ(record.archive_length, 3);
            EXPECT_EQ(record.copy_cleared_268, 0);
            EXPECT_EQ(record.assoc_count2, 0);
            EXPECT_EQ(record.copy_cleared_368, 0);
            EXPECT_EQ(record.assoc_count, 6);
            EXPECT_EQ(record.dirty, 1);
        }
        else
        {
            // With no match the record keeps what the identity gave it, has an empty archive and
            // is not dirty.
            EXPECT_EQ(ToWide(record.name), L"Planar slice");
            EXPECT_EQ(ToWide(record.geometryEntry), L"QUORPSliceGeom");
            EXPECT_EQ(record.planeId, 3);
            EXPECT_EQ(record.process, 3);
            EXPECT_EQ(record.strategy, 1);
            EXPECT_EQ(record.archive_length, 0);
            EXPECT_EQ(record.dirty, 0);
            EXPECT_EQ(record.tool.machine_group, c.activeMachine);
        }
        // The host holds what the binding holds, and the parameters were left alone.
        EXPECT_EQ(std::memcmp(Ops().OpByID(op.OperationId()), &record, sizeof record), 0);
        EXPECT_EQ(params.LayerHeight(), layerHeight);
    }
}

// The host lists no operation here, so the search for a neighbour finds nothing and the defaults
// file is read instead.
TEST_F(MCAMOpTest, WithoutANeighbourTheDefaultsFileGivesItsAddInArea)
{
    // The first record fails on its regenerate entry, and the third matches as well as the second.
    // Getting 31 therefore shows that the first match in file order is taken.
    auto other = NeighbourRecord({16, L"DravinQUOR", L"QUOROutlineRegen", 1, 30});
    auto model = NeighbourRecord({16, L"DravinQUOR", L"QUORPSliceRegen", 1, 31});
    model->planeId = 4;
    model->archive[0] = 0x50;
    auto later = NeighbourRecord({16, L"DravinQUOR", L"QUORPSliceRegen", 1, 32});
    ASSERT_TRUE(hostsdk::WriteOperationLibrary(OpDfltsFile(nullptr, nullptr, nullptr, nullptr),
                                               {*other, *model, *later}));
    TestEngineParams params;
    {
        // The scope ends the binding before the host is reset below, since its destructor still
        // works on the host.
        MCAMOp op(PlanarSliceInfo(), params);
        operation const& record = op.Operation();
        EXPECT_EQ(ToWide(record.name), L"neighbour 31");
        EXPECT_EQ(record.planeId, 4);
        EXPECT_EQ(record.archive_length, 3);
        EXPECT_EQ(record.archive[0], 0x50);
        // Outside the add-in area the new record stays as built.
        EXPECT_EQ(op.MiscInt(1), 0);
        EXPECT_EQ(record.copy_cleared_268, 0);
        EXPECT_EQ(std::memcmp(Ops().OpByID(op.OperationId()), &record, sizeof record), 0);
    }

    // An unreadable defaults file copies nothing.
    hostsdk::ResetHost();
    // The temporary stream closes at the end of the statement, so the spoilt file is on disk
    // before the next binding reads it.
    std::ofstream(winstub::ToPath(OpDfltsFile(nullptr, nullptr, nullptr, nullptr)), std::ios::trunc) << "x";
    MCAMOp plain(PlanarSliceInfo(), params);
    EXPECT_EQ(ToWide(plain.Operation().name), L"Planar slice");
    EXPECT_EQ(plain.Operation().archive_length, 0);
}

TEST_F(MCAMOpTest, WithoutAMachineGroupNoHostOperationIsMade)
{
    hostsdk::SetActiveGroup(0);
    TestEngineParams params;
    // Construction does not fail without a machine group: it leaves a binding with id 0.
    // InitOperation can be called again later and answers false as long as no operation can be
    // made.
    BoundOp op(PlanarSliceInfo(), params);
    EXPECT_EQ(op.OperationId(), 0);
    EXPECT_EQ(Ops().GetSize(), 0);
    EXPECT_TRUE(hostsdk::HostCalls(L"operation_manager").empty());
    EXPECT_FALSE(op.InitOperation(PlanarSliceInfo()));

    // A refused operation manager stops the making as well.
    hostsdk::SetActiveGroup(1);
    // The active group is valid again by now, so the refusal alone accounts for the failure.
    hostsdk::RefuseOperationManagerMode(1, true);
    EXPECT_FALSE(op.InitOperation(PlanarSliceInfo()));
    EXPECT_EQ(Ops().GetSize(), 0);
}

TEST_F(MCAMOpTest, AnExistingRecordGivesTheIdentityWithProcessAndStrategyFromTheParameters)
{
    auto record = std::make_unique<operation>();
    record->op_type = 16;
    SetText(record->name, L"Kept name");
    SetText(record->ownerName, L"DravinQUOR");
    SetText(record->regenEntry, L"QUORPSliceRegen");
    SetText(record->comment, L"a comment");
    // Plane 0 is reported as stored by GetOpInfo, while PlaneId answers 1 for it.
    record->planeId = 0;
    record->process = 1;
    record->strategy = 2;
    record->tool.machine_group = 4;
    record->misc_reals[2] = 2.5;
    int32_t const id = hostsdk::AddOperation(*record);

    // These parameters stand for process 3 and strategy 1. They win over the 1 and 2 stored in the
    // record, whereas name, entries, comment and machine group come from the record.
    TestEngineParams params(OperationType::largeFormat, ToolpathOperation::planarSlice);
    BoundOp op(*Ops().OpByID(id), params);
    MCAMOp::OperationInfo const info = op.GetOpInfo();
    EXPECT_EQ(info.name, L"Kept name");
    EXPECT_EQ(info.regenEntry, L"QUORPSliceRegen");
    EXPECT_EQ(info.process, 3);
    EXPECT_EQ(info.strategy, 1);
    EXPECT_EQ(info.planeId, 0);
    EXPECT_EQ(op.PlaneId(), 1);
    EXPECT_EQ(op.m_machineGroup, 4);
    EXPECT_EQ(op.m_comment, L"a comment");
    EXPECT_EQ(op.MiscReal(3), 2.5);
    EXPECT_EQ(op.ManufacturerToolCode(), L"QUOR");

    // The undo bracket stays open from construction to destruction.
    auto undo = [] {
        std::vector<std::wstring> names;
        for (hostsdk::HostCall const& call : hostsdk::HostCalls())
            if (call.name.rfind(L"Undo", 0) == 0)
                names.push_back(call.name);
        return names;
    };
    // Read while the binding is still alive: the first bracket has been committed during
    // construction and the second start has no commit yet.
    EXPECT_EQ(undo(), (std::vector<std::wstring>{L"UndoTransStart", L"UndoTransCommit", L"UndoTransStart"}));
}

TEST_F(MCAMOpTest, IdentityTextsAreCutToTheirFieldsLessOne)
{
    int32_t const id = hostsdk::AddOperation();
    TestEngineParams params;
    MCAMOp op(*Ops().OpByID(id), params);
    struct Width
    {
        // The member pointer picks the text to set, and the field pointer looks into the binding's
        // own record, so the table stays valid across the InitMCOpInfo calls.
        std::wstring MCAMOp::OperationInfo::*text;
        char16_t const* field;
        std::size_t width;
    };
    operation const& record = op.Operation();
    Width const widths[] = {
        {&MCAMOp::OperationInfo::name, record.name, 60},
        {&MCAMOp::OperationInfo::ownerName, record.ownerName, 40},
        {&MCAMOp::OperationInfo::geometryEntry, record.geometryEntry, 20},
        {&MCAMOp::OperationInfo::parameterEntry, record.parameterEntry, 20},
        {&MCAMOp::OperationInfo::spareEntryA, record.spareEntryA, 20},
        {&MCAMOp::OperationInfo::regenEntry, record.regenEntry, 20},
        {&MCAMOp::OperationInfo::spareEntryB, record.spareEntryB, 20},
        {&MCAMOp::OperationInfo::spareEntryC, record.spareEntryC, 20},
    };
    for (Width const& w : widths)
    {
        SCOPED_TRACE(w.width);
        // One length that just fits and two that do not. For a width of 20 these are 19, 20 and
        // 50, and 19 characters are stored each time.
        for (std::size_t length : {w.width - 1, w.width, w.width + 30})
        {
            MCAMOp::OperationInfo info;
            info.*w.text = std::wstring(length, L'n');
            op.InitMCOpInfo(info);
            std::wstring const stored = ToWide(w.field, w.width);
            EXPECT_EQ(stored, std::wstring(std::min(length, w.width - 1), L'n'));
            // The last place must hold the terminator, or a reader of the field would run on into
            // what follows it.
            EXPECT_EQ(w.field[w.width - 1], u'\0');
        }
    }
}

TEST_F(MCAMOpTest, ActiveLevelsGetTheirVisibilityBackAndNoneMeansNothingRestored)
{
    int32_t const id = hostsdk::AddOperation();
    TestEngineParams params;
    {
        // No entity exists yet, so no level is active, and the binding must not touch visibility
        // at its start or its end.
        MCAMOp op(*Ops().OpByID(id), params);
    }
    EXPECT_TRUE(hostsdk::HostCalls(L"set_level_visible").empty());

    hostsdk::AddPoint(P3D{}, 10, 2);
    hostsdk::AddPoint(P3D{}, 10, 5);
    // Level 2 starts shown and level 5 hidden, and the scope below swaps them. Showing or hiding
    // both at the end would fail, so each level's own state has to be remembered.
    set_level_visible(5, false);
    hostsdk::ClearHostCalls();
    {
        MCAMOp op(*Ops().OpByID(id), params);
        // The command shows and hides levels meanwhile.
        set_level_visible(2, false);
        set_level_visible(5, true);
    }
    EXPECT_TRUE(is_level_visible(2));
    EXPECT_FALSE(is_level_visible(5));
    std::vector<hostsdk::HostCall> const calls = hostsdk::HostCalls();
    // Guards the index below: with fewer than two calls, size() - 2 would wrap round.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].name, L"UpdateLevelsManagerNow");
    EXPECT_EQ(calls.back().name, L"RebuildGraphics");
}

TEST_F(MCAMOpTest, TemporaryEntitiesMadeDuringTheCommandAreRemoved)
{
    int32_t const id = hostsdk::AddOperation();
    uint16_t const temporary = SelBit::Temporary;
    // Temporary, but made before the binding, so it must survive: the clean-up reaches only
    // entities added after construction.
    int32_t const earlier = StoreOfKind(EntKind::Line, 1, temporary);
    std::vector<int32_t> removed, kept{earlier};
    TestEngineParams params;
    {
        MCAMOp op(*Ops().OpByID(id), params);
        // These five kinds are removed when temporary. Points, solids and meshes stay even with
        // the same bit set.
        for (uint32_t kind : {EntKind::Line, EntKind::Arc, EntKind::Spline, EntKind::Nurbs, EntKind::Surface})
            removed.push_back(StoreOfKind(kind, 1, temporary));
        for (uint32_t kind : {EntKind::Point, EntKind::Solid, EntKind::Mesh})
            kept.push_back(StoreOfKind(kind, 1, temporary));
        kept.push_back(StoreOfKind(EntKind::Line));
        // A temporary entity whose stored bit is off is no temporary entity of the command.
        int32_t const unmarked = StoreOfKind(EntKind::Surface, 1, temporary);
        ent e;
        ASSERT_TRUE(GetEntityByID(unmarked, e));
        // Changes the local copy only; rewrite_ent puts it into the database.
        sel_bit_turn_off(e, SelBit::Stored);
        rewrite_ent(e, 0);
        kept.push_back(unmarked);
    }
    ent e;
    for (int32_t gone : removed)
        EXPECT_FALSE(GetEntityByID(gone, e)) << gone;
    for (int32_t stays : kept)
        EXPECT_TRUE(GetEntityByID(stays, e)) << stays;

    // With the mark itself deleted meanwhile, the entities after it are still found.
    int32_t const mark = hostsdk::AddPoint(P3D{});
    int32_t made = 0;
    {
        MCAMOp op(*Ops().OpByID(id), params);
        bool deleted = false;
        delete_ent(hostsdk::FindEntity(mark), false, false, true, deleted, true);
        made = StoreOfKind(EntKind::Line, 1, temporary);
    }
    EXPECT_FALSE(GetEntityByID(made, e));
}

TEST_F(MCAMOpTest, ChainSetsAreReloadedInMemberOrderAndFreedAtTheEnd)
{
    int32_t const id = hostsdk::AddOperation();
    int32_t const line = hostsdk::AddLine(P3D{}, P3D{1, 0, 0});
    // Attached in the reverse of the expected reload order, so the order checked below cannot come
    // from the order of storage.
    for (int16_t type : {1, 10, 8, 5, 3, 7, 0})
        ASSERT_TRUE(hostsdk::AttachChain(id, type, {line}));
    int32_t const surface = StoreOfKind(EntKind::Surface);
    hostsdk::Associate(id, surface);
    // An arbitrary value in the global current operation, which must read the same after the
    // chains have been reloaded.
    cur_op.op_idn = 77;
    TestEngineParams params;
    {
        BoundOp op(*Ops().OpByID(id), params);
        std::vector<double> types;
        // The second value of a chain_manager call is the chain type.
        for (hostsdk::HostCall const& call : hostsdk::HostCalls(L"chain_manager"))
            types.push_back(call.values[1]);
        EXPECT_EQ(types, (std::vector<double>{0, 7, 3, 5, 8, 10, 1}));
        MCChains const* sets[] = {&op.m_driveChains,      &op.m_containmentChains, &op.m_outlineChains,
                                  &op.m_startLineChains, &op.m_startPoints,       &op.m_suppressantChains,
                                  &op.m_spineGuideChains};
        for (MCChains const* set : sets)
        {
            ASSERT_NE(set->HeldChains(), nullptr);
            EXPECT_EQ(set->HeldChains()->type, static_cast<int16_t>(set->Type()));
            // One chain was attached for each type, so a second in any list would mean that chains
            // of another type had slipped in.
            EXPECT_EQ(set->HeldChains()->next, nullptr);
        }
        EXPECT_EQ(op.m_selectedEntities.NumEnts(), 1u);
        EXPECT_EQ(cur_op.op_idn, 77);
        EXPECT_EQ(hostsdk::LiveChainCount(), 7);
    }
    EXPECT_EQ(hostsdk::LiveChainCount(), 0);
}

TEST_F(MCAMOpTest, FilePathsLieInTheDataFolderAndTheirFoldersAreMadeWhole)
{
    int32_t const id = hostsdk::AddOperation();
    TestEngineParams params;
    // The folder must be missing at first, or finding it later would not show that construction
    // made it.
    ASSERT_FALSE(std::filesystem::exists(DataFolder() / "Orvex"));
    MCAMOp op(*Ops().OpByID(id), params);
    std::wstring const data = winstub::GetHostDataFolder();
    EXPECT_EQ(op.ParamFilePath(), data + L"Orvex/Temp/AMData/AMData.xml");
    EXPECT_TRUE(std::filesystem::is_directory(DataFolder() / "Orvex" / "Temp" / "AMData"));
    EXPECT_EQ(op.GetOrvexDir(), CString(data + L"Orvex/"));

    // A data folder that cannot hold folders leaves the paths named and nothing made; the template archive
    // cannot be made there either, which the set-up reports.
    std::ofstream(m_folder / "file") << "x";
    // The data folder is now a plain file, so no folder can be created below it.
    winstub::SetHostDataFolder((m_folder / "file").wstring());
    EXPECT_THROW(op.InitFilePaths(), std::runtime_error);
    // The path is set although the call threw, so it is named before the step that fails.
    EXPECT_EQ(op.ParamFilePath(), winstub::GetHostDataFolder() + L"Orvex/Temp/AMData/AMData.xml");
    EXPECT_TRUE(std::filesystem::is_regular_file(m_folder / "file"));
}

TEST_F(MCAMOpTest, ViewsComeFromPlaneOneAndKeepTheWorkOffset)
{
    auto record = std::make_unique<operation>();
    // Only the first view gets an offset. InitViews rewrites the set flag, plane and rows around
    // it and must leave it at 3.
    record->views[0].work_offset = 3;
    int32_t const id = hostsdk::AddOperation(*record);
    TestEngineParams params;
    MCAMOp op(*Ops().OpByID(id), params);
    op.InitViews();
    for (op_view const& view : op.Operation().views)
    {
        EXPECT_EQ(view.set, 1);
        EXPECT_EQ(view.plane_id, 1);
        // Places 0, 4 and 8 are the diagonal of a 3 by 3 matrix stored row after row, which is all
        // ones for an unrotated plane.
        EXPECT_EQ(view.rows[0], 1.0);
        EXPECT_EQ(view.rows[4], 1.0);
        EXPECT_EQ(view.rows[8], 1.0);
    }
    EXPECT_EQ(op.Operation().views[0].work_offset, 3);
}

TEST_F(MCAMOpTest, TheProcessCodeFollowsTheProcess)
{
    // Processes 1 to 3 have a code. Zero, a negative number and the first number past the range
    // give an empty text and no failure.
    std::pair<int32_t, wchar_t const*> const codes[] = {
        {1, L"Laser/Powder"}, {2, L"Wire/Arc"}, {3, L"QUOR"}, {0, L""}, {4, L""}, {-1, L""}};
    TestEngineParams params;
    for (auto const& [process, code] : codes)
    {
        MCAMOp::OperationInfo info = PlanarSliceInfo();
        info.process = process;
        MCAMOp op(info, params);
        EXPECT_EQ(op.ManufacturerToolCode(), code) << process;
    }
}
