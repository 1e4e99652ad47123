#include "Dravin/DravinGeneric/nci/NCIParser.h"

#include "Dravin/DravinGeneric/nci/NciResources.h"
#include "MCTivu/CSVFunctions.h"
#include "MCTivu/NciRecordCheck.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Groups.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Operations.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cwchar>
#include <iterator>
#include <numbers>
#include <string_view>

namespace
{
// The text agrees with the keyword over the shorter of the two lengths. An empty text announces nothing.
bool ParserAgrees(std::wstring_view text, std::wstring_view keyword)
{
    if (text.empty())
        return false;
    std::size_t const n = std::min(text.size(), keyword.size());
    return text.compare(0, n, keyword.substr(0, n)) == 0;
}

// By the whole keyword: a shorter text ("Q", "LC") is no process comment and adds no layer.
bool ParserIsProcessComment(std::wstring_view text)
{
    return text.starts_with(L"QUOR ") || text.starts_with(L"LC ") || text.starts_with(L"WA ");
}

// Parsers alive, copies included: the last one to go sets the comma back.
int parserBlankDelimiterHolds = 0;

// The last blank-separated word of the text.
std::wstring ParserLastWord(std::wstring const& text)
{
    std::size_t const end = text.find_last_not_of(L' ');
    if (end == std::wstring::npos)
        return {};
    std::size_t const blank = text.find_last_of(L' ', end);
    std::size_t const begin = blank == std::wstring::npos ? 0 : blank + 1;
    return text.substr(begin, end - begin + 1);
}

// The active machine group's number and its machine's rapid feed in the host's units; both stay as given
// without a machine group or when its machine entity cannot be read.
void ParserMachineRapidRate(int32_t& machineGroup, double& rapidRate)
{
    op_group const* group = OMgetActiveMachineGroup(false);
    if (!group)
        return;
    machineGroup = group->id;
    ent machine;
    if (GetEntityByID(group->machine_entity, machine) && machine.kind == EntKind::Machine)
        rapidRate = IsMetric() ? machine.u.mc.metric_rapid : machine.u.mc.inch_rapid;
}

// Whether ParseNCIComment could take anything from the record's text, told from its first characters without
// converting it: most comments are code comments that announce nothing. A character outside ASCII matches no
// keyword, whatever the conversion makes of it.
bool ParserCommentMayAnnounce(char16_t const (&text)[NciCommentRoom + 1])
{
    wchar_t first[6];
    std::size_t n = 0;
    for (; n < 6 && text[n] != 0; ++n)
        first[n] = static_cast<wchar_t>(text[n] < 0x80 ? text[n] : 0xFFFD);
    std::wstring_view const prefix(first, n);
    return ParserAgrees(prefix, L"Glorin") || ParserIsProcessComment(prefix);
}

bool ParserBeadSizeIsUsable(double value)
{
    return value >= 0.0005 && value <= 1e10;
}
} // namespace

NCIParser::NCIParser(std::vector<int32_t> const& operations_)
    : operations(operations_), rapidRate(IsMetric() ? 25000.0 : 1000.0)
{
    ParserMachineRapidRate(machineGroup, rapidRate);
    // The process comments' fields are blank separated, with or without a machine group.
    SetCSVDelimiter(CString(L" "));
}

NCIParser::~NCIParser() = default;

NCIParser::BlankDelimiterHold::BlankDelimiterHold()
{
    ++parserBlankDelimiterHolds;
}

NCIParser::BlankDelimiterHold::BlankDelimiterHold(BlankDelimiterHold const&)
{
    ++parserBlankDelimiterHolds;
}

NCIParser::BlankDelimiterHold::~BlankDelimiterHold()
{
    if (--parserBlankDelimiterHolds == 0)
        ResetCSVDelimiter();
}

void NCIParser::ResetValues()
{
    beforeFirstMove = true;
    toolOn = false;
    toolpathTime = totalTime = rapidTime = dwellTime = 0.0;
    totalVolume = printPathLength = totalToolpathLength = 0.0;
    layerCount = 0;
    lastPosition = P3D{};
    bead = Bead{};
    lastProcessCommentHolds = false;
}

void NCIParser::CalcToolpathInfo()
{
    ResetValues();
    Cnc::Tool::TpPartOpList& list = Cnc::Globals::Database::MainOpMgr().GetMainOpList();
    BnciFile& file = Cnc::Globals::Database::NciBinFileClass();
    nci_bin record;
    for (int32_t id : operations)
    {
        if (!list.OpByID(id))
            continue;
        bool positioned = false;
        bnci_read_sos(id, false, record, positioned);
        if (!positioned)
            continue;
        StartRun();
        bool read = false;
        int64_t index = 0;
        for (bnci_read_from_disk(file, record, read); read; bnci_read_from_disk(file, record, read))
            if (ParseRunRecord(record, id, ++index))
                break;
    }
}

