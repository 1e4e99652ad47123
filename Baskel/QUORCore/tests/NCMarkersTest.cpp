/*
 * Checks the instructions written around layers, sections and moves for the NC program. The
 * fixtures build five square beads, AddNCMarkers runs once over the whole list, and the texts
 * before and after each holder are compared in order. Which object holds a text depends on what
 * the layer contains, such as approach moves, lead-outs or a retract, and the build plane decides
 * between a G54 line and VLP positioning lines. Exact text and order both matter in these
 * comparisons.
 */
#include "Baskel/QUORCore/Engines/QUORNCMarkers.h"
#include "Baskel/QUORCore/tests/LargeFormatLayerFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace lftest;

namespace
{
// Formats expected text through CString, with the same kind of format strings as the output.
// Values beyond those the format names are ignored, so one helper serves one to three numbers.
std::wstring Fmt(wchar_t const* format, double a, double b = 0.0, double c = 0.0)
{
    CString t;
    t.Format(format, a, b, c);
    return static_cast<wchar_t const*>(t);
}

// Five layers of one square bead each, 2 apart in z; layer 2's bead has no approach move.
Layers FiveLayers(bool approachOnThird = true)
{
    Layers layers;
    for (int i = 0; i < 5; ++i)
    {
        double const z = 2.0 * i;
        bool const approach = approachOnThird || i != 2;
        layers.push_back(Layer(i, {Segment({{-3, 0, z}, {10, 0, z}, {10, 4, z}, {-3, 4, z}}, approach)}));
    }
    return layers;
}

// Initial height 30 and clearance 20 differ by default, which keeps the first move at feed; a test
// that wants a rapid first move changes one of them.
struct Chain : ::testing::Test
{
    Chain()
    {
        settings.SetLayerHeight(2.0);
        settings.toolInitialHeight = 30.0;
        settings.SetClearanceHeight(20.0);
    }
    EngineSettings settings;
};
} // namespace

// The header goes in front of an instruction the layer already had, so "toolpath info" comes last.
// The toolpath limits span all layers, up to z = 2 * 4 = 8, while the limits of a single layer
// have equal lower and upper z.
TEST_F(Chain, FiveLayersCarryRegionsMessagesAndTheHeaderOfTheFirstLayer)
{
    Layers layers = FiveLayers(false);
    layers[0]->AddPreInstruction(std::make_shared<TpComment>(L"toolpath info"));
    QUORNCMarkers::AddNCMarkers(layers, settings);

    EXPECT_EQ(Pre(*layers[0]), (Texts{L"G54 Z[QUOR_Z_ADJ]", L"ZApproachInfo 30.000000 20.000000", L"G17",
                                      L"QUORToolpathLimits -3.00000000 0.00000000 0.00000000 10.00000000 "
                                      L"4.00000000 8.00000000",
                                      L"QUORLayerThickness 2.000000", L"toolpath info"}));
    // Region numbers by layer: the first gets 3, the second 2, and the later ones 1.
    int const regions[] = {3, 2, 1, 1, 1};
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        TpLayer const& layer = *layers[static_cast<size_t>(i)];
        EXPECT_EQ(Post(layer), Texts{L"G315"});
        std::wstring const message =
            L"[OPRMSG(1,\"Print Layer: " + std::to_wstring(i + 1) + L" of 5\",2,RGB(70,145,205))]";
        std::wstring const limits = Fmt(
            L"QUORLayerLimits -3.00000000 0.00000000 %9.8f 10.00000000 4.00000000 %9.8f", 2.0 * i, 2.0 * i);
        std::wstring const region = L"[BEGINREGION(" + std::to_wstring(regions[i]) + L")]";
        TpSection const& section = *layer.Sections().front();
        // The first move of the layer: its approach move, or the first contour move where there is
        // none. In the latter case it must carry nothing after it.
        TpMovement const& approach = section.Segments().front()->approachMoves.empty()
                                         ? *section.Segments().front()->contourMoves.front()
                                         : *section.Segments().front()->approachMoves.front();
        if (i == 2)
        {
            // Without approach moves the message, limits and timer sit on the section, the region on the
            // layer.
            EXPECT_EQ(Pre(section), (Texts{L"[TIMERLAP]", limits, message}));
            EXPECT_EQ(Pre(layer), (Texts{L"G54 Z[QUOR_Z_ADJ]", region}));
            EXPECT_TRUE(Post(approach).empty());
        }
        else
        {
            // The order before the move is limits then message; after it the message comes first,
            // followed by the limits, the timer and the region.
            EXPECT_EQ(Pre(approach), (Texts{limits, message}));
            EXPECT_EQ(Post(approach), (Texts{message, limits, L"[TIMERLAP]", region}));
            EXPECT_TRUE(Pre(section).empty());
            // Layer 0 is left out because it also carries the header, compared in full above.
            if (i > 0)
            {
                EXPECT_EQ(Pre(layer), Texts{L"G54 Z[QUOR_Z_ADJ]"});
            }
        }
    }
    // Heights that differ keep the first move at feed.
    EXPECT_TRUE(layers[0]->Sections()[0]->Segments()[0]->FirstMove()->isFeedMove);
}

