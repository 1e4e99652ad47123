/*
 * Tests the radial and spine side of Sliceable: joining contours cut at the seam, turning a guide
 * vector with the spine's tangent, and placing slicing stations along chains. Seam tests work on
 * shells unrolled flat, with x as axial position, y as length around the circumference and z as
 * radius, so y = 0 and y = 2 pi r are the same line on the part. The slicing tests build a cube,
 * chains and a spine in the test host, run a whole slicing pass, and read the number of stations
 * back from the status bar texts.
 */
#include "Baskel/Engines/SpineGuide.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/slicing/Sliceable.h"
#include "Dravin/DravinGeneric/tests/BindingTestSupport.h"
#include "Tivu/LineEnt.h"
#include "platform/host/sdk/Chains.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Solids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
class SpineTestSliceable : public Sliceable
{
public:
    SpineTestSliceable(TestEngineParams& params, SlicerParams& settings)
        : Sliceable(settings, params.Metric(), params.LayerHeight(), params.BuildPlane(), params.Origin())
    {
    }
};

// Makes one line between each two neighbouring points, so n points give n - 1 lines. Writing the
// condition as i + 1 < size keeps an empty list from wrapping the unsigned count; it gives an
// empty profile, as does a single point.
std::shared_ptr<Profile> ShellPolyline(std::vector<VectorEnt> const& points)
{
    auto profile = std::make_shared<Profile>();
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        profile->Add(std::make_shared<LineEnt>(points[i], points[i + 1], 10, 1));
    return profile;
}

Slice Shell(double radius, std::vector<std::shared_ptr<Profile>> const& contours)
{
    Slice shell;
    // For a shell the slice height holds the radius.
    shell.m_z = radius;
    for (auto const& c : contours)
        shell.m_profiles.Add(c);
    return shell;
}

// Compares each start with the end before it, allowing a gap of 1e-9. A profile of one entity or
// none counts as continuous, and the gap between the last end and the first start is not looked
// at.
bool IsContinuous(Profile const& p)
{
    for (std::size_t i = 1; i < p.Entities().size(); ++i)
        if (p.Entities()[i]->StartPt().Distance(p.Entities()[i - 1]->EndPt()) > 1e-9)
            return false;
    return true;
}

// Takes the points by value, so the caller's list keeps its order.
std::vector<VectorEnt> Reversed(std::vector<VectorEnt> points)
{
    std::reverse(points.begin(), points.end());
    return points;
}
} // namespace

TEST(RadialSeamTest, PiecesCutAtTheSeamJoinIntoOneContinuousContourWhicheverEndsPair)
{
    double const r = 10.0;
    double const c = 2.0 * std::numbers::pi * r;
    // A ring cut at the seam: A ends at y = C where B starts at y = 0, at one axial position.
    std::vector<VectorEnt> const a{{5, c - 1, r}, {0, c, r}};
    std::vector<VectorEnt> const b{{0, 0, r}, {5, 1, r}};
    struct Row
    {
        char const* name;
        std::vector<VectorEnt> a, b;
        double bStartX;
        // Contours expected after joining: 1 when the pieces meet at the seam, 2 when they stay
        // apart.
        std::size_t contours;
    } const rows[] = {
        {"end to start", a, b, 0.0, 1},
        {"end to end", a, Reversed(b), 0.0, 1},
        {"start to start", Reversed(a), b, 0.0, 1},
        {"start to end", Reversed(a), Reversed(b), 0.0, 1},
        {"axial positions 1e-7 apart", a, b, 1e-7, 2},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<VectorEnt> bPoints = row.b;
        // Only the seam point of B has x = 0, so this shifts that end alone along the axis. In the
        // last row the shift is 1e-7, already enough to keep the pieces apart.
        for (VectorEnt& p : bPoints)
            if (p.x == 0.0)
                p.x = row.bStartX;
        Slice shell = Shell(r, {ShellPolyline(row.a), ShellPolyline(bPoints)});
        Sliceable::JoinRadialSeams(shell, 1.0, 0.01);
        ASSERT_EQ(static_cast<std::size_t>(shell.m_profiles.Size()), row.contours);
        if (row.contours == 1)
        {
            // One line from each piece: the join adds no line of its own, since both ends are the
            // same point on the part.
            EXPECT_EQ(shell.m_profiles[0]->Size(), 2);
            EXPECT_TRUE(IsContinuous(*shell.m_profiles[0]));
        }
    }

    // On a shell narrower than four bead widths nothing joins.
    double const small = 2.0 * std::numbers::pi;
    Slice narrow = Shell(1.0, {ShellPolyline({{5, small - 1, 1}, {0, small, 1}}), ShellPolyline({{0, 0, 1}, {5, 1, 1}})});
    Sliceable::JoinRadialSeams(narrow, 2.0, 0.01);
    EXPECT_EQ(narrow.m_profiles.Size(), 2);
}

