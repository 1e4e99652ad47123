/*
 * Checks how planes are read by id, selected as the active construction, tool or work plane, and
 * found or added by matrix and name. The tests rely on the planes the host starts with, and those
 * that add or select planes compare against that starting state.
 */
#include "MCTivu/PlanesAndViews.h"
#include "MCTivu/tests/MCTivuTestSupport.h"

#include <cmath>

namespace
{
MastercamPlanes& HostPlanes()
{
    return Cnc::Globals::Planes::GetPlanes();
}

using PlanesAndViewsTest = HostTest;
} // namespace

TEST_F(PlanesAndViewsTest, PlanesAreReadAsMatricesWhoseRowsAreTheirAxes)
{
    EXPECT_EQ(GetGtePlane(0), VectorEnt::Matrix3::Identity());
    // An unknown id gives the identity, not an error; GetPlaneFromId below is the call that
    // reports a missing plane.
    EXPECT_EQ(GetGtePlane(99), VectorEnt::Matrix3::Identity());
    VectorEnt::Matrix3 const front = GetGtePlane(2);
    EXPECT_EQ(front(1, 2), 1.0);
    EXPECT_EQ(front(2, 1), -1.0);
    // Each view coordinate is the point's product with one row: row 1 is (0, 0, 1), so z = 5
    // becomes y = 5.
    ExpectNear(VectorEnt(0, 0, 5).MapToView(front, VectorEnt()), VectorEnt(0, 5, 0));

    Plane plane;
    EXPECT_FALSE(GetPlaneFromId(99, plane));
    ASSERT_TRUE(GetPlaneFromId(5, plane));
    EXPECT_EQ(plane.GetName(), L"Right");

    SetSystemCplane(3);
    EXPECT_EQ(GetSystemCplaneID(), 3);
    EXPECT_EQ(SystemCplane(), GetGtePlane(3));
    // Only the Cplane was changed, so the Tplane and the WCS still have plane 1.
    EXPECT_EQ(SystemTplane(), GetGtePlane(1));
    EXPECT_EQ(MCSystemWCS().GetID(), 1);
    EXPECT_EQ(SystemWCS(), VectorEnt::Matrix3::Identity());

    PlaneID const shifted = hostsdk::AddPlane(Matrix33::Identity(), P3D{1, 2, 3}, L"Shifted");
    ASSERT_TRUE(HostPlanes().SetActivePlane(PlaneKind::Tplane, shifted));
    ExpectNear(TplaneOrigin(), VectorEnt(1, 2, 3));
    ExpectNear(CplaneOrigin(), VectorEnt());
    ExpectNear(WCSOrigin(), VectorEnt());
}

TEST_F(PlanesAndViewsTest, PlanesAreFoundByMatrixAndNameOrAdded)
{
    double const c = std::sqrt(0.5);
    Matrix33 const tilted{{P3D{c, 0, -c}, P3D{0, 1, 0}, P3D{c, 0, c}}};
    int const before = HostPlanes().GetSize();
    Plane const* first = PlaneFromMatrix(tilted, L"");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(HostPlanes().GetSize(), before + 1);
    EXPECT_EQ(first->GetType(), 0);
    // The second request finds the plane just added, so the count does not grow.
    EXPECT_EQ(PlaneFromMatrix(tilted, L""), first);
    EXPECT_EQ(HostPlanes().GetSize(), before + 1);
    // The top view is found by its matrix.
    EXPECT_EQ(PlaneFromMatrix(Matrix33::Identity(), L"")->GetID(), 1);

    // By name: the plane of that name when its matrix is the one asked, else a new plane of the name.
    EXPECT_EQ(PlaneFromMatrix(Matrix33::Identity(), L"Top")->GetID(), 1);
    Plane const* renamed = PlaneFromMatrix(tilted, L"Top");
    ASSERT_NE(renamed, nullptr);
    // Names are not unique: the existing Top keeps its own matrix, and a second plane of that name
    // is added.
    EXPECT_NE(renamed->GetID(), 1);
    EXPECT_EQ(renamed->GetName(), L"Top");
    EXPECT_EQ(renamed->GetMatrix33(), tilted);

    hostsdk::RefusePlaneAdd(true);
    // No plane has this matrix, so one would have to be added; the refusal comes back as null.
    EXPECT_EQ(PlaneFromMatrix(Matrix33{{P3D{0, 0, 1}, P3D{1, 0, 0}, P3D{0, 1, 0}}}, L""), nullptr);
}
