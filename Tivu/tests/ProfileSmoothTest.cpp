#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"
#include "Tivu/ProfileRefit.h"

#include "platform/mathkit/NURBSCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

Profile SmoothChain(std::vector<VectorEnt> const& points, bool close = false)
{
    Profile p;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        p.Add(LineEnt(points[i], points[i + 1], 10, 1));
    if (close)
        p.Add(LineEnt(points.back(), points.front(), 10, 1));
    return p;
}

std::vector<VectorEnt> SmoothVertices(Profile const& p)
{
    std::vector<VectorEnt> out;
    for (auto const& e : p.Entities())
        out.push_back(e->StartPt());
    if (p.Size() > 0)
        out.push_back(p.Entities().back()->EndPt());
    return out;
}

void ExpectConnected(Profile const& p)
{
    for (int64_t i = 1; i < p.Size(); ++i)
        EXPECT_LT(p.Entities()[i - 1]->EndPt().Distance(p.Entities()[i]->StartPt()), 1e-9) << i;
}

void ExpectSameVertices(Profile const& a, Profile const& b)
{
    std::vector<VectorEnt> va = SmoothVertices(a), vb = SmoothVertices(b);
    ASSERT_EQ(va.size(), vb.size());
    for (std::size_t i = 0; i < va.size(); ++i)
        EXPECT_LT(va[i].Distance(vb[i]), 1e-12) << i;
}

VectorEnt At(mathkit::NURBSCurve<3, double> const& c, double t)
{
    auto p = c.GetPosition(t);
    return VectorEnt(p[0], p[1], p[2]);
}

// A long lead-in, a zig-zag of three lines shorter than the window of 1, a long lead-out.
Profile ZigZag()
{
    return SmoothChain({{-5, 0, 0}, {0, 0, 0}, {0.8, 0.4, 0}, {1.6, 0, 0}, {2.4, 0.4, 0}, {7.4, 0.4, 0}});
}

// The same kind of corner bending one way only.
Profile OneWay()
{
    return SmoothChain({{-5, 0, 0}, {0, 0, 0}, {0.8, 0.2, 0}, {1.4, 0.8, 0}, {1.6, 1.6, 0}, {1.6, 6.6, 0}});
}

} // namespace

TEST(ProfileSmooth, ReplacesAZigZagAndKeepsAOneWayBend)
{
    Profile const zigzag = ZigZag();
    auto curves = std::make_shared<std::vector<PointList>>(3);
    auto smoothed = zigzag.Smooth(1.0, 12.0, 3, 0.2, 0.001, 0.02, curves);
    ASSERT_TRUE(smoothed);
    ExpectConnected(*smoothed);
    // The head of the lead-in stays up to 0.4 before the corner, the lead-out from 0.1 after the window.
    ASSERT_GT(smoothed->Size(), 4);
    auto const& first = smoothed->Entities().front();
    auto const& last = smoothed->Entities().back();
    EXPECT_LT(first->StartPt().Distance(VectorEnt(-5, 0, 0)), 1e-12);
    EXPECT_LT(first->EndPt().Distance(VectorEnt(-0.4, 0, 0)), 1e-12);
    EXPECT_LT(last->StartPt().Distance(VectorEnt(2.5, 0.4, 0)), 1e-12);
    EXPECT_LT(last->EndPt().Distance(VectorEnt(7.4, 0.4, 0)), 1e-12);
    for (VectorEnt const& v : SmoothVertices(*smoothed))
    {
        EXPECT_GT(v.Distance(VectorEnt(0.8, 0.4, 0)), 0.05);
        EXPECT_GT(v.Distance(VectorEnt(1.6, 0, 0)), 0.05);
    }
    EXPECT_EQ(smoothed->Level(), 1111);
    EXPECT_EQ(smoothed->Entities()[1]->GetColor(), 6);
    // The earlier lists are gone; the one curve used is sampled 1000 times from its start.
    ASSERT_EQ(curves->size(), 1u);
    ASSERT_EQ((*curves)[0].Size(), 1000);
    EXPECT_LT((*curves)[0].GetAt(0).Distance(VectorEnt(-0.4, 0, 0)), 1e-12);
    // The source is untouched.
    ExpectSameVertices(zigzag, ZigZag());

    Profile const oneWay = OneWay();
    auto kept = oneWay.Smooth(1.0, 12.0, 3, 0.2, 0.001, 0.02, curves);
    ASSERT_TRUE(kept);
    ExpectSameVertices(*kept, oneWay);
    EXPECT_TRUE(curves->empty());
    EXPECT_NE(kept->Entities()[0], oneWay.Entities()[0]);

    // Corners between entities longer than the window are never smoothed.
    Profile const square = SmoothChain({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}}, true);
    ExpectSameVertices(*square.Smooth(1.0, 12.0, 3, 0.2, 0.001, 0.02, nullptr), square);
}

TEST(ProfileSmooth, OverloadsAndRefusals)
{
    Profile const zigzag = ZigZag();
    // Width 8: window 1, corner angle 12 degrees, degree 3, step 0.2.
    ExpectSameVertices(*zigzag.Smooth(8.0, 0.001, 0.02, nullptr),
                       *zigzag.Smooth(1.0, 12.0, 3, 0.2, 0.001, 0.02, nullptr));

    auto curves = std::make_shared<std::vector<PointList>>(2);
    EXPECT_FALSE(zigzag.Smooth(1.0, 12.0, 3, 0.0, 0.001, 0.02, curves));
    EXPECT_TRUE(curves->empty());
    auto empty = Profile().Smooth(8.0, 0.001, 0.02, nullptr);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Size(), 0);
}

