#pragma once
// Small layer lists of the instruction model for the steps that run after generation, and a view of the
// comment texts attached to them.
#include "Baskel/Params/ToolpathEngineParams.h"
#include "Baskel/Toolpath/TpInstruction.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Baskel/Toolpath/TpSection.h"
#include "Baskel/Toolpath/TpSegment.h"
#include "Baskel/tests/ToolpathTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace lftest
{
using Layers = std::vector<std::shared_ptr<TpLayer>>;
using Texts = std::vector<std::wstring>;

// Engine settings with the values the marker steps read, the build plane stored exactly as given.
class EngineSettings : public ToolpathEngineParams
{
public:
    EngineSettings() : ToolpathEngineParams(true) {}
    void ExtractToolInformation(ToolInfo&) const override {}
    OperationType GetProcess() override { return OperationType::none; }
    ToolpathOperation GetStrategy() override { return ToolpathOperation::none; }
    // Rows of the matrix.
    void Plane(std::initializer_list<double> rows)
    {
        auto it = rows.begin();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                buildPlane(r, c) = *it++;
    }

protected:
    std::vector<BeadParams const*> PossibleBeadDimensions() const override { return {}; }
};

inline Texts TextsOf(TpInstructionList const* list)
{
    Texts out;
    if (list)
        for (auto const& instruction : *list)
            if (auto const* comment = dynamic_cast<TpComment const*>(instruction.get()))
                out.emplace_back(static_cast<wchar_t const*>(comment->comment));
    return out;
}
inline Texts Pre(PrePostInstructable const& o)
{
    return TextsOf(o.PreInstructions());
}
inline Texts Post(PrePostInstructable const& o)
{
    return TextsOf(o.PostInstructions());
}

// Every comment of the layer: its own, then per section, segment and move, in output order.
inline Texts AllTexts(TpLayer const& layer)
{
    Texts out = Pre(layer);
    auto add = [&out](Texts const& t) { out.insert(out.end(), t.begin(), t.end()); };
    for (auto const& section : layer.Sections())
    {
        add(Pre(*section));
        for (auto const& segment : section->Segments())
        {
            add(Pre(*segment));
            for (auto const* moves :
                 {&segment->approachMoves, &segment->leadIns, &segment->contourMoves, &segment->leadOuts})
                for (auto const& move : *moves)
                {
                    add(Pre(*move));
                    add(Post(*move));
                }
            add(Post(*segment));
        }
        add(Post(*section));
    }
    add(Post(layer));
    return out;
}

// Whether one of the texts starts with the prefix.
inline bool Holds(Texts const& texts, std::wstring const& prefix)
{
    return std::any_of(texts.begin(), texts.end(),
                       [&](std::wstring const& t) { return t.compare(0, prefix.size(), prefix) == 0; });
}

// A segment of straight contour moves through the points, optionally with one approach move descending from
// 10 above the first point.
inline std::shared_ptr<TpSegment> Segment(std::vector<VectorEnt> const& points, bool approach = true,
                                          std::shared_ptr<ControllerParams> settings = tptest::Speed(100.0),
                                          PassTypeFlag pass = PassTypeFlag::boundaryPass)
{
    auto segment = std::make_shared<TpSegment>(nullptr, pass);
    for (size_t i = 1; i < points.size(); ++i)
        segment->contourMoves.push_back(tptest::Move(points[i - 1], points[i], settings));
    if (approach)
        segment->approachMoves.push_back(
            tptest::Move(points.front() + VectorEnt(0, 0, 10), points.front(), settings));
    return segment;
}

inline std::shared_ptr<TpLayer> Layer(int number, std::vector<std::shared_ptr<TpSegment>> segments)
{
    auto layer = std::make_shared<TpLayer>();
    layer->layerNumber = number;
    auto section = std::make_shared<TpSection>(ToolpathType::boundary);
    for (auto& s : segments)
        section->Add(std::move(s));
    layer->Add(std::move(section));
    return layer;
}
} // namespace lftest
