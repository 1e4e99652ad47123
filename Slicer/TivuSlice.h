#pragma once
// One slicing plane: the facets whose height span holds its height, or the segments they cut from it, and
// the contours they give.
#include "Slicer/STLFacet.h"
#include "Slicer/SlicerExport.h"
#include "Slicer/TivuPath.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Where a facet crosses a slice's plane, and on which side of a -> b its material lies by the facet's
// winding (counter-clockwise seen from outside): 1 left, -1 right, 0 not known.
struct SliceSegment
{
    Point2D a;
    Point2D b;
    int8_t side = 0;
};

class SLICER_EXPORT TivuSlice
{
public:
    TivuSlice(double z, bool allowOpen);
    TivuSlice(TivuSlice const&);
    TivuSlice& operator=(TivuSlice const&);
    TivuSlice(TivuSlice&&) noexcept;
    TivuSlice& operator=(TivuSlice&&) noexcept;
    virtual ~TivuSlice();

    double getZ() const { return m_z; }
    void setZ(double z) { m_z = z; }
    bool isMerged() const { return m_merged; }
    void setMerged(bool merged) { m_merged = merged; }
    double getAngle() const { return m_angle; }
    // Raises the steepest angle to that of a facet not added (one whose segment the slice takes in its
    // place).
    void raiseAngle(double angle) { m_angle = std::max(m_angle, angle); }
    bool allowsOpen() const { return m_allowOpen; }
    int64_t getNumber() const { return m_number; }
    void setNumber(int64_t number) { m_number = number; }

    uint32_t facetCount() const { return static_cast<uint32_t>(m_facets.size()); }
    std::vector<STLFacet const*> const& getFacets() const { return m_facets; }
    // The facet must outlive the slice.
    void addFacet(STLFacet const& facet);
    // Takes the list in place of the slice's own; its steepest angle counts as addFacet's would.
    void setFacets(std::vector<STLFacet const*> facets);
    // Gives back the memory of the facet list and of the segments; the paths stay.
    void releaseFacets();

    // Where a facet with these corners crosses the plane at z, as contouring cuts it: false when it gives no
    // segment (it touches the plane at one point, lies in it, or misses it).
    static bool CrossingSegment(Point3D const& v1, Point3D const& v2, Point3D const& v3, double z,
                                SliceSegment& segment);
    // The segments the slice's facets cut from its plane, taken in place of the facets (by a slicer that
    // reads its facets where they are held); contouring takes them after any facets, in the order given.
    // They must outlive the slice's contouring; releaseFacets forgets them.
    void setSegments(SliceSegment const* segments, std::size_t count)
    {
        m_segments = segments;
        m_segmentCount = count;
    }
    std::size_t segmentCount() const { return m_segmentCount; }

    std::vector<TivuPath>& getPaths() { return m_paths; }
    std::vector<TivuPath> const& getPaths() const { return m_paths; }

    // Appends the contours of the facets to the paths.
    virtual void generateContour();
    // Ends of a solid's contours still open after the gap closing are joined, nearest first, when they lie
    // within this distance (0: never, the default); the slicer gives its own.
    void setClosingDistance(double distance) { m_closingDistance = distance; }
    double getClosingDistance() const { return m_closingDistance; }
    // What the contouring mended: the gaps it joined within the closing distance and the widest of them,
    // and the places where outlines of touching bodies met at one node and were parted.
    std::size_t widerGapsClosed() const { return m_widerGapsClosed; }
    double widestGapClosed() const { return m_widestGapClosed; }
    std::size_t junctionsParted() const { return m_junctionsParted; }
    // Every path of two or more points ends on its first point.
    bool allPathsAreCycles() const;
    void findMinMaxXY();
    std::pair<double const, double const> getMinMaxX() const { return {m_minX, m_maxX}; }
    std::pair<double const, double const> getMinMaxY() const { return {m_minY, m_maxY}; }
    void extendExtent(Point2D const& p);
    void clearAll();
    // Starts over at z with the facets of the list that span it.
    void manualRebuild(double z, std::vector<STLFacet> const& facets);
    // The facets as a binary STL file; stops at the first record that fails.
    void saveToFile(std::wstring const& path) const;

protected:
    void resetExtent();
    void forgetMends();

    int64_t m_number = 0;
    std::vector<TivuPath> m_paths;
    bool m_allowOpen = false;
    bool m_merged = false;
    double m_z = 0.0;
    double m_minX = 0.0;
    double m_maxX = 0.0;
    double m_minY = 0.0;
    double m_maxY = 0.0;
    double m_angle = 0.0;
    std::vector<STLFacet const*> m_facets;
    SliceSegment const* m_segments = nullptr;
    std::size_t m_segmentCount = 0;
    double m_closingDistance = 0.0;
    std::size_t m_widerGapsClosed = 0;
    double m_widestGapClosed = 0.0;
    std::size_t m_junctionsParted = 0;
};