void NCIParser::StartRun()
{
    lastLayerNumber = 0;
    lastProcessCommentHolds = false;
}

bool NCIParser::ParseRunRecord(nci_bin const& record, int32_t operationId, int64_t index)
{
    if (RefuseNonFiniteNci(record, operationId, index))
        return false;
    ParseNCIMove(record);
    return record.code == NciCode::RunEnd;
}

bool NCIParser::ParseNCIMove(nci_bin const& record)
{
    switch (record.code)
    {
    case NciCode::Comment:
        if (ParserCommentMayAnnounce(record.u.text))
        {
            // A layer's segments repeat its process comments: a repeat is known without reading it again.
            std::u16string_view text(record.u.text, std::size(record.u.text));
            text = text.substr(0, text.find(u'\0'));
            if (lastProcessCommentHolds && text == lastProcessComment)
                break;
            std::wstring const wide = ToWide(record.u.text);
            bool const process = !ParserAgrees(wide, L"Glorin") && ParserIsProcessComment(wide);
            ParseNCIComment(wide);
            lastProcessCommentHolds = process && !beads.empty();
            if (lastProcessCommentHolds)
                lastProcessComment.assign(text);
        }
        break;
    case NciCode::Dwell:
        ParseNCIDwell(record.u.reals.dwell / 60.0);
        break;
    case NciCode::FiveAxisMove:
        ParseNCI5Ax(record);
        break;
    default:
        break;
    }
    return true;
}

void NCIParser::ParseNCIDwell(double minutes)
{
    dwellTime += minutes;
    totalTime += minutes;
}

void NCIParser::ParseNCI5Ax(nci_bin const& record)
{
    nci_five_axis const& move = record.u.move;
    ParseMeasuredMove(MeasuredMove{ToP3D(move.tip), move.feed, move.flags});
}

void NCIParser::ParseMeasuredMove(MeasuredMove const& move)
{
    P3D const& p = move.tip;
    double const f = move.feed;
    if (!beforeFirstMove)
    {
        double const d = move.measured ? move.distance : hostsdk::Distance(p, lastPosition);
        double const t = f > 0.0 ? d / f : d / rapidRate;
        totalTime += t;
        totalToolpathLength += d;
        if (toolOn)
        {
            printPathLength += d;
            totalVolume += d * bead.area;
            toolpathTime += t;
            // A rapid ends the deposition after it.
            if (f <= 0.0)
                toolOn = false;
        }
        else if (f <= 0.0)
            rapidTime += t;
    }
    // The first move of a run switches the tool too, with no distance behind it.
    if (move.flags == 1)
        toolOn = true;
    else if (move.flags == 2)
    {
        toolOn = false;
        totalVolume += std::numbers::pi * (bead.width / 2.0) * (bead.width / 2.0) * bead.height;
    }
    lastPosition = p;
    beforeFirstMove = false;
}

bool NCIParser::ParseNCIComment(std::wstring const& text)
{
    static constexpr std::wstring_view keyword = L"Glorin";
    if (ParserAgrees(text, keyword))
    {
        toolpathInfoSeen = true;
        std::size_t const begin = std::min(text.size(), keyword.size() + 2);
        std::size_t const end = std::min(text.find(L' ', begin), text.size());
        std::wstring const typeWord = text.substr(begin, end - begin);
        beads.erase(typeWord);
        wchar_t shape[129] = {};
        Bead info;
        std::wstring const rest = text.substr(std::min(text.size(), end + 2));
        int const read = std::swscanf(rest.c_str(), L"%128ls  %lf  %lf", shape, &info.width, &info.height);
        if (read < 3 || !ParserBeadSizeIsUsable(info.width) || !ParserBeadSizeIsUsable(info.height))
            info.width = info.height = 1.0;
        // An obround: a rectangle between two half circles of the bead's height.
        info.area = (info.width - info.height) * info.height +
                    std::numbers::pi * (info.height / 2.0) * (info.height / 2.0);
        currentTypeWord = typeWord;
        beads[typeWord] = info;
        return true;
    }
    if (!ParserIsProcessComment(text))
        return true;
    if (beads.empty())
    {
        if (!toolpathInfoSeen)
        {
            std::wstring const warning = NciResourceString(197);
            post_warning(L"%s", warning.c_str(), nullptr, false);
        }
        return false;
    }
    auto const own = beads.find(ParserLastWord(text));
    bead = own != beads.end() ? own->second : beads[currentTypeWord];
    // An unreadable number counts as the largest one, so a run of them is one layer.
    int layer = INT_MAX;
    if (!ParseCSVValue(CString(text), 2, layer))
        layer = INT_MAX;
    if (layer != lastLayerNumber)
    {
        ++layerCount;
        lastLayerNumber = layer;
    }
    return true;
}