// A difference of 5e-6 counts as equal even though the header prints it as 20.000005. Only the
// first move of the first layer turns rapid.
TEST_F(Chain, EqualInitialAndClearanceHeightsMakeTheFirstMoveRapid)
{
    settings.toolInitialHeight = 20.0 + 5e-6;
    Layers layers = FiveLayers();
    QUORNCMarkers::AddNCMarkers(layers, settings);
    EXPECT_EQ(Pre(*layers[0])[1], L"ZApproachInfo 20.000005 20.000000");
    EXPECT_FALSE(layers[0]->Sections()[0]->Segments()[0]->FirstMove()->isFeedMove);
    EXPECT_TRUE(layers[1]->Sections()[0]->Segments()[0]->FirstMove()->isFeedMove);
}

// The nine values must match a known plane exactly. The last two cases are the left plane with one
// entry changed, a 0 to 1e-12 and a -1 to NaN, and both fall back to plain G17.
TEST(PlaneKeyword, ChosenByExactComparisonOfTheBuildPlane)
{
    double const c = std::cos(TivuNum::Pi / 4);
    double const s = std::sin(TivuNum::Pi / 4);
    double const nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        std::initializer_list<double> rows;
        wchar_t const* keyword;
    };
    Case const cases[] = {
        {{1, 0, 0, 0, 1, 0, 0, 0, 1}, L"G17"},
        {{0, 1, 0, 0, 0, 1, 1, 0, 0}, L"G19 (RIGHT)"},
        {{0, -1, 0, 0, 0, 1, -1, 0, 0}, L"G19 (LEFT)"},
        {{0, -1, 0, c, 0, s, -c, 0, s}, L"G17 (KUV Left U-Axis)"},
        {{0, -1, 0, 0, 0, 1, -1, 0, 1e-12}, L"G17"},
        {{0, -1, 0, 0, 0, 1, nan, 0, 0}, L"G17"},
    };
    for (auto const& test : cases)
    {
        EngineSettings s;
        s.Plane(test.rows);
        EXPECT_EQ(std::wstring(QUORNCMarkers::PlaneKeyword(s.BuildPlane())), test.keyword);
    }
}

// U follows the layer count times the layer height, not the layer's zHeight: layer 0 has zHeight 1
// but gets U = 2 * 1 = 2, and layer 4 gets 10. RX is the negated clearance height of 20. The
// header's first line positions at U 0 instead of writing G54.
TEST_F(Chain, LeftPlanePositionsEveryLayerInPlainModeAndNegatesItsHeight)
{
    settings.Plane({0, -1, 0, 0, 0, 1, -1, 0, 0});
    Layers layers = FiveLayers();
    for (auto& layer : layers)
        layer->zHeight = 2.0 * layer->layerNumber + 1.0;
    // Only the last layer gets a retract, so one run covers both possible holders of the VLP line.
    layers[4]->Sections()[0]->Segments()[0]->retractMove = tptest::Move({-3, 4, 8}, {-3, 4, 20});
    QUORNCMarkers::AddNCMarkers(layers, settings);

    Texts const pre = Pre(*layers[0]);
    EXPECT_EQ(pre[0], L"VLP X 0.00000000 U 0.00000000 RX -20.00000000");
    EXPECT_EQ(pre[3], L"G19 (LEFT)");
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        TpLayer const& layer = *layers[static_cast<size_t>(i)];
        EXPECT_DOUBLE_EQ(layer.zHeight, -(2.0 * i + 1.0));
        std::wstring const vlp = Fmt(L"VLP X 0.00000000 U %9.8f RX -20.00000000", 2.0 * (i + 1));
        TpSegment const& segment = *layer.Sections()[0]->Segments()[0];
        // On the retract where there is one, else on the section (no lead-outs here).
        PrePostInstructable const& holder =
            segment.retractMove ? static_cast<PrePostInstructable const&>(*segment.retractMove)
                                : *layer.Sections()[0];
        EXPECT_EQ(Post(holder), Texts{vlp});
    }
}

