#pragma once
// The graph that turns intersection segments into paths: end points are matched to nodes through an R-tree,
// small gaps between dangling ends are closed, and the nodes are walked into paths. Lives for one contouring.
//
// A solid's slice also meets two things a welded, manifold mesh never gives: bodies that touch at an edge or
// a corner, whose outlines share a node of more than two neighbours, and corners that were never welded,
// whose segments end a few micrometres apart. SeparateJunctions and CloseWideGaps mend those; on a slice
// without either they change nothing.
#include "Slicer/Point2D.h"
#include "Slicer/TivuPath.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ContourGraph
{
public:
    ContourGraph();
    ContourGraph(ContourGraph const&) = delete;
    ContourGraph& operator=(ContourGraph const&) = delete;
    ~ContourGraph();

    // False when both ends fall on one node and the segment adds nothing. `side` tells where the material
    // lies, as the facet's winding gives it: 1 on the left of a -> b, -1 on its right, 0 not known.
    bool AddSegment(Point2D const& a, Point2D const& b, int side = 0);
    // Links dangling ends closer than 0.00025, then 0.0005.
    void CloseGaps();
    // Where more than two segments meet at a node, pairs them so that each outline through it stays whole:
    // a segment laid down by two facets of opposite sides (two bodies sharing a face) is inside the union
    // and goes; each segment arriving with the material on its left leaves by the one that keeps the
    // material on its left at the sharpest turn, so bodies touching at a point part there as they would
    // apart. Each pair after the first goes to a node of its own at the same place. Returns the nodes
    // parted.
    std::size_t SeparateJunctions();
    // Links the dangling ends that lie within `distance` of each other, nearest first; returns the gaps
    // closed, and the widest in `widest` (left as it is when none).
    std::size_t CloseWideGaps(double distance, double& widest);
    // Appends the paths: nodes of two neighbours, and of one when open paths are accepted.
    void Walk(bool allowOpen, std::vector<TivuPath>& paths);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
