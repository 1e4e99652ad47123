/*
 * Checks the plane collection and the view functions that work on the same data, so a plane added
 * through one is found by the other. The six seeded planes have ids 1 to 6, which also serve as
 * their view numbers, and new planes continue from 7. A matrix holds the view's x, y and z axes as
 * its rows, and most of the expected numbers follow from that. An id or view number of 0 means
 * that nothing was found or made.
 */
#include "platform/host/sdk/Operations.h"
#include "platform/host/sdk/Planes.h"
#include "platform/host/sdk/tests/HostFixture.h"

#include <cmath>

namespace
{
void ExpectPlanePointNear(P3D const& a, P3D const& b, double tolerance = 1e-12)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

MastercamPlanes& Planes()
{
    return Cnc::Globals::Planes::GetPlanes();
}

using PlanesTest = HostTest;
} // namespace

TEST_F(PlanesTest, SixPlanesAreSeededAndViewsMapByTheirRows)
{
    EXPECT_EQ(Planes().GetSize(), 6);
    struct Seed
    {
        PlaneID id;
        wchar_t const* name;
        P3D z;
    };
    Seed const seeds[] = {{1, L"Top", {0, 0, 1}},    {2, L"Front", {0, -1, 0}}, {3, L"Back", {0, 1, 0}},
                          {4, L"Bottom", {0, 0, -1}}, {5, L"Right", {1, 0, 0}},  {6, L"Left", {-1, 0, 0}}};
    for (Seed const& seed : seeds)
    {
        // The lookup returns a base pointer, and the name, view number and rows are read through
        // Plane, hence the cast.
        auto const* plane = dynamic_cast<Plane const*>(Planes().GetPlanePtrByID(seed.id));
        ASSERT_NE(plane, nullptr) << seed.id;
        EXPECT_EQ(plane->GetName(), seed.name);
        EXPECT_EQ(plane->GetViewNo(), seed.id);
        ExpectPlanePointNear((*plane)[2], seed.z);
        EXPECT_EQ(Planes().GetIDbyName(seed.name), seed.id);
    }
    EXPECT_EQ(Planes().GetPlanePtrByID(7), nullptr);

    P3D world, back;
    ASSERT_TRUE(view_to_world(P3D{1, 2, 3}, 5, world));
    // The right view has the rows x = (0, 1, 0), y = (0, 0, 1) and z = (1, 0, 0), so 1·x + 2·y +
    // 3·z = (3, 1, 2).
    ExpectPlanePointNear(world, P3D{3, 1, 2});
    ASSERT_TRUE(world_to_view(world, 5, back));
    ExpectPlanePointNear(back, P3D{1, 2, 3});
    // For an unknown view the call fails but still writes the result: world held (3, 1, 2) and now
    // holds the input point unchanged.
    EXPECT_FALSE(view_to_world(P3D{1, 2, 3}, 9, world));
    ExpectPlanePointNear(world, P3D{1, 2, 3});
    matrix_33 m;
    ASSERT_TRUE(get_view_matrix(2, m));
    EXPECT_EQ(m.m[1][2], 1.0);
    EXPECT_FALSE(get_view_matrix(0, m));
}

TEST_F(PlanesTest, ActivePlanesNewPlanesAndViewSearches)
{
    EXPECT_EQ(Planes().GetActivePlane(PlaneKind::Cplane, false).GetID(), 1);
    // Each kind of plane has its own active id, so moving Cplane to 3 leaves Tplane at 1.
    EXPECT_TRUE(Planes().SetActivePlane(PlaneKind::Cplane, 3));
    EXPECT_EQ(Planes().GetActiveViewNo(PlaneKind::Cplane), 3);
    EXPECT_EQ(Planes().GetActivePlane(PlaneKind::Tplane, false).GetID(), 1);
    EXPECT_FALSE(Planes().SetActivePlane(PlaneKind::WCS, 40));

    Plane tilted;
    double const c = std::sqrt(0.5);
    // With c = √0.5 the x and z rows have length 1, and x × y = (c, 0, c) is the z row.
    tilted.SetMatrix33(Matrix33{{P3D{c, 0, -c}, P3D{0, 1, 0}, P3D{c, 0, c}}});
    tilted.SetName(L"Tilted");
    PlaneID const id = Planes().Add(tilted, false);
    EXPECT_EQ(id, 7);
    // Add also writes the new id back into the plane passed to it.
    EXPECT_EQ(tilted.GetID(), 7);
    EXPECT_EQ(Planes().FindView(tilted.GetMatrix33()), Planes().GetPlanePtrByID(7));
    // Only the direction counts, not the length: (2, 0, 2) scales to (c, 0, c), the z axis of the
    // tilted plane.
    EXPECT_EQ(find_view_k(P3D{2, 0, 2}, false), 7);
    EXPECT_EQ(find_view_k(P3D{0, 0, -3}, false), 4);
    // A zero vector has no direction, so no view is made even though the flag asks for one.
    EXPECT_EQ(find_view_k(P3D{}, true), 0);

    // A direction no view has gets a new view whose x lies level.
    P3D const k{0, 1, 1};
    EXPECT_EQ(find_view_k(k, false), 0);
    ViewNo const made = find_view_k(k, true);
    ASSERT_EQ(made, 8);
    auto const* plane = dynamic_cast<Plane const*>(Planes().GetPlanePtrByID(made));
    ASSERT_NE(plane, nullptr);
    ExpectPlanePointNear((*plane)[0], P3D{1, 0, 0});
    ExpectPlanePointNear((*plane)[2], hostsdk::Normalized(k));
    ExpectPlanePointNear(hostsdk::Cross((*plane)[0], (*plane)[1]), (*plane)[2]);
    // The second call finds view 8 again instead of making another, so repeated calls do not pile
    // up views.
    EXPECT_EQ(find_view_k(k, true), made);

    // Making a view depends on adding a plane, so refusing the add also makes find_view_k answer 0
    // for a direction no view has.
    hostsdk::RefusePlaneAdd(true);
    Plane refused;
    EXPECT_EQ(Planes().Add(refused, false), 0);
    EXPECT_EQ(find_view_k(P3D{1, 1, 0}, true), 0);
}