TEST(RadialSeamTest, TwoWoundContoursBecomeOneClosedContour)
{
    double const r = 10.0;
    double const c = 2.0 * std::numbers::pi * r;
    // Each contour runs once around, from y = 0 to y = C at one axial position, so its two ends
    // meet on the part. The two lie 5 apart along the axis.
    auto s1 = ShellPolyline({{0, 0, r}, {1, c / 2, r}, {0, c, r}});
    auto s2 = ShellPolyline({{5, 0, r}, {6, c / 2, r}, {5, c, r}});
    Slice shell = Shell(r, {s1, s2});
    Sliceable::JoinRadialSeams(shell, 1.0, 0.01);
    ASSERT_EQ(shell.m_profiles.Size(), 1);
    Profile const& closed = *shell.m_profiles[0];
    // Two lines from each contour plus two connecting lines: 2 + 2 + 2 = 6.
    EXPECT_EQ(closed.Size(), 6);
    EXPECT_TRUE(closed.IsClosed(1e-5));
    EXPECT_TRUE(IsContinuous(closed));
    int seamLines = 0;
    // The connecting lines are recognised by level 1111 and colour 6, which the contour lines,
    // made with other values, do not carry. The condition adds 1 or 0 to the count.
    for (auto const& e : closed.Entities())
        seamLines += e->GetLevel() == 1111 && e->GetColor() == 6;
    EXPECT_EQ(seamLines, 2);

    // Three wound contours stay as they are.
    Slice three = Shell(r, {ShellPolyline({{0, 0, r}, {0, c, r}}), ShellPolyline({{2, 0, r}, {2, c, r}}),
                            ShellPolyline({{4, 0, r}, {4, c, r}})});
    Sliceable::JoinRadialSeams(three, 1.0, 0.01);
    EXPECT_EQ(three.m_profiles.Size(), 3);
}

