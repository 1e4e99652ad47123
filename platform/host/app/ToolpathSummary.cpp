#include "platform/host/app/ToolpathSummary.h"

#include "Dravin/DravinGeneric/nci/NCIParser.h"
#include "MCTivu/NciRecordCheck.h"
#include "Tivu/LayerPipeline.h"
#include "Tivu/Parallel.h"
#include "platform/host/sdk/Nci.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string_view>

namespace
{
std::wstring SummaryDuration(double seconds)
{
    wchar_t text[64];
    // Past what a count of seconds holds (beads laid at a feed of 1e-300) the hours are given as a number; a
    // cast of such a time wrapped to -2562047788015215:-30:-8.
    if (!(seconds < 1e18))
    {
        if (!std::isfinite(seconds))
            return L"without end";
        std::swprintf(text, sizeof text / sizeof text[0], L"%.3g hours", seconds / 3600.0);
        return text;
    }
    long long const total = seconds > 0.0 ? static_cast<long long>(seconds + 0.5) : 0;
    std::swprintf(text, sizeof text / sizeof text[0], L"%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                  total % 60);
    return text;
}

// Records of a run a piece reads: enough that handing the pieces on does not hold up their reading (at 1 024
// it did on eight processors while they were parsed under the run's lock), few enough that the pieces read
// ahead of their parsing stay small (64 bytes a record; the bunny's add-in road peaked 3 MB higher at 4 096).
constexpr int64_t kSummaryPieceRecords = 2048;

// A record of a piece as the parser takes it: a finite move measured from the piece's move before it (the
// piece's first from the move parsed before it), or the bytes of a record the parser reads whole.
struct PieceItem
{
    NCIParser::MeasuredMove move;
    int64_t position = 0;
    // 0 for a move.
    uint32_t storedSize = 0;
    uint32_t storedAt = 0;
};

// A cache line of its own: the pieces are measured on several threads at once and each move's item moves its
// piece's list end, which would otherwise share a line with the neighbouring pieces'.
struct alignas(64) RunPiece
{
    std::vector<PieceItem> items;
    std::string stored;
    std::size_t sections = 0;
    bool read = true;
};

// The piece's records from `from` to `to`: moves measured, comments, dwells, the run's end and the moves the
// parser refuses kept whole for it, and the start-of-operation records counted.
void MeasurePiece(BnciFile const& file, int64_t from, int64_t to, RunPiece& piece)
{
    piece.items.clear();
    piece.stored.clear();
    piece.sections = 0;
    piece.items.reserve(static_cast<std::size_t>(to - from + 1));
    StoredNciRecord made;
    bool measuredFrom = false;
    P3D previous{};
    piece.read = file.VisitStored(
        from, to,
        [&](int64_t position, std::string_view stored)
        {
            nci_bin const& record = made.From(stored);
            int16_t const code = record.code;
            if (code == NciCode::StartOfOperation)
                ++piece.sections;
            if (code == NciCode::FiveAxisMove && NciMoveFinite(record))
            {
                nci_five_axis const& move = record.u.move;
                PieceItem& item = piece.items.emplace_back();
                item.move.tip = ToP3D(move.tip);
                item.move.feed = move.feed;
                item.move.flags = move.flags;
                item.move.measured = measuredFrom;
                if (measuredFrom)
                    item.move.distance = hostsdk::Distance(item.move.tip, previous);
                previous = item.move.tip;
                measuredFrom = true;
            }
            else if (code == NciCode::FiveAxisMove || code == NciCode::Comment || code == NciCode::Dwell ||
                     code == NciCode::RunEnd)
            {
                PieceItem& item = piece.items.emplace_back();
                item.position = position;
                item.storedSize = static_cast<uint32_t>(stored.size());
                item.storedAt = static_cast<uint32_t>(piece.stored.size());
                piece.stored.append(stored);
            }
        });
}

// The parser's totals after the run, beside the sections counted.
ToolpathTotals Totals(NCIParser const& parser, ToolpathTotals totals)
{
    totals.layers = static_cast<std::size_t>(std::max(parser.NumLayers(), 0));
    totals.beadLength = parser.PrintPathLength();
    totals.seconds = parser.TotalTime() * 60.0;
    return totals;
}
} // namespace

std::wstring FixedDecimals(double value, int decimals)
{
    wchar_t text[64];
    int const length = std::swprintf(text, sizeof text / sizeof text[0], L"%.*f", decimals, value);
    // swprintf leaves the buffer unterminated when the text does not fit.
    if (length < 0 || length >= int(sizeof text / sizeof text[0]))
        std::swprintf(text, sizeof text / sizeof text[0], L"%.*g", decimals + 1, value);
    return text;
}

std::vector<std::wstring> ToolpathSummaryLines(ToolpathTotals const& totals, bool metric, bool withBeads)
{
    std::wstring const unit = metric ? L" mm" : L" in";
    std::wstring counts = L"Layers: " + std::to_wstring(totals.layers) + L", sections: " +
                          std::to_wstring(totals.sections);
    if (withBeads)
        counts += L", beads: " + std::to_wstring(totals.segments);
    return {counts, L"Bead length: " + FixedDecimals(totals.beadLength, 1) + unit + L", estimated time: " +
                        SummaryDuration(totals.seconds)};
}

ToolpathTotals SumNciRun(int32_t operationId)
{
    ToolpathTotals totals;
    std::vector<int32_t> const operations{operationId};
    NCIParser parser(operations);
    // The parser's own step for each record as CalcToolpathInfo reads the run, the start-of-operation records
    // counted in the same pass.
    parser.ResetValues();
    int64_t first = 0, last = -1;
    if (hostsdk::NciRunPositions(operationId, first, last) && last > first)
    {
        BnciFile const& file = Cnc::Globals::Database::NciBinFileClass();
        parser.StartRun();
        if (tivu::ThreadCount() == 1)
        {
            // One processor gains nothing by the pieces below: the bunny's run took 57 against 44 ms.
            bool ended = false;
            file.VisitRecords(first + 1, last,
                              [&](int64_t position, nci_bin const& record)
                              {
                                  totals.sections += record.code == NciCode::StartOfOperation ? 1 : 0;
                                  ended = ended || parser.ParseRunRecord(record, operationId, position - first);
                              });
            return Totals(parser, totals);
        }
        // The records are read and their moves measured a piece at a time on every processor, and the pieces
        // parsed in order on one at a time, outside the run's lock: the sums are added up in the run's order,
        // as one pass adds them. (Parsed under the lock, as an ordered run takes its results, a piece held up
        // every thread that finished its own meanwhile.)
        int64_t const begin = first + 1;
        std::size_t const pieceCount = static_cast<std::size_t>((last - begin) / kSummaryPieceRecords + 1);
        // A piece for each thread and two waiting to be parsed. Piece k starts only once piece k - ahead is
        // parsed, so the pieces take turns in that many slots, whose room is kept from piece to piece.
        std::size_t const ahead = static_cast<std::size_t>(tivu::ThreadCount()) + 2;
        std::vector<RunPiece> slots(std::min(ahead, pieceCount));
        StoredNciRecord record;
        bool ended = false, visiting = true;
        auto const measure = [&](std::size_t k)
        {
            int64_t const from = begin + static_cast<int64_t>(k) * kSummaryPieceRecords;
            MeasurePiece(file, from, std::min(last, from + kSummaryPieceRecords - 1), slots[k % slots.size()]);
        };
        auto const parse = [&](std::size_t k)
        {
            RunPiece const& piece = slots[k % slots.size()];
            if (!visiting)
                return;
            totals.sections += piece.sections;
            for (PieceItem const& item : piece.items)
            {
                if (ended)
                    break;
                if (item.storedSize == 0)
                {
                    parser.ParseMeasuredMove(item.move);
                    continue;
                }
                std::string_view const stored(piece.stored.data() + item.storedAt, item.storedSize);
                ended = parser.ParseRunRecord(record.From(stored), operationId, item.position - first);
            }
            // An unreadable block ends the pass, as it ends a reading of the run.
            visiting = piece.read;
        };
        tivu::LayerPipeline pipeline;
        pipeline.steps = {{false, measure}, {true, parse}};
        pipeline.window = ahead;
        tivu::RunLayerPipeline(pieceCount, pipeline);
    }
    return Totals(parser, totals);
}
