#pragma once
// One mesh triangle: normal, three corners and the STL attribute word, with its slope angle derived from the
// normal. The file form is the 50-byte facet record of the binary STL format.
#include "Slicer/Point3D.h"
#include "Slicer/SlicerExport.h"
#include "Tivu/VectorEnt.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

class SLICER_EXPORT STLFacet
{
public:
    using Matrix3 = VectorEnt::Matrix3;

    STLFacet() = default;
    STLFacet(Point3D const& normal, Point3D const& v1, Point3D const& v2, Point3D const& v3,
             uint16_t attribute);
    STLFacet(STLFacet const&) = default;
    STLFacet& operator=(STLFacet const&);
    ~STLFacet() = default;

    Point3D& getNormal() { return m_normal; }
    Point3D const& getNormal() const { return m_normal; }
    Point3D& getV1() { return m_v1; }
    Point3D const& getV1() const { return m_v1; }
    Point3D& getV2() { return m_v2; }
    Point3D const& getV2() const { return m_v2; }
    Point3D& getV3() { return m_v3; }
    Point3D const& getV3() const { return m_v3; }
    uint16_t getAttribute() const { return m_attribute; }
    // The slope: 0 for a horizontal facet, pi/2 for a vertical wall.
    double getAngle() const { return m_angle; }
    // The slope of a facet with this normal, as getAngle gives it.
    static double AngleOfNormal(Point3D const& normal);

    // Corners 1, 2, 3 for 0, 1, 2; std::out_of_range otherwise.
    Point3D getV(int i) const;
    double getZMin() const;
    double getZMax() const;
    // From corner (i mod 3) to corner ((i + 1) mod 3); std::out_of_range for a negative index.
    double LengthOfEdge(int i) const;

    bool saveToFile(std::ostream& out) const;
    // A partly read record keeps what was read and zeros elsewhere; the angle follows the normal read.
    bool buildFromFile(std::istream& in);

    // Re-expresses the corners (and, without the origins, the normal) in another view; the angle stays.
    bool mapBetweenViews(Matrix3 const& fromView, VectorEnt const& fromOrigin, Matrix3 const& toView,
                         VectorEnt const& toOrigin);
    // One corner as mapBetweenViews maps each: the same bits, for the readers that map corners alone.
    static Point3D MapCorner(Point3D const& corner, Matrix3 const& fromView, VectorEnt const& fromOrigin,
                             Matrix3 const& toView, VectorEnt const& toOrigin);
    // Unrolls onto the cylinder about Z: (axial z, arc length, radius). The flags change nothing.
    void mapToCylindricalCoords(bool, bool);
    // The midpoint split, repeated until no edge is longer than the limit; empty when nothing needs
    // splitting.
    std::vector<STLFacet> AttemptToBreakUpFacet(double maxEdgeLength) const;

private:
    void computeAngle();

    Point3D m_normal;
    Point3D m_v1;
    Point3D m_v2;
    Point3D m_v3;
    uint16_t m_attribute = 0;
    double m_angle = 0.0;
};
