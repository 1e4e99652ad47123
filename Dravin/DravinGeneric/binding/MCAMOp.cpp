/*
 * Ties one host operation record to its parameters, tools, chains and temporary geometry for as
 * long as the object lives. One constructor creates and registers a new operation, the other opens
 * an existing record and fetches its chains by operation id. Both first take the folder lock, then
 * set the file paths, write the parameter document and load the parameters from it. The destructor
 * removes temporary entities, restores the visibility of the levels and frees the chains. The end
 * of the database at construction serves as the mark that separates older entities from those
 * added later.
 */
#include "Dravin/DravinGeneric/binding/MCAMOp.h"

#include "Baskel/BaskelGlobals.h"
#include "Dravin/DravinGeneric/binding/DocumentFolderLock.h"
#include "MCTivu/HostDatabase.h"
#include "Tivu/TivuLogger.h"
#include "platform/host/sdk/Display.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Groups.h"
#include "platform/host/sdk/Planes.h"
#include "platform/host/sdk/Tools.h"
#include "platform/win/FileSystem.h"

#include <cstring>

namespace
{
constexpr int16_t kAddInOperation = 16;

// The data folder the host application reports (kind 3), ending in a separator.
std::wstring HostDataFolder()
{
    return GetMastercamApp()->GetDirectory(3);
}

// A neighbour that may serve as the model of a new operation of this add-in and regenerate entry.
bool IsModelFor(operation const& op, MCAMOp::OperationInfo const& info)
{
    // The owner name only has to contain the expected one, while the regenerate entry has to be
    // equal.
    return op.op_type == kAddInOperation && ToWide(op.ownerName).find(info.ownerName) != std::wstring::npos &&
           ToWide(op.regenEntry) == info.regenEntry;
}

// Byte view of the record, for the areas that are given as offsets in OpBytes.
uint8_t* RecordBytes(operation& op)
{
    return reinterpret_cast<uint8_t*>(&op);
}
} // namespace

MCAMOp::MCAMOp(OperationInfo const& info, ToolpathEngineParams& params)
    : m_dbMark(Cnc::Globals::Database::DbEnd()), m_params(params), m_info(info)
{
    // Before anything is changed: a command refused here leaves the document as it was.
    m_documentLock = std::make_unique<DocumentFolderLock>(winstub::ToPath(HostDataFolder()));
    // The id is kept beside the pointer because the marked entity may be deleted before the
    // destructor runs. It is 0 for an empty database.
    m_dbMarkId = m_dbMark ? m_dbMark->e.id : 0;
    MakeToolManager(info.process);
    InitFilePaths();
    // The parameters are loaded only after the operation is registered and its document has been
    // written.
    if (InitOperation(info) && WriteAMDataToXMLFile())
        LoadParameters(m_paramFilePath);
    if (op_group const* machine = OMgetActiveMachineGroup(false))
        m_toolLibraryPath = ToolLibrary(machine, nullptr, nullptr, nullptr);
    InitMiscValues();
}

MCAMOp::MCAMOp(operation const& record, ToolpathEngineParams& params)
    : m_dbMark(Cnc::Globals::Database::DbEnd()), m_params(params), m_op(record)
{
    m_documentLock = std::make_unique<DocumentFolderLock>(winstub::ToPath(HostDataFolder()));
    m_dbMarkId = m_dbMark ? m_dbMark->e.id : 0;
    m_machineGroup = m_op.tool.machine_group;
    // Stores the level visibility the destructor puts back; it has to be read before anything
    // changes it.
    SaveLevels();
    RebuildGraphics(true);
    UndoTransStart();
    InitFilePaths();
    if (WriteAMDataToXMLFile())
        LoadParameters(m_paramFilePath);
    // Has to follow LoadParameters, as process and strategy are taken from the parameters, and
    // precede MakeToolManager, which needs the process.
    InitMCOpInfo();
    MakeToolManager(m_info.process);
    m_comment = ToWide(m_op.comment);
    InitMiscValues();
    m_toolLibraryPath = ToolLibrary(nullptr, nullptr, nullptr, nullptr);
    int32_t const id = m_op.op_idn;
    m_selectedEntities.GetEntsFromOp(id);
    m_driveChains.RetrieveFromOp(id);
    m_containmentChains.RetrieveFromOp(id);
    m_outlineChains.RetrieveFromOp(id);
    m_startLineChains.RetrieveFromOp(id);
    m_startPoints.RetrieveFromOp(id);
    m_suppressantChains.RetrieveFromOp(id);
    m_spineGuideChains.RetrieveFromOp(id);
    // Closes the step that covers the opening. The transaction started next stays open for later
    // changes, and the destructor commits it.
    UndoTransCommit();
    UndoTransStart();
}

