/*
 * Records which layers left sections without a bead and words them as report lines and a one-line
 * summary. Layer makers call Note, under a mutex because they may run on several threads, and
 * InOrder copies the records out by rising height. The caller puts them into BareSectionNotes, may
 * drop heights through WithoutLayersAt, and passes the notes to BareSectionLines or
 * BareSectionSummary. Both split the records with BareSelect into whole layers and partly bare
 * ones, so their counts agree.
 */
#include "Baskel/Engines/BareSections.h"

#include <cmath>
#include <cstdio>

namespace
{
// Heights named in a line at most; more are counted.
constexpr std::size_t kBareHeightsNamed = 12;

std::wstring BareDecimals(double value)
{
    wchar_t text[64];
    int const length = std::swprintf(text, sizeof text / sizeof text[0], L"%.4f", value);
    // swprintf returns a negative count when the text does not fit. 1e70 with four decimals needs
    // 76 characters, so it falls back to the short form, 1e+70.
    if (length < 0 || length >= int(sizeof text / sizeof text[0]))
        std::swprintf(text, sizeof text / sizeof text[0], L"%.5g", value);
    return text;
}

std::wstring BareOfLayers(std::size_t count, std::size_t layers)
{
    // A total of 0 means it is not told, and the noun then follows the count: (1, 0) gives "1
    // layer". Otherwise it follows the total: (1, 50) gives "1 of 50 layers".
    std::wstring const of = layers > 0 ? L" of " + std::to_wstring(layers) : std::wstring();
    return std::to_wstring(count) + of + (layers == 1 || (layers == 0 && count == 1) ? L" layer" : L" layers");
}

// The layers of the sections that are whole layers, or those that are not.
std::vector<BareSection> BareSelect(std::vector<BareSection> const& sections, bool whole)
{
    std::vector<BareSection> chosen;
    // A record with no bare region belongs to neither group, so it is dropped whichever is asked
    // for.
    for (BareSection const& s : sections)
        if (s.bare > 0 && s.Whole() == whole)
            chosen.push_back(s);
    return chosen;
}

std::wstring BareHeights(std::vector<BareSection> const& sections, std::wstring const& unit)
{
    std::wstring text = L"z = ";
    for (std::size_t i = 0; i < sections.size() && i < kBareHeightsNamed; ++i)
        text += (i ? L", " : L"") + BareDecimals(sections[i].height);
    text += unit;
    // With 15 sections the first 12 heights are written, followed by "and 3 more".
    if (sections.size() > kBareHeightsNamed)
        text += L" and " + std::to_wstring(sections.size() - kBareHeightsNamed) + L" more";
    return text;
}

// "the widest of them is 0.2900 mm across (bounds 0.3000 x 0.3000 mm), for beads 0.4500 mm wide and passes
// longer than 0.4500 mm; a boundary pass needs 0.6750 mm"
std::wstring BareWidest(std::vector<BareSection> const& sections, BareSectionNotes const& notes,
                    std::wstring const& unit)
{
    // The list must not be empty, as front() is read at once; BareSectionLines checks that before
    // calling. Equal widths are decided by the larger narrow side of the bounds.
    BareSection const* widest = &sections.front();
    for (BareSection const& s : sections)
        if (s.width > widest->width || (s.width == widest->width && s.across > widest->across))
            widest = &s;
    std::wstring text = L"the widest of them is " + BareDecimals(widest->width) + unit + L" across (bounds " +
                        BareDecimals(widest->along) + L" x " + BareDecimals(widest->across) + unit +
                        L"), for beads " + BareDecimals(notes.beadWidth) + unit + L" wide and passes longer than " +
                        BareDecimals(notes.minimumPassLength) + unit;
    if (notes.boundaryPassWidth > 0.0)
        text += L"; a boundary pass needs " + BareDecimals(notes.boundaryPassWidth) + unit;
    return text;
}
} // namespace

void BareSectionLog::Note(BareSection const& section)
{
    std::lock_guard<std::mutex> const hold(m_mutex);
    // Erasing matters when a layer is made again and now takes beads everywhere, since its earlier
    // record would otherwise still be reported. The key is the exact height, so a remade layer
    // must come with the identical value to replace its record.
    if (section.bare == 0)
        m_sections.erase(section.height);
    else
        m_sections[section.height] = section;
}

std::vector<BareSection> BareSectionLog::InOrder() const
{
    std::lock_guard<std::mutex> const hold(m_mutex);
    std::vector<BareSection> sections;
    sections.reserve(m_sections.size());
    for (auto const& entry : m_sections)
        sections.push_back(entry.second);
    return sections;
}

BareSectionNotes WithoutLayersAt(BareSectionNotes notes, std::vector<double> const& heights)
{
    std::vector<BareSection> kept;
    for (BareSection const& s : notes.sections)
    {
        bool told = false;
        // Heights computed along different routes may differ in the last digits, so a difference
        // below 1e-6 counts as the same layer.
        for (double z : heights)
            told = told || std::fabs(z - s.height) < 1e-6;
        if (!told)
            kept.push_back(s);
    }
    notes.sections = std::move(kept);
    return notes;
}

std::vector<std::wstring> BareSectionLines(BareSectionNotes const& notes)
{
    std::wstring const unit = notes.metric ? L" mm" : L" in";
    std::vector<std::wstring> lines;
    std::vector<BareSection> const whole = BareSelect(notes.sections, true);
    if (!whole.empty())
        lines.push_back(L"Toolpath: " + BareOfLayers(whole.size(), notes.layers) +
                        L" laid no bead, no strategy taking their sections: " + BareHeights(whole, unit) + L"; " +
                        BareWidest(whole, notes, unit));
    std::vector<BareSection> const part = BareSelect(notes.sections, false);
    if (!part.empty())
    {
        // Counts regions, not layers: two layers with 1 and 2 bare regions are told as 2 layers
        // and 3 regions.
        std::size_t regions = 0;
        for (BareSection const& s : part)
            regions += s.bare;
        lines.push_back(L"Toolpath: " + BareOfLayers(part.size(), notes.layers) + L" laid no bead in " +
                        std::to_wstring(regions) + (regions == 1 ? L" region" : L" regions") +
                        L" of their sections: " + BareHeights(part, unit) + L"; " + BareWidest(part, notes, unit));
    }
    return lines;
}

std::wstring BareSectionSummary(BareSectionNotes const& notes)
{
    std::size_t const whole = BareSelect(notes.sections, true).size();
    std::size_t const part = BareSelect(notes.sections, false).size();
    if (whole == 0 && part == 0)
        return {};
    std::wstring text = L"Toolpath: ";
    if (whole > 0)
        text += BareOfLayers(whole, notes.layers) + L" laid no bead";
    // The total is told once. With 3 whole and 2 partial layers of 50 the text reads "3 of 50
    // layers laid no bead, 2 layers laid none in part of their sections"; without whole layers the
    // partial count carries the "of 50".
    if (part > 0)
        text += (whole > 0 ? L", " : L"") + BareOfLayers(part, whole > 0 ? 0 : notes.layers) +
                L" laid none in part of their sections";
    return text;
}
