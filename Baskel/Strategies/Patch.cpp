/*
 * Builds the bead lines of one square cell and turns or mirrors them to suit another angle and set
 * of side marks. The constructor derives the corner and extents from the marks; fill draws the
 * lines in a rectangle at the origin and shifts them to bottomLeft. transformTo tries quarter
 * turns first, then a mirroring followed by turns. Fill first and move into place last: rotate and
 * reflect leave bottomLeft as it was and work about center, which moveTo does not shift.
 */
#include "Baskel/Strategies/Patch.h"
#include "Tivu/MadeEntities.h"

#include <cmath>
#include <optional>

namespace
{
// A line looks the same after a half turn, so angles repeat every 180 degrees: 270 becomes 90 and
// -45 becomes 135.
double Normalised(double angle)
{
    while (angle < 0.0)
        angle += 180.0;
    while (angle >= 180.0)
        angle -= 180.0;
    return angle;
}

std::optional<std::bitset<4>> MarksFromText(std::wstring const& text)
{
    if (text.size() != 4)
        return std::nullopt;
    std::bitset<4> marks;
    for (std::size_t k = 0; k < 4; ++k)
    {
        if (text[k] != L'0' && text[k] != L'1')
            return std::nullopt;
        // The first character goes to the highest bit, so "1100" sets bits 3 and 2, top and left.
        marks[3 - k] = text[k] == L'1';
    }
    return marks;
}

// Each quarter turn: top to left, left to bottom, bottom to right, right to top.
std::bitset<4> Rotated(std::bitset<4> marks, int quarterTurns)
{
    for (int k = 0; k < quarterTurns; ++k)
    {
        // The right mark, bit 0, must be read before the shift drops it; it returns as the top
        // mark.
        bool const low = marks[0];
        marks >>= 1;
        marks[3] = low;
    }
    return marks;
}

std::bitset<4> LeftRightSwapped(std::bitset<4> marks)
{
    bool const l = marks[2];
    marks[2] = marks[0];
    marks[0] = l;
    return marks;
}

std::shared_ptr<Profile> LineProfile(VectorEnt const& a, VectorEnt const& b)
{
    auto profile = std::make_shared<Profile>();
    profile->Add(std::make_shared<LineEnt>(a, b, MadeEntityColor, MadeEntityLevel));
    return profile;
}
} // namespace

Patch::Patch(double fillAngle_, double size_, double beadWidth_, double minOverlap_, std::wstring const& text)
    : center(size_ / 2.0, size_ / 2.0, 0.0), fillAngle(Normalised(fillAngle_)), size(size_),
      beadWidth(beadWidth_), minOverlap(minOverlap_)
{
    // The marks come first because the corner and the extents depend on them. A malformed text
    // leaves them all clear.
    setDirections(text);
    findBottomLeft(beadWidth, minOverlap);
    findWidthHeight(size, beadWidth, minOverlap);
}

bool Patch::isSet(dir d) const
{
    switch (d)
    {
    case top:
        return directions[3];
    case left:
        return directions[2];
    case bottom:
        return directions[1];
    default:
        return directions[0];
    }
}

// Unlike dir, i is the bit number: isSet(top) reads bit 3, isSet(0) bit 0. A number outside 0 to 3
// gives false.
bool Patch::isSet(int i) const
{
    return i >= 0 && i <= 3 && directions[static_cast<std::size_t>(i)];
}

bool Patch::operator==(Patch const& other) const
{
    return beadWidth == other.beadWidth && fillAngle == other.fillAngle && size == other.size &&
           directions == other.directions && minOverlap == other.minOverlap && width == other.width &&
           height == other.height;
}

void Patch::setDirections(std::wstring const& text)
{
    if (auto const marks = MarksFromText(text))
        directions = *marks;
}

void Patch::findBottomLeft(double w, double m)
{
    // With a bead of 10 and a minimum overlap of 0.2, an unmarked side puts the outer centre line
    // at 5 and a marked one at 4, so that the bead reaches 1 past the cell edge.
    bottomLeft.x = isSet(left) ? (1.0 - m) * w / 2.0 : w / 2.0;
    bottomLeft.y = isSet(bottom) ? (1.0 - m) * w / 2.0 : w / 2.0;
    bottomLeft.z = 0.0;
}

