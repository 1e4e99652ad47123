#pragma once
// The host's operations: the fixed-size operation record with its tool information and views, the database
// entity that carries a record, the main operation list of the main operation manager, the current-operation
// record, the operation manager, and the operation defaults file and libraries. Lists hold their own copies
// of records; lookups answer the listed record itself. Retrieve and update copy whole records and change
// nothing else.
#include "platform/host/sdk/Entities.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// The operation's tool (1032 bytes), at record byte 1128.
struct op_tool_info
{
    int32_t number;
    uint8_t bytes4[4];
    double diameter;
    uint8_t bytes16[32];
    // The first travel speed of the tool (record byte 1176).
    double feed;
    uint8_t bytes56[30];
    char16_t name[120];
    uint8_t bytes326[662];
    // Record byte 2116.
    int32_t slot;
    uint8_t bytes992[12];
    // Record byte 2132.
    int32_t machine_group;
    uint8_t bytes1008[24];
};
static_assert(sizeof(op_tool_info) == 1032);
static_assert(offsetof(op_tool_info, number) == 0);
static_assert(offsetof(op_tool_info, diameter) == 8);
static_assert(offsetof(op_tool_info, feed) == 48);
static_assert(offsetof(op_tool_info, name) == 86);
static_assert(offsetof(op_tool_info, slot) == 988);
static_assert(offsetof(op_tool_info, machine_group) == 1004);

// One of the operation's views (176 bytes): the plane and origin it works in.
struct op_view
{
    // 1 once the view is set.
    uint8_t set;
    uint8_t bytes1[3];
    int32_t plane_id;
    // The plane's axes X, Y and Z as rows, row after row.
    double rows[9];
    double origin[3];
    uint8_t bytes104[42];
    // The work offset number (record byte 2306 in the first view).
    int16_t work_offset;
    uint8_t bytes148[28];
};
static_assert(sizeof(op_view) == 176);
static_assert(offsetof(op_view, set) == 0);
static_assert(offsetof(op_view, plane_id) == 4);
static_assert(offsetof(op_view, rows) == 8);
static_assert(offsetof(op_view, origin) == 80);
static_assert(offsetof(op_view, work_offset) == 146);

