/*
 * Runs UniformRotaryEngine on small sections, with x along the rotary axis and y as the radius,
 * and checks the radius, extent, direction and number of the resulting passes. The test engine
 * creates toolpaths that lay down each seed's contour unchanged, so what is read back is what the
 * engine put into its layers. MakeToolpathGeometry has to run first; Passes and
 * GenerateToolpathInstructions then work on the layers it built. The parameter tests cover
 * defaults, setter limits, and XML export and import.
 */
#include "Baskel/Engines/UniformRotaryEngine.h"
#include "Baskel/Engines/ContourSeedGeometry.h"
#include "Baskel/Strategies/HelixToolpathParams.h"

#include "Baskel/tests/EngineTestSupport.h"
#include "Baskel/tests/StrategyTestSupport.h"
#include "Baskel/tests/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace enginetest;
using strategytest::Polyline;
using strategytest::Rectangle;
using strategytest::TestController;

namespace
{
// The base class reaches its surface and deposition settings through virtual getters, so this
// class owns both sets and a test can change them directly.
class TestRotaryParams : public UniformRotaryEngineParams
{
public:
    explicit TestRotaryParams(bool metric = true)
        : UniformRotaryEngineParams(metric), surface(metric, controller), deposition(metric, controller)
    {
    }
    UniformRotaryToolpathParams& GetSurfaceParams() override { return surface; }
    UniformRotaryToolpathParams const& GetcSurfaceParams() const override { return surface; }
    UniformRotaryToolpathParams& GetDepositionParams() override { return deposition; }
    UniformRotaryToolpathParams const& GetcDepositionParams() const override { return deposition; }
    using UniformRotaryEngineParams::PossibleBeadDimensions;

    // Must stay declared ahead of surface and deposition: members are initialised in declaration
    // order, and both constructors receive this controller.
    TestController controller;
    UniformRotaryToolpathParams surface;
    UniformRotaryToolpathParams deposition;
};

// Deposits the seed's contour as it is, so that the passes can be read back from the layers.
class ContourToolpath : public Toolpath
{
public:
    ContourToolpath(ToolpathParams const& params, ToolpathType type) : Toolpath(params, type) {}
    ContourToolpath(ContourToolpath const&) = default;
    void MakeBeadPaths(SeedGeometry const& seed) override
    {
        Toolpath::MakeBeadPaths(seed);
        // A new list on each call keeps the contours of an earlier seed from piling up. A seed of
        // another type leaves the list empty.
        m_toolpathGeometry = std::make_shared<ProfileList>();
        if (auto const* contour = dynamic_cast<ContourSeedGeometry const*>(&seed))
            m_toolpathGeometry->Add(contour->GetContour().Clone());
    }
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override
    {
        // Works on the list that MakeBeadPaths filled, so that call has to come first.
        strategytest::AddSegments(*this, *m_toolpathGeometry);
        return m_toolpath;
    }
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<ContourToolpath>(*this); }
};

// Supplies the toolpath factories the engine calls and brings some of its inner steps and its
// layer list into reach of the tests.
class TestRotaryEngine : public UniformRotaryEngine
{
public:
    TestRotaryEngine(TestRotaryParams& params, Slice const& slice)
        : UniformRotaryEngine(params, slice, {}, 1), m_test(params)
    {
    }
    bool IsPlanarOperation() override { return false; }
    std::shared_ptr<Toolpath> CreateDepositionToolpath() override
    {
        return std::make_shared<ContourToolpath>(m_test.deposition, ToolpathType::fill);
    }
    std::shared_ptr<Toolpath> CreateSurfaceToolpath() override
    {
        return std::make_shared<ContourToolpath>(m_test.surface, ToolpathType::boundary);
    }

    using UniformRotaryEngine::AddStockOffset;
    using UniformRotaryEngine::CreateSurfaceSlices;
    using UniformRotaryEngine::GetClippedContour;
    using UniformRotaryEngine::m_layerGeometries;
    using UniformRotaryEngine::RemoveInnerAndEndLines;

