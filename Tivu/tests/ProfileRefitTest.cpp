#include "Tivu/ProfileRefit.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"

#include "platform/mathkit/NaturalSplineCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{

using Spline = mathkit::NaturalSplineCurve<3, double>;
double const kPi = std::numbers::pi;

Profile RefitChain(std::vector<VectorEnt> const& points, bool close = false)
{
    Profile p;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        p.Add(LineEnt(points[i], points[i + 1], 10, 1));
    if (close)
        p.Add(LineEnt(points.back(), points.front(), 10, 1));
    return p;
}

std::vector<VectorEnt> RefitVertices(Profile const& p)
{
    std::vector<VectorEnt> out;
    for (auto const& e : p.Entities())
        out.push_back(e->StartPt());
    if (p.Size() > 0)
        out.push_back(p.Entities().back()->EndPt());
    return out;
}

void ExpectRefitConnected(Profile const& p)
{
    for (int64_t i = 1; i < p.Size(); ++i)
        EXPECT_LT(p.Entities()[i - 1]->EndPt().Distance(p.Entities()[i]->StartPt()), 1e-9) << i;
}

void ExpectRefitPoint(VectorEnt const& p, double x, double y, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

VectorEnt OnCircle(double radius, double degrees)
{
    double a = degrees * kPi / 180;
    return VectorEnt(radius * std::cos(a), radius * std::sin(a), 0);
}

// Unit lines with the given headings in degrees (and lengths), end to end from the origin.
Profile Headings(std::vector<double> const& degrees, std::vector<double> const& lengths = {})
{
    std::vector<VectorEnt> pts{VectorEnt()};
    for (std::size_t i = 0; i < degrees.size(); ++i)
    {
        double l = i < lengths.size() ? lengths[i] : 1.0;
        pts.push_back(pts.back() + OnCircle(l, degrees[i]));
    }
    return RefitChain(pts);
}

std::shared_ptr<Spline> SplineThrough(std::vector<VectorEnt> const& pts)
{
    PointList list;
    std::vector<mathkit::Vector<3, double>> controls;
    for (VectorEnt const& p : pts)
    {
        list.Add(p);
        controls.push_back(p.ToVector3());
    }
    std::vector<double> times = list.ChordLengthParameters();
    return std::make_shared<Spline>(static_cast<int>(controls.size()), controls.data(), times.data());
}

} // namespace

