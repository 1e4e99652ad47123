#pragma once
// Fill-line makers turn one region, already turned so that the fill runs along +X, into straight fill lines
// on rows of constant Y. The base holds the region and the bead and overlap distances, works out where bead
// centre lines may run (the placement area) and trims lines for their side overlap with the boundary beads;
// the concrete makers place the rows.
#include "Baskel/BaskelExport.h"
#include "Baskel/Strategies/Fill/FillLineEnt.h"
#include "Tivu/IntersectionPoint.h"
#include "Tivu/ProfileList.h"
#include "Tivu/ProfileRowIndex.h"

#include <memory>
#include <vector>

class BASKEL_EXPORT FillLineMaker
{
public:
    // No bead width: only the overlap distance is known.
    FillLineMaker(ProfileList const& boundary, ProfileList const& surfaces, double overlapDistance);
    // Without side overlap; the side-overlap boundary stays empty.
    FillLineMaker(bool useSideOverlapBoundary, ProfileList const& boundary, ProfileList const& surfaces,
                  double overlapDistance, double maxOverlapDistance, double boundaryEndOverlapDistance,
                  double beadWidth, double minFillLength);
    // With side overlap: when useSideOverlapBoundary, the rows are limited by the placement area offset by
    // the side overlap less the end overlap.
    FillLineMaker(bool useSideOverlapBoundary, ProfileList const& boundary, ProfileList const& surfaces,
                  double overlapDistance, double maxOverlapDistance, double boundaryEndOverlapDistance,
                  double beadWidth, double minFillLength, double boundarySideOverlapDistance,
                  double maxSideOverlapDistance, double maxEndOverlapDistance);
    // Shares the profiles of the lists. Makers are held by value, never deleted through the base.
    FillLineMaker(FillLineMaker const&) = default;
    FillLineMaker& operator=(FillLineMaker const&) = default;
    ~FillLineMaker();

    virtual std::vector<FillLineEnt> MakeLines(double yStart, double yEnd, double spacing) = 0;

    ProfileList const& GetFillLinePlacementArea() const { return m_placementArea; }
    ProfileList const& GetCommonSurfaces() const { return m_commonSurfaces; }
    ProfileList const& GetSideOverlapBoundary() const { return m_sideOverlapBoundary; }
    double BeadWidth() const { return m_beadWidth; }
    double MinFillLength() const { return m_minFillLength; }

protected:
    // One row's lines, each a one-line profile, after trimming them for their side overlap with the boundary;
    // a copy of the row without side overlap.
    virtual ProfileList TrimFillLinesForSideOverlapWithBoundary(ProfileList const& rowLines);
    // The pieces of one line between its crossings with the side-overlap boundary, in the line's direction.
    std::vector<std::shared_ptr<LineEnt>>
    TrimFillLineBySideOverlapsWithBoundary(LineEnt const& line, IntersectionPointList& points);
    // The same pieces appended to pieces.
    void AppendTrimmedPieces(LineEnt const& line, IntersectionPointList& points,
                             std::vector<LineEnt>& pieces);
    // The pieces of one row line (colour 10, level 1) between its crossings with the side-overlap boundary,
    // appended to pieces in order; the whole line when it is crossed fewer than twice or has no length.
    void AppendSideOverlapPieces(LineEnt const& line, bool hasLength, std::vector<LineEnt>& pieces);
    void TrimStartForSideOverlap(LineEnt& line, IntersectionPoint const& point) const;
    void TrimEndForSideOverlap(LineEnt& line, IntersectionPoint const& point) const;

    bool m_useSideOverlapBoundary = false;
    ProfileList m_surfaces;
    ProfileList m_commonSurfaces;
    ProfileList m_boundary;
    ProfileList m_placementArea;
    double m_overlapDistance = 0.0;
    double m_maxOverlapDistance = 0.0;
    double m_boundaryEndOverlapDistance = 0.0;
    double m_beadWidth = 0.0;
    double m_minFillLength = 0.0;
    bool m_hasSideOverlap = false;
    ProfileList m_sideOverlapBoundary;
    // The side-overlap boundary's lines by rows, which every row line is met with.
    ProfileRowIndex m_sideOverlapRows;
    double m_boundarySideOverlapDistance = 0.0;
    double m_maxSideOverlapDistance = 0.0;
    double m_maxEndOverlapDistance = 0.0;
    // The crossings of the line being trimmed, kept to spare their allocation per line.
    IntersectionPointList m_sidePoints;
    IntersectionPointList m_sideFound;

private:
    void InitCommonSurfaces();
};

// Rows at one spacing, clipped to the placement area, pieces closer than half a bead joined, trimmed for side
// overlap and numbered from 1 at the lowest row.
class BASKEL_EXPORT ConstantOverlapFillLineMaker : public FillLineMaker
{
public:
    ConstantOverlapFillLineMaker(bool useSideOverlapBoundary, ProfileList const& boundary,
                                 ProfileList const& surfaces, double overlapDistance,
                                 double maxOverlapDistance, double boundaryEndOverlapDistance,
                                 double beadWidth, double minFillLength, double chordTol,
                                 bool extraFillLineAtTop);
    ConstantOverlapFillLineMaker(bool useSideOverlapBoundary, ProfileList const& boundary,
                                 ProfileList const& surfaces, double overlapDistance,
                                 double maxOverlapDistance, double boundaryEndOverlapDistance,
                                 double beadWidth, double minFillLength, double boundarySideOverlapDistance,
                                 double maxSideOverlapDistance, double maxEndOverlapDistance, double chordTol,
                                 bool extraFillLineAtTop);
    ConstantOverlapFillLineMaker(ConstantOverlapFillLineMaker const&) = default;
    ConstantOverlapFillLineMaker& operator=(ConstantOverlapFillLineMaker const&) = default;

    // The row range: 1.5 chord tolerances inside the Y extent of the side-overlap boundary (when used and not
    // empty) or of the placement area; both 0 without a placement area.
    void CalculateYLimits(double& yMin, double& yMax) const;
    // Rows at yStart, yStart + spacing, ... up to yEnd (with 1 % of a spacing to spare); none for a spacing
    // that is not positive.
    std::vector<FillLineEnt> MakeLines(double yStart, double yEnd, double spacing) override;

private:
    std::vector<LineEnt> MakeLinesAtSpacing(double yStart, double yEnd, double xStart, double xEnd,
                                            double spacing) const;

    double m_chordTol;
    bool m_extraFillLineAtTop;
};

// A maker that makes no lines.
class BASKEL_EXPORT RegionFillLineMaker : public FillLineMaker
{
public:
    using FillLineMaker::FillLineMaker;
    std::vector<FillLineEnt> MakeLines(double, double, double) override { return {}; }
};