void Patch::findWidthHeight(double s, double w, double m)
{
    // The extents run between outer centre lines: size 100 and bead 10 give 90, or 91 with one
    // marked side at an overlap of 0.2.
    double const base = s - w;
    double const half = w * m / 2.0;
    height = base + (isSet(top) ? half : 0.0) + (isSet(bottom) ? half : 0.0);
    width = base + (isSet(left) ? half : 0.0) + (isSet(right) ? half : 0.0);
}

// Call it on a patch without lines: at 0 and 90 degrees the new lines join those already there,
// and the closing move shifts them all.
void Patch::fill()
{
    double const d = (1.0 - minOverlap) * beadWidth;
    // The count of steps across an extent; none when the spacing is not positive or the count unusable.
    auto steps = [d](double extent, double& step) -> int
    {
        step = 0.0;
        if (!(d > 0.0))
            return -1;
        // Rounding up keeps the spacing at or below d. With a bead of 10 and d 8, an extent of 90
        // gives 12 steps of 7.5, thus 13 lines and an actual overlap of 0.25. The test below also
        // catches NaN, and a count of -1 makes the loops draw nothing.
        double const n = std::ceil(extent / d);
        if (!(n >= 0.0) || n > 1e7)
            return -1;
        int const count = static_cast<int>(n);
        step = count > 0 ? extent / count : 0.0;
        return count;
    };
    double step = 0.0;
    if (fillAngle == 0.0)
    {
        int const n = steps(height, step);
        for (int i = 0; i <= n; ++i)
            lines.Add(LineProfile({0.0, i * step, 0.0}, {width, i * step, 0.0}));
    }
    else if (fillAngle == 90.0)
    {
        int const n = steps(width, step);
        for (int i = 0; i <= n; ++i)
            lines.Add(LineProfile({i * step, 0.0, 0.0}, {i * step, height, 0.0}));
    }
    else
    {
        VectorEnt const a(0.0, 0.0, 0.0), b(width, 0.0, 0.0), c(width, height, 0.0), dd(0.0, height, 0.0);
        VectorEnt const mid(width / 2.0, height / 2.0, 0.0);
        bool const below = fillAngle < 90.0;
        double const turn = (below ? -fillAngle : 180.0 - fillAngle) * TivuNum::Pi / 180.0;
        // After the turn the fill direction is horizontal. p1 and p2 are then the lowest and
        // highest corners, p3 and p4 the leftmost and rightmost, so the rows span the whole
        // rectangle before they are turned back and clipped.
        VectorEnt p1 = below ? b : a, p2 = below ? dd : c, p3 = below ? a : dd, p4 = below ? c : b;
        for (VectorEnt* p : {&p1, &p2, &p3, &p4})
            p->RotateXY(turn, mid);
        double const extent = std::fabs(p1.y - p2.y);
        int const n = steps(extent, step);
        double const y0 = std::min(p1.y, p2.y);
        ProfileList rows;
        for (int i = 0; i <= n; ++i)
            rows.Add(LineProfile({p3.x, y0 + i * step, 0.0}, {p4.x, y0 + i * step, 0.0}));
        for (auto const& row : rows)
        {
            for (auto const& ent : row->Entities())
                ent->RotateXY(-turn, mid);
            row->InvalidateCache();
        }
        ProfileList rectangle;
        rectangle.Add(LineProfile(a, b));
        rectangle[0]->Add(std::make_shared<LineEnt>(b, c, MadeEntityColor, MadeEntityLevel));
        rectangle[0]->Add(std::make_shared<LineEnt>(c, dd, MadeEntityColor, MadeEntityLevel));
        rectangle[0]->Add(std::make_shared<LineEnt>(dd, a, MadeEntityColor, MadeEntityLevel));
        lines = rows.Size() > 0 ? rows.BooleanOp(ClipperLib::ctIntersection, rectangle, false, false,
                                                 ClipperLib::pftEvenOdd)
                                : ProfileList();
    }
    moveTo(bottomLeft);
    actualOverlap = 1.0 - step / beadWidth;
}