// U grows by 2/c, about 2.83, per layer until it exceeds 3, the distance of the lowest x from
// zero. Layer 1 reaches about 5.66 and the later layers keep that value, where layer 2 would
// otherwise have had 8.49. RX is the clearance divided by the cosine and negated, about -28.28.
TEST_F(Chain, TiltedPlaneFreezesUOnceItPassesTheLowestX)
{
    double const c = std::cos(TivuNum::Pi / 4);
    double const s = std::sin(TivuNum::Pi / 4);
    settings.Plane({0, -1, 0, c, 0, s, -c, 0, s});
    Layers layers = FiveLayers();
    // With a lead-out and no retract, layer 1 holds its VLP line on that lead-out; the other
    // layers fall back to the section.
    layers[1]->Sections()[0]->Segments()[0]->leadOuts.push_back(tptest::Move({-3, 4, 2}, {-3, 2, 2}));
    QUORNCMarkers::AddNCMarkers(layers, settings);

    EXPECT_EQ(Pre(*layers[0])[3], L"G17 (KUV Left U-Axis)");
    std::wstring const rx = Fmt(L" RX %9.8f", -20.0 / c);
    EXPECT_EQ(Pre(*layers[0])[0], L"VLP X 0.00000000 U 0.00000000" + rx);
    // |min x| = 3: U takes 2/c and 4/c, then stays at 4/c.
    double const u[] = {2 / c, 4 / c, 4 / c, 4 / c, 4 / c};
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        TpSegment const& segment = *layers[static_cast<size_t>(i)]->Sections()[0]->Segments()[0];
        PrePostInstructable const& holder =
            i == 1 ? static_cast<PrePostInstructable const&>(*segment.leadOuts[0])
                   : *layers[static_cast<size_t>(i)]->Sections()[0];
        EXPECT_EQ(Post(holder), Texts{Fmt(L"VLP X 0.00000000 U %9.8f", u[i]) + rx});
        EXPECT_DOUBLE_EQ(layers[static_cast<size_t>(i)]->zHeight, 0.0);
    }
}

// An empty list has to pass through without reaching for a first layer. The layer without segments
// still gets G315, its G54 line, its region and the timer, but no limits, message or VLP line, as
// these need a segment.
TEST_F(Chain, EmptyListAndLayersWithoutSegmentsGetOnlyWhatNeedsNoSegment)
{
    Layers none;
    QUORNCMarkers::AddNCMarkers(none, settings);

    settings.Plane({0, -1, 0, 0, 0, 1, -1, 0, 0});
    Layers layers = FiveLayers();
    layers[1]->Sections()[0]->Clear();
    QUORNCMarkers::AddNCMarkers(layers, settings);
    TpLayer const& bare = *layers[1];
    EXPECT_EQ(Post(bare), Texts{L"G315"});
    EXPECT_EQ(Pre(bare), (Texts{L"G54 Z[QUOR_Z_ADJ]", L"[BEGINREGION(2)]"}));
    EXPECT_EQ(Pre(*bare.Sections()[0]), Texts{L"[TIMERLAP]"});
    EXPECT_TRUE(Post(*bare.Sections()[0]).empty());
    // The message count still counts the bare layer.
    EXPECT_EQ(Pre(*layers[4]->Sections()[0]->Segments()[0]->approachMoves[0])[1],
              L"[OPRMSG(1,\"Print Layer: 5 of 5\",2,RGB(70,145,205))]");
}