MCAMOp::~MCAMOp()
{
    // Commits what is still open, so that removing the temporary entities forms a transaction of
    // its own.
    UndoTransCommit();
    UndoTransStart();
    RemoveTemporaryEntities();
    UndoTransCommit();
    // Does nothing for an operation made by the creating constructor, which saves no levels and
    // leaves the count alone.
    for (int32_t i = 0; i < m_levelCount; ++i)
        set_level_visible(m_levels[static_cast<std::size_t>(i)], m_levelVisible[static_cast<std::size_t>(i)]);
    UpdateLevelsManagerNow();
    RebuildGraphics(true);
    // The chains are freed in the reverse of the order in which they were retrieved.
    m_spineGuideChains.FreeChains();
    m_suppressantChains.FreeChains();
    m_startPoints.FreeChains();
    m_startLineChains.FreeChains();
    m_outlineChains.FreeChains();
    m_containmentChains.FreeChains();
    m_driveChains.FreeChains();
}

CString MCAMOp::GetOrvexDir() const
{
    return CString(HostDataFolder() + L"Orvex/");
}

// Maps a process number to the text the tool manager is built with; a number without a case gives
// an empty string.
CString MCAMOp::ProcessCode(int32_t process)
{
    switch (static_cast<OperationType>(process))
    {
    case OperationType::laserPowder:
        return L"Laser/Powder";
    case OperationType::wireArc:
        return L"Wire/Arc";
    case OperationType::largeFormat:
        return L"QUOR";
    default:
        return CString();
    }
}

CString MCAMOp::ManufacturerToolCode() const
{
    return ProcessCode(m_info.process);
}

void MCAMOp::WriteRecordText(char16_t* field, std::size_t capacity, std::wstring const& text,
                             wchar_t const* fieldName)
{
    // SetText reports whether it had to cut. One place of the field is for the terminator, so a
    // capacity of 32 keeps 31 characters. The cut is logged and the shortened text stays in the
    // record.
    if (SetText(field, capacity, text))
        BaskelLogger().Write(std::wstring(L"The operation's ") + fieldName + L" \"" + text +
                                 L"\" is longer than its record field and was cut to " +
                                 std::to_wstring(capacity - 1) + L" characters.",
                             false);
}

void MCAMOp::WriteIdentityTexts(operation& record) const
{
    WriteRecordText(record.name, m_info.name, L"name");
    WriteRecordText(record.ownerName, m_info.ownerName, L"owner name");
    WriteRecordText(record.parameterEntry, m_info.parameterEntry, L"parameter entry");
    WriteRecordText(record.spareEntryA, m_info.spareEntryA, L"spare entry A");
    WriteRecordText(record.geometryEntry, m_info.geometryEntry, L"geometry entry");
    WriteRecordText(record.spareEntryB, m_info.spareEntryB, L"spare entry B");
    WriteRecordText(record.regenEntry, m_info.regenEntry, L"regenerate entry");
    WriteRecordText(record.spareEntryC, m_info.spareEntryC, L"spare entry C");
    record.planeId = m_info.planeId;
    record.process = m_info.process;
    record.strategy = m_info.strategy;
}

void MCAMOp::MakeToolManager(int32_t process)
{
    m_toolManager = std::make_unique<MCToolManager>(ProcessCode(process));
}

bool MCAMOp::InitToolpathMachineGroup()
{
    op_group* active = Cnc::OpMgr::OpGroupsAPI::GetActiveGroupPtr(false);
    if (!active)
        return false;
    // A group whose machine_group is 0 is itself the machine group. From any other group the root
    // above it is looked up, so an operation added in a subgroup still gets its machine's id.
    if (active->machine_group == 0)
    {
        m_machineGroup = active->id;
        return true;
    }
    op_group* root = Cnc::OpMgr::OpGroupsAPI::GetRootGroupPtr(GroupList(), active->id);
    if (!root)
        return false;
    m_machineGroup = root->id;
    return true;
}

