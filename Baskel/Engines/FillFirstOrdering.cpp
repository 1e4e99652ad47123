#include "Baskel/Engines/FillFirstOrdering.h"

#include "Baskel/Toolpath/TpLayer.h"
#include "Baskel/Toolpath/TpSection.h"

#include <cstdint>
#include <vector>

namespace
{
struct SectionRun
{
    int64_t first;
    int64_t last;
    ToolpathType type;
};

// The runs of consecutive sections of one type, from the section at `from` on.
std::vector<SectionRun> RunsFrom(TpLayer const& layer, int64_t from)
{
    std::vector<SectionRun> runs;
    auto const& sections = layer.Sections();
    for (int64_t i = from; i < static_cast<int64_t>(sections.size()); ++i)
    {
        auto const& section = sections[static_cast<std::size_t>(i)];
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
    int64_t from = 0;
    // Each round moves one pair and starts after it, so a layer of n sections needs fewer than n rounds.
    for (int round = 0; round < 10000; ++round)
    {
        std::vector<SectionRun> const runs = RunsFrom(layer, from);
        SectionRun const* boundary = nullptr;
        SectionRun const* fill = nullptr;
        for (std::size_t i = 0; i + 1 < runs.size(); ++i)
        {
            if (runs[i].type == ToolpathType::boundary && runs[i + 1].type == ToolpathType::fill)
            {
                boundary = &runs[i];
                fill = &runs[i + 1];
                break;
            }
        }
        if (!boundary)
            return;
        layer.MoveSectionsForward(static_cast<uint64_t>(fill->first), static_cast<uint64_t>(fill->last),
                                  static_cast<uint64_t>(boundary->first));
        from = fill->last + 1;
    }
}