// The operation record (12104 bytes, host interface 2500). Members sit at their byte positions; the bytes
// between them are kept as given. Texts are terminated 16-bit arrays (SetText, ToWide).
struct operation
{
    int32_t op_idn;
    // 16 add-in operation, 139 part model.
    int16_t op_type;
    char16_t comment[120];
    uint8_t bytes246[18];
    // Association counters: the entity set adds what it stores to both.
    int32_t assoc_count;
    // Zeroed when a new record is copied from a neighbour.
    int32_t copy_cleared_268;
    uint8_t bytes272[4];
    uint8_t dirty;
    uint8_t selected;
    uint8_t bytes278[62];
    int32_t assoc_count2;
    uint8_t bytes344[24];
    // Zeroed when a new record is copied from a neighbour.
    int16_t copy_cleared_368;
    uint8_t bytes370[674];
    int32_t group;
    // 1 on a new record.
    uint8_t new_record;
    uint8_t bytes1049[79];
    op_tool_info tool;
    op_view views[3];
    // 1 when the user's miscellaneous values are in force.
    uint8_t misc_flag;
    uint8_t bytes2689[3];
    int32_t misc_ints[10];
    uint8_t bytes2732[4];
    double misc_reals[10];
    uint8_t bytes2816[2990];
    // Cleared in the database entity before every update.
    uint8_t update_mark;
    uint8_t bytes5807[17];
    // The add-in area: 5824 to 10179.
    char16_t name[60];
    char16_t ownerName[40];
    char16_t parameterEntry[20];
    char16_t spareEntryA[20];
    char16_t geometryEntry[20];
    char16_t spareEntryB[20];
    char16_t regenEntry[20];
    // 6224 to 6693 are cleared on save; 6224 is the legacy kind byte (5, 6, 7).
    uint8_t legacy_kind;
    uint8_t bytes6225[469];
    char16_t spareEntryC[20];
    uint8_t bytes6734[2];
    int32_t planeId;
    int32_t process;
    int32_t strategy;
    // 6748 to 6882 and 6965 to 7179 are cleared on save.
    uint8_t bytes6748[432];
    // The parameter area (3000 bytes): the archive length (0 to 2996) and the archive, or a merged
    // operation's layout.
    int32_t archive_length;
    uint8_t archive[2996];
    uint8_t bytes10180[4];
    // Host: the operation's NCI run, as record positions (-1 none).
    int64_t nci_start;
    int64_t nci_end;
    uint8_t nci_status;
    uint8_t accepted;
    uint8_t saved;
    uint8_t colour;
    int32_t display_state;
    double baseHeight;
    uint8_t bytes10216[1888];
};
static_assert(sizeof(operation) == 12104);
static_assert(std::is_standard_layout_v<operation> && std::is_trivially_copyable_v<operation>);
static_assert(offsetof(operation, op_idn) == 0);
static_assert(offsetof(operation, op_type) == 4);
static_assert(offsetof(operation, comment) == 6);
static_assert(offsetof(operation, assoc_count) == 264);
static_assert(offsetof(operation, copy_cleared_268) == 268);
static_assert(offsetof(operation, dirty) == 276);
static_assert(offsetof(operation, selected) == 277);
static_assert(offsetof(operation, assoc_count2) == 340);
static_assert(offsetof(operation, copy_cleared_368) == 368);
static_assert(offsetof(operation, group) == 1044);
static_assert(offsetof(operation, new_record) == 1048);
static_assert(offsetof(operation, tool) == 1128);
static_assert(offsetof(operation, tool) + offsetof(op_tool_info, slot) == 2116);
static_assert(offsetof(operation, tool) + offsetof(op_tool_info, machine_group) == 2132);
static_assert(offsetof(operation, views) == 2160);
static_assert(offsetof(operation, views) + sizeof(op_view) == 2336);
static_assert(offsetof(operation, views) + 2 * sizeof(op_view) == 2512);
static_assert(offsetof(operation, views) + offsetof(op_view, work_offset) == 2306);
static_assert(offsetof(operation, misc_flag) == 2688);
static_assert(offsetof(operation, misc_ints) == 2692);
static_assert(offsetof(operation, misc_reals) == 2736);
static_assert(offsetof(operation, update_mark) == 5806);
static_assert(offsetof(operation, name) == 5824);
static_assert(offsetof(operation, ownerName) == 5944);
static_assert(offsetof(operation, parameterEntry) == 6024);
static_assert(offsetof(operation, spareEntryA) == 6064);
static_assert(offsetof(operation, geometryEntry) == 6104);
static_assert(offsetof(operation, spareEntryB) == 6144);
static_assert(offsetof(operation, regenEntry) == 6184);
static_assert(offsetof(operation, legacy_kind) == 6224);
static_assert(offsetof(operation, spareEntryC) == 6694);
static_assert(offsetof(operation, planeId) == 6736);
static_assert(offsetof(operation, process) == 6740);
static_assert(offsetof(operation, strategy) == 6744);
static_assert(offsetof(operation, archive_length) == 7180);
static_assert(offsetof(operation, archive) == 7184);
static_assert(offsetof(operation, nci_start) == 10184);
static_assert(offsetof(operation, nci_end) == 10192);
static_assert(offsetof(operation, nci_status) == 10200);
static_assert(offsetof(operation, accepted) == 10201);
static_assert(offsetof(operation, saved) == 10202);
static_assert(offsetof(operation, colour) == 10203);
static_assert(offsetof(operation, display_state) == 10204);
static_assert(offsetof(operation, baseHeight) == 10208);

// Byte ranges of the record named by position, as [first, end).
namespace OpBytes
{
inline constexpr std::size_t AddInAreaBegin = 5824;
inline constexpr std::size_t AddInAreaEnd = 10180;
inline constexpr std::size_t ParameterAreaBegin = 7180;
inline constexpr std::size_t ParameterAreaEnd = 10180;
inline constexpr std::size_t ArchiveCapacity = 2996;
} // namespace OpBytes

// The database entity of an operation (12208 bytes): the record from byte 104.
struct op_db_entity
{
    // Host: the operation's id.
    int32_t id;
    uint8_t bytes4[100];
    operation op;
};
static_assert(sizeof(op_db_entity) == 12208);
static_assert(std::is_standard_layout_v<op_db_entity> && std::is_trivially_copyable_v<op_db_entity>);
static_assert(offsetof(op_db_entity, id) == 0);
static_assert(offsetof(op_db_entity, op) == 104);
static_assert(offsetof(op_db_entity, op) + offsetof(operation, update_mark) == 5910);