TEST(ProfileSmooth, NurbsCurveOfAChain)
{
    Profile const chain = SmoothChain({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}});
    auto curve = chain.ToNURBSCurve(3);
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->GetNumControls(), 4);
    EXPECT_EQ(curve->GetDegree(), 3);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(curve->GetWeight(i), 0.5);
    EXPECT_EQ(curve->GetBasisFunction().GetKnots(), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    // Four controls of degree 3: the Bezier curve (P0 + 3 P1 + 3 P2 + P3) / 8 at the middle.
    EXPECT_LT(At(*curve, 0.5).Distance(VectorEnt(1, 0.5, 0)), 1e-12);
    EXPECT_LT(At(*curve, 1).Distance(VectorEnt(2, 1, 0)), 1e-12);

    Profile const longer = SmoothChain({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {3, 2, 0}});
    EXPECT_EQ(longer.ToNURBSCurve(3)->GetBasisFunction().GetKnots(),
              (std::vector<double>{0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1}));
    EXPECT_FALSE(Profile().ToNURBSCurve(3));
    EXPECT_FALSE(chain.ToNURBSCurve(-1));
}

TEST(ProfileSmooth, SampleNURBSCurve)
{
    auto curve = SmoothChain({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}}).ToNURBSCurve(3);
    // A step of 1 or more, or one that is not positive: the single chord.
    for (double step : {1.0, 2.0, 0.0, -0.5})
    {
        auto one = SampleNURBSCurve(curve, step, 0.001);
        ASSERT_EQ(one->Size(), 1) << step;
        EXPECT_LT(one->StartPt().Distance(VectorEnt(0, 0, 0)), 1e-12);
        EXPECT_LT(one->EndPt().Distance(VectorEnt(2, 1, 0)), 1e-12);
        EXPECT_EQ(one->Entities()[0]->GetLevel(), 1111);
    }
    // A closed curve at a coarse step: nothing.
    auto loop = SmoothChain({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}).ToNURBSCurve(3);
    EXPECT_EQ(SampleNURBSCurve(loop, 1.0, 0.001)->Size(), 0);
    EXPECT_EQ(SampleNURBSCurve(nullptr, 0.1, 0.001)->Size(), 0);

    // Fine steps: vertices on the curve, from its start to its end.
    auto fine = SampleNURBSCurve(curve, 0.01, 0.001);
    ASSERT_GT(fine->Size(), 3);
    ExpectConnected(*fine);
    EXPECT_LT(fine->EndPt().Distance(VectorEnt(2, 1, 0)), 1e-12);
    std::vector<VectorEnt> dense;
    for (int i = 0; i <= 100000; ++i)
        dense.push_back(At(*curve, i / 100000.0));
    for (VectorEnt const& v : SmoothVertices(*fine))
    {
        double best = 1e300;
        for (VectorEnt const& d : dense)
            best = std::min(best, d.Distance(v));
        EXPECT_LT(best, 1e-4);
    }
}

TEST(ProfileListSmooth, SmoothsSimplifiesAndCopiesAttributes)
{
    auto zigzag = std::make_shared<Profile>(ZigZag());
    zigzag->SetColor(3);
    zigzag->SetAltColor(4);
    zigzag->SetLevel(-7);
    zigzag->SetAttribute(2);
    zigzag->SetOrigin(VectorEnt(1, 2, 3));
    ProfileList list;
    list.Add(zigzag);
    list.Add(std::make_shared<Profile>(OneWay()));
    list.Add(std::make_shared<Profile>());

    auto points = std::make_shared<std::vector<PointList>>(2);
    ProfileList smoothed = list.Smooth(1.0, 12.0, 3, 0.2, 0.001, 0.02, points, true);
    ASSERT_EQ(smoothed.Size(), 2);
    ASSERT_EQ(points->size(), 1u);
    EXPECT_EQ((*points)[0].Size(), 1000);
    Profile const& first = *smoothed[0];
    EXPECT_EQ(first.Color(), 3);
    EXPECT_EQ(first.AltColor(), 4);
    EXPECT_EQ(first.Level(), 7);
    EXPECT_EQ(first.Attribute(), 2);
    EXPECT_LT(first.Origin().Distance(VectorEnt(1, 2, 3)), 1e-12);
    for (auto const& e : first.Entities())
        EXPECT_EQ(e->GetColor(), 3);
    ExpectConnected(first);
    // The one-way bend keeps its vertices, open as it was; the source list is unchanged.
    ExpectSameVertices(*smoothed[1], OneWay());
    EXPECT_EQ(list.Size(), 3);
    EXPECT_EQ(zigzag->Size(), 5);

    // Without a points vector; the width overload gives the same profiles.
    ProfileList plain = list.Smooth(8.0, 0.001, 0.02, nullptr, true);
    ASSERT_EQ(plain.Size(), 2);
    ExpectSameVertices(*plain[0], first);

    // A closed profile stays closed; with keepSeam false its seam in the middle of a side goes.
    ProfileList squares;
    squares.Add(
        std::make_shared<Profile>(SmoothChain({{2.5, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}, {0, 0, 0}}, true)));
    for (bool keepSeam : {true, false})
    {
        ProfileList out = squares.Smooth(8.0, 0.001, 0.02, nullptr, keepSeam);
        ASSERT_EQ(out.Size(), 1);
        EXPECT_EQ(out[0]->Size(), keepSeam ? 5 : 4);
        EXPECT_LT(out[0]->MaxGap(true), 1e-9);
    }
}
