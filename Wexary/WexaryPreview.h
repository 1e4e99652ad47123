#pragma once
// The preview of the chosen layers in the host's temporary graphics, with a pickable point entity at the
// end of every drawn move.
#include "Tivu/VectorEnt.h"

#include <vector>

class WexaryController;
struct DB_LIST_ENT;

class WexaryPreview
{
public:
    struct Line
    {
        VectorEnt from;
        VectorEnt to;
    };
    struct Arrow
    {
        VectorEnt at;
        VectorEnt direction;
    };

    // Colour indices of the host palette.
    static constexpr int ToolVectorColour = 201;
    static constexpr int StartArrowColour = 2;
    static constexpr int EndArrowColour = 4;
    static constexpr int BoxColour = 8;
    // The level word of the point entities.
    static constexpr int PointLevel = 12493;

    explicit WexaryPreview(WexaryController* controller) : m_controller(controller) {}
    WexaryPreview(WexaryPreview const&) = delete;
    WexaryPreview& operator=(WexaryPreview const&) = delete;
    ~WexaryPreview();

    void RefreshPreview();
    // Removes the graphics and the point entities.
    void Clear();

    std::vector<DB_LIST_ENT*> const& Points() const { return m_points; }
    std::vector<Arrow> const& StartArrows() const { return m_startArrows; }
    std::vector<Arrow> const& EndArrows() const { return m_endArrows; }

private:
    void StorePoint(VectorEnt const& at, int colour, int pointStyle, bool selected);

    WexaryController* m_controller;
    // Colours 159, 88, 222, 14, then the tool vectors.
    std::vector<Line> m_lines[5];
    std::vector<Arrow> m_startArrows;
    std::vector<Arrow> m_endArrows;
    std::vector<DB_LIST_ENT*> m_points;
    Line m_boxEdges[12];
    bool m_boxEdgesSet = false;
};
