#pragma once
// The layers, and the regions of layers, that a run laid no bead in, told to whoever runs it as the
// slicing's lost layers are: a section of the part that no strategy took is a part of the part not built,
// and a run that still succeeds says which heights it left and how wide their sections were.
#include "Baskel/BaskelExport.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// One layer that left regions without a bead: of its regions, how many took none, and the widest of
// those: its width (twice its deepest inward offset), and its bounds' sides (across the narrower, along).
// The bounds alone mislead: a crescent or two lobes have wide bounds and a narrow section.
struct BareSection
{
    double height = 0.0;
    std::size_t regions = 0;
    std::size_t bare = 0;
    double width = 0.0;
    double across = 0.0;
    double along = 0.0;

    bool Whole() const { return bare > 0 && bare >= regions; }
};

// What a run tells of them: the layers it was given, the sections in height order, and the bead they were
// laid for.
struct BareSectionNotes
{
    std::size_t layers = 0;
    std::vector<BareSection> sections;
    double beadWidth = 0.0;
    double minimumPassLength = 0.0;
    // The width from which the boundary pass lays a bead; 0 where it lays none.
    double boundaryPassWidth = 0.0;
    bool metric = true;
};

// The record a layer engine keeps while its layers are made, on whichever processors make them. A layer
// made again (ahead of its turn, then in it) replaces what it told before.
class BASKEL_EXPORT BareSectionLog
{
public:
    // The layer at this height left the section bare, or (bare == 0) left none.
    void Note(BareSection const& section);
    std::vector<BareSection> InOrder() const;

private:
    mutable std::mutex m_mutex;
    std::map<double, BareSection> m_sections;
};

// The notes without the layers at the given heights (those the slicing lost and has told).
BASKEL_EXPORT BareSectionNotes WithoutLayersAt(BareSectionNotes notes, std::vector<double> const& heights);

// The lines a road shows, each starting "Toolpath: ": the layers that laid no bead, with their heights and
// the widest of their sections against the bead, then those that laid none in some of their regions. None
// when every section took beads.
BASKEL_EXPORT std::vector<std::wstring> BareSectionLines(BareSectionNotes const& notes);

// The same in one line for a run's summary: "Toolpath: 3 of 50 layers laid no bead"; empty when every
// section took beads.
BASKEL_EXPORT std::wstring BareSectionSummary(BareSectionNotes const& notes);
