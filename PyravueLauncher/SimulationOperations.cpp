/*
 * Picks the selected operations of known owners and turns each one's NCI records into the command
 * list of a simulation. MakeSimulationOperation exports the tool and holder meshes, deletes the
 * solids made for them and has ReadNciCommands walk the records in order. Comments met on the way
 * update a BeadContext, and each feed move copies its current values. The order of the records
 * therefore decides which bead a move gets.
 */
#include "PyravueLauncher/SimulationOperations.h"

#include "PyravueLauncher/MeshExports.h"

#include "MCTivu/CSVFunctions.h"
#include "MCTivu/HostDatabase.h"
#include "MCTivu/NciRecordCheck.h"
#include "platform/host/sdk/HostTypes.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Operations.h"

#include <array>
#include <string_view>

namespace PyravueLauncher
{
namespace
{
constexpr std::array<std::wstring_view, 10> LauncherOwners = {
    L"DravinLaser", L"DravinQUOR", L"DravinWA",  L"Ulmarin",    L"Tolvane",
    L"Orvex5Ax",    L"Skelbin",    L"Morvenda", L"DravinMultiAxisLaser", L"DravinMultiAxisWA"};

// Runs of blanks made one, trailing blanks dropped.
std::wstring SquashBlanks(std::wstring const& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text)
        if (c != L' ' || (!out.empty() && out.back() != L' '))
            out.push_back(c);
    while (!out.empty() && out.back() == L' ')
        out.pop_back();
    return out;
}

bool BeginsWith(std::wstring const& text, std::wstring_view prefix)
{
    // Text shorter than the prefix is compared as far as it goes and found unequal, so "L" does
    // not begin with "LC".
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A field that does not parse leaves the value in force (the parser's presets would otherwise reach the file).
void ReadReal(CString const& line, int field, double& value)
{
    double parsed = 0.0;
    if (ParseCSVValue(line, field, parsed))
        value = parsed;
}

void ReadInteger(CString const& line, int field, std::int64_t& value)
{
    int parsed = 0;
    if (ParseCSVValue(line, field, parsed))
        value = parsed;
}

std::wstring ReadWord(CString const& line, int field)
{
    CString word;
    ParseCSVValue(line, field, word);
    return word.GetString();
}

VectorEnt ToVector(nci_point const& p)
{
    return VectorEnt(p.x, p.y, p.z);
}
} // namespace

MCSimulationOperation::MCSimulationOperation(std::int32_t operationId, std::wstring holderPath,
                                             std::wstring toolPath, double rapid, double toolChange)
    : m_operationId(operationId)
{
    holderStlPath = std::move(holderPath);
    toolStlPath = std::move(toolPath);
    rapidRate = rapid;
    toolChangeTime = toolChange;
}

void MCSimulationOperation::ReadComment(std::wstring const& text, BeadContext& context)
{
    CString const line(text.c_str());
    std::wstring const first = ReadWord(line, 1);
    if (BeginsWith(first, L"Glorin"))
    {
        // Only this kind of line is squashed before its fields are read; the field numbers used
        // for LC and WA lines further down apply to the text as it stands.
        CString const squashed(SquashBlanks(text).c_str());
        std::wstring const typeWord = ReadWord(squashed, 2);
        // Creates the shape or finds the one already stored under this word, so a repeated
        // definition updates it and a field that does not parse keeps the earlier number. A
        // context filled before the update keeps its copied values until the next LC or WA
        // comment.
        BeadShape& shape = m_beadShapes[typeWord];
        shape.name = typeWord;
        ReadReal(squashed, 4, shape.beadWidth);
        ReadReal(squashed, 5, shape.beadHeight);
        return;
    }
    bool const laser = BeginsWith(first, L"LC");
    if (!laser && !BeginsWith(first, L"WA"))
        return;
    context.flag = laser ? 0 : 1;
    // The context outlives the comment, so a field that does not parse here keeps the number of
    // the previous LC or WA line.
    ReadInteger(line, 2, context.processNumber);
    ReadReal(line, 4, context.processValue2);
    ReadReal(line, laser ? 6 : 8, context.processValue1);
    // The shape must have been defined by an earlier Glorin comment of the same operation. The two
    // kinds of line carry its name, like processValue1 above, in different fields.
    auto const found = m_beadShapes.find(ReadWord(line, laser ? 13 : 9));
    if (found != m_beadShapes.end())
    {
        context.shapeName = found->second.name;
        context.beadWidth = found->second.beadWidth;
        context.beadHeight = found->second.beadHeight;
    }
    else
    {
        // An unknown shape does not inherit the previous one: the name is emptied and the bead
        // falls back to 2.0 wide and 1.0 high.
        context.shapeName.clear();
        context.beadWidth = 2.0;
        context.beadHeight = 1.0;
    }
}

void MCSimulationOperation::ReadNciCommands()
{
    commands.clear();
    // The list opens with the tool change, ahead of any record. A negative time becomes 0, and so
    // does a NaN, since its comparison is false.
    commands.push_back(std::make_shared<ToolChangeCommand>(toolChangeTime >= 0.0 ? toolChangeTime : 0.0));
    int64_t const count = m_reader.ReadSection(m_operationId, true, 0);
    // One more than the records, for the tool change. This is only a starting size: a single move
    // can add up to three commands.
    commands.reserve(static_cast<std::size_t>(count) + 1);
    BeadContext context;
    // The comments' fields are blank separated. The delimiter stays a blank afterwards: the NCI parser, the
    // other reader of the process-wide delimiter, sets its own.
    SetCSVDelimiter(CString(L" "));
    for (int64_t i = 0; i < count; ++i)
    {
        nci_bin const record = m_reader.GetAt(i);
        switch (record.code)
        {
        case NciCode::Comment:
            ReadComment(ToWide(record.u.text), context);
            break;
        case NciCode::FiveAxisMove:
        {
            // The break leaves the switch, so a refused record adds nothing: neither its move nor
            // the deposition switches in its flags.
            if (RefuseNonFiniteNci(record, m_operationId, i))
                break;
            nci_five_axis const& move = record.u.move;
            VectorEnt const tip = ToVector(move.tip);
            // The record gives the axis as a second point, not as a direction, hence the
            // subtraction: tip (10, 0, 5) and axis (10, 0, 6) give (0, 0, 1). The secondary vector
            // is a direction already and is only normalized.
            VectorEnt const axis = (ToVector(move.axis) - tip).Normalized();
            VectorEnt const third = ToVector(move.secondary).Normalized();
            // A negative feed marks a rapid, and its number is replaced by the machine's rate. A
            // feed of exactly 0 still makes a feed move.
            if (move.feed < 0.0)
            {
                auto rapid = std::make_shared<RapidMove>();
                rapid->tip = tip;
                rapid->toolAxis = axis;
                rapid->thirdVector = third;
                rapid->feed = rapidRate;
                commands.push_back(std::move(rapid));
            }
            else
            {
                auto feed = std::make_shared<AMFeedMove>();
                feed->tip = tip;
                feed->toolAxis = axis;
                feed->thirdVector = third;
                feed->feed = move.feed;
                feed->processKind = context.flag;
                feed->beadType = context.shapeName;
                feed->beadWidth = context.beadWidth;
                feed->beadHeight = context.beadHeight;
                feed->processNumber = context.processNumber;
                feed->heatInput = context.processValue1;
                feed->extraValue = context.processValue2;
                commands.push_back(std::move(feed));
            }
            // The switches are queued behind the move that carries them. With both bits set (flags
            // 3) the list gets the move, then on, then off.
            if (move.flags & 1)
                commands.push_back(std::make_shared<DepositionOnCommand>());
            if (move.flags & 2)
                commands.push_back(std::make_shared<DepositionOffCommand>());
            break;
        }
        case NciCode::Dwell:
            commands.push_back(std::make_shared<DwellCommand>(record.u.reals.dwell >= 0.0 ? record.u.reals.dwell : 0.0));
            break;
        default:
            // Records of any other code carry nothing a simulation reads.
            break;
        }
    }
}

bool IsLauncherOwner(std::wstring const& owner)
{
    // The whole name must match, case included: "DravinLaser" passes, "DravinLaser2" does not.
    for (std::wstring_view name : LauncherOwners)
        if (owner == name)
            return true;
    return false;
}

std::vector<std::int32_t> SelectedSimulationOperations()
{
    std::vector<std::int32_t> ids;
    Cnc::Tool::TpPartOpList& list = OpList();
    for (int i = 0; i < list.GetSize(); ++i)
    {
        operation const* op = list.GetAt(i);
        if (op && op->op_type == 16 && op->selected != 0 && IsLauncherOwner(ToWide(op->ownerName)))
            ids.push_back(op->op_idn);
    }
    return ids;
}

std::shared_ptr<MCSimulationOperation> MakeSimulationOperation(std::int32_t operationId, double rapidRate,
                                                               double toolChangeValue)
{
    operation const* op = OpList().OpByID(operationId);
    if (!op || op->op_type != 16)
        return nullptr;
    std::wstring const owner = ToWide(op->ownerName);
    // Narrower than IsLauncherOwner and a search within the name: of the ten owners listed there,
    // the six containing Dravin or Ulmarin pass, while Tolvane, Orvex5Ax, Skelbin and Morvenda
    // give null.
    if (owner.find(L"Dravin") == std::wstring::npos && owner.find(L"Ulmarin") == std::wstring::npos)
        return nullptr;
    std::vector<DB_LIST_ENT*> tools;
    std::vector<DB_LIST_ENT*> holders;
    ExportToolSolids(op->tool.slot, tools, holders);
    std::wstring const toolPath = SaveToolMesh(op->tool.slot, L"Tool", tools);
    std::wstring const holderPath = SaveToolMesh(op->tool.slot, L"Holder", holders);
    // The solids were stored only for the two saves, so they go once both are done, also when a
    // save returned an empty path. Deleted earlier, they could no longer be read by SaveToolMesh.
    for (std::vector<DB_LIST_ENT*> const* list : {&tools, &holders})
        for (DB_LIST_ENT* solid : *list)
        {
            bool deleted = false;
            delete_ent(solid, false, false, false, deleted, true);
        }
    auto simulated =
        std::make_shared<MCSimulationOperation>(operationId, holderPath, toolPath, rapidRate, toolChangeValue);
    simulated->ReadNciCommands();
    return simulated;
}
} // namespace PyravueLauncher