    // The contour of every seed of every layer, in order.
    std::vector<std::vector<std::shared_ptr<Profile>>> Passes() const
    {
        std::vector<std::vector<std::shared_ptr<Profile>>> passes;
        for (auto const& layer : m_layerGeometries)
        {
            passes.emplace_back();
            // The outer index of the result is the layer, the inner one the seed. front() and
            // GetAt(0) need a seed that already has geometry, so Passes belongs after a successful
            // MakeToolpathGeometry.
            for (auto const& seed : layer->GetSeedGeometries())
                passes.back().push_back(seed->GetToolpathGeometry().front()->GetAt(0));
        }
        return passes;
    }

    // Held by reference: the factories read the caller's object, so it has to outlive the engine,
    // and a change between two runs reaches the toolpaths of the second.
    TestRotaryParams& m_test;
};

Slice Section(std::initializer_list<Profile> profiles)
{
    Slice slice;
    for (Profile const& p : profiles)
        slice.m_profiles.Add(p);
    return slice;
}

// Deposition only, inner radius 10, layer height 1.
void DepositionOnly(TestRotaryParams& params, bool inside)
{
    params.surface.SetDoToolpath(false);
    // False stacks lines outwards from the inner radius, such as 10.001, 11.001; true starts near
    // the outer side of the section and steps inwards, such as 19.98, 18.98.
    params.deposition.SetDoIDDeposition(inside);
    params.SetInnerRadius(10.0);
    params.SetLayerHeight(1.0);
}
} // namespace

TEST(UniformRotaryEngine, DepositionLinesOnTheOutsideDiameter)
{
    TestRotaryParams params;
    DepositionOnly(params, false);
    TestRotaryEngine engine(params, Section({Rectangle(0, 10, 20, 13.5)}));
    EXPECT_FALSE(engine.IsEmpty());
    EXPECT_TRUE(engine.IsRotaryOperation());
    EXPECT_EQ(engine.NumLayers(), 1u);
    EXPECT_EQ(engine.Strategy(), ToolpathStrategy::uniformRotary);
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    auto const passes = engine.Passes();
    // The section is 3.5 high. Lines at 10.001, 11.001, 12.001 and 13.001 fit below 13.5; a fifth
    // at 14.001 would not.
    ASSERT_EQ(passes.size(), 4u);
    for (std::size_t i = 0; i < passes.size(); ++i)
    {
        ASSERT_EQ(passes[i].size(), 1u);
        Profile const& line = *passes[i][0];
        // The first line sits slightly above the inner radius, at 10 * 1.0001 = 10.001, and the
        // rest follow one layer height apart.
        double const y = 10.001 + static_cast<double>(i);
        EXPECT_NEAR(line.StartPt().y, y, 1e-6);
        EXPECT_NEAR(line.StartPt().x, 0.0, 1e-6);
        EXPECT_NEAR(line.EndPt().x, 20.0, 1e-6);
        // The height stored with a layer is the radius of its line.
        EXPECT_NEAR(engine.m_layerGeometries[i]->GetZHeight(), y, 1e-6);
    }

    auto const layers = engine.GenerateToolpathInstructions();
    ASSERT_EQ(layers.size(), 4u);
    // Compares the first 14 characters only, so the text after the heading is free. An instruction
    // that is not a comment gives an empty string, which fails the comparison instead of crashing.
    auto comment = [&](std::size_t i)
    {
        auto const* c = dynamic_cast<TpComment const*>((*layers[0]->PreInstructions())[i].get());
        return c ? std::wstring(c->Comment().GetString()).substr(0, 14) : std::wstring();
    };
    EXPECT_EQ(comment(0), L"Glorin  Rotary");
    EXPECT_EQ(comment(1), L"Glorin  Fill  ");
}