TEST_F(PlanesTest, APlaneFillsAViewRecordAndLeavesItsWorkOffset)
{
    PlaneID const id = hostsdk::AddPlane(Matrix33{{P3D{0, 1, 0}, P3D{-1, 0, 0}, P3D{0, 0, 1}}}, P3D{1, 2, 3});
    op_view view{};
    // The offset is set before the conversion so that a write to it would show.
    view.work_offset = 54;
    dynamic_cast<Plane const&>(*Planes().GetPlanePtrByID(id)).ConvertNoWorkOffset(view, Planes());
    EXPECT_EQ(view.plane_id, id);
    // The nine values lie row after row: index 1 is the y part of x, index 3 the x part of y and
    // index 8 the z part of z.
    EXPECT_EQ(view.rows[1], 1.0);
    EXPECT_EQ(view.rows[3], -1.0);
    EXPECT_EQ(view.rows[8], 1.0);
    EXPECT_EQ(view.origin[2], 3.0);
    EXPECT_EQ(view.work_offset, 54);
    EXPECT_EQ(view.set, 0);
}

TEST_F(PlanesTest, AnInjectedFailureOfTheViewSearchFindsAndMakesNothingUntilReset)
{
    int const planes = Planes().GetSize();
    hostsdk::FailFindViewK(true);
    // The top view's direction is normally found as view 1, so 0 here comes from the switch alone.
    EXPECT_EQ(find_view_k(P3D{0, 0, 1}, false), 0);
    EXPECT_EQ(find_view_k(P3D{0, 1, 1}, true), 0);
    EXPECT_EQ(Planes().GetSize(), planes);
    hostsdk::FailFindViewK(false);
    EXPECT_EQ(find_view_k(P3D{0, 0, 1}, false), 1);
    // The switch is still on when ResetHost runs, so finding view 1 afterwards shows that the
    // reset clears it.
    hostsdk::FailFindViewK(true);
    hostsdk::ResetHost();
    EXPECT_EQ(find_view_k(P3D{0, 0, 1}, false), 1);
}

TEST_F(PlanesTest, AnArcsViewMatrixHasItsViewsNormalAsThirdRow)
{
    // The front view's z axis is x × z = (0, -1, 0).
    ent arc;
    ASSERT_TRUE(GetEntityByID(hostsdk::AddArc(P3D{0, 0, 0}, 2.0, 0.0, kPi, 2), arc));
    matrix_33 m{};
    // The arc carries a view number, not a matrix, so its orientation has to be looked up from
    // that number.
    ASSERT_TRUE(get_view_matrix(arc.u.ar.view, m));
    ExpectPlanePointNear(P3D{m.m[2][0], m.m[2][1], m.m[2][2]}, P3D{0, -1, 0});
    EXPECT_FALSE(get_view_matrix(99, m));
}

TEST_F(PlanesTest, FindAnswersTheIdOfAnExactOrientationAndAddStoresANewOne)
{
    auto rows = [](P3D x, P3D y, P3D z)
    {
        Matrix33 m;
        m.SetX(x);
        m.SetY(y);
        m.SetZ(z);
        return m;
    };
    // These rows are the right view's axes, and the next ones the left view's; all three rows must
    // match for an id to come back.
    EXPECT_EQ(Planes().Find(2, rows({0, 1, 0}, {0, 0, 1}, {1, 0, 0}), false), 5);
    EXPECT_EQ(Planes().Find(2, rows({0, -1, 0}, {0, 0, 1}, {-1, 0, 0}), false), 6);
    Matrix33 const tilted = rows({0, -1, 0}, {0.5, 0, 0.5}, {-0.5, 0, 0.5});
    EXPECT_EQ(Planes().Find(2, tilted, false), 0);

    Plane plane(tilted, 0);
    plane.SetName(L"Tilted");
    PlaneID const id = Planes().Add(plane, true);
    EXPECT_EQ(id, 7);
    EXPECT_EQ(plane.GetID(), 7);
    // The same rows gave 0 before the add, so the answer now comes from the stored plane.
    EXPECT_EQ(Planes().Find(2, tilted, false), 7);
    EXPECT_EQ(Planes().GetIDbyName(L"Tilted"), 7);
}
