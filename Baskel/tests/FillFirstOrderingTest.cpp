#include "Baskel/Engines/FillFirstOrdering.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Baskel/Toolpath/TpSection.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace
{
// A layer from a pattern such as "T1 B1 F1": the letter is the kind of section, the digit its region.
std::shared_ptr<TpLayer> Layer(std::string const& pattern, std::map<TpSection const*, std::string>& names)
{
    auto layer = std::make_shared<TpLayer>();
    for (std::size_t i = 0; i + 1 < pattern.size(); i += 3)
    {
        ToolpathType type = ToolpathType::thinWall;
        if (pattern[i] == 'B')
            type = ToolpathType::boundary;
        else if (pattern[i] == 'F')
            type = ToolpathType::fill;
        auto section = std::make_shared<TpSection>(type);
        names[section.get()] = pattern.substr(i, 2);
        layer->Add(section);
    }
    return layer;
}

std::string Pattern(TpLayer const& layer, std::map<TpSection const*, std::string> const& names)
{
    std::string text;
    for (auto const& section : layer.Sections())
        text += (text.empty() ? "" : " ") + names.at(section.get());
    return text;
}
} // namespace

TEST(FillFirstOrdering, TheFirstFillAfterABoundaryGoesBeforeIt)
{
    struct Case
    {
        char const* before;
        char const* after;
    };
    Case const cases[] = {
        {"B1 F1 B2 F2", "F1 B1 F2 B2"},
        {"T1 B1 F1 T2 B2 F2", "T1 F1 B1 T2 F2 B2"},
        // The first fill after the first boundary moves in front of it, whatever lies between them.
        {"B1 T1 F1", "F1 B1 T1"},
        {"B1 T2 B2 F2", "F2 B1 T2 B2"},
        {"B1 T1 F1 B2 F2", "F1 B1 T1 F2 B2"},
        // The runs keep the indices they had when they were found: the second round moves the last fill to
        // index 2, where the boundary run B2 stood before the first move.
        {"B1 T2 B2 F2 T3 B3 F3", "F2 B1 F3 T2 B2 T3 B3"},
        {"B1 F1 T2 B2 F2 B3", "F1 B1 T2 F2 B2 B3"},
        {"B1 B1 F1", "F1 B1 B1"},
        {"B1 F1 F1 B2 F2", "F1 F1 B1 F2 B2"},
        {"F1 B1", "F1 B1"},
        {"B1", "B1"},
    };
    for (Case const& c : cases)
    {
        std::map<TpSection const*, std::string> names;
        auto const layer = Layer(c.before, names);
        MoveFillsBeforeBoundaries(*layer);
        EXPECT_EQ(Pattern(*layer, names), c.after) << c.before;
    }
}
