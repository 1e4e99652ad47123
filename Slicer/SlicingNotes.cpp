/*
 * Turns the record of a slicing into text for the user: detailed lines with heights, a one-line
 * summary, and the reason when no layer came out. The functions only read the notes and keep no
 * state, so they can be called in any order once the slicing has filled them. Layers built from
 * open slices are split in two by KeptOpen, so a lost layer is not also reported as partly kept.
 * Units are appended as given and must bring their own leading space.
 */
#include "Slicer/SlicingNotes.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace
{
// Heights named in a line at most; more are counted.
constexpr std::size_t kHeightsNamed = 12;

// A value too large for fixed digits in exponent form.
std::wstring Decimals(double value, int decimals)
{
    wchar_t text[64];
    int const length = std::swprintf(text, sizeof text / sizeof text[0], L"%.*f", decimals, value);
    // Fixed notation of a huge value does not fit in 64 characters, so it is written again with
    // decimals + 1 significant digits: 1.23456e70 with 4 decimals becomes 1.2346e+70.
    if (length < 0 || length >= int(sizeof text / sizeof text[0]))
        std::swprintf(text, sizeof text / sizeof text[0], L"%.*g", decimals + 1, value);
    return text;
}

std::wstring Layers(std::size_t count)
{
    return std::to_wstring(count) + (count == 1 ? L" layer" : L" layers");
}

// "z = 2.5400, 7.6200 mm", the first heights only when there are many.
std::wstring Heights(std::vector<double> const& heights, std::wstring const& unit)
{
    std::wstring text = L"z = ";
    for (std::size_t i = 0; i < heights.size() && i < kHeightsNamed; ++i)
        text += (i ? L", " : L"") + Decimals(heights[i], 4);
    text += unit;
    // Fourteen heights give twelve named ones, the unit, and then "and 2 more".
    if (heights.size() > kHeightsNamed)
        text += L" and " + std::to_wstring(heights.size() - kHeightsNamed) + L" more";
    return text;
}

// The layers built from open slices that kept something.
std::vector<double> KeptOpen(SlicingNotes const& notes)
{
    std::vector<double> kept;
    // set_difference needs both lists ascending and matches heights exactly, so a lost height has
    // to be the same double as in builtOpen. From 1, 2, 3 with 2 lost, 1 and 3 remain.
    std::set_difference(notes.builtOpen.begin(), notes.builtOpen.end(), notes.lost.begin(), notes.lost.end(),
                        std::back_inserter(kept));
    return kept;
}

std::wstring OfSlices(std::size_t count, std::size_t slices)
{
    // The noun follows the total, not the count: "1 of 20 layers", but "1 of 1 layer". With no
    // total known only the count is given.
    return slices > 0 ? std::to_wstring(count) + L" of " + std::to_wstring(slices) +
                            (slices == 1 ? L" layer" : L" layers")
                      : Layers(count);
}
} // namespace

std::vector<std::wstring> SlicingNoteLines(SlicingNotes const& notes, std::wstring const& unit)
{
    std::vector<std::wstring> lines;
    if (!notes.takenFromNeighbour.empty())
        lines.push_back(L"Slicing: " + OfSlices(notes.takenFromNeighbour.size(), notes.slices) +
                        L" did not close and were taken from a slice less than a layer above or below: " +
                        Heights(notes.takenFromNeighbour, unit));
    if (!notes.besideFace.empty())
        lines.push_back(L"Slicing: " + OfSlices(notes.besideFace.size(), notes.slices) +
                        L" were cut just beside their plane, where a face of the part lies in it: " +
                        Heights(notes.besideFace, unit));
    std::vector<double> const kept = KeptOpen(notes);
    if (!kept.empty())
        lines.push_back(
            L"Slicing: " + OfSlices(kept.size(), notes.slices) +
            L" did not close, nor did a slice near them, and keep only the contours that closed or "
            L"could be stitched: " +
            Heights(kept, unit));
    if (!notes.lost.empty())
        lines.push_back(L"Slicing: " + OfSlices(notes.lost.size(), notes.slices) +
                        L" lost: their slices did not close, nor did a slice near them: " +
                        Heights(notes.lost, unit));
    if (notes.gapsClosed > 0)
        lines.push_back(L"Slicing: " + std::to_wstring(notes.gapsClosed) +
                        (notes.gapsClosed == 1 ? L" gap" : L" gaps") + L" of up to " +
                        Decimals(notes.widestGap, 4) + unit +
                        L" closed in the contours, where the mesh's facets do not meet");
    return lines;
}

std::wstring SlicingNoteSummary(SlicingNotes const& notes)
{
    std::vector<std::wstring> parts;
    if (!notes.lost.empty())
        parts.push_back(OfSlices(notes.lost.size(), notes.slices) + L" lost");
    // Only the lost layers are given against the total here; the other parts carry plain counts to
    // keep the summary short.
    if (std::size_t const open = KeptOpen(notes).size(); open > 0)
        parts.push_back(Layers(open) + L" kept only what closed");
    if (!notes.takenFromNeighbour.empty())
        parts.push_back(Layers(notes.takenFromNeighbour.size()) + L" taken from a slice near them");
    if (!notes.besideFace.empty())
        parts.push_back(Layers(notes.besideFace.size()) + L" cut just beside a face of the part");
    if (notes.gapsClosed > 0)
        parts.push_back(std::to_wstring(notes.gapsClosed) + (notes.gapsClosed == 1 ? L" gap" : L" gaps") +
                        L" closed");
    if (parts.empty())
        return {};
    std::wstring text = L"Slicing: ";
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i ? L", " : L"") + parts[i];
    return text;
}

std::wstring NoLayerCause(SlicingNotes const& notes, std::wstring const& unit)
{
    // Applies only when the planes were to run through the whole model, since limits or a single
    // plane could miss it for other reasons. With the model from 0 to 1.8 and the first plane at
    // 2.54, the text gives 1.8000 as its height and 2.5400 as the cut above its base. A plane
    // exactly at the top does not count as above it.
    if (notes.noSlice && notes.wholeModel && notes.firstPlane > notes.modelTop)
        return L"the model is " + Decimals(notes.modelTop - notes.modelBottom, 4) + unit +
               L" tall, and its first layer would be cut " +
               Decimals(notes.firstPlane - notes.modelBottom, 4) + unit + L" above its base";
    if (notes.AllLost())
        return L"none of its " + std::to_wstring(notes.slices) +
               (notes.slices == 1 ? L" slice" : L" slices") +
               L" closed (an open model, or one whose facets do not meet)";
    // Empty tells the caller that the notes hold no reason; NoLayerText then puts its general
    // wording in brackets.
    return {};
}

std::wstring NoLayerText(SlicingNotes const& notes, double layerHeight, std::wstring const& unit)
{
    std::wstring const cause = NoLayerCause(notes, unit);
    return L"the model gives no layer at layer height " + Decimals(layerHeight, 4) + unit +
           (cause.empty() ? L" (an empty or open model, or limits outside it)" : L": " + cause);
}