// The guide undergoes the rotation that takes d to t and comes back with length 1. In the third
// row z turns to x, which takes a guide along x to -z. With t opposite to d the guide is only
// scaled, (3, 0, 4) / 5 = (0.6, 0, 0.8), and a zero guide gives a zero vector instead of a
// division by zero.
TEST(SpineUpVectorTest, GuideTurnedWithTheTangent)
{
    struct Row
    {
        VectorEnt d, t, guide, up;
    } const rows[] = {
        {{0, 0, 1}, {0, 0, 1}, {0, 5, 0}, {0, 1, 0}},
        {{0, 0, 1}, {0, 0, -1}, {3, 0, 4}, {0.6, 0, 0.8}},
        {{0, 0, 1}, {1, 0, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (Row const& row : rows)
    {
        VectorEnt const up = Sliceable::SpineUpVector(row.d, row.t, row.guide);
        EXPECT_NEAR(up.x, row.up.x, 1e-12);
        EXPECT_NEAR(up.y, row.up.y, 1e-12);
        EXPECT_NEAR(up.z, row.up.z, 1e-12);
    }
}

namespace
{
class SpineSlicingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        // The station counts in the tests below are worked out from this height of 2.
        m_params.SetLayerHeight(2.0);
    }

    // A cube mesh of side 10 as the part, and a spine along z through it for every chain length given.
    SliceList SliceAlong(std::vector<double> const& lengths, bool withSpine = true)
    {
        hostsdk::Triangles cube;
        auto const c = [](int x, int y, int z) { return P3D{x * 10.0, y * 10.0, z * 10.0}; };
        // Corners of each side run counter-clockwise seen from outside, so the triangle normals
        // point out of the cube.
        int const faces[6][4][3] = {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                                    {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
                                    {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}};
        for (auto const& f : faces)
        {
            P3D const q[4] = {c(f[0][0], f[0][1], f[0][2]), c(f[1][0], f[1][1], f[1][2]), c(f[2][0], f[2][1], f[2][2]),
                              c(f[3][0], f[3][1], f[3][2])};
            // Splits the side along the diagonal from corner 0 to corner 2. Both triangles keep
            // the winding of the side, giving 12 triangles in all.
            cube.insert(cube.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
        }
        int32_t const mesh = hostsdk::AddMesh(cube);
        MCAMOp op(MCAMOp::OperationInfo{}, m_params);
        // Operation() gives read access only, so the cast is needed to set the strategy. With 1
        // the part comes from the entities selected on the operation, which the next line fills.
        const_cast<operation&>(op.Operation()).strategy = 1;
        op.SelectedEntities().AddEntId(mesh, GeometryPurposePart);
        double x = 2.0;
        for (double length : lengths)
        {
            int32_t const line = hostsdk::AddLine(P3D{x, 5, 0.5}, P3D{x, 5, 0.5 + length});
            // One chain for each length, placed at x = 2, 4, 6 and so on, and attached under the
            // operation's id, where the slicer looks for them.
            hostsdk::AttachChain(static_cast<int32_t>(op.OperationId()), 1, {line});
            x += 2.0;
        }
        // The spine is 10 long whatever the chain lengths are; the station counts follow the
        // chains. With withSpine false the profile stays empty, which the slicer reports as a
        // missing spine.
        Profile spineProfile;
        if (withSpine)
            spineProfile.Add(std::make_shared<LineEnt>(VectorEnt(2, 5, 0.5), VectorEnt(2, 5, 10.5), 10, 1));
        SpineGuide const spine(spineProfile, VectorEnt(0, 5, 0));
        SpineTestSliceable slicer(m_params, m_settings);
        return slicer.SliceOperationGeo(op, spine, GeometryPurposePart, false);
    }

    // The start messages in call order, one for each station, which makes their number the station
    // count.
    static std::vector<std::wstring> StartTexts()
    {
        std::vector<std::wstring> texts;
        for (hostsdk::HostCall const& call : hostsdk::HostCalls(L"UpdateStatusBarText"))
            if (call.text.find(L"Starting") != std::wstring::npos)
                texts.push_back(call.text);
        return texts;
    }

    static bool Logged(std::wstring const& text)
    {
        // Both the text and the values must match: a message that contains the text but was logged
        // with values other than a single 2 does not count.
        for (hostsdk::HostCall const& call : hostsdk::HostCalls(L"LogMastercamEvent"))
            if (call.text.find(text) != std::wstring::npos && call.values == std::vector<double>{2})
                return true;
        return false;
    }

    TestEngineParams m_params;
    SlicerParams m_settings{true, true};
};
} // namespace

TEST_F(SpineSlicingTest, OneStationALayerHeightApartAlongTheSpine)
{
    SliceList const slices = SliceAlong({9.0});
    ASSERT_TRUE(slices);
    std::vector<std::wstring> const texts = StartTexts();
    // 9 / 2 = 4.5 rounds away from zero to 5 intervals: six stations.
    EXPECT_EQ(texts.size(), 6u);
}

// A chain of length L gets round(L / 2) + 1 stations: 10 gives 5 + 1 = 6, and 0.5 gives 0 + 1 = 1.
// For two chains the stations add up, 4 giving 3 and 6 giving 4, and the numbering runs on through
// both, from #0 to #6 of #7.
TEST_F(SpineSlicingTest, StationCountsAndStatusTexts)
{
    struct Row
    {
        char const* name;
        std::vector<double> lengths;
        std::vector<std::wstring> first;
        std::size_t count;
    } const rows[] = {
        {"length 10 at 2", {10.0}, {L"\n Starting Slice... layer #0 of #6", L"\n Starting Slice... layer #5 of #6"}, 6},
        {"shorter than half a layer", {0.5}, {L"\n Starting Slice... layer #0 of #1"}, 1},
        {"two splines", {4.0, 6.0}, {L"\n Starting Slice... layer #0 of #7", L"\n Starting Slice... layer #6 of #7"}, 7},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Host calls pile up across rows; without the reset the texts of earlier rows would be
        // counted too.
        hostsdk::ResetHost();
        SliceList const slices = SliceAlong(row.lengths);
        ASSERT_TRUE(slices);
        std::vector<std::wstring> const texts = StartTexts();
        // Stops here on a wrong count, as front() and back() below need at least one text.
        ASSERT_EQ(texts.size(), row.count);
        EXPECT_EQ(texts.front(), row.first.front());
        EXPECT_EQ(texts.back(), row.first.back());
        EXPECT_FALSE(slices->empty());
        // The slicer must not leave an undo transaction open when it returns.
        EXPECT_FALSE(IsUndoTransActive());
    }
}

TEST_F(SpineSlicingTest, NoSpineOrNoChainsGiveTheirTextsAndNoSlices)
{
    SliceList slices = SliceAlong({10.0}, false);
    // Failure is reported through an empty list, not a null one, so callers can test empty()
    // directly.
    EXPECT_TRUE(slices && slices->empty());
    EXPECT_TRUE(Logged(L"Failed to get spine!"));
    // Clears the log so that the next text has to come from the second call.
    hostsdk::ResetHost();
    slices = SliceAlong({});
    EXPECT_TRUE(slices && slices->empty());
    EXPECT_TRUE(Logged(L"Failed to get operation chains!"));
    // The early exits have to close the undo transaction as well.
    EXPECT_FALSE(IsUndoTransActive());
}
