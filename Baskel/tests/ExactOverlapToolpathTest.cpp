/*
 * Checks how ExactOverlapToolpath lays parallel passes over a region from a guide line, and how
 * its settings pass through XML. The toolpath tests share one fixture in which a pass index gives
 * a known y, so order, direction and count can be read from the fragments. Each sets the
 * parameters, builds a toolpath with Make and then calls MakeBeadPaths, which adds to the
 * fragments already there, so a new case starts with a new toolpath.
 */
#include "Baskel/Strategies/ExactOverlapToolpath.h"

#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Strategies/TpLineEntity.h"

#include "Baskel/tests/StrategyTestSupport.h"
#include "Baskel/tests/XmlTestSupport.h"

#include <gtest/gtest.h>

using namespace strategytest;
using xmltest::Exported;
using xmltest::Imported;

namespace
{
class TestExactOverlapToolpathParams : public ExactOverlapToolpathParams
{
public:
    using ExactOverlapToolpathParams::ExactOverlapToolpathParams;
    ControllerParams const& GetcPassProcessParams() const override { return m_pass; }
    ControllerParams& GetPassProcessParams() override { return m_pass; }
    // A ratio of 1 leaves no step between neighbouring passes, so only the pass on the guide
    // remains.
    void SetWholeOverlap() { overlapRatio = 1.0; }

private:
    TestController m_pass;
};

struct OverlapFixture
{
    TestController controller;
    TestExactOverlapToolpathParams params{true, controller};
    // A 10 x 10 square and a guide across it at y = 5.25, running +x: 9 passes above (left), 10 below.
    ExactOverlapSeedGeometry seed{ProfileList()};
    std::vector<ProfileList> guides;

    OverlapFixture()
    {
        ProfileList region;
        region.Add(std::make_shared<Profile>(Rectangle(0, 0, 10, 10)));
        seed.SetSeedPaths(region);
        ProfileList guide;
        // The guide sticks out 5 beyond the square on either side; the passes still come out 10
        // long, the width of the region.
        guide.Add(std::make_shared<Profile>(Polyline({{-5, 5.25, 0}, {15, 5.25, 0}})));
        guides.push_back(guide);
    }

    ExactOverlapToolpath Make(bool reverseDirections = false, bool reverseSideOrder = false,
                              DriveGeoType type = DriveGeoType::chain, unsigned long long sliceIndex = 0)
    {
        return ExactOverlapToolpath(params, 2.0, reverseDirections, reverseSideOrder,
                                    BeadOffsetDirection::none, guides, {}, sliceIndex, type);
    }
};

// The passes of this fixture are level, so the start of the first one gives the height of the
// whole fragment.
double PassY(ExactOverlapToolpath::Fragment const& f)
{
    return f.m_passes[0]->StartPt().y;
}

bool RunsPlusX(ExactOverlapToolpath::Fragment const& f)
{
    return f.m_passes[0]->EndPt().x > f.m_passes[0]->StartPt().x;
}
} // namespace

TEST(ExactOverlapToolpathParams, XmlWordsAndChildren)
{
    TestController controller;
    TestExactOverlapToolpathParams params(true, controller);
    std::string const fresh = Exported(params);
    EXPECT_NE(fresh.find("<ExactOverlapToolpathParams leftRightDirection=\"0\" alternatePasses=\"false\" "
                         "initialPassOffset=\"0\" offsetReference=\"center\"><ToolpathParams"),
              std::string::npos)
        << fresh;
    EXPECT_NE(fresh.find("<StartStopOverlapAdjustableParams"), std::string::npos);

    // Odd input is taken leniently: a direction of 7 is stored as it is, the word Edge leaves the
    // reference at center, and TRUEly counts as true.
    Imported(params, "<ExactOverlapToolpathParams leftRightDirection=\"7\" offsetReference=\"Edge\" "
                     "alternatePasses=\"TRUEly\"/>");
    EXPECT_EQ(params.leftRightDirection, 7);
    EXPECT_EQ(params.GetOffsetReference(), OffsetReference::center);
    EXPECT_TRUE(params.alternatePasses);

    TestExactOverlapToolpathParams source(true, controller);
    source.SetInitialPassOffset(0.3);
    source.SetOffsetReference(OffsetReference::edge);
    source.SetStartStopOverlapPercent(0.2, true);
    TestExactOverlapToolpathParams target(true, controller);
    // The receiver starts from fresh settings with offset 0 and reference center, so matching
    // values can only have come through the XML. Both calls get the same L"_A".
    Imported(target, Exported(source, L"_A"), L"_A");
    EXPECT_DOUBLE_EQ(target.GetInitialPassOffset(), 0.3);
    EXPECT_EQ(target.GetOffsetReference(), OffsetReference::edge);
    EXPECT_DOUBLE_EQ(target.GetStartStopOverlapRatio(), 0.2);
}

