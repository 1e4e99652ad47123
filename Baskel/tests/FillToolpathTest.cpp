#include "Baskel/tests/FillFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using filltest::Square;
using filltest::TestFillParams;
using filltest::TestFillToolpath;

namespace
{
double const pi = std::numbers::pi;

std::shared_ptr<ProfileList> Fill(TestFillParams const& params, Surface const& surface, double angle,
                                  ProfileList const& coverage = ProfileList(), bool inside = false)
{
    auto seed = std::make_shared<Surface2DSeedGeometry>(surface);
    auto fill = std::make_shared<TestFillToolpath>(params, angle, 0.001, coverage, inside);
    fill->MakeBeadPaths(*seed);
    return fill->GetToolpathGeometry();
}
} // namespace

struct StyleCase
{
    FillStyle style;
    int64_t passes;
    int64_t rows;
};

// The fill lines of the passes: entities of the fill-line class longer than a bead.
std::vector<std::shared_ptr<FillLineEnt>> RowLines(ProfileList const& passes)
{
    std::vector<std::shared_ptr<FillLineEnt>> lines;
    for (auto const& pass : passes)
    {
        for (auto const& ent : pass->Entities())
        {
            if (auto line = std::dynamic_pointer_cast<FillLineEnt>(ent); line && line->Length() > 1.0)
                lines.push_back(line);
        }
    }
    return lines;
}

TEST(FillToolpath, SquareInEveryStyleAtBothAngles)
{
    // 10 by 10, bead 1, overlap 0.5 (largest 0.75): the lines run between the placement area's edges at 0.5
    // and 9.5. Evened-out spacing gives 19 rows, the plain spacing 18, the sparse spacing of 2 six rows.
    StyleCase const cases[] = {
        {FillStyle::RapidZZ, 19, 19},
        {FillStyle::OneWay, 19, 19},
        {FillStyle::FeedZZ, 1, 19},
        {FillStyle::LocalZZ, 1, 19},
        {FillStyle::RapidZZRegions, 0, 0},
        {FillStyle::LocalConstOvlp, 1, 18},
        {FillStyle::VariableBeadZZRegions, 0, 0},
        {FillStyle::SparseZZ, 1, 6},
    };
    for (double angle : {0.0, pi / 2.0})
    {
        for (StyleCase const& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "style " << static_cast<int>(c.style) << " angle " << angle);
            TestFillParams params;
            params.SetStyle(c.style);
            Surface square = Square(0, 0, 10, 10);
            square.m_outerProfile.Translate(VectorEnt(0, 0, 2.0));
            auto const passes = Fill(params, square, angle);
            EXPECT_EQ(passes->Size(), c.passes);
            auto const lines = RowLines(*passes);
            EXPECT_EQ(static_cast<int64_t>(lines.size()), c.rows);
            for (auto const& line : lines)
            {
                VectorEnt const d = line->EndPt() - line->StartPt();
                // Along the fill direction, inside the placement area, at the region's height.
                EXPECT_NEAR(std::fabs(d.x * std::sin(angle) - d.y * std::cos(angle)), 0.0, 2e-3);
                EXPECT_NEAR(line->Length(), 9.0, 1e-3);
                for (double v : {line->MinPt().x, line->MinPt().y, line->MaxPt().x, line->MaxPt().y})
                {
                    EXPECT_GE(v, 0.5 - 1e-6);
                    EXPECT_LE(v, 9.5 + 1e-6);
                }
                EXPECT_DOUBLE_EQ(line->StartPt().z, 2.0);
            }
            if (c.style == FillStyle::OneWay)
            {
                for (auto const& pass : *passes)
                {
                    VectorEnt const d = pass->EndPt() - pass->StartPt();
                    EXPECT_GT(d.x * std::cos(angle) + d.y * std::sin(angle), 8.9);
                }
            }
            if (c.passes == 1)
            {
                EXPECT_TRUE(passes->GetAt(0)->IsContinuous(1e-5, false));
            }
        }
    }
}
