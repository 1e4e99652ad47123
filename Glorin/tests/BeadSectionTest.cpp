/*
 * Checks how a bead's comment text becomes a BeadContext and how its shape and size become a
 * cross-section. The parse tests cover field order, the matrix layout and the defaults. The
 * section tests compare points with hand-worked positions, running from the bottom on the axis
 * round the positive side to the top.
 */
#include "Glorin/BeadSection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// x and z are computed and get a tolerance; the second and fourth components must be exactly 0 and
// 1.
void ExpectPoint(SectionPoint const& p, double x, double z, char const* what)
{
    EXPECT_NEAR(p[0], x, 1e-12) << what;
    EXPECT_EQ(p[1], 0.0) << what;
    EXPECT_NEAR(p[2], z, 1e-12) << what;
    EXPECT_EQ(p[3], 1.0) << what;
}
} // namespace

TEST(BeadContextParse, ReadsTheCommentsValuesAndTheMatrixColumnByColumn)
{
    BeadContext const c =
        BeadContext::Parse(L"Oval  3.000000  1.000000  0.250000  1 2 3  1 2 3 4 5 6 7 8 9", 4);
    EXPECT_EQ(c.segmentCount, 4);
    EXPECT_EQ(c.shape, Oval);
    EXPECT_EQ(c.width, 3.0);
    EXPECT_EQ(c.height, 1.0);
    EXPECT_EQ(c.ctwDist, 0.25);
    EXPECT_EQ(c.originX, 1.0);
    EXPECT_EQ(c.originY, 2.0);
    EXPECT_EQ(c.originZ, 3.0);
    // Columns (1 2 3), (4 5 6), (7 8 9), kept row by row.
    std::array<double, 9> const rows{1, 4, 7, 2, 5, 8, 3, 6, 9};
    EXPECT_EQ(c.plane, rows);
    // The height is the third row applied to the tip, plus the origin's z.
    EXPECT_DOUBLE_EQ(PlaneHeight({1, 1, 1}, c), 3 + 6 + 9 + 3.0);
}

// Each bad value falls back alone: width 0.0001 becomes 1 while the origin's 5 stays. The matrix
// is the exception, as one entry of 1e10 turns all nine into the identity. Shape names are
// case-sensitive, so "OVAL" ends as Obround.
TEST(BeadContextParse, ValuesOutOfRangeFallBackToTheirDefaults)
{
    struct Case
    {
        wchar_t const* text;
        BeadShape shape;
        double width, height, ctw, originZ;
        bool identity;
    };
    Case const cases[] = {
        {L"Obround  0.000100  2.000000  0  0 0 5  1 0 0 0 1 0 0 0 1", Obround, 1.0, 1.0, 0.0, 5.0, true},
        {L"Rectangular  2  1e11  0  0 0 0  1 0 0 0 1 0 0 0 1", Rectangular, 1.0, 1.0, 0.0, 0.0, true},
        {L"obround  4  2  1001  0 0 0  1 0 0 0 1 0 0 0 1", Obround, 4.0, 2.0, 0.0, 0.0, true},
        {L"OVAL  4  2  -3  0 0 1e10  1 0 0 0 1 0 0 0 1", Obround, 4.0, 2.0, -3.0, 0.0, true},
        {L"Oval  4  2  0  0 0 7  1 0 0 0 1 0 0 0 1e10", Oval, 4.0, 2.0, 0.0, 7.0, true},
        {L"Oval  4  2  0  0 0 7  0 1 0 1 0 0 0 0 1", Oval, 4.0, 2.0, 0.0, 7.0, false},
        // Values the scan does not reach are 0: a width and height of 0 become 1.
        {L"Oval", Oval, 1.0, 1.0, 0.0, 0.0, false},
        {L"", Obround, 1.0, 1.0, 0.0, 0.0, false},
    };
    for (Case const& c : cases)
    {
        BeadContext const b = BeadContext::Parse(c.text, 4);
        // Copying character by character is enough to narrow these texts, which are plain ASCII.
        std::wstring const text = c.text;
        std::string const what(text.begin(), text.end());
        EXPECT_EQ(b.shape, c.shape) << what;
        EXPECT_EQ(b.width, c.width) << what;
        EXPECT_EQ(b.height, c.height) << what;
        EXPECT_EQ(b.ctwDist, c.ctw) << what;
        EXPECT_EQ(b.originZ, c.originZ) << what;
        std::array<double, 9> const identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
        // False means only that the matrix is not compared here, not that it must differ from the
        // identity.
        if (c.identity)
        {
            EXPECT_EQ(b.plane, identity) << what;
        }
    }
    // A scan that stops early leaves the matrix all 0, which is in range and kept.
    std::array<double, 9> const zeros{};
    EXPECT_EQ(BeadContext::Parse(L"Oval", 4).plane, zeros);
}

// For 6 by 2 the round has radius 2 / 2 = 1 and centre x = 3 - 1 = 2. Four segments give five
// points on it, 45 degrees apart, and the two axis points make seven.
TEST(BeadSection, ObroundWiderThanHighIsAFlatBottomAndARoundedSide)
{
    std::vector<SectionPoint> const s = MakeBeadSection(Obround, 6.0, 2.0, 4);
    ASSERT_EQ(s.size(), 7u);
    ExpectPoint(s[0], 0, -1, "bottom on the axis");
    ExpectPoint(s[1], 2, -1, "start of the round");
    ExpectPoint(s[2], 2 + std::sqrt(0.5), -std::sqrt(0.5), "45 degrees");
    ExpectPoint(s[3], 3, 0, "widest");
    ExpectPoint(s[5], 2, 1, "end of the round");
    ExpectPoint(s[6], 0, 1, "top on the axis");
    EXPECT_EQ(BeadContext::Parse(L"Obround  6  2", 4).crossSection, s);
}

TEST(BeadSection, OtherBeadsAreHalfEllipsesWithTheirHeightWidened)
{
    struct Case
    {
        BeadShape shape;
        double w, h, a, b;
    };
    // The Rectangular case sits on the limit: 4 / 2 is exactly 2 and already takes the factor 1.5,
    // giving 1.5 * 2 / 2 = 1.5.
    Case const cases[] = {
        {Oval, 3, 1, 1.5, 0.75},       // w / h >= 2: 1.5 h / 2
        {Oval, 1, 1, 0.5, 0.55},       // else 1.1 h / 2
        {Rectangular, 4, 2, 2.0, 1.5},
        {Obround, 2, 2, 1.0, 1.1},     // not wider than high
    };
    for (Case const& c : cases)
    {
        std::vector<SectionPoint> const s = MakeBeadSection(c.shape, c.w, c.h, 4);
        ASSERT_EQ(s.size(), 5u);
        ExpectPoint(s[0], 0, -c.b, "bottom");
        // With four segments the middle point, index 2, is the widest.
        ExpectPoint(s[2], c.a, 0, "side");
        ExpectPoint(s[4], 0, c.b, "top");
    }
}

// Three segments step 60 degrees from the bottom, so the first point is about (1.732, -0.5) and
// the second (1.732, 0.5).
TEST(BeadSection, HalfEllipsePointsRunRoundThePositiveSide)
{
    std::vector<SectionPoint> const e = MakeHalfEllipse(2.0, 1.0, 3);
    ASSERT_EQ(e.size(), 4u);
    ExpectPoint(e[1], 2 * std::sin(M_PI / 3), -std::cos(M_PI / 3), "first step");
    ExpectPoint(e[2], 2 * std::sin(2 * M_PI / 3), -std::cos(2 * M_PI / 3), "second step");
    ExpectPoint(e[3], 0, 1, "top");
}
