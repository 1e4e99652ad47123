#pragma once
// The pieces of fill rows (lines of constant Y) inside an area of closed polygons under the even-odd rule,
// found from each row's crossings with the area's edges. The edges are taken on the clipping library's
// integer grid and a crossing is rounded as that library rounds it, so a row's pieces end where clipping the
// row by the area would end them. Rows are swept upwards: an edge is looked at only by the rows it spans.
//
// A row takes the inside of the area, as clipping the row takes it: through a vertex it has what rows just
// below and just above it have in common, so along a horizontal edge (inside on one side only) it has no
// piece along that edge. Pieces that touch are one piece; pieces of no length are dropped.
#include "Baskel/BaskelExport.h"

#include <cstdint>
#include <utility>
#include <vector>

class ProfileList;

class BASKEL_EXPORT FillRowCrossings
{
public:
    // The closed profiles of the area (their entity ends joined first, as clipping joins them); open ones
    // take no part.
    explicit FillRowCrossings(ProfileList const& area);

    // The pieces of the row at y as (start x, end x) with start < end, in increasing x, disjoint, within
    // [xFrom, xTo]. Rows are cheapest in increasing y; a lower row starts the sweep again.
    void Pieces(double y, double xFrom, double xTo, std::vector<std::pair<double, double>>& pieces);

    bool Empty() const { return m_edges.empty(); }

private:
    struct Edge
    {
        // The ends in grid units: bottom the lower end, top the upper one.
        int64_t botX, botY, topX, topY;
        // The change of x per unit of y.
        double dx;
    };
    // The x of the row at grid y on the edge, rounded as the clipping library rounds it.
    static int64_t CrossingX(Edge const& edge, int64_t y);
    // The crossings of the active edges: an edge counts when its lower end lies below the row and its upper
    // end on or above it (a row just below), or its lower end on or below the row and its upper end above it
    // (just above).
    void Crossings(int64_t y, bool above);
    void AppendPairs(double xFrom, double xTo, std::vector<std::pair<double, double>>& pieces) const;

    std::vector<Edge> m_edges;
    // The first edge not yet swept in and the edges the current row may cross.
    std::size_t m_next = 0;
    std::vector<Edge const*> m_active;
    int64_t m_lastY = 0;
    bool m_started = false;
    std::vector<int64_t> m_xs;
    std::vector<std::pair<double, double>> m_below;
};