// Registers a new record with the host in several steps and returns false at the first one that
// fails. Afterwards it fills the operation from a similar neighbour or, without one, from the
// operation defaults, and stores the result.
bool MCAMOp::InitOperation(OperationInfo const& info)
{
    if (!InitToolpathMachineGroup())
        return false;

    // The record is large; it is kept off the stack.
    auto record = std::make_unique<operation>();
    record->op_type = kAddInOperation;
    bool success = false;
    operation_manager(*record, 10, nullptr, success);
    if (!success)
        return false;
    record->new_record = 1;
    operation_manager(*record, 2, nullptr, success);
    if (!success)
        return false;
    m_info = info;
    WriteIdentityTexts(*record);
    operation_manager(*record, 1, nullptr, success);
    if (!success)
        return false;
    std::memset(RecordBytes(*record) + OpBytes::ParameterAreaBegin, 0,
                OpBytes::ParameterAreaEnd - OpBytes::ParameterAreaBegin);
    InitMCOpInfo(info);
    operation_manager(*record, 2, nullptr, success);
    if (!success)
        return false;
    // From here on the member is the working copy; the heap record is no longer used.
    m_op = *record;

    // The nearest earlier operation of the add-in, regenerate entry and machine group, else the nearest later.
    Cnc::Tool::TpPartOpList& list = OpList();
    // Finds the new operation's own place in the list, from which the search for a model spreads
    // out.
    int const size = list.GetSize();
    int index = -1;
    for (int i = 0; i < size && index < 0; ++i)
        if (operation const* op = list.GetAt(i); op && op->op_idn == m_op.op_idn)
            index = i;
    auto matches = [&](int i)
    {
        operation const* op = list.GetAt(i);
        return op && IsModelFor(*op, info) && op->tool.machine_group == m_machineGroup ? op : nullptr;
    };
    // With the new operation at position 4 of 6, the order is 3, 2, 1, 0 and then 5, so its own
    // place is never tried. If it is not in the list, the search runs from the start.
    operation const* model = nullptr;
    if (index < 0)
        for (int i = 0; i < size && !model; ++i)
            model = matches(i);
    else
    {
        for (int i = index - 1; i >= 0 && !model; --i)
            model = matches(i);
        for (int i = index + 1; i < size && !model; ++i)
            model = matches(i);
    }

    if (model)
    {
        // The assignment below replaces the whole record, including the id. Without saving and
        // restoring it, the new operation would carry the id of its model.
        int32_t const id = m_op.op_idn;
        m_op = *model;
        m_op.op_idn = id;
        m_op.copy_cleared_268 = 0;
        m_op.assoc_count2 = 0;
        m_op.copy_cleared_368 = 0;
        m_op.dirty = 1;
        m_op.new_record = 1;
    }
    else
    {
        Cnc::Tool::TpGrpList groups;
        Cnc::Tool::TpOpList defaults;
        if (oplib_list(nullptr, OpDfltsFile(nullptr, nullptr, nullptr, nullptr), groups, defaults, true))
            for (int i = 0; i < defaults.GetSize(); ++i)
                if (operation* op = defaults.GetAt(i); op && IsModelFor(*op, info))
                {
                    // Only the add-in's area is taken from the defaults. The id, the identity
                    // texts and the rest of the record stay as registered.
                    std::memcpy(RecordBytes(m_op) + OpBytes::AddInAreaBegin, RecordBytes(*op) + OpBytes::AddInAreaBegin,
                                OpBytes::AddInAreaEnd - OpBytes::AddInAreaBegin);
                    break;
                }
    }

    auto entity = std::make_unique<op_db_entity>();
    if (list.DatabaseRetrieve(m_op, *entity, false, true))
    {
        // The retrieved entity is the one written back, to both the list and the database.
        entity->op.update_mark = 0;
        list.UpdateListAndDB(*entity, true, true, nullptr);
    }
    return true;
}

