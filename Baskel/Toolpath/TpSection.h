#pragma once
// One strategy's toolpath within a layer: its segments in order of deposition.
#include "Baskel/BaskelExport.h"
#include "Baskel/Toolpath/TpSegment.h"

class BASKEL_EXPORT TpSection : public PrePostInstructable
{
public:
    using Matrix3 = mathkit::Matrix<3, 3, double>;
    using SegmentList = std::vector<std::shared_ptr<TpSegment>>;

    explicit TpSection(ToolpathType type);
    // Deep-copies the segments; the start-of-section data stays at its defaults.
    TpSection(TpSection const& other);
    TpSection& operator=(TpSection const& other);
    ~TpSection();

    SegmentList& Segments() { return segments; }
    SegmentList const& Segments() const { return segments; }
    SegmentList::iterator begin() { return segments.begin(); }
    SegmentList::iterator end() { return segments.end(); }
    SegmentList::const_iterator begin() const { return segments.begin(); }
    SegmentList::const_iterator end() const { return segments.end(); }

    void Add(std::shared_ptr<TpSegment> segment) { segments.push_back(std::move(segment)); }
    // Shares the other's segment objects.
    void Append(TpSection const& other);
    void Clear() { segments.clear(); }

    ToolpathType GetToolpathType() const { return toolpathType; }
    void SetToolpathType(ToolpathType type) { toolpathType = type; }
    std::wstring ToolpathTypeAsString() const;
    void ReverseSegmentOrder();

    void GetMinPt(Matrix3 const& m, VectorEnt& acc) const;
    void GetMaxPt(Matrix3 const& m, VectorEnt& acc) const;
    void ApplyCTWD(double distance);
    void MapToWCS(Matrix3 const& m, VectorEnt const& origin);
    void Translate(VectorEnt const& offset);
    // Only while threeAxisToolVectors is set: every segment gets the normalised M·v.
    void Set3AxisToolVectors(VectorEnt const& v, Matrix3 const& m);
    double CalculateTime();

    // Adds every segment's time to time and sets length to the sum of their lengths; times in seconds when
    // metric, else in minutes.
    std::wstring SectionReport(double& length, double& time, bool metric) const;

    ToolpathType toolpathType;
    SegmentList segments;
    TpStartOfSection startOfSection;
    bool threeAxisToolVectors = false;
    // Carries the seed flag of the strategy that generated the section: its passes were made reversed. The
    // engines mark every segment of such a section.
    bool reversed = false;
};
