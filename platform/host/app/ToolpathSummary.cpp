#include "platform/host/app/ToolpathSummary.h"

#include "Dravin/DravinGeneric/nci/NCIParser.h"
#include "platform/host/sdk/Nci.h"

#include <algorithm>
#include <cwchar>

namespace
{
std::wstring SummaryDuration(double seconds)
{
    long long const total = seconds > 0.0 ? static_cast<long long>(seconds + 0.5) : 0;
    wchar_t text[64];
    std::swprintf(text, sizeof text / sizeof text[0], L"%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                  total % 60);
    return text;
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
    // The parser's own step for each record as CalcToolpathInfo reads the run, the records made from their
    // stored bytes only rather than copied whole, and the start-of-operation records counted in the same pass.
    parser.ResetValues();
    int64_t first = 0, last = -1;
    if (hostsdk::NciRunPositions(operationId, first, last))
    {
        BnciFile const& file = Cnc::Globals::Database::NciBinFileClass();
        parser.StartRun();
        int64_t index = 0;
        bool ended = false;
        file.VisitRecords(first + 1, last,
                          [&](int64_t, nci_bin const& record)
                          {
                              totals.sections += record.code == NciCode::StartOfOperation ? 1 : 0;
                              ended = ended || parser.ParseRunRecord(record, operationId, ++index);
                          });
    }
    totals.layers = static_cast<std::size_t>(std::max(parser.NumLayers(), 0));
    totals.beadLength = parser.PrintPathLength();
    totals.seconds = parser.TotalTime() * 60.0;
    return totals;
}