TEST(ExactOverlapToolpath, FragmentsOverASquareFromLeftToRight)
{
    OverlapFixture f;
    ExactOverlapToolpath toolpath = f.Make();
    toolpath.MakeBeadPaths(f.seed);
    auto const& fragments = toolpath.GetFragments();
    ASSERT_EQ(fragments.size(), 20u);
    for (size_t k = 0; k < fragments.size(); ++k)
    {
        // Passes are 0.5 apart from top to bottom: index 0 at y 9.75, index 9 on the guide at
        // 5.25, index 19 at 0.25.
        EXPECT_NEAR(PassY(fragments[k]), 9.75 - 0.5 * static_cast<double>(k), 1e-6) << k;
        EXPECT_FALSE(fragments[k].m_reverseToolVector);
        EXPECT_TRUE(RunsPlusX(fragments[k])) << k;
        EXPECT_NEAR(fragments[k].m_passes[0]->GetLength(), 10.0, 1e-6);
    }
    auto const geometry = toolpath.GetToolpathGeometry();
    ASSERT_EQ(geometry->Size(), 20);
    for (int64_t k = 0; k < geometry->Size(); ++k)
    {
        auto const line = std::dynamic_pointer_cast<TpLineEntity>((*geometry)[k]->Entities().front());
        ASSERT_TRUE(line);
        EXPECT_EQ(line->PassNumber(), k + 1);
    }

    std::vector<std::shared_ptr<Toolpath>> const pieces = toolpath.FragmentToolpath();
    ASSERT_EQ(pieces.size(), 20u);
    // Piece 3 holds a single path, the fourth pass, at 9.75 - 1.5 = 8.25. It does not carry the
    // fragment list of the toolpath it comes from.
    EXPECT_EQ(pieces[3]->GetToolpathGeometry()->Size(), 1);
    EXPECT_NEAR(pieces[3]->GetToolpathGeometry()->GetAt(0)->StartPt().y, 8.25, 1e-6);
    auto const clone = std::dynamic_pointer_cast<ExactOverlapToolpath>(pieces[3]);
    ASSERT_TRUE(clone);
    EXPECT_TRUE(clone->GetFragments().empty());

    // A second region follows the first, numbered on.
    toolpath.MakeBeadPaths(f.seed);
    EXPECT_EQ(toolpath.GetFragments().size(), 40u);
    auto const last =
        std::dynamic_pointer_cast<TpLineEntity>(toolpath.GetToolpathGeometry()->GetAt(39)->Entities()[0]);
    EXPECT_EQ(last->PassNumber(), 40);
}

TEST(ExactOverlapToolpath, AlternationReversalAndSideOrder)
{
    {
        OverlapFixture f;
        f.params.alternatePasses = true;
        ExactOverlapToolpath toolpath = f.Make();
        toolpath.MakeBeadPaths(f.seed);
        auto const& fragments = toolpath.GetFragments();
        ASSERT_EQ(fragments.size(), 20u);
        // Index 9 is the centre; k steps away from it the pass is reversed for even k.
        for (size_t n = 0; n < fragments.size(); ++n)
        {
            // The distance counts alike on both sides: the centre at k = 0 runs reversed, its
            // neighbours at 8 and 10 run +x, and so on outwards.
            int const k = std::abs(static_cast<int>(n) - 9);
            EXPECT_EQ(fragments[n].m_reverseToolVector, k % 2 == 0) << n;
            EXPECT_EQ(RunsPlusX(fragments[n]), k % 2 == 1) << n;
        }
    }
    {
        OverlapFixture f;
        // Reversal without alternation turns the passes all the same way, the centre included.
        ExactOverlapToolpath toolpath = f.Make(true);
        toolpath.MakeBeadPaths(f.seed);
        for (auto const& fragment : toolpath.GetFragments())
        {
            EXPECT_TRUE(fragment.m_reverseToolVector);
            EXPECT_FALSE(RunsPlusX(fragment));
        }
    }
    // Direction 0 starts at the top, as the test above shows; a direction of 1 or 7 starts at the
    // bottom. Reversing the side order swaps the ends, so direction 1 with the order reversed is
    // back at 9.75.
    for (auto [direction, reverseOrder, firstY] : {std::tuple{1, false, 0.25}, std::tuple{0, true, 0.25},
                                                   std::tuple{7, false, 0.25}, std::tuple{1, true, 9.75}})
    {
        OverlapFixture f;
        f.params.leftRightDirection = direction;
        ExactOverlapToolpath toolpath = f.Make(false, reverseOrder);
        toolpath.MakeBeadPaths(f.seed);
        ASSERT_EQ(toolpath.GetFragments().size(), 20u);
        EXPECT_NEAR(PassY(toolpath.GetFragments().front()), firstY, 1e-6) << direction << reverseOrder;
    }
}

TEST(ExactOverlapToolpath, NothingWithoutAGuideAndNoSidePassesWithoutAStep)
{
    {
        OverlapFixture f;
        // The surface type does not fall back on the fixture's guide, though that one crosses the
        // region.
        ExactOverlapToolpath toolpath = f.Make(false, false, DriveGeoType::surface, 0);
        toolpath.MakeBeadPaths(f.seed);
        EXPECT_TRUE(toolpath.GetFragments().empty());
        EXPECT_EQ(toolpath.GetToolpathGeometry()->Size(), 0);
    }
    {
        OverlapFixture f;
        // A seed of another type is passed over without passes being made.
        Surface2DSeedGeometry planar(Surface{});
        ExactOverlapToolpath toolpath = f.Make();
        toolpath.MakeBeadPaths(planar);
        EXPECT_TRUE(toolpath.GetFragments().empty());
    }
    {
        // A guide beside the region: no centre pass, nothing made.
        OverlapFixture f;
        f.guides[0] = ProfileList();
        // Steps of 0.5 down from y = 20 would reach the square, but side passes are not made when
        // the guide itself misses the region.
        f.guides[0].Add(std::make_shared<Profile>(Polyline({{-5, 20, 0}, {15, 20, 0}})));
        ExactOverlapToolpath toolpath = f.Make();
        toolpath.MakeBeadPaths(f.seed);
        EXPECT_TRUE(toolpath.GetFragments().empty());
    }
    {
        OverlapFixture f;
        f.params.SetWholeOverlap();
        ExactOverlapToolpath toolpath = f.Make();
        toolpath.MakeBeadPaths(f.seed);
        ASSERT_EQ(toolpath.GetFragments().size(), 1u);
        EXPECT_NEAR(PassY(toolpath.GetFragments()[0]), 5.25, 1e-6);
    }
}