// The host's current-operation record.
extern operation cur_op;

// Stands for the host's file interrogator; every call here passes none.
class FileInterrogator;

namespace Cnc::Tool
{
class TpOpList
{
public:
    TpOpList() = default;
    TpOpList(TpOpList const&) = delete;
    TpOpList& operator=(TpOpList const&) = delete;
    virtual ~TpOpList();

    // Deleted slots count.
    int GetSize() const { return static_cast<int>(m_ops.size()); }
    // Null outside the list and for a deleted slot.
    operation* GetAt(int index);
    // Null for an id the list does not hold.
    operation* OpByID(int32_t id);

protected:
    friend void ResetOperationList(TpOpList& list);
    friend operation& AppendOperation(TpOpList& list);
    friend void DeleteOperationSlot(TpOpList& list, int32_t id);
    friend operation& InsertOperation(TpOpList& list, int index);
    std::vector<std::unique_ptr<operation>> m_ops;
};

// The operations of the part.
class TpPartOpList : public TpOpList
{
public:
    // The listed operation of the id as its database entity; false for an id the list does not hold.
    bool DatabaseRetrieve(int32_t id, op_db_entity& entity, bool flag, bool final);
    // The database entity of the record's operation, carrying the given record (not the listed one); false
    // when the list does not hold the record's id.
    bool DatabaseRetrieve(operation const& record, op_db_entity& entity, bool flag, bool final);
    // Replaces the listed record of the entity's operation by the entity's record; false for an id the list
    // does not hold. The host-side hook then sees the listed record.
    bool UpdateListAndDB(op_db_entity const& entity, bool flag, bool final, FileInterrogator* interrogator);
    // Deletes the operation; its slot stays, empty. False for an id the list does not hold.
    bool DeleteListAndDB(int32_t id, bool flag, bool final);
};

class TpOpMgr
{
public:
    TpPartOpList& GetMainOpList();
};
} // namespace Cnc::Tool

namespace Cnc::Globals::Database
{
Cnc::Tool::TpOpMgr& MainOpMgr();
} // namespace Cnc::Globals::Database

namespace Cnc::Tool
{
class TpGrpList;
}

// The operation manager on a record. Mode 10 prepares a new record (the active machine group written into its
// tool information, the active group into its group field; fails without one); 2 replaces the listed record of the record's id (id 0: nothing); 1
// lists the record under a new id, written into it, at the list's end (or where SetOperationInsertIndex
// says); 11 lists it the same way. Other modes fail. `entities` has no effect here. Every call is recorded ("operation_manager": mode,
// id).
void operation_manager(operation& record, int16_t mode, DB_LIST_ENT** entities, bool& success);

// The path of the host's operation defaults file.
std::wstring OpDfltsFile(void* a, void* b, void* c, void* d);
// Reads an operation library (the defaults file is one): its operations are appended to `ops`; `groups`
// stays as given. False when the file cannot be read whole.
bool oplib_list(FileInterrogator* interrogator, std::wstring const& path, Cnc::Tool::TpGrpList& groups,
                Cnc::Tool::TpOpList& ops, bool flag);

namespace hostsdk
{
// Lists a zeroed record of the type under the next id (ids count from 1) and answers the id.
int32_t AddOperation(int16_t type = 16);
// Lists a copy of the record under the next id and answers the id.
int32_t AddOperation(operation const& record);
// Writes an operation library: an int32 count, then the whole records.
bool WriteOperationLibrary(std::wstring const& path, std::vector<operation> const& ops);
// The defaults file OpDfltsFile answers (after ResetHost: "OpDefaults.oplib" in winstub's data folder).
void SetOperationDefaultsFile(std::wstring const& path);
// Where operation_manager mode 1 lists the next new operation, as the user's place in the list would (-1,
// after ResetHost: at the end).
void SetOperationInsertIndex(int index);
// Host-side changes: called with the listed record after every UpdateListAndDB.
void SetOperationUpdateHook(std::function<void(operation&)> hook);
// Faults: operation_manager refuses one mode; UpdateListAndDB refuses; DatabaseRetrieve misses.
void RefuseOperationManagerMode(int16_t mode, bool refuse);
void RefuseUpdateListAndDB(bool refuse);
void MissDatabaseRetrieve(bool miss);
// An empty list and a zeroed current-operation record.
void ResetOperations();
} // namespace hostsdk
