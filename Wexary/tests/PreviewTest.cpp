/*
 * Checks what the preview makes of the loaded moves: points stored as entities on its own level,
 * lines as temporary graphics, and arrows kept in the preview itself. Selection, rapid display and
 * limit box are set first, since the results are read after RefreshPreview.
 */
#include "WexaryFixtures.h"

#include "platform/host/sdk/Display.h"
#include "platform/host/sdk/Entities.h"

namespace
{
std::vector<ent> PreviewPoints()
{
    std::vector<ent> points;
    for (ent const& e : hostsdk::LiveEntities())
        if (e.level == WexaryPreview::PointLevel)
            points.push_back(e);
    return points;
}
} // namespace

class WexaryPreviewTest : public WexaryTest
{
};

TEST_F(WexaryPreviewTest, MovesLinesAndPoints)
{
    ASSERT_TRUE(Load({WexMove({0, 0, 0}), WexMove({1, 0, 0}), WexMove({2, 0, 0}, -2.0, 40)}));
    controller->AddToSelection(WexMoveAt(Layer(0), 1));
    controller->SetShowRapids(false);
    controller->RefreshPreview();
    std::vector<ent> const points = PreviewPoints();
    // The first move only starts the line; the rapid's point is stored though its line is not drawn.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].u.pt.x, 1);
    // The selected move's point has status 5; the rapid's, not selected, has 1.
    EXPECT_EQ(points[0].status, 5);
    EXPECT_EQ(points[1].status, 1);
    int lines = 0;
    for (hostsdk::TempGraphic const& g : hostsdk::TempGraphics())
        lines += g.kind == hostsdk::TempGraphic::line;
    // Three moves make two lines, and hiding rapids leaves one.
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(controller->Preview().StartArrows().size(), 1u);
    EXPECT_EQ(controller->Preview().EndArrows().size(), 1u);
}

TEST_F(WexaryPreviewTest, ClippedRunsGetArrowsAndNoPoint)
{
    ASSERT_TRUE(Load({WexMove({0, 5, 0}), WexMove({5, 5, 0}), WexMove({15, 5, 0}), WexMove({20, 5, 0}),
                      WexMove({5, 6, 0})}));
    // The box spans 0 to 10 in x, so the line from 5 to 15 is cut at 10, as is the one coming back
    // from 20 to 5.
    controller->GetLimitBox().Set(VectorEnt(0, 0, 0), VectorEnt(10, 10, 0));
    controller->RefreshPreview();
    WexaryPreview const& preview = controller->Preview();
    // Into the box at the start, out at x 10, wholly outside, back in at x 10.
    ASSERT_EQ(preview.EndArrows().size(), 1u);
    EXPECT_DOUBLE_EQ(preview.EndArrows()[0].at.x, 10.0);
    ASSERT_EQ(preview.StartArrows().size(), 2u);
    EXPECT_DOUBLE_EQ(preview.StartArrows()[1].at.x, 10.0);
    std::vector<ent> const points = PreviewPoints();
    // Moves ending at x 15 and 20 lie outside and store no point.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].u.pt.x, 5);
    EXPECT_EQ(points[1].u.pt.y, 6);
}
