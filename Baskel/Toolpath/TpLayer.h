#pragma once
// One layer of the build: its sections in order of deposition, with the layer's number, height and frame.
#include "Baskel/BaskelExport.h"
#include "Baskel/Toolpath/TpSection.h"

#include <cstdint>

class BASKEL_EXPORT TpLayer : public PrePostInstructable
{
public:
    using Matrix3 = mathkit::Matrix<3, 3, double>;
    using SectionList = std::vector<std::shared_ptr<TpSection>>;

    TpLayer();
    // Shares the section objects with the source.
    TpLayer(TpLayer const& other) = default;
    TpLayer& operator=(TpLayer const& other) = default;
    ~TpLayer();

    SectionList& Sections() { return sections; }
    SectionList const& Sections() const { return sections; }
    SectionList::iterator begin() { return sections.begin(); }
    SectionList::iterator end() { return sections.end(); }
    SectionList::const_iterator begin() const { return sections.begin(); }
    SectionList::const_iterator end() const { return sections.end(); }
    int64_t Size() const { return static_cast<int64_t>(sections.size()); }

    // A null section is ignored; the second argument has no effect.
    void Add(std::shared_ptr<TpSection> section, int32_t unused = 0);
    void Clear() { sections.clear(); }

    // Extents of the contour moves in the build plane's frame; the seed itself when there are none.
    VectorEnt MinPt() const;
    VectorEnt MaxPt() const;
    void ApplyCTWD(double distance);
    void MapToWCS(Matrix3 const& m, VectorEnt const& origin);
    void Translate(VectorEnt const& offset);
    // Rotates the range destination..last so that first..last begins at destination; only for
    // destination < first <= last < Size, otherwise nothing changes.
    void MoveSectionsForward(uint64_t first, uint64_t last, uint64_t destination);
    double CalculateTime();

    // Adds every section's time to time and sets length to the sum of their lengths; times in seconds when
    // metric, else in minutes.
    std::wstring LayerReport(double& length, double& time, bool metric) const;

    int32_t layerNumber = -1;
    double zHeight = 0.0;
    Matrix3 buildPlane;
    VectorEnt origin;
    SectionList sections;
};