void Patch::moveTo(double dx, double dy, double dz)
{
    VectorEnt const offset(dx, dy, dz);
    for (auto const& line : lines)
    {
        for (auto const& ent : line->Entities())
        {
            ent->SetStartPt(ent->StartPt() + offset);
            ent->SetEndPt(ent->EndPt() + offset);
        }
        line->InvalidateCache();
    }
}

void Patch::rotate(int k)
{
    // The remainder of a negative number is not positive in C++, hence the added 4: -1 becomes 3.
    int const q = ((k % 4) + 4) % 4;
    directions = Rotated(directions, q);
    double const angle = q * TivuNum::HalfPi;
    if (q != 0)
    {
        for (auto const& line : lines)
        {
            for (auto const& ent : line->Entities())
                ent->RotateXY(angle, center);
            line->InvalidateCache();
        }
    }
    // A half turn leaves the extents and the line angle the same, so only odd turns change them.
    if (q % 2 == 1)
    {
        fillAngle = Normalised(fillAngle + q * 90.0);
        std::swap(width, height);
    }
}

void Patch::reflect()
{
    std::size_t const count = directions.count();
    // Picks the mirror line that maps the marks onto themselves where there is one, so directions
    // stays unchanged: with only top set x is mirrored, with only left set y.
    bool const topOrBottomOnly = count == 1 && (isSet(top) || isSet(bottom));
    bool const threeWithoutTopOrBottom = count == 3 && (!isSet(top) || !isSet(bottom));
    bool const vertical = topOrBottomOnly || threeWithoutTopOrBottom;
    auto mirror = [&](VectorEnt p)
    {
        if (vertical)
            p.x = 2.0 * center.x - p.x;
        else
            p.y = 2.0 * center.y - p.y;
        return p;
    };
    for (auto const& line : lines)
    {
        for (auto const& ent : line->Entities())
        {
            VectorEnt const s = mirror(ent->StartPt()), e = mirror(ent->EndPt());
            ent->SetStartPt(s);
            ent->SetEndPt(e);
        }
        line->InvalidateCache();
    }
    fillAngle = Normalised(180.0 - fillAngle);
}

bool Patch::canTransformTo(double angle, std::wstring const& text) const
{
    auto const target = MarksFromText(text);
    if (!target)
        return false;
    double const a = Normalised(angle);
    double const f = fillAngle;
    if (!(a == f || a == f + 90.0 || a == f - 90.0))
        return false;
    for (int k = 0; k < 4; ++k)
    {
        if (Rotated(directions, k) == *target && a == Normalised(f + k * 90.0))
            return true;
    }
    // Mirroring helps where turns alone fail: 45 degrees with only top marked becomes 135 with
    // only top marked. Given the angle test above, it can match only when the fill angle is a
    // multiple of 45.
    double const r = Normalised(180.0 - f);
    std::bitset<4> const mirrored = LeftRightSwapped(directions);
    for (int k = 0; k < 4; ++k)
    {
        if (Rotated(mirrored, k) == *target && a == Normalised(r + k * 90.0))
            return true;
    }
    return false;
}

void Patch::transformTo(double angle, std::wstring const& text)
{
    if (!canTransformTo(angle, text))
        return;
    double const a = Normalised(angle);
    std::bitset<4> const target = *MarksFromText(text);
    for (int k = 0; k < 4; ++k)
    {
        if (Rotated(directions, k) == target && Normalised(fillAngle + k * 90.0) == a)
        {
            rotate(k);
            return;
        }
    }
    reflect();
    for (int k = 0; k < 4; ++k)
    {
        if (Rotated(directions, k) == target && Normalised(fillAngle + k * 90.0) == a)
        {
            rotate(k);
            return;
        }
    }
    // Marks on two adjacent sides are not mapped onto themselves by either mirror line, so no turn may
    // match: mirroring again (across the same line, the marks being unchanged) puts the patch back.
    reflect();
}
