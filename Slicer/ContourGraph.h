#pragma once
// The graph that turns intersection segments into paths: end points are matched to nodes through an R-tree,
// small gaps between dangling ends are closed, and the nodes are walked into paths. Lives for one contouring.
#include "Slicer/Point2D.h"
#include "Slicer/TivuPath.h"

#include <memory>
#include <vector>

class ContourGraph
{
public:
    ContourGraph();
    ContourGraph(ContourGraph const&) = delete;
    ContourGraph& operator=(ContourGraph const&) = delete;
    ~ContourGraph();

    // False when both ends fall on one node and the segment adds nothing.
    bool AddSegment(Point2D const& a, Point2D const& b);
    // Links dangling ends closer than 0.00025, then 0.0005.
    void CloseGaps();
    // Appends the paths: nodes of two neighbours, and of one when open paths are accepted.
    void Walk(bool allowOpen, std::vector<TivuPath>& paths);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
