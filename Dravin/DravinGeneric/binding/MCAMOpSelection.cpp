// Selection of an operation's host entities and its chains by chain type.
#include "Dravin/DravinGeneric/binding/MCAMOp.h"

#include "Dravin/DravinGeneric/binding/GatherOperationEntities.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/operation/OperationLog.h"
#include "MCTivu/DialogHelpers.h"
#include "MCTivu/HostDatabase.h"
#include "MCTivu/OperationChains.h"
#include "platform/host/sdk/Associations.h"
#include "platform/host/sdk/Display.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Selection.h"
#include "platform/host/sdk/SolidSurfaces.h"
#include "platform/ui/SuspendWindow.h"
#include "platform/ui/UILabel.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace
{
// Lets the user pick the host entities and chains of one operation and keeps them in the
// operation's entity managers and chain sets. Picked entities arrive as a list of database entries
// and replace what the manager held for the purpose. Chains travel through the host operation
// instead: the chain manager changes it, the set is read back from it, and SaveChainsToOp writes
// sets that differ. The surface strategies work on the host's global cur_op while the rest uses
// the bound record's number, so both must mean the same operation. Selection bits, level
// visibility, blanking and the solid-surface scratch file are shared host state.
constexpr uint32_t kSelectionMask = 0x110100;
constexpr uint32_t kSingleSelectionMask = 0x110000;
constexpr uint32_t kSelEntityAssociation = 256;
constexpr uint32_t kSelSolidKind = 0x10000;

enum SelectionString : unsigned int
{
    kSelectingStarted = 102,
    kSelectingEnded = 104,
    kSelectPrompt = 211,
    kPickPrompt = 270,
    kChainSuppressantPrompt = 300,
};
constexpr int kSpineGuideWarning = 229;
constexpr int kSuppressantWarning = 303;

std::wstring Text(unsigned int id)
{
    return LoadResourceString(id, nullptr).GetString();
}

// Decides which of the two roads SelectSliceableEntities takes. For any other strategy
// SelectSolidSurfaceEntities returns at once.
bool IsSurfaceStrategy(int32_t strategy)
{
    return strategy == 4 || strategy == 8 || strategy == 9;
}

bool Contains(std::vector<int32_t> const& list, int32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Reads the entity afresh by its id, since it may have changed after it was unblanked. An entity
// that is gone or already blanked is not written.
void BlankAgain(int32_t id)
{
    ent e;
    if (GetEntFromId(id, e, -1) && !sel_bit_is_on(e, SelBit::Blanked))
    {
        sel_bit_turn_on(e, SelBit::Blanked);
        rewrite_ent(e, 0);
    }
}
} // namespace

bool MCAMOp::SelectGeometry(GeometryPurpose purpose, CWnd* dialog, UILabel* label)
{
    AfxSuspendWindow(dialog, 0, 6, nullptr);
    bool const selected = SelectSliceableEntities(purpose);
    AfxResumeWindow(0, 9);
    if (label)
    {
        // The longest possible text, "(-2147483648)", has 13 characters, so 32 leave room for it
        // and the terminator.
        wchar_t text[32];
        std::swprintf(text, 32, L"(%d)", NumEntities(purpose));
        label->SetLabelText(text);
    }
    return selected;
}

bool MCAMOp::SelectSliceableEntities(GeometryPurpose purpose)
{
    DravinGeneric::ResourceSwitch const resources;
    DravinGeneric::LogLine(Text(kSelectingStarted));
    m_selectedEntities.GetEntsFromOp(OperationId());
    std::wstring const prompt = Text(kSelectPrompt);
    // The same list goes to SelectEntities and later to UnselectEntities, so the levels shown for
    // the marking are known when it is taken back.
    auto const shownLevels = std::make_shared<std::vector<int32_t>>();
    m_selectedEntities.SelectEntities(shownLevels, purpose);

    bool accepted = false;
    CncGaf::UtArray<DB_LIST_ENT*> selection;
    int32_t const strategy = m_op.strategy;
    if (!IsSurfaceStrategy(strategy))
        SelectEnts(prompt.c_str(), kSelectionMask, accepted, false, selection, true);
    else
    {
        auto record = std::make_unique<op_db_entity>();
        // The loop variable is a copy, so the new sub kind reaches the host only through
        // rewrite_ent_assoc. Chain headers and elements come in the same list and must keep their
        // sub kind, because DeleteChainsOfType finds chains by it. Associations whose entity no
        // longer exists are passed over.
        for (ent_assoc a : GetAllTpEntities(cur_op.op_idn, *record, true))
        {
            ent e;
            if (!GetEntFromId(a.ent_idn, e, -1) || a.assoc_kind != kSelEntityAssociation ||
                a.sub_kind == AssocSubKind::ChainHeader || a.sub_kind == AssocSubKind::ChainElement)
                continue;
            a.sub_kind = AssocSubKind::SolidFace;
            rewrite_ent_assoc(a, true);
        }
        UpdateLevelsManagerNow();
        Mastercam::CHookAPI::IO::GetGraphicsManager().Refresh();
        std::vector<int32_t> levels;
        std::vector<int32_t> unblanked;
        // With keep set, this call only makes the solids visible for the editor and leaves the
        // scratch file alone. The two lists receive what has to be hidden again after editing.
        SelectSolidSurfaceEntities(purpose, false, levels, unblanked, true);
        RebuildGraphics(true);
        Mastercam::CHookAPI::IO::GetGraphicsManager().Refresh();
        bool edited = false;
        EditSelectedGeom(cur_op, edited, true);
        RestoreLevelAndBlankState(levels, unblanked);
        RepaintGraphics(true);
        // The editor's own flag is not consulted. What the operation holds afterwards decides, so
        // this road stores nothing only when the gathering below finds no entity.
        accepted = true;

        std::vector<int> solidTags;
        std::vector<int> entityIds;
        GatherOperationEntities(cur_op, solidTags, entityIds, strategy == 4 || strategy == 9);
        for (int32_t id : entityIds)
        {
            ent e;
            if (GetEntityByID(id, e) && e.eptr)
                selection.Add(e.eptr);
        }
        sld_all_solid_surfs_to_temp_file(false);
        for (int tag : solidTags)
        {
            // Each tag needs a full pass from the start, because reading moves the file forward
            // and a second tag would otherwise find nothing left. A tag may name a body or a face:
            // a body's tag adds every surface of that body, a face's tag just the surfaces of that
            // face.
            rewind_solid_surfs_temp_file();
            DB_LIST_ENT* surface = nullptr;
            int body = 0;
            int face = 0;
            while (read_next_solid_surf_from_temp_file_with_solid_info(&surface, body, face))
                if (body == tag || face == tag)
                    selection.Add(surface);
        }
        close_solid_surfs_temp_file();
    }

    // The clean-up comes before the result is judged, so it also runs after a cancelled or empty
    // selection.
    clearprompt();
    set_clr_sel_bits(0, SelBit::Selected, 0, 5, kSelectionMask, true, false);
    m_selectedEntities.UnselectEntities(shownLevels);
    RepaintGraphics(true);

    bool const stored = accepted && !selection.IsEmpty();
    if (stored)
    {
        // The old entities go only once a usable selection exists. Deleting first makes the new
        // ones replace those of this purpose instead of adding to them.
        m_selectedEntities.DeleteEntities(purpose);
        m_selectedEntities.AddEntities(selection, purpose);
    }
    DravinGeneric::LogLine(Text(kSelectingEnded), stored);
    return stored;
}

bool MCAMOp::SelectSurfaceEntities(GeometryPurpose purpose, bool, bool, bool)
{
    DravinGeneric::LogLine(L"Selecting the operation's surfaces.");
    DravinGeneric::ResourceSwitch const resources;
    return SelectSliceableEntities(purpose);
}

bool MCAMOp::SelectUniformRotarySliceableEntity(GeometryPurpose purpose)
{
    DravinGeneric::ResourceSwitch const resources;
    DravinGeneric::LogLine(Text(kSelectingStarted));
    DB_LIST_ENT* picked = select_ent(Text(kPickPrompt).c_str(), kSingleSelectionMask, select_color);
    clearprompt();
    // The bits are cleared with the same mask as the pick used, and also when nothing was picked.
    set_clr_sel_bits(0, SelBit::Selected, 0, 5, kSingleSelectionMask, true, false);
    if (picked)
    {
        m_selectedEntities.DeleteEntities(purpose);
        m_selectedEntities.AddEntId(picked, purpose);
    }
    DravinGeneric::LogLine(Text(kSelectingEnded), picked != nullptr);
    return picked != nullptr;
}

// The two lists are read as well as extended: an id or level already in them is not changed or
// added again. Callers hand the same lists to RestoreLevelAndBlankState afterwards. For a strategy
// without surfaces they stay untouched, so callers need no test of their own.
bool MCAMOp::SelectSolidSurfaceEntities(GeometryPurpose, bool show, std::vector<int32_t>& levels,
                                        std::vector<int32_t>& ids, bool keep)
{
    if (!IsSurfaceStrategy(m_op.strategy))
        return false;
    if (!show && !keep)
    {
        close_solid_surfs_temp_file();
        UpdateLevelsManagerNow();
        return false;
    }
    auto record = std::make_unique<op_db_entity>();
    std::vector<std::pair<DB_LIST_ENT*, int32_t>> solids;
    for (ent_assoc const& a : GetAllTpEntities(cur_op.op_idn, *record, true))
    {
        ent e;
        // GetEntFromId has to come before the test of the entity's kind, because it fills the
        // entity.
        if (a.assoc_kind != kSelEntityAssociation || a.kind2 != kSelSolidKind || !GetEntFromId(a.ent_idn, e, -1) ||
            e.kind != EntKind::Solid)
            continue;
        // A solid can appear once per associated face. With two faces of one blanked solid, the
        // first turn unblanks it and notes its id, and the second finds the id in the list, so it
        // is noted once. A solid that was not blanked is never noted and therefore not blanked
        // later.
        if (!Contains(ids, e.id) && sel_bit_is_on(e, SelBit::Blanked))
        {
            ids.push_back(e.id);
            sel_bit_turn_off(e, SelBit::Blanked);
            rewrite_ent(e, 0);
        }
        if (!Contains(levels, e.level) && !is_level_visible(e.level))
        {
            levels.push_back(e.level);
            set_level_visible(e.level, true);
        }
        // One pair is kept for each association, so three associated faces of a solid give three
        // entries, each with its own face id.
        solids.emplace_back(e.eptr, a.face_id);
    }
    RepaintGraphics(true);
    if (!solids.empty() && !keep)
    {
        // A scratch file from an earlier call is closed before new faces are written. The rewind
        // after the loop lets a reader begin at the first surface.
        close_solid_surfs_temp_file();
        double const tolerance = IsMetric() ? 0.02 : 0.002;
        for (auto const& [solid, face] : solids)
        {
            int count = 0;
            bool ok = false;
            sld_toolp_surfs_to_temp_file(solid, face, false, false, count, tolerance, ok, true);
        }
        rewind_solid_surfs_temp_file();
    }
    UpdateLevelsManagerNow();
    // The answer rests on the solids found, not on the count or success flag of the writing calls.
    return !solids.empty();
}

// Hides each listed level without asking how it was before. The lists must therefore hold only
// what SelectSolidSurfaceEntities added, or levels the user had visible would disappear.
void MCAMOp::RestoreLevelAndBlankState(std::vector<int32_t> const& levels, std::vector<int32_t> const& ids)
{
    for (int32_t level : levels)
        set_level_visible(level, false);
    UpdateLevelsManagerNow();
    for (int32_t id : ids)
        BlankAgain(id);
}

void MCAMOp::ShowSelectedEntities(GeometryPurpose purpose)
{
    auto const flagged = std::make_shared<std::vector<int32_t>>();
    m_selectedEntities.SelectEntities(flagged, purpose);
    std::vector<int32_t> levels;
    std::vector<int32_t> unblanked;
    SelectSolidSurfaceEntities(purpose, true, levels, unblanked, false);
    RepaintGraphics(true);
    Mastercam::CHookAPI::IO::GetGraphicsManager().Refresh();
    wait_for_space(nullptr);
    RestoreLevelAndBlankState(levels, unblanked);
    // With show and keep both false this call only closes the scratch file that the first call
    // filled. It must follow the wait, so that the file stays open while the user looks at the
    // selection.
    SelectSolidSurfaceEntities(purpose, false, levels, unblanked, false);
    RepaintGraphics(true);
    m_selectedEntities.UnselectEntities(flagged);
}

void MCAMOp::ShowSelectedContainmentSurfaces()
{
    auto const flagged = std::make_shared<std::vector<int32_t>>();
    m_containmentSurfaces.SelectEntities(flagged, GeometryPurposeContainment);
    wait_for_space(nullptr);
    m_containmentSurfaces.UnselectEntities(flagged);
}

int MCAMOp::FlagSelectedEntities(std::shared_ptr<std::vector<int32_t>> levels, GeometryPurpose purpose)
{
    return m_selectedEntities.SelectEntities(std::move(levels), purpose);
}

void MCAMOp::UnflagSelectedEntities(std::shared_ptr<std::vector<int32_t>> levels)
{
    m_selectedEntities.UnselectEntities(std::move(levels));
}

void MCAMOp::SetEntities(CncGaf::UtArray<DB_LIST_ENT*> const& selection, GeometryPurpose purpose, bool containment)
{
    if (!containment)
    {
        m_selectedEntities.DeleteEntities(purpose);
        m_selectedEntities.AddEntities(selection, purpose);
        return;
    }
    m_containmentSurfaces.DeleteEntities(purpose);
    // Takes the ids from the manager's whole range, not just those of the given purpose, as the
    // list to leave out. With 12 and 15 selected, a selection of the surfaces 12 and 20 leaves
    // only 20 as containment.
    std::vector<int32_t> const selected(m_selectedEntities.begin(), m_selectedEntities.end());
    CncGaf::UtArray<DB_LIST_ENT*> surfaces = selection;
    m_containmentSurfaces.AddEntities(surfaces, purpose, selected);
}

void MCAMOp::SetEntities(std::vector<DB_LIST_ENT*>& selection, GeometryPurpose purpose, bool containment)
{
    CncGaf::UtArray<DB_LIST_ENT*> list;
    for (DB_LIST_ENT* entry : selection)
        list.Add(entry);
    SetEntities(list, purpose, containment);
    selection.clear();
}

int MCAMOp::NumEntities(GeometryPurpose purpose) const
{
    return m_selectedEntities.CountEntities(purpose);
}

int MCAMOp::NumContainmentSurfs() const
{
    return static_cast<int>(m_containmentSurfaces.NumEnts());
}

void MCAMOp::DeleteEntities(GeometryPurpose purpose)
{
    m_selectedEntities.DeleteEntities(purpose);
}

void MCAMOp::DeleteContainmentSurfs(GeometryPurpose purpose)
{
    m_containmentSurfaces.DeleteEntities(purpose);
}

void MCAMOp::DeleteSldFaceEntities(GeometryPurpose)
{
    m_selectedEntities.DeleteTpEntsFromOp(static_cast<int32_t>(OperationId()), true);
}

// Uses the const version so that the mapping from type to set exists once. The cast only takes
// back the const added in this line.
MCChains* MCAMOp::ChainSet(MCChainType type)
{
    return const_cast<MCChains*>(static_cast<MCAMOp const*>(this)->ChainSet(type));
}

// A new chain type needs a case here and an entry in the type lists of DeleteChainsOfType and
// SaveChainsToOp. Those two use the result without a null test, so their lists may name only types
// that have a set.
MCChains const* MCAMOp::ChainSet(MCChainType type) const
{
    switch (type)
    {
    case MCChainType::drive:
        return &m_driveChains;
    case MCChainType::spineGuide:
        return &m_spineGuideChains;
    case MCChainType::outline:
        return &m_outlineChains;
    case MCChainType::startLine:
        return &m_startLineChains;
    case MCChainType::containment:
        return &m_containmentChains;
    case MCChainType::startPoints:
        return &m_startPoints;
    case MCChainType::suppressant:
        return &m_suppressantChains;
    default:
        return nullptr;
    }
}

int MCAMOp::GetChainCountOfType(MCChainType type) const
{
    MCChains const* set = ChainSet(type);
    return set ? number_of_chains(set->m_chains) : 0;
}

CHAIN* MCAMOp::GetSelectedChains(MCChainType type) const
{
    MCChains const* set = ChainSet(type);
    return set ? set->m_chains : nullptr;
}

bool MCAMOp::SelectChainsOfType(MCChainType type)
{
    DravinGeneric::ResourceSwitch const resources;
    MCChains* set = ChainSet(type);
    int const count = GetChainCountOfType(type);
    // The chain manager runs with the host's current operation exposed, so cur_op is copied here
    // and put back before the set is read again.
    operation const kept = cur_op;
    int32_t const opId = static_cast<int32_t>(OperationId());
    bool success = false;
    chain_manager_info info;
    info.op_idn = opId;
    if (type != MCChainType::suppressant)
    {
        // Mode 6 is used when there is nothing to edit yet, which includes types without a set,
        // since they count 0.
        info.mode = count == 0 ? 6 : 0;
        if (set)
        {
            info.chains = set->m_chains;
            std::wstring const label = set->Label().GetString();
            // A title takes at most 39 characters; a label of 45 loses its last six.
            std::size_t const n = std::min<std::size_t>(label.size(), 39);
            for (std::size_t i = 0; i < n; ++i)
                info.title[i] = static_cast<char16_t>(label[i]);
        }
        chain_manager(info, static_cast<short>(type), success, 0);
    }
    else
    {
        // Suppressant chains are made by the user first and then handed to the chain manager. The
        // made list belongs to this method and is freed after that call; the set gets its chains
        // from RetrieveFromOp, never from this list. Making no chain counts as success, and the
        // set is then read again from the operation.
        CHAIN* made = nullptr;
        chain_it(Text(kChainSuppressantPrompt).c_str(), &made);
        if (made)
        {
            info.mode = 1;
            info.chains = made;
            chain_manager(info, static_cast<short>(type), success, 0);
            free_chains(&made);
        }
        else
            success = true;
    }
    cur_op = kept;
    if (success && set)
        set->RetrieveFromOp(opId);
    return success;
}

void MCAMOp::DeleteChainsOfType(MCChainType type)
{
    if (type == MCChainType::all)
    {
        for (MCChainType each : {MCChainType::drive, MCChainType::outline, MCChainType::containment,
                                 MCChainType::startLine, MCChainType::startPoints, MCChainType::suppressant,
                                 MCChainType::spineGuide})
            ChainSet(each)->FreeChains();
    }
    else if (MCChains* set = ChainSet(type))
        set->FreeChains();

    // 255 stands for every chain type here, not only for headers that carry it.
    auto record = std::make_unique<op_db_entity>();
    std::vector<ent_assoc> associations = GetAllTpEntities(static_cast<int32_t>(OperationId()), *record, true);
    // Works in two passes because the type is taken from the headers, while the elements are
    // matched by chain number. If the headers of the type carry the numbers 3 and 4, the second
    // pass deletes the elements numbered 3 and 4 and leaves the others.
    std::set<int32_t> numbers;
    for (ent_assoc const& a : associations)
        if (a.sub_kind == AssocSubKind::ChainHeader &&
            (type == MCChainType::all || a.chain_type == static_cast<int16_t>(type)))
            numbers.insert(a.chain_number);
    for (ent_assoc& a : associations)
        if (a.sub_kind == AssocSubKind::ChainElement && numbers.count(a.chain_number))
        {
            bool deleted = false;
            delete_ent_assoc(a, &deleted, false, true);
        }
}

std::vector<ProfileList> MCAMOp::MakeProfilesFromChainsOfType(MCChainType type)
{
    DravinGeneric::ResourceSwitch const resources;
    VectorEnt::Matrix3 const plane = GetPlane();
    int32_t const planeId = PlaneId();
    // This is the chord tolerance from the parameters. It hides the host's global tol within this
    // method.
    double const tol = m_params.ChordTol();
    VectorEnt const origin(0.0, 0.0, 0.0);
    bool failed = false;
    switch (type)
    {
    case MCChainType::drive:
        return m_driveChains.MakeProfiles(planeId, tol);
    case MCChainType::outline:
        return m_outlineChains.MakeProfiles(planeId, tol);
    case MCChainType::spineGuide:
    {
        std::vector<ProfileList> result = m_spineGuideChains.MakeProfiles(tol, failed);
        int const count = GetChainCountOfType(type);
        // Three chains that give two profiles bring the warning. A single chain never does,
        // whatever it gives. The profiles that were made are returned in either case.
        if (static_cast<int>(result.size()) != count && count != 1)
            post_warning(kSpineGuideWarning, DravinGeneric::GetChookResourceHandle(), nullptr, false);
        return result;
    }
    case MCChainType::startLine:
        return m_startLineChains.MakeProfiles(plane, origin, tol);
    case MCChainType::startPoints:
        return m_startPoints.MakeProfiles(plane, origin, tol);
    case MCChainType::containment:
        return m_containmentChains.MakeProfiles(planeId);
    case MCChainType::suppressant:
    {
        std::vector<ProfileList> result = m_suppressantChains.MakeProfiles(planeId, plane, origin, tol, failed);
        int const count = GetChainCountOfType(type);
        // Suppressant chains count in pairs, one profile list for two chains: six chains should
        // give three lists, and two lists bring the warning. An odd count is not checked.
        if (static_cast<int>(result.size()) != count / 2 && count != 0 && count % 2 == 0)
            post_warning(kSuppressantWarning, DravinGeneric::GetChookResourceHandle(), nullptr, false);
        return result;
    }
    default:
        return {};
    }
}

void MCAMOp::AppendChainsToOp(MCChainType type, CHAIN* chains)
{
    MCChains* set = ChainSet(type);
    if (!set || !chains)
        return;
    if (!set->m_chains)
    {
        set->SetChains(chains, static_cast<int32_t>(OperationId()));
        return;
    }
    // After the last held chain: linking to the first would drop the rest of a longer list.
    CHAIN* last = set->m_chains;
    while (last->next)
        last = last->next;
    // From here on the chains are part of the set's list, so the caller must not free them. Only
    // the first one needs its back link set, as the rest keep their own links. This branch changes
    // memory alone; SaveChainsToOp writes the longer list later.
    last->next = chains;
    chains->prev = last;
}

void MCAMOp::SaveChainsToOp()
{
    int32_t const opId = static_cast<int32_t>(OperationId());
    for (MCChainType type : {MCChainType::drive, MCChainType::outline, MCChainType::containment,
                             MCChainType::startLine, MCChainType::startPoints, MCChainType::suppressant,
                             MCChainType::spineGuide})
    {
        MCChains* set = ChainSet(type);
        CHAIN* stored = RetrieveChainsFromOp(opId, static_cast<int16_t>(type));
        // Comparing first spares the host operation a rewrite of chains that did not change.
        if (!ChainsAreEqual(stored, set->m_chains))
            set->SaveToOp(opId);
        // The retrieved list is this loop's own and is freed on each turn, whether or not the set
        // was written. The set's chains stay as they are.
        free_chains(&stored);
    }
}