TEST(UniformRotaryEngine, DepositionLinesOnTheInsideDiameter)
{
    TestRotaryParams params;
    DepositionOnly(params, true);
    TestRotaryEngine engine(params, Section({Rectangle(0, 10, 20, 20)}));
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    auto const passes = engine.Passes();
    // Stepping down from 19.98 by 1 gives ten lines, the last at 10.98; the next, 9.98, would be
    // under the inner radius of 10.
    ASSERT_EQ(passes.size(), 10u);
    for (std::size_t i = 0; i < passes.size(); ++i)
    {
        Profile const& line = *passes[i][0];
        EXPECT_NEAR(line.StartPt().y, 19.98 - static_cast<double>(i), 1e-6);
        // Inside a bore the lines run towards -x.
        EXPECT_NEAR(line.StartPt().x, 20.0, 1e-6);
        EXPECT_NEAR(line.EndPt().x, 0.0, 1e-6);
    }
    ASSERT_FALSE(engine.GenerateToolpathInstructions().empty());
}

TEST(UniformRotaryEngine, RaisedInnerRadiusStaysInTheEngine)
{
    TestRotaryParams params;
    DepositionOnly(params, false);
    params.SetContourOffset(0.5);
    // The section starts at 12, above the set inner radius of 10. The engine works from the
    // section's lower edge plus the offset: 12 + 0.5 = 12.5.
    TestRotaryEngine engine(params, Section({Rectangle(0, 12, 20, 14)}));
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    EXPECT_DOUBLE_EQ(engine.EffectiveInnerRadius(), 12.5);
    // The user's settings keep their value, and a second run makes the same layers, not a second set.
    EXPECT_EQ(params.InnerRadius(), 10.0);
    // Checked to be above zero before the second run, since two empty results would also be equal.
    std::size_t const count = engine.m_layerGeometries.size();
    EXPECT_GT(count, 0u);
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    EXPECT_EQ(engine.m_layerGeometries.size(), count);
    EXPECT_DOUBLE_EQ(engine.EffectiveInnerRadius(), 12.5);
    // Each regeneration makes a new engine on the same settings and the same two layers; a radius kept in
    // the settings would climb by the offset every time and shave the part from below.
    for (int regeneration = 0; regeneration < 3; ++regeneration)
    {
        SCOPED_TRACE(regeneration);
        TestRotaryEngine again(params, Section({Rectangle(0, 12, 20, 14)}));
        ASSERT_TRUE(again.MakeToolpathGeometry());
        auto const passes = again.Passes();
        // Lines at 12.50125 and 13.50125 fit under the top at 14; the next, 14.50125, does not.
        ASSERT_EQ(passes.size(), 2u);
        EXPECT_NEAR(passes[0][0]->StartPt().y, 12.5 * 1.0001, 1e-9);
        EXPECT_NEAR(passes[1][0]->StartPt().y, 12.5 * 1.0001 + 1.0, 1e-9);
        EXPECT_EQ(params.InnerRadius(), 10.0);
    }

    // A section reaching below the inner radius is cut there first.
    TestRotaryEngine below(params, Section({Rectangle(0, 8, 20, 14)}));
    ASSERT_TRUE(below.MakeToolpathGeometry());
    // The cut at 10 becomes the lower edge, and the offset is added to it: 10 + 0.5 = 10.5.
    EXPECT_DOUBLE_EQ(below.EffectiveInnerRadius(), 10.5);
    // The same engine runs again with another offset. Getting 10.0 back shows that the radius is
    // worked out afresh from the settings on each run, not from the previous result.
    params.SetContourOffset(0.0);
    ASSERT_TRUE(below.MakeToolpathGeometry());
    EXPECT_DOUBLE_EQ(below.EffectiveInnerRadius(), 10.0);
}

