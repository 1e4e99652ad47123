/*
 * Applies layer-wide work by passing it to the sections in order and gathering their extents,
 * times and report texts. Geometry changes go down to the sections and leave the layer's own
 * height, origin and build plane alone. Layers copied from one another share section objects, so
 * moving one moves the other's sections too.
 */
#include "Baskel/Toolpath/TpLayer.h"
#include "Baskel/Toolpath/TpWritingEngine.h"

#include <algorithm>
#include <cfloat>

TpLayer::TpLayer() : buildPlane(Matrix3::Identity()) {}

TpLayer::~TpLayer() = default;

void TpLayer::Add(std::shared_ptr<TpSection> section, int32_t)
{
    // Null is kept out here, but the list is public and can gain null entries elsewhere, so the
    // other methods test each entry again.
    if (section)
        sections.push_back(std::move(section));
}

VectorEnt TpLayer::MinPt() const
{
    // Starts at the largest value so that any real point is smaller; each section lowers the same
    // accumulator.
    VectorEnt acc(DBL_MAX, DBL_MAX, DBL_MAX);
    for (auto const& section : sections)
    {
        if (section)
            section->GetMinPt(buildPlane, acc);
    }
    return acc;
}

VectorEnt TpLayer::MaxPt() const
{
    // The lowest double is -DBL_MAX; DBL_MIN is the smallest positive normal value and would hide
    // negative coordinates.
    VectorEnt acc(-DBL_MAX, -DBL_MAX, -DBL_MAX);
    for (auto const& section : sections)
    {
        if (section)
            section->GetMaxPt(buildPlane, acc);
    }
    return acc;
}

void TpLayer::ApplyCTWD(double distance)
{
    for (auto const& section : sections)
    {
        if (section)
            section->ApplyCTWD(distance);
    }
}

void TpLayer::MapToWCS(Matrix3 const& m, VectorEnt const& o)
{
    for (auto const& section : sections)
    {
        if (section)
            section->MapToWCS(m, o);
    }
}

void TpLayer::Translate(VectorEnt const& offset)
{
    for (auto const& section : sections)
    {
        if (section)
            section->Translate(offset);
    }
}

void TpLayer::MoveSectionsForward(uint64_t first, uint64_t last, uint64_t destination)
{
    uint64_t const size = sections.size();
    // Also refuses an empty layer, and last < size keeps the end iterator below, last + 1, within
    // the list.
    if (!(destination < first && first <= last && last < size))
        return;
    auto const base = sections.begin();
    // With sections A B C D E, first 3, last 4 and destination 1, the result is A D E B C: the
    // sections passed over keep their order.
    std::rotate(base + static_cast<std::ptrdiff_t>(destination), base + static_cast<std::ptrdiff_t>(first),
                base + static_cast<std::ptrdiff_t>(last) + 1);
}

double TpLayer::CalculateTime()
{
    double time = 0.0;
    for (auto const& section : sections)
    {
        if (section)
            time += section->CalculateTime();
    }
    return time;
}

std::wstring TpLayer::LayerReport(double& length, double& time, bool metric) const
{
    std::wstring blocks;
    double sum = 0.0;
    int number = 1;
    for (auto const& section : sections)
    {
        // A null section still gets a number and a heading, with zero length and time, so the
        // numbering agrees with the section count printed above it.
        double sectionLength = 0.0, sectionTime = 0.0;
        std::wstring text =
            section ? section->SectionReport(sectionLength, sectionTime, metric) : std::wstring();
        blocks += L"Section ";
        blocks += IntegerText(number++);
        blocks += L":\n";
        blocks += text;
        sum += sectionLength;
        // Adds to the caller's value, which must be initialised and is included in the printed
        // time: 10 passed in with sections of 2 and 3 prints 15.
        time += sectionTime;
    }
    length = sum;
    return L"-----------------------------------\n\nLayer " + IntegerText(layerNumber) + L": \tzHeight: " +
           FixedText(zHeight) + L"\t\t tool path length: " + FixedText(length) + L"\n" +
           L"\t number of toolpath sections:" + IntegerText(static_cast<long long>(sections.size())) +
           L"\t deposition time: " + FixedText(time) + L"\n\n" + blocks;
}
