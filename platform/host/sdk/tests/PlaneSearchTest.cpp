/*
 * Checks two ways of looking up a plane, by exact match and by smallest deviation, and the export
 * of the add-in folder as a global text. Both searches run over the seeded planes, with one test
 * adding a raised copy of the front plane.
 */
#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Planes.h"
#include "platform/host/sdk/PlanesComboBox.h"
#include "platform/host/sdk/tests/HostFixture.h"

#include <gmock/gmock.h>

#include <cwchar>

namespace
{
using PlaneSearchTest = HostTest;

MastercamPlanes& HostPlanes()
{
    return Cnc::Globals::Planes::GetPlanes();
}

// The rows are the x, y and z axes of the front view, and x × y gives z = (0, -1, 0).
Matrix33 const kFront{{P3D{1, 0, 0}, P3D{0, 0, 1}, P3D{0, -1, 0}}};
} // namespace

TEST_F(PlaneSearchTest, FindPlaneMatchesOrientationOriginAndTypeExactly)
{
    PlaneID const raised = hostsdk::AddPlane(kFront, P3D{0, 0, 5}, L"Raised front");
    struct Case
    {
        Matrix33 matrix;
        P3D origin;
        int type;
        PlaneID expected; // 0: none
    };
    // Both front planes share one orientation, so the origin alone decides between ids. Nothing is
    // rounded: an origin at z = 4 or an axis off by 1e-9 finds no plane.
    Case const cases[] = {
        {kFront, {}, 0, 2},
        {kFront, {0, 0, 5}, 0, raised},
        {kFront, {0, 0, 4}, 0, 0},
        {Matrix33{{P3D{1, 0, 0}, P3D{0, 0, 1}, P3D{0, -1, 1e-9}}}, {}, 0, 0},
        {kFront, {}, 7, 0}, // no plane of that type
    };
    for (Case const& c : cases)
    {
        PlaneBase const* found = HostPlanes().FindPlane(0, c.matrix, PlanePoint(c.origin), c.type);
        EXPECT_EQ(found ? found->GetID() : 0, c.expected) << c.expected;
    }
}

TEST_F(PlaneSearchTest, TheClosestPlaneIsTheNearestInAxesAndOrigin)
{
    double deviation = -1.0;
    Matrix33 nearlyFront = kFront;
    nearlyFront.SetZ(P3D{0, -0.99, 0.1});
    PlaneBase const* found = HostPlanes().FindClosestMatchingPlane(nearlyFront, PlanePoint(), 0, 0, deviation);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetID(), 2);
    // The deviation is a sum of squared differences, with no root taken. Only the z axis differs
    // from the front plane, by 0.01 in y and 0.1 in z, which gives 0.0001 + 0.01 = 0.0101.
    EXPECT_NEAR(deviation, 0.01 * 0.01 + 0.1 * 0.1, 1e-12);
    EXPECT_THAT(HostPlanes().GetPlaneIDs(), testing::ElementsAre(1, 2, 3, 4, 5, 6));
}

TEST_F(PlaneSearchTest, TheAddInFolderIsExportedAsText)
{
    hostsdk::SetAddInFolder(L"/opt/host/chooks");
    EXPECT_STREQ(chook_prefix, L"/opt/host/chooks/");
    // A path that does not fit is exported as empty text, not cut short.
    hostsdk::SetAddInFolder(std::wstring(5000, L'a'));
    EXPECT_STREQ(chook_prefix, L"");
    hostsdk::SetAddInFolder(L"");
}