TEST(UniformRotaryEngine, ReverseAlternatesAcrossProfiles)
{
    TestRotaryParams params;
    DepositionOnly(params, false);
    // The flag sits on the surface settings although surface passes are switched off here; the
    // lines checked below are deposition lines.
    params.surface.SetReverseDirection(true);
    // Each rectangle reaches from 10 to 10.9, so only the line at 10.001 fits, and the three
    // profiles share one layer as three seeds.
    TestRotaryEngine engine(params, Section({Rectangle(0, 10, 5, 10.9), Rectangle(10, 10, 15, 10.9),
                                             Rectangle(20, 10, 25, 10.9)}));
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    auto const passes = engine.Passes();
    ASSERT_EQ(passes.size(), 1u);
    ASSERT_EQ(passes[0].size(), 3u);
    auto const seeds = engine.m_layerGeometries[0]->GetSeedGeometries();
    std::vector<bool> reversed;
    for (std::size_t i = 0; i < 3; ++i)
    {
        // A line counts as reversed when it runs towards smaller x. The seed's flag has to agree
        // with the geometry, because the sections are marked as reversed later on.
        reversed.push_back(passes[0][i]->StartPt().x > passes[0][i]->EndPt().x);
        EXPECT_EQ(seeds[i]->GetSeedFlag(), reversed.back());
    }
    // The alternation goes by position in the layer: 0 to 5 forwards, 15 to 10 backwards, 20 to 25
    // forwards.
    EXPECT_EQ(reversed, (std::vector<bool>{false, true, false}));

    // The reversed seed's section, and every segment of it, is marked.
    auto const layers = engine.GenerateToolpathInstructions();
    ASSERT_EQ(layers.size(), 1u);
    ASSERT_EQ(layers[0]->Sections().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
    {
        auto const& section = layers[0]->Sections()[i];
        EXPECT_EQ(section->reversed, reversed[i]) << i;
        // Without this check the loop over the segments would pass without testing anything if a
        // section were empty.
        ASSERT_FALSE(section->Segments().empty());
        for (auto const& segment : section->Segments())
            EXPECT_EQ(segment->reversed, reversed[i]) << i;
    }
}

TEST(UniformRotaryEngine, SurfacePassesAlongTheOuterLine)
{
    TestRotaryParams params;
    params.deposition.SetDoToolpath(false);
    params.SetInnerRadius(10.0);
    params.SetLayerHeight(2.0);
    // Five passes are asked for, but the space between 45 and 50 allows three at a step of 2, so
    // the setting acts as an upper bound.
    params.SetNumSurfacePasses(5);
    // With this flag off, the radius of 50 set below is used in place of the part's own, which
    // leaves room above the section's top at 45.
    params.m_usePartOuterRadius = false;
    params.SetOuterRadius(50.0);
    TestRotaryEngine engine(params, Section({Rectangle(0, 10, 20, 45)}));
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    auto const passes = engine.Passes();
    // floor((50 - 45) / 2) + 1 passes: the outer line and two offsets of it.
    ASSERT_EQ(passes.size(), 3u);
    for (std::size_t i = 0; i < passes.size(); ++i)
    {
        ASSERT_EQ(passes[i].size(), 1u);
        Profile const& line = *passes[i][0];
        // Only the distance from the line at 45 is compared, 0, 2 and 4; the absolute value leaves
        // open on which side the offsets lie.
        EXPECT_NEAR(std::fabs(line.StartPt().y - 45.0), 2.0 * static_cast<double>(i), 1e-6);
        EXPECT_LT(line.StartPt().x, line.EndPt().x);
    }
}

TEST(UniformRotaryEngine, ShortSectionLinesRunOutOfEntities)
{
    TestRotaryParams params;
    // This radius is what makes the lines at y = 10 count as inner lines; the ones square to the
    // axis are dropped from the ends whatever their radius.
    params.SetInnerRadius(10.0);
    TestRotaryEngine engine(params, Section({Rectangle(0, 10, 20, 20)}));
    ProfileList lines;
    lines.Add(Polyline({{0, 10, 0}, {20, 10, 0}}));              // only the line on the inner radius
    lines.Add(Polyline({{0, 10, 0}, {20, 10, 0}, {20, 20, 0}})); // then only a line square to the axis
    lines.Add(Polyline({{0, 20, 0}, {0, 30, 0}, {10, 30, 0}, {10, 20, 0}})); // ends square to the axis
    // The lists are edited in place. A profile may lose its last entity here, and the removal has
    // to stop there instead of asking for another.
    EXPECT_NO_THROW(engine.RemoveInnerAndEndLines(lines));
    EXPECT_EQ(lines.GetAt(0)->Size(), 0);
    EXPECT_EQ(lines.GetAt(1)->Size(), 0);
    // The uprights at x = 0 and x = 10 go from both ends, and the line at y = 30 between them
    // stays.
    ASSERT_EQ(lines.GetAt(2)->Size(), 1);
    EXPECT_NEAR(lines.GetAt(2)->StartPt().y, 30.0, 1e-12);

    // Surface passes over profiles left without entities make nothing.
    std::vector<ProfileList> out;
    // The list itself is not empty: it holds one profile with no entities, which is what the
    // removal above can leave behind.
    ProfileList empty;
    empty.Add(Profile());
    EXPECT_NO_THROW(engine.CreateSurfaceSlices(empty, &out, ProfileList()));
}

TEST(UniformRotaryEngine, SectionWithoutSurfaceLineLeavesTheOthers)
{
    // Inside deposition over a bore section chamfered at both ends, whose inner side is one line on the inner
    // radius, beside a plain one. The chamfered section's surface line goes whole and it gets nothing; the
    // plain section keeps its four deposition lines and two surface passes.
    TestRotaryParams inside;
    inside.deposition.SetDoIDDeposition(true);
    inside.SetInnerRadius(10.0);
    inside.SetLayerHeight(1.0);
    inside.SetNumSurfacePasses(2);
    TestRotaryEngine bores(inside,
                           Section({Polyline({{0, 10, 0}, {20, 10, 0}, {15, 16, 0}, {5, 16, 0}, {0, 10, 0}}),
                                    Rectangle(30, 10, 50, 16)}));
    bool made = false;
    // Assigning inside the macro keeps two failures apart: an exception is reported here, a false
    // result on the next line.
    ASSERT_NO_THROW(made = bores.MakeToolpathGeometry());
    ASSERT_TRUE(made);
    auto const passes = bores.Passes();
    // Four deposition lines plus two surface passes, all from the plain section.
    ASSERT_EQ(passes.size(), 6u);
    for (auto const& pass : passes)
    {
        ASSERT_EQ(pass.size(), 1u);
        // Passes may run either way along x, so the smaller and larger ends are compared. An
        // extent of 30 to 50 also proves that nothing came from the chamfered section, which lies
        // between 0 and 20.
        EXPECT_NEAR(std::min(pass[0]->StartPt().x, pass[0]->EndPt().x), 30.0, 1e-6);
        EXPECT_NEAR(std::max(pass[0]->StartPt().x, pass[0]->EndPt().x), 50.0, 1e-6);
    }
}

TEST(UniformRotaryEngine, StepThatIsNotPositiveMakesNothing)
{
    TestRotaryParams params;
    DepositionOnly(params, false);
    // The field is written directly because SetLayerHeight refuses negative values, and the engine
    // has to cope with a bad step by itself. A step of zero or less never gets from one radius to
    // the next, so the run has to report false.
    params.layerHeight = 0.0;
    TestRotaryEngine engine(params, Section({Rectangle(0, 10, 20, 13.5)}));
    EXPECT_FALSE(engine.MakeToolpathGeometry());
    params.layerHeight = -1.0;
    // The second half switches to surface passes alone, so the step is checked on that path as
    // well as for deposition.
    params.surface.SetDoToolpath(true);
    params.deposition.SetDoToolpath(false);
    EXPECT_FALSE(engine.MakeToolpathGeometry());
}

TEST(UniformRotaryEngine, StockOffsetAndClipping)
{
    TestRotaryParams params;
    // The slice may be empty because the two methods tested here work on the lists handed to them,
    // not on the engine's own section.
    TestRotaryEngine engine(params, Section({}));
    EXPECT_TRUE(engine.IsEmpty());

    ProfileList withHole;
    withHole.Add(Rectangle(0, 0, 10, 10));
    withHole.Add(Rectangle(4, 4, 6, 6));
    engine.AddStockOffset(withHole, 1.0, 0.0);
    ASSERT_EQ(withHole.Size(), 2);
    EXPECT_NEAR(withHole.GetAt(0)->XMin(), -1.0, 1e-6);
    // The inner rectangle is a hole and keeps its edge at 4, since the last argument is 0.0; the
    // outline grows by 1 to -1.
    EXPECT_NEAR(withHole.GetAt(1)->XMin(), 4.0, 1e-6);

    ProfileList sideBySide;
    sideBySide.Add(Rectangle(0, 0, 10, 10));
    sideBySide.Add(Rectangle(20, 0, 30, 10));
    // Neither rectangle lies inside the other, so both are outlines and grow by 1.0. The 5.0 does
    // not show in the bounds, which run from -1 to 31.
    engine.AddStockOffset(sideBySide, 1.0, 5.0);
    ASSERT_EQ(sideBySide.Size(), 2);
    EXPECT_NEAR(sideBySide.XMin(), -1.0, 1e-6);
    EXPECT_NEAR(sideBySide.XMax(), 31.0, 1e-6);

    // A reversed axis takes the limits negated.
    params.SetRotaryAxis(RotaryAxisType::axis4);
    // The limits set below are used in place of the part's. On this axis 0 to 100 becomes -100 to
    // 0, so the rectangle from -150 to 50 is cut at both ends.
    params.m_usePartAxisLimits = false;
    params.SetMinAxisLimit(0.0);
    params.SetMaxAxisLimit(100.0);
    // Clipping also cuts at the inner radius: y from 0 to 20 becomes 1 to 20.
    params.SetInnerRadius(1.0);
    ProfileList wide;
    wide.Add(Rectangle(-150, 0, 50, 20));
    ProfileList const clipped = engine.GetClippedContour(wide);
    ASSERT_EQ(clipped.Size(), 1);
    EXPECT_NEAR(clipped.XMin(), -100.0, 1e-6);
    EXPECT_NEAR(clipped.XMax(), 0.0, 1e-6);
    EXPECT_NEAR(clipped.YMin(), 1.0, 1e-6);
    EXPECT_NEAR(clipped.YMax(), 20.0, 1e-6);
}

TEST(UniformRotaryEngineParams, DefaultsAndLimits)
{
    TestRotaryParams params;
    EXPECT_EQ(params.GetStrategy(), ToolpathOperation::uniformRotary);
    EXPECT_EQ(params.GetProcess(), OperationType::none);
    EXPECT_EQ(params.MinZ(), 0.0);
    EXPECT_EQ(params.MaxZ(), 0.0);
    EXPECT_TRUE(params.sliceWholePart);
    std::string const xml = xmltest::Exported(params);
    // Another starts-with test: it fixes the order and number format of the attributes up to the
    // child element and leaves the remainder open.
    EXPECT_EQ(xml.rfind("<UniformRotaryEngineParams contourOffset=\"0\" usePartAxisLimits=\"true\" "
                        "minAxisLimit=\"0\" maxAxisLimit=\"1\" outerRadius=\"50\" innerRadius=\"25\" "
                        "usePartOuterRadius=\"true\" numSurfacePasses=\"1\" rotaryAxis=\"0\" "
                        "minToolTiltRotary=\"0\" maxToolTiltRotary=\"1.57079632679489656\" "
                        "surfaceStrategy=\"0\"><ToolpathEngineParams",
                        0),
              0u)
        << xml;
    // The inch defaults are round values of their own, 1 and 2, not 25 and 50 converted.
    TestRotaryParams inch(false);
    EXPECT_EQ(inch.InnerRadius(), 1.0);
    EXPECT_EQ(inch.OuterRadius(), 2.0);

    EXPECT_TRUE(params.SetMaxToolTiltDegrees(90));
    EXPECT_EQ(params.MaxToolTiltRadians(), 1.5707963267948966);
    EXPECT_DOUBLE_EQ(params.MaxToolTiltDegrees(), 90.0);
    // Tilts from 0 to 180 degrees are the accepted range; a refused value is reported by the
    // return value.
    EXPECT_FALSE(params.SetMaxToolTiltDegrees(181));
    EXPECT_FALSE(params.SetMaxToolTiltDegrees(-1));
    // NaN compares false with everything, so a check that only looks for values below or above the
    // limits would let it through.
    EXPECT_FALSE(params.SetMinToolTiltDegrees(std::nan("")));
    // 3.2 is just above pi, so the radian setter keeps the same upper limit as the one in degrees.
    EXPECT_FALSE(params.SetMinToolTiltRadians(3.2));
    EXPECT_TRUE(params.SetMinToolTiltRadians(0.5));
    EXPECT_EQ(params.MinToolTiltRadians(), 0.5);
    params.SetNumSurfacePasses(-2);
    EXPECT_EQ(params.NumSurfacePasses(), 1);
    EXPECT_TRUE(params.SetLayerHeight(0.0)); // zero is a height; below it is refused
    EXPECT_FALSE(params.SetLayerHeight(-0.1));

    ToolpathEngineParams::ToolInfo info;
    params.surface.Bead().width = 3.0;
    // The bead width comes from the surface settings, not from deposition, and the travel speed
    // from the controller.
    params.ExtractToolInformation(info);
    EXPECT_EQ(info.beadWidth, 3.0);
    EXPECT_EQ(info.travelSpeed, params.controller.TravelSpeed());
    auto const beads = params.PossibleBeadDimensions();
    ASSERT_EQ(beads.size(), 2u);
    // These are pointers to the beads inside the settings, surface first, so writing through one
    // changes the settings themselves.
    EXPECT_EQ(beads[0], &params.surface.Bead());
    EXPECT_EQ(beads[1], &params.deposition.Bead());
}

TEST(UniformRotaryEngineParams, ImportAndRoundTrip)
{
    using Matrix3 = mathkit::Matrix<3, 3, double>;
    TestRotaryParams params;
    xmltest::Imported(params, "<UniformRotaryEngineParams numSurfacePasses=\"-2\" rotaryAxis=\"7\" "
                              "maxToolTiltRotary=\"9\" usePartOuterRadius=\"False\"/>");
    // Import stores the numbers as they stand, without the setters' limits: -2 passes and a tilt
    // of 9 radians both get through. Code that uses imported settings cannot rely on those ranges.
    EXPECT_EQ(params.NumSurfacePasses(), -2);
    EXPECT_EQ(params.MaxToolTiltRadians(), 9.0);
    EXPECT_FALSE(params.UsePartOuterRadius());
    // An axis number of 7 ends as axis0, whose build plane is the identity.
    EXPECT_EQ(params.RotaryAxis(), RotaryAxisType::axis0);
    EXPECT_TRUE(params.BuildPlane() == Matrix3::Identity());

    // The build plane follows the axis, not the engine settings' child element.
    TestRotaryParams source;
    source.SetRotaryAxis(RotaryAxisType::axis2);
    source.SetContourOffset(0.25);
    source.SetInnerRadius(12.0);
    source.m_surfaceStrategy = 1;
    // Set after the axis on purpose, so that the exported plane contradicts axis2. If import took
    // the plane from the XML, the comparison below would see the identity.
    source.SetBuildPlane(Matrix3::Identity());
    std::string const xml = xmltest::Exported(source, L"_r");
    TestRotaryParams back;
    xmltest::Imported(back, xml, L"_r");
    EXPECT_EQ(back.RotaryAxis(), RotaryAxisType::axis2);
    EXPECT_TRUE(back.BuildPlane() == MakeRotaryAxisMatrix(RotaryAxisType::axis2));
    // The two entries fix the sense of the quarter turn; a turn the other way would swap their
    // signs.
    EXPECT_EQ(back.BuildPlane()(0, 2), -1.0);
    EXPECT_EQ(back.BuildPlane()(2, 0), 1.0);
    EXPECT_EQ(back.ContourOffset(), 0.25);
    EXPECT_EQ(back.InnerRadius(), 12.0);
    EXPECT_EQ(back.m_surfaceStrategy, 1);
    // Without the attribute the axis stays and its frame is applied again.
    back.SetBuildPlane(Matrix3::Identity());
    xmltest::Imported(back, "<UniformRotaryEngineParams/>");
    EXPECT_TRUE(back.BuildPlane() == MakeRotaryAxisMatrix(RotaryAxisType::axis2));
    // Another suffix is not read.
    TestRotaryParams other;
    // The suffix has to match the one used for export. With a different one nothing is found, and
    // the inner radius keeps its default of 25 instead of the 12 in the text.
    xmltest::Imported(other, xml, L"_s");
    EXPECT_EQ(other.InnerRadius(), 25.0);
}

TEST(UniformRotaryEngine, DepositionBelowTheSurfacePasses)
{
    TestRotaryParams params;
    params.SetInnerRadius(10.0);
    params.SetLayerHeight(1.0);
    params.SetNumSurfacePasses(2);
    TestRotaryEngine engine(params, Section({Rectangle(0, 10, 20, 16)}));
    ASSERT_TRUE(engine.MakeToolpathGeometry());
    auto const passes = engine.Passes();
    // Two surface layers and at least one deposition layer are needed, both for the indices from
    // the end below and for the loop over deposition to check anything.
    ASSERT_GE(passes.size(), 3u);
    // The last two layers are the surface passes, deepest first, one layer height apart and under the top.
    Profile const& deeper = *passes[passes.size() - 2][0];
    Profile const& higher = *passes[passes.size() - 1][0];
    for (Profile const* pass : {&deeper, &higher})
    {
        EXPECT_NEAR(pass->StartPt().y, pass->EndPt().y, 1e-6);
        EXPECT_LT(pass->StartPt().x, pass->EndPt().x);
    }
    EXPECT_NEAR(higher.StartPt().y - deeper.StartPt().y, 1.0, 1e-6);
    // The top of the section is 16, so the surface passes lie at 15 and 14, and deposition has to
    // stay under 14.
    EXPECT_NEAR(higher.StartPt().y, 15.0, 1e-6);
    // The deposition lines fill the body up to the deepest surface pass.
    for (std::size_t i = 0; i + 2 < passes.size(); ++i)
    {
        for (auto const& line : passes[i])
            EXPECT_LT(line->StartPt().y, deeper.StartPt().y);
    }
    EXPECT_NEAR(passes[0][0]->StartPt().y, 10.001, 1e-6);

    auto const layers = engine.GenerateToolpathInstructions();
    ASSERT_EQ(layers.size(), passes.size());
    std::vector<std::wstring> kinds;
    // All four headings are on the first layer, including the pair for the surface passes, which
    // come in later layers.
    for (std::size_t i = 0; i < 4; ++i)
    {
        auto const* c = dynamic_cast<TpComment const*>((*layers[0]->PreInstructions())[i].get());
        ASSERT_TRUE(c);
        // Skips the eight characters of the common prefix and keeps four, enough to tell the
        // headings apart. substr throws if a comment is shorter than eight characters.
        kinds.push_back(std::wstring(c->Comment().GetString()).substr(8, 4));
    }
    EXPECT_EQ(kinds, (std::vector<std::wstring>{L"Rota", L"Fill", L"Rota", L"Boun"}));
}
