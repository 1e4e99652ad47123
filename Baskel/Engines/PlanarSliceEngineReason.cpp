/*
 * Explains a run that laid no beads and gathers the figures for the sections left bare. All three
 * methods are const and read the settings; the reason also reads the part's slices, and the notes
 * read the log and counts kept by the layer run, so they mean something only after it. The
 * boundary pass's width limit is worked out twice, in the reason text and in
 * BoundaryPassStartWidth, and the two formulas must stay in step.
 */
#include "Baskel/Engines/PlanarSliceEngine.h"
#include "Baskel/Strategies/BoundaryToolpathParams.h"
#include "Baskel/Strategies/ThinWall/ThinWallToolpathParams.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

namespace
{
std::wstring Length(double value, std::wstring const& unit)
{
    // swprintf answers a negative count when the text does not fit, as a huge value in fixed
    // notation would not; the exponent form then fits.
    wchar_t text[64];
    if (std::swprintf(text, sizeof text / sizeof text[0], L"%.2f", value) < 0)
        std::swprintf(text, sizeof text / sizeof text[0], L"%.6g", value);
    return text + unit;
}
std::wstring SquareText(double value, std::wstring const& unit)
{
    wchar_t text[64];
    if (std::swprintf(text, sizeof text / sizeof text[0], L"%.4f", value) < 0)
        std::swprintf(text, sizeof text / sizeof text[0], L"%.6g", value);
    // The unit brings its own leading space, so " mm" gives " square mm".
    return text + (L" square" + unit);
}
} // namespace

std::wstring PlanarSliceEngine::NoToolpathReason() const
{
    std::wstring const unit = m_planarSliceParams.Metric() ? L" mm" : L" in";
    std::wstring const what = L"the engine found no area to lay beads in";
    // The widest layer by its bounds, and the most any layer can be across: the narrower side of its bounds.
    double across = 0.0, wide = 0.0, deep = 0.0;
    bool contours = false;
    // The largest closed contour the slicing left out as enclosing too little for the bead, and what it
    // keeps.
    double leftOut = 0.0, kept = 0.0;
    for (Slice const& slice : m_partSlices)
    {
        if (slice.m_areaLeftOut > leftOut)
        {
            // Both figures come from the same slice, so the message compares an area with the
            // limit that applied to it.
            leftOut = slice.m_areaLeftOut;
            kept = slice.m_areaKept;
        }
        double low[2] = {DBL_MAX, DBL_MAX}, high[2] = {-DBL_MAX, -DBL_MAX};
        for (auto const& profile : slice.m_profiles)
        {
            if (!profile || profile->Size() == 0)
                continue;
            contours = true;
            VectorEnt const a = profile->MinPt(), b = profile->MaxPt();
            low[0] = std::min(low[0], a.x);
            low[1] = std::min(low[1], a.y);
            high[0] = std::max(high[0], b.x);
            high[1] = std::max(high[1], b.y);
        }
        // The bounds are still inverted when the slice had no usable profile; subtracting them
        // would give nonsense.
        if (!(high[0] >= low[0]))
            continue;
        double const dx = high[0] - low[0], dy = high[1] - low[1];
        if (std::min(dx, dy) > across)
        {
            across = std::min(dx, dy);
            wide = std::max(dx, dy);
            deep = across;
        }
    }
    // Tested before the plain "no closed contour" answer, which would otherwise hide that contours
    // existed but were too small.
    if (!contours && leftOut > 0.0)
        return what + L": the part's closed contours enclose at most " + SquareText(leftOut, unit) +
               L", and a layer keeps only those enclosing more than " + SquareText(kept, unit) +
               L" (a tenth of the narrowest bead's width squared)";
    if (!contours)
        return what + L": no layer of the part holds a closed contour";
    BoundaryToolpathParams const& boundary = m_planarSliceParams.GetcBoundaryParams();
    double const bead = boundary.BeadWidth();
    // A boundary pass keeps only the parts of a layer wider than twice its first offset (BoundaryToolpath).
    double const needed = (2.0 - boundary.MaxOverlapRatio()) * bead;
    // Bounds can only prove a layer too narrow: a thin ring has wide bounds, passes this test and
    // gets the general answer below.
    if (boundary.DoToolpath() && boundary.NumBeads() > 0 && across < needed)
        return what + L": the part's layers are at most " + Length(across, unit) +
               L" across, and a boundary pass of beads " + Length(bead, unit) + L" wide needs " +
               Length(needed, unit);
    return what + L" (beads " + Length(bead, unit) + L" wide, the part's widest layer " + Length(wide, unit) +
           L" x " + Length(deep, unit) + L")";
}

double PlanarSliceEngine::BoundaryPassStartWidth() const
{
    BoundaryToolpathParams const& boundary = m_planarSliceParams.GetcBoundaryParams();
    if (!boundary.DoToolpath() || boundary.NumBeads() <= 0 || boundary.BeadWidth() <= 0.0)
        return 0.0;
    // With a bead of 6 and an overlap ratio of 0.25 this is 1.75 * 6 = 10.5.
    return (2.0 - boundary.MaxOverlapRatio()) * boundary.BeadWidth();
}

BareSectionNotes PlanarSliceEngine::GetBareSectionNotes() const
{
    BareSectionNotes notes;
    // The larger count is taken so that the total is never below the number of layers held.
    notes.layers = std::max(m_layersSliced, m_slicedLayers.size());
    notes.sections = m_bareSections.InOrder();
    notes.metric = m_planarSliceParams.Metric();
    // The narrowest sections are the thin walls' where they are on, else the boundary pass's.
    ThinWallToolpathParams const& thinWalls = m_planarSliceParams.GetcThinWallParams();
    // The casts give both branches one type, so the reference binds to the settings themselves
    // without a copy.
    ToolpathParams const& bead = thinWalls.DoToolpath()
                                     ? static_cast<ToolpathParams const&>(thinWalls)
                                     : static_cast<ToolpathParams const&>(m_planarSliceParams.GetcBoundaryParams());
    notes.beadWidth = bead.BeadWidth();
    notes.minimumPassLength = bead.MinimumPassLength();
    notes.boundaryPassWidth = BoundaryPassStartWidth();
    return notes;
}
