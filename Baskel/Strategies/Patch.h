#pragma once
// One square cell of the hatch raft: parallel, evenly spaced bead lines at one fill angle, and four side
// marks saying where the cell borders a neighbour. On a marked side the outermost bead reaches past the cell
// edge by half the minimum overlap, so neighbouring cells' beads overlap; on an unmarked side the bead's
// edge ends at the cell edge.
#include "Baskel/BaskelExport.h"
#include "Tivu/ProfileList.h"

#include <bitset>
#include <string>

class BASKEL_EXPORT Patch
{
public:
    // The sides in the order of a direction text; in the bit set the first is the most significant bit.
    enum dir
    {
        top = 0,
        left = 1,
        bottom = 2,
        right = 3,
    };

    Patch() = default;
    // directions: four characters '0' or '1' for top, left, bottom and right.
    Patch(double fillAngle, double size, double beadWidth, double minOverlap, std::wstring const& directions);

    double getWidth() const { return width; }
    double getHeight() const { return height; }
    double getFillAngle() const { return fillAngle; }
    double getMinOverlap() const { return minOverlap; }
    double getActualOverlap() const { return actualOverlap; }
    std::bitset<4> getDirections() const { return directions; }
    ProfileList getProfileList() const { return lines; }
    bool isSet(dir d) const;
    // Bit i of the set: isSet(0) is the right mark.
    bool isSet(int i) const;
    // Compares the sizes, angle, marks and overlap; not the lines.
    bool operator==(Patch const& other) const;

    // A text that is not four '0'/'1' characters leaves the marks unchanged.
    void setDirections(std::wstring const& text);
    void fill();
    // Relative, despite the name.
    void moveTo(double dx, double dy, double dz);
    void moveTo(VectorEnt const& v) { moveTo(v.x, v.y, v.z); }
    // Quarter turns counter-clockwise about the centre, marks and lines together.
    void rotate(int k);
    void reflect();
    bool canTransformTo(double angle, std::wstring const& text) const;
    void transformTo(double angle, std::wstring const& text);

private:
    void findBottomLeft(double w, double m);
    void findWidthHeight(double s, double w, double m);

    ProfileList lines;
    std::bitset<4> directions;
    VectorEnt center;
    VectorEnt bottomLeft;
    double fillAngle = 0.0;
    double size = 0.0;
    double beadWidth = 0.0;
    double minOverlap = 0.0;
    double actualOverlap = 0.0;
    double width = 0.0;
    double height = 0.0;
};