TEST(ProfileSimplify, MergesCollinearAndShortEntities)
{
    Profile straight = RefitChain({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    EXPECT_EQ(straight.Simplify(true, 1e-6, 1e-5), 1);
    ASSERT_EQ(straight.Size(), 1);
    ExpectRefitPoint(straight.StartPt(), 0, 0);
    ExpectRefitPoint(straight.EndPt(), 3, 0);

    // A closed square whose seam lies in the middle of a side.
    for (bool keepSeam : {false, true})
    {
        Profile square = RefitChain({{0.5, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, true);
        ASSERT_EQ(square.Size(), 5);
        square.Simplify(keepSeam, 1e-6, 1e-5);
        ASSERT_EQ(square.Size(), keepSeam ? 5 : 4);
        if (!keepSeam)
        {
            ExpectRefitPoint(square.StartPt(), 0, 0);
            ExpectRefitPoint(square.Entities()[0]->EndPt(), 1, 0);
            ExpectRefitPoint(square.EndPt(), 0, 0);
        }
    }

    // A line below the minimum length is absorbed by the one before.
    Profile stub = RefitChain({{0, 0, 0}, {2, 0, 0}, {2, 1e-6, 0}, {2, 1, 0}});
    stub.Simplify(true, 1e-6, 1e-5);
    ASSERT_EQ(stub.Size(), 2);
    ExpectRefitPoint(stub.Entities()[0]->EndPt(), 2, 1e-6, 0);
    ExpectRefitConnected(stub);

    // A closed chain whose first entity is too short loses it across the seam.
    Profile seam = RefitChain({{0, 0, 0}, {1e-6, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true);
    seam.Simplify(false, 1e-6, 1e-5);
    ASSERT_EQ(seam.Size(), 3);
    ExpectRefitPoint(seam.StartPt(), 0, 0);
    ExpectRefitPoint(seam.Entities()[0]->EndPt(), 1, 0);
}

TEST(SampleCurve, AdaptiveAndUniformBranches)
{
    // Straight, length 10: the adaptive branch finds no deviation and gives one line.
    auto straight = SplineThrough({{0, 0, 0}, {4, 0, 0}, {10, 0, 0}});
    auto one = SampleCurve(*straight, 1.0, 0.01);
    ASSERT_EQ(one->Size(), 1);
    ExpectRefitPoint(one->StartPt(), 0, 0);
    ExpectRefitPoint(one->EndPt(), 10, 0);
    EXPECT_EQ(one->Level(), 1111);
    EXPECT_EQ(one->Entities()[0]->GetColor(), 6);

    // A quarter circle of radius 10 (length about 15.7).
    std::vector<VectorEnt> arc;
    for (int d = 0; d <= 90; d += 10)
        arc.push_back(OnCircle(10, d));
    auto quarter = SplineThrough(arc);
    double const length = quarter->GetTotalLength();

    // A coarse step switches to ten uniform parameter steps.
    auto uniform = SampleCurve(*quarter, length / 5, 0.01);
    ASSERT_EQ(uniform->Size(), 10);
    std::vector<VectorEnt> v = RefitVertices(*uniform);
    for (int k = 0; k <= 10; ++k)
    {
        auto p = quarter->GetPosition(k / 10.0);
        ExpectRefitPoint(v[static_cast<std::size_t>(k)], p[0], p[1], 1e-9);
    }

    // Adaptive: vertices on the curve, chords within about the chord tolerance of it.
    double const chordTol = 0.005;
    auto adaptive = SampleCurve(*quarter, 0.2, chordTol);
    ASSERT_GT(adaptive->Size(), 5);
    EXPECT_LT(adaptive->Size(), 40);
    ExpectRefitConnected(*adaptive);
    ExpectRefitPoint(adaptive->StartPt(), 10, 0);
    ExpectRefitPoint(adaptive->EndPt(), 0, 10, 1e-9);
    std::vector<VectorEnt> dense;
    for (int i = 0; i <= 20000; ++i)
    {
        auto p = quarter->GetPosition(i / 20000.0);
        dense.emplace_back(p[0], p[1], p[2]);
    }
    auto distanceToCurve = [&dense](VectorEnt const& q)
    {
        double best = 1e300;
        for (std::size_t i = 1; i < dense.size(); ++i)
            best = std::min(best, LineEnt(dense[i - 1], dense[i], 6, 1111).DistanceTo(q));
        return best;
    };
    for (auto const& e : adaptive->Entities())
    {
        EXPECT_LT(distanceToCurve(e->StartPt()), 1e-6);
        EXPECT_LT(distanceToCurve((e->StartPt() + e->EndPt()) * 0.5), 1.5 * chordTol);
    }

    // A closed curve comes back closed: by its tenth uniform step (whose parameter falls just short of 1, so
    // no further line), or by a last chord from the last adaptive sample.
    std::vector<VectorEnt> loop;
    for (int d = 0; d <= 360; d += 30)
        loop.push_back(OnCircle(5, d));
    auto closed = SampleCurve(*SplineThrough(loop), 5, 0.01);
    EXPECT_EQ(closed->Size(), 10);
    EXPECT_LT(closed->EndPt().Distance(closed->StartPt()), 1e-9);
    auto adaptiveLoop = SampleCurve(*SplineThrough(loop), 0.5, 0.001);
    EXPECT_GT(adaptiveLoop->Size(), 20);
    EXPECT_LT(adaptiveLoop->MaxGap(true), 1e-12);
    EXPECT_EQ(SampleCurve(*SplineThrough({{1, 2, 3}}), 1, 0.01)->Size(), 0);
}

TEST(ProfileRefit, RemoveShortSegments)
{
    struct Case
    {
        double slope;     // of the line after the short one
        double crossingX; // where the previous line ends
        double nextStartX;
    };
    // Nearly collinear A (length 10), B (0.5), C (10): extended to the crossing when it lies between them,
    // else C starts where A ends.
    for (Case c : {Case{0.04, 10.25, 10.25}, Case{0.002, 10, 10}})
    {
        Profile p = RefitChain({{0, 0, 0}, {10, 0, 0}, {10.5, 0.01, 0}, {20.5, 0.01 + 10 * c.slope, 0}});
        p.RemoveShortSegments(0.1, 0.1, 1e300);
        ASSERT_EQ(p.Size(), 2) << c.slope;
        ExpectRefitPoint(p.Entities()[0]->EndPt(), c.crossingX, 0, 1e-9);
        ExpectRefitPoint(p.Entities()[1]->StartPt(), c.nextStartX, 0, 1e-9);
    }
    // Too long for the ratio, turning too much, or beyond the largest length: kept.
    Profile p = RefitChain({{0, 0, 0}, {10, 0, 0}, {10.5, 0.01, 0}, {20.5, 0.41, 0}});
    p.RemoveShortSegments(0.01, 0.1, 1e300);
    EXPECT_EQ(p.Size(), 3);
    p.RemoveShortSegments(0.1, 0.001, 1e300);
    EXPECT_EQ(p.Size(), 3);
    p.RemoveShortSegments(0.1, 0.1, 0.4);
    EXPECT_EQ(p.Size(), 3);

    // At the ends: the first line goes into the next one, the last into the previous one.
    Profile first = RefitChain({{0, 0, 0}, {0.5, 0, 0}, {10.5, 0, 0}, {10.5, 10, 0}});
    first.RemoveShortSegments(0.1, 0.1, 1e300);
    ASSERT_EQ(first.Size(), 2);
    ExpectRefitPoint(first.StartPt(), 0, 0);
    Profile last = RefitChain({{0, 0, 0}, {10, 0, 0}, {10.5, 0, 0}});
    last.RemoveShortSegments(0.1, 0.1, 1e300);
    ASSERT_EQ(last.Size(), 1);
    ExpectRefitPoint(last.EndPt(), 10.5, 0);
}

TEST(ProfileRefit, RunTests)
{
    EXPECT_FALSE(SimilarMagnitude(0, 1, 10));
    EXPECT_TRUE(SimilarMagnitude(-2, 2 + 5e-9, 1));
    EXPECT_TRUE(SimilarMagnitude(1, 1.5, 1.5));
    EXPECT_FALSE(SimilarMagnitude(1, 1.51, 1.5));

    // Headings 0, 0, 3, 6, 9, 9, 12 degrees; the last line twice as long.
    Profile p = Headings({0, 0, 3, 6, 9, 9, 12}, {1, 1, 1, 1, 1, 1, 2});
    auto const& e = p.Entities();
    RefitContext const context{p, 1.5, 1.5};
    auto run = [&e](std::vector<int> const& indices)
    {
        Profile r;
        for (int i : indices)
            r.Add(e[static_cast<std::size_t>(i)]);
        return r;
    };
    double const maxAngle = 0.1;
    EXPECT_FALSE(RefitCanExtendRun(context, run({}), 0, maxAngle, nullptr));
    EXPECT_TRUE(RefitCanExtendRun(context, run({}), 0, maxAngle, e[1]));
    // The same turn again, within the largest angle.
    EXPECT_TRUE(RefitCanExtendRun(context, run({2, 3}), 4, maxAngle, e[3]));
    EXPECT_FALSE(RefitCanExtendRun(context, run({2, 3}), 4, 0.04, e[3]));
    // A straight continuation is no part of a curve.
    EXPECT_FALSE(RefitCanExtendRun(context, run({3, 4}), 5, maxAngle, e[4]));
    // Lengths 1 and 2 against the ratio.
    EXPECT_FALSE(RefitCanExtendRun(context, run({5}), 6, maxAngle, e[5]));
    EXPECT_TRUE(RefitCanExtendRun(RefitContext{p, 2.5, 1.5}, run({5}), 6, maxAngle, e[5]));
}

TEST(ProfileRefit, RunEndDirections)
{
    // A regular 36-gon of radius 10: every turn 10 degrees.
    std::vector<VectorEnt> pts;
    for (int d = 0; d < 360; d += 10)
        pts.push_back(OnCircle(10, d));
    Profile closed = RefitChain(pts, true);
    Profile open = RefitChain(pts);
    RefitContext const onClosed{closed, 1.5, 1.5};
    RefitContext const onOpen{open, 1.5, 1.5};
    auto run = [](Profile const& p, int first, int count)
    {
        Profile r;
        for (int i = first; i < first + count; ++i)
            r.Add(p.Entities()[static_cast<std::size_t>(i)]);
        return r;
    };
    auto direction = [](Profile const& p, int i)
    {
        auto const& e = p.Entities()[static_cast<std::size_t>(i)];
        return (e->EndPt() - e->StartPt()).Normalized();
    };
    double const maxAngle = 0.2;
    Profile const none;

    VectorEnt d = RefitEndDirection(onClosed, run(closed, 0, 5), maxAngle, 5);
    EXPECT_LT(d.Distance(direction(closed, 5)), 1e-12);
    // The end of a closed profile continues into its first entity; an open one has a free end.
    d = RefitEndDirection(onClosed, run(closed, 31, 5), maxAngle, 36);
    EXPECT_LT(d.Distance(direction(closed, 0)), 1e-12);
    EXPECT_EQ(RefitEndDirection(onOpen, run(open, 30, 5), maxAngle, 35).Length(), 0);
    EXPECT_EQ(RefitEndDirection(onClosed, run(closed, 0, 5), 0.1, 5).Length(), 0);
    EXPECT_EQ(RefitEndDirection(onClosed, run(closed, 0, 2), maxAngle, 2).Length(), 0);

    d = RefitStartDirection(onClosed, run(closed, 0, 5), none, maxAngle, 0);
    EXPECT_LT(d.Distance(direction(closed, 35)), 1e-12);
    EXPECT_EQ(RefitStartDirection(onOpen, run(open, 0, 5), none, maxAngle, 0).Length(), 0);
    EXPECT_EQ(RefitStartDirection(onOpen, run(open, 3, 5), none, maxAngle, 3).Length(), 0);
    Profile output = run(open, 0, 3);
    d = RefitStartDirection(onOpen, run(open, 3, 5), output, maxAngle, 3);
    EXPECT_LT(d.Distance(direction(open, 2)), 1e-12);
}

TEST(ProfileRefit, FitNaturalSpline)
{
    Profile run = RefitChain({OnCircle(10, 0), OnCircle(10, 10), OnCircle(10, 20), OnCircle(10, 30)});
    VectorEnt const zero;

    auto free = run.FitNaturalSpline(0.01, zero, zero);
    ASSERT_TRUE(free);
    EXPECT_EQ(free->GetNumSegments(), 3);
    for (int d = 0; d <= 30; d += 10)
    {
        VectorEnt p = OnCircle(10, d);
        auto q = free->GetPosition(free->GetTimes()[static_cast<std::size_t>(d / 10)]);
        ExpectRefitPoint(VectorEnt(q[0], q[1], q[2]), p.x, p.y, 1e-9);
    }
    mathkit::Vector<3, double> jet[2];
    free->Evaluate(0, 1, jet);
    VectorEnt chord = OnCircle(10, 10) - OnCircle(10, 0);
    ExpectRefitPoint(VectorEnt(jet[1][0], jet[1][1], 0), chord.x, chord.y, 1e-9);

    // A given start direction adds a point and prescribes the start derivative.
    VectorEnt const up(0, 1, 0);
    auto clamped = run.FitNaturalSpline(0.01, up, zero);
    ASSERT_TRUE(clamped);
    EXPECT_EQ(clamped->GetNumSegments(), 4);
    clamped->Evaluate(0, 1, jet);
    double const half = chord.Length() / 2;
    ExpectRefitPoint(VectorEnt(jet[1][0], jet[1][1], 0), 0, half, 1e-9);
    EXPECT_EQ(run.FitNaturalSpline(0.01, up, up)->GetNumSegments(), 5);

    Profile single = RefitChain({{0, 0, 0}, {1, 0, 0}});
    EXPECT_FALSE(single.FitNaturalSpline(0.01, zero, zero));
}

TEST(ProfileRefit, RefitRunsAndRefit)
{
    // A straight lead-in, thirty chords of a quarter circle of radius 10, a straight lead-out.
    std::vector<VectorEnt> pts{VectorEnt(-10, 10, 0)};
    for (int i = 0; i <= 30; ++i)
        pts.push_back(OnCircle(10, 90 - 3 * i));
    pts.push_back(VectorEnt(10, -10, 0));
    Profile source = RefitChain(pts);
    ASSERT_EQ(source.Size(), 32);
    auto const leadIn = source.Entities().front();
    auto const leadOut = source.Entities().back();

    EXPECT_FALSE(RefitRuns(source, 0, 0.01, 0.2, 1.5, 1.5));
    auto refitted = RefitRuns(source, 0.5, 0.01, 0.2, 1.5, 1.5);
    ASSERT_TRUE(refitted);
    ExpectRefitConnected(*refitted);
    EXPECT_EQ(refitted->Entities().front(), leadIn);
    EXPECT_EQ(refitted->Entities().back(), leadOut);
    EXPECT_LT(refitted->Size(), 30);
    EXPECT_GT(refitted->Size(), 5);
    for (int64_t i = 1; i + 1 < refitted->Size(); ++i)
    {
        auto const& e = refitted->Entities()[static_cast<std::size_t>(i)];
        EXPECT_NEAR(e->StartPt().Length(), 10, 2e-3) << i;
        EXPECT_LT(10 - ((e->StartPt() + e->EndPt()) * 0.5).Length(), 0.03) << i;
    }

    // Two entities: the same two objects.
    Profile two = RefitChain({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    auto copy = RefitRuns(two, 1, 0.01, 0.2, 1.5, 1.5);
    ASSERT_EQ(copy->Size(), 2);
    EXPECT_EQ(copy->Entities()[0], two.Entities()[0]);
    EXPECT_EQ(copy->Entities()[1], two.Entities()[1]);

    // In place: the attributes of a new profile, the kept entities recoloured with it.
    Profile profile = RefitChain(pts);
    profile.SetLevel(5);
    profile.SetColor(3);
    auto const kept = profile.Entities().front();
    profile.Refit(0.5, 0.01, 0.2, 0.01, 1.5, 1.5);
    EXPECT_EQ(profile.Level(), 1111);
    EXPECT_EQ(profile.Color(), 6);
    EXPECT_EQ(profile.Size(), refitted->Size());
    EXPECT_EQ(profile.Entities().front(), kept);
    EXPECT_EQ(kept->GetColor(), 6);

    // A closed polygon of similar chords is one run all round, and stays closed.
    std::vector<VectorEnt> ring;
    for (int d = 0; d < 360; d += 10)
        ring.push_back(OnCircle(10, d));
    Profile circle = RefitChain(ring, true);
    circle.Refit(0.5, 0.01, 0.2, 0.01, 1.5, 1.5);
    EXPECT_NE(circle.Size(), 36);
    EXPECT_LT(circle.MaxGap(true), 1e-9);
    // Within the polygon's own sagitta (0.038) of the circle, the seam included.
    for (auto const& e : circle.Entities())
        EXPECT_NEAR(e->StartPt().Length(), 10, 0.04);

    // A step that is not positive, or fewer than three entities: unchanged.
    Profile unchanged = RefitChain(pts);
    unchanged.SetLevel(5);
    unchanged.Refit(0, 0.01, 0.2, 0.01, 1.5, 1.5);
    EXPECT_EQ(unchanged.Size(), 32);
    EXPECT_EQ(unchanged.Level(), 5);
    two.SetLevel(5);
    two.Refit(1, 0.01, 0.2, 0.01, 0, 1.5);
    EXPECT_EQ(two.Level(), 5);
}

TEST(ProfileListRefit, OffsetAndRefit)
{
    // A square with rounded corners after a round offset: the corner chords become fitted runs.
    ProfileList squares;
    squares.Add(std::make_shared<Profile>(RefitChain({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true)));
    ProfileList const plain =
        ProfileList(squares).Offset(2.0, true, OffsetJoinRound, OffsetEndClosedPolygon, true);
    ProfileList const refitted = squares.OffsetAndRefit(2.0, 0.5, 0.01, 0.01, 1.5, 1.5, 0.3, true,
                                                        OffsetJoinRound, OffsetEndClosedPolygon);
    ASSERT_EQ(plain.Size(), 1);
    ASSERT_EQ(refitted.Size(), 1);
    Profile const& r = *refitted[0];
    EXPECT_LE(r.Size(), plain[0]->Size());
    EXPECT_LT(r.MaxGap(true), 1e-9);
    EXPECT_EQ(r.Level(), 1111);
    // Every vertex stays about 2 from the square.
    Profile const& square = *squares[0];
    for (auto const& e : r.Entities())
    {
        int64_t index = 0;
        double distance = 0;
        square.ClosestPointAndDistance(e->StartPt(), index, distance);
        EXPECT_NEAR(distance, 2.0, 0.02);
    }
}