void MCAMOp::InitMCOpInfo()
{
    m_info.name = ToWide(m_op.name);
    m_info.ownerName = ToWide(m_op.ownerName);
    m_info.geometryEntry = ToWide(m_op.geometryEntry);
    m_info.parameterEntry = ToWide(m_op.parameterEntry);
    m_info.spareEntryA = ToWide(m_op.spareEntryA);
    m_info.regenEntry = ToWide(m_op.regenEntry);
    m_info.spareEntryB = ToWide(m_op.spareEntryB);
    m_info.spareEntryC = ToWide(m_op.spareEntryC);
    m_info.planeId = m_op.planeId;
    // Process and strategy come from the loaded parameters, not from the record, so this is only
    // right once LoadParameters has run.
    m_info.process = static_cast<int32_t>(m_params.GetProcess());
    m_info.strategy = static_cast<int32_t>(m_params.GetStrategy());
}

void MCAMOp::InitMCOpInfo(OperationInfo const& info)
{
    m_info = info;
    WriteIdentityTexts(m_op);
}

// Derives all paths from one base: the folder Orvex/Temp/AMData, the archive AMData.zip beside it
// and the document AMData.xml inside it. A folder that cannot be made is logged and does not stop
// the construction.
void MCAMOp::InitFilePaths()
{
    std::wstring const base = HostDataFolder() + L"Orvex/Temp/";
    m_docFolder = base + L"AMData";
    m_archivePath = m_docFolder + L".zip";
    m_docFileName = std::wstring(L"AMData") + L".xml";
    m_paramFilePath = base + L"AMData" + L"/" + m_docFileName;
    // Every missing level is made: without the family folder no parameter document could be stored.
    if (!winstub::PathIsDirectory(m_docFolder) && !winstub::CreateDirectoryTree(m_docFolder))
        BaskelLogger().Write(L"Failed to create the parameter document folder " + m_docFolder + L".", false);
    BaskelLogger().Write(L"------------------");
    BaskelLogger().Write(L"Zipped params path:");
    BaskelLogger().Write(m_docFolder);
    BaskelLogger().Write(L"XML params path:");
    BaskelLogger().Write(m_paramFilePath);
    BaskelLogger().Write(L"------------------");
    InitParametersTemplateDir();
}

void MCAMOp::InitViews()
{
    MastercamPlanes& planes = Cnc::Globals::Planes::GetPlanes();
    auto const* plane = dynamic_cast<Plane const*>(planes.GetPlanePtrByID(1));
    if (!plane)
        return;
    // All views of the record are set from the plane with id 1; when that plane is not found they
    // stay as they are.
    for (op_view& view : m_op.views)
    {
        plane->ConvertNoWorkOffset(view, planes);
        view.set = 1;
    }
}

void MCAMOp::SaveLevels()
{
    // The first call only asks for the number of levels, the second fills an array of that size.
    // Without active levels the count stays untouched and nothing is allocated.
    int const count = get_active_levels(nullptr);
    if (count <= 0)
        return;
    m_levels = std::make_unique<int32_t[]>(static_cast<std::size_t>(count));
    get_active_levels(m_levels.get());
    m_levelCount = count;
    m_levelVisible.assign(static_cast<std::size_t>(count), false);
    for (int i = 0; i < count; ++i)
        m_levelVisible[static_cast<std::size_t>(i)] = is_level_visible(m_levels[static_cast<std::size_t>(i)]);
}

void MCAMOp::RemoveTemporaryEntities()
{
    // Ids grow in store order, so the entities after the mark are those with greater ids, even when the
    // mark itself was deleted meanwhile.
    DB_LIST_ENT* entry = m_dbMark && !m_dbMark->deleted ? m_dbMark->next : Cnc::Globals::Database::DbStart();
    while (entry)
    {
        // Read before the deletion, which may invalidate the current entry.
        DB_LIST_ENT* const next = entry->next;
        ent e;
        // With a mark id of 120, entities up to 120 are older and stay. The id test matters most
        // when the walk starts at the beginning of the database because the mark is gone.
        if (entry->e.id > m_dbMarkId && GetEntityByID(entry->e.id, e) &&
            sel_bit_is_on(e, SelBit::Stored | SelBit::Temporary))
        {
            // Only these kinds of curves and surfaces are deleted; any other kind stays, even with
            // the selection bits set.
            switch (e.kind)
            {
            case EntKind::Line:
            case EntKind::Arc:
            case EntKind::Spline:
            case EntKind::Nurbs:
            case EntKind::Surface:
            {
                bool deleted = false;
                delete_ent(e.eptr, false, false, true, deleted, true);
                break;
            }
            default:
                break;
            }
        }
        entry = next;
    }
}
