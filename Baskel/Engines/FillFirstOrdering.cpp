/*
 * Reorders a layer in place by listing its runs of equal section type and then moving fill runs
 * forward to where earlier boundary runs start.
 */
#include "Baskel/Engines/FillFirstOrdering.h"

#include "Baskel/Toolpath/TpLayer.h"
#include "Baskel/Toolpath/TpSection.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// Both indices are inclusive, so a single section has first equal to last.
struct SectionRun
{
    int64_t first;
    int64_t last;
    ToolpathType type;
};

// The runs of consecutive sections of one type, in order.
std::vector<SectionRun> Runs(TpLayer const& layer)
{
    std::vector<SectionRun> runs;
    auto const& sections = layer.Sections();
    for (int64_t i = 0; i < static_cast<int64_t>(sections.size()); ++i)
    {
        auto const& section = sections[static_cast<std::size_t>(i)];
        // A null section counts as undefined, so it ends the run before it instead of being
        // skipped.
        ToolpathType const type = section ? section->GetToolpathType() : ToolpathType::undefined;
        if (!runs.empty() && runs.back().type == type)
            runs.back().last = i;
        else
            runs.push_back({i, i, type});
    }
    return runs;
}
} // namespace

void MoveFillsBeforeBoundaries(TpLayer& layer)
{
    std::vector<SectionRun> runs = Runs(layer);
    int64_t const count = static_cast<int64_t>(layer.Size());
    auto inLayer = [count](int64_t index) { return index >= 0 && index < count; };
    for (int round = 0; round < 10000 && runs.size() >= 2; ++round)
    {
        auto const isBoundary = [](SectionRun const& run) { return run.type == ToolpathType::boundary; };
        auto const boundary = std::find_if(runs.begin(), runs.end(), isBoundary);
        if (boundary == runs.end())
            return;
        auto const fill = std::find_if(boundary + 1, runs.end(),
                                       [](SectionRun const& run) { return run.type == ToolpathType::fill; });
        // The range check comes before the casts below, where a negative index would turn into a
        // huge unsigned one.
        if (fill == runs.end() || !inLayer(boundary->first) || !inLayer(boundary->last) ||
            !inLayer(fill->first) || !inLayer(fill->last))
            return;
        // With two boundary sections at 0 and 1 and two fills at 2 and 3, sections 2 to 3 move to
        // index 0, giving fill, fill, boundary, boundary.
        layer.MoveSectionsForward(static_cast<uint64_t>(fill->first), static_cast<uint64_t>(fill->last),
                                  static_cast<uint64_t>(boundary->first));
        // The fill is erased first because it lies behind the boundary; the other order would
        // invalidate its iterator.
        runs.erase(fill);
        runs.erase(boundary);
    }
}
