/*
 * Builds half profiles of bead cross-sections, measures a tip's height in a build plane, and reads
 * a bead's context from the text of a toolpath comment. Parsing scans the fields, replaces values
 * out of range with defaults, turns the matrix into row order and only then builds the profile, so
 * the profile functions get sizes that are positive and bounded.
 */
#include "Glorin/BeadSection.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <numbers>

// Steps the angle from 0 to pi in n parts; with a 3, b 1 and n 2 the middle point is (3, 0, 0).
// Both end points are written out rather than computed, because the sine of a rounded pi is not
// exactly 0. An n below 1 gives no points.
std::vector<SectionPoint> MakeHalfEllipse(double a, double b, std::int64_t n)
{
    std::vector<SectionPoint> points;
    if (n < 1)
        return points;
    points.reserve(static_cast<std::size_t>(n) + 1);
    points.push_back({0.0, 0.0, -b, 1.0});
    double const step = std::numbers::pi / static_cast<double>(n);
    for (std::int64_t i = 1; i < n; ++i)
    {
        double const angle = step * static_cast<double>(i);
        points.push_back({a * std::sin(angle), 0.0, -b * std::cos(angle), 1.0});
    }
    points.push_back({0.0, 0.0, b, 1.0});
    return points;
}

std::vector<SectionPoint> MakeBeadSection(BeadShape shape, double width, double height, std::int64_t n)
{
    // A bead wider than high is a half circle moved outwards and closed by a point on the axis at
    // each end, n + 3 points in all. Width 6 and height 2 give radius 1 and a shift of 2, so the
    // arc runs from x 2 out to x 3.
    if (shape == Obround && width > height)
    {
        double const r = height / 2.0;
        std::vector<SectionPoint> section;
        section.reserve(static_cast<std::size_t>(n) + 3);
        section.push_back({0.0, 0.0, -r, 1.0});
        for (SectionPoint p : MakeHalfEllipse(r, r, n))
        {
            p[0] += width / 2.0 - r;
            section.push_back(p);
        }
        section.push_back({0.0, 0.0, r, 1.0});
        return section;
    }
    // Other shapes, Rectangular included, become a half ellipse taller than the nominal height.
    // Width 6 and height 2 have a ratio of 3, so the factor is 1.5 and the half height 1.5 instead
    // of 1.
    double const k = width / height >= 2.0 ? 1.5 : 1.1;
    return MakeHalfEllipse(width / 2.0, k * height / 2.0, n);
}

double PlaneHeight(PathVector const& tip, BeadContext const& context)
{
    return context.plane[6] * tip[0] + context.plane[7] * tip[1] + context.plane[8] * tip[2] + context.originZ;
}

BeadContext BeadContext::Parse(std::wstring const& text, std::int64_t n)
{
    BeadContext context;
    context.segmentCount = n;
    // One element more than the scan's limit of 128, for the terminating zero.
    wchar_t word[129] = {};
    double width = 0.0;
    double height = 0.0;
    double ctw = 0.0;
    double origin[3] = {};
    double m[9] = {};
    // Fields the scan does not reach keep their zeros.
    std::swscanf(text.c_str(), L"%128ls  %lf  %lf  %lf  %lf %lf %lf  %lf %lf %lf %lf %lf %lf %lf %lf %lf", word,
                 &width, &height, &ctw, &origin[0], &origin[1], &origin[2], &m[0], &m[1], &m[2], &m[3], &m[4],
                 &m[5], &m[6], &m[7], &m[8]);

    // Negating the range test makes NaN count as out of size too. A width the scan did not reach
    // is 0 and also fails, and then both sizes become 1.
    auto const outOfSize = [](double v) { return !(v >= 5e-4 && v <= 1e10); };
    if (outOfSize(width) || outOfSize(height))
    {
        width = 1.0;
        height = 1.0;
    }
    if (!(ctw >= -1000.0 && ctw <= 1000.0))
        ctw = 0.0;
    auto const finite = [](double v) { return v > -1e10 && v < 1e10; };
    if (!finite(origin[0]) || !finite(origin[1]) || !finite(origin[2]))
        origin[0] = origin[1] = origin[2] = 0.0;
    bool matrixOk = true;
    for (double v : m)
        matrixOk = matrixOk && finite(v);
    // The comment lists the matrix column by column; it is kept row by row.
    if (matrixOk)
    {
        for (int column = 0; column < 3; ++column)
        {
            // For example m[1], column 0 and row 1, goes to plane[3].
            for (int row = 0; row < 3; ++row)
                context.plane[static_cast<std::size_t>(3 * row + column)] = m[3 * column + row];
        }
    }
    else
        context.plane = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    // The match is exact and by case; an empty or unknown word gives Obround.
    std::wstring const shape = word;
    if (shape == L"Oval")
        context.shape = Oval;
    else if (shape == L"Rectangular")
        context.shape = Rectangular;
    else
        context.shape = Obround;
    context.width = width;
    context.height = height;
    context.ctwDist = ctw;
    context.originX = origin[0];
    context.originY = origin[1];
    context.originZ = origin[2];
    context.crossSection = MakeBeadSection(context.shape, width, height, n);
    return context;
}
