#pragma once
// Small toolpaths for the large-format steps: segments of straight moves through given points.
#include "Baskel/Toolpath/TpSection.h"
#include "Tivu/LineEnt.h"

#include <memory>
#include <vector>

namespace quortest
{
inline std::shared_ptr<TpLinearMove> MakeMove(VectorEnt const& a, VectorEnt const& b, int64_t pass = 0,
                                              int32_t kind = 0)
{
    auto move = std::make_shared<TpLinearMove>(LineEnt(a, b, 6, 1), VectorEnt(0.0, 0.0, 1.0), nullptr, true);
    move->passNumber = pass;
    move->lineKind = kind;
    return move;
}

// One move from each point to the next; kinds (when given) per move.
inline std::shared_ptr<TpSegment> MakeSegment(std::vector<VectorEnt> const& points, int64_t pass = 0,
                                              std::vector<int32_t> const& kinds = {})
{
    auto segment = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
    for (size_t i = 1; i < points.size(); ++i)
        segment->contourMoves.push_back(
            MakeMove(points[i - 1], points[i], pass, kinds.empty() ? 0 : kinds[i - 1]));
    return segment;
}

inline std::shared_ptr<TpSection> MakeSection(std::vector<std::shared_ptr<TpSegment>> const& segments)
{
    auto section = std::make_shared<TpSection>(ToolpathType::boundary);
    for (auto const& s : segments)
        section->Add(s);
    return section;
}

// The points the segment's contour moves pass through, start of the first move first.
inline std::vector<VectorEnt> PathPoints(TpSegment const& segment)
{
    std::vector<VectorEnt> out;
    for (auto const& move : segment.contourMoves)
    {
        if (out.empty())
            out.push_back(move->Geometry().StartPt());
        out.push_back(move->Geometry().EndPt());
    }
    return out;
}
} // namespace quortest
