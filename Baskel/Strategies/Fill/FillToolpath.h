#pragma once
// The scan-line fill: fills one planar region with straight fill lines along the fill angle, at a row spacing
// from the bead width and the overlap, and links them into passes as the fill style asks. The region is
// turned by minus the fill angle so that rows run along x, its boundary steps are flattened and the spacing
// evened out; a fill-line maker lays the lines, a bridging strategy joins them and a linking strategy makes
// the passes, which are turned back at the end. Abstract: the concrete fill supplies the instructions, the
// clone and the region test, and may replace the maker and bridging factories.
//
// A second, self-contained way of filling a surface row by row (MakeFillRows) is kept alongside.
#include "Baskel/Strategies/Fill/FillBridgingStrategy.h"
#include "Baskel/Strategies/Fill/FillLineMaker.h"
#include "Baskel/Strategies/Fill/FillToolpathParams.h"
#include "Baskel/Strategies/Toolpath.h"
#include "Tivu/IntersectionPoint.h"
#include "Tivu/Surface.h"

#include <cstdint>
#include <memory>
#include <vector>

class FillRegion;
class Surface2DSeedGeometry;

class BASKEL_EXPORT FillToolpath : public Toolpath
{
public:
    // One found pair of overlapping fill lines: rows and lines within them.
    struct OverlappingLines
    {
        OverlappingLines(int32_t firstRow_, int32_t secondRow_, int32_t firstLine_, int32_t secondLine_)
            : firstRow(firstRow_), firstLine(firstLine_), secondRow(secondRow_), secondLine(secondLine_)
        {
        }
        int32_t firstRow;
        int32_t firstLine;
        int32_t secondRow;
        int32_t secondLine;
    };

    // angle in radians; tolerance is the engine's chord tolerance (the flattening band and the maker's
    // margin). The parameters must outlive the strategy.
    FillToolpath(FillToolpathParams const& params, double angle, double tolerance,
                 ProfileList const& previousCoverage, std::vector<ProfileList> const& auxiliaryLists,
                 bool insideBoundaryPasses);
    FillToolpath(FillToolpathParams const& params, double angle, double tolerance,
                 ProfileList const& previousCoverage, bool insideBoundaryPasses);
    // Keeps the angle, tolerance and switches; the coverage and auxiliary lists start empty.
    FillToolpath(FillToolpath const& other);
    ~FillToolpath() override;

    // Nothing changes when the toolpath is switched off, the seed is not a planar region or the concrete fill
    // refuses it; the styles that lay no scan lines give no passes.
    void MakeBeadPaths(SeedGeometry const& seed) override;
    // The passes' surface is the base's offset of them.
    bool BeadSurfaceMayWait() const override { return true; }

    // The spacing of rows between lo and hi: a whole number of gaps no wider than nominal when more fit at
    // the minimum spacing, else nominal inside boundary passes, else minimum with the range widened to fit
    // one more gap (centred when the passes are centred).
    double CalculateBestSpacing(double& lo, double& hi, double nominal, double minimum) const;
    // Rows spread evenly at most sparseSpacing apart, never closer than minimum; minimum for an empty range.
    static double CalculateBestSpacingForSparse(double lo, double hi, double sparseSpacing, double minimum);

    FillToolpathParams const& GetFillParams() const { return m_fillParams; }
    double GetAngle() const { return m_angle; }
    double GetTolerance() const { return m_tolerance; }
    bool GetInsideBoundaryPasses() const { return m_insideBoundaryPasses; }
    bool GetCenterPasses() const { return m_centerPasses; }
    ProfileList const& GetPreviousCoverage() const { return m_previousCoverage; }
    std::vector<ProfileList> const& GetAuxiliaryLists() const { return m_auxiliaryLists; }

protected:
    virtual std::unique_ptr<FillBridgingStrategy>
    CreateStraightBridgingStrategy(std::shared_ptr<ProfileList> previousCoverage);
    virtual ConstantOverlapFillLineMaker
    CreateConstantOverlapFillLineMaker(ProfileList const& region, ProfileList const& previousCoverage);
    // Replaces runs of gently sloping boundary lines that stay within a band of one tolerance by one
    // horizontal line; nothing inside boundary passes.
    virtual void ApplyFillToleranceModifications(ProfileList& boundaries) const;
    virtual bool CanFillRegion(Surface2DSeedGeometry const& region) = 0;

    void DetermineOptimalStepover(double range, double nominal, double minimum, double& stepover) const;
    // Widens the two spacings by the rows' steps and merges rows that lie at one height.
    void GetMinMaxSpacings(ProfileList& rows, double& minSpacing, double& maxSpacing) const;

    void IntersectYWithAllBoundaries(ProfileList const& boundaries, double xMin, double y, double z,
                                     double xMax, IntersectionPointList& crossings, bool ascending) const;
    std::shared_ptr<LineEnt> MakeToolpathLine(IntersectionPointList& crossings, int i, double xMax,
                                              double xMin) const;
    std::shared_ptr<Profile> MakeToolpathLinesAtY(ProfileList const& boundaries, double xMin, double xMax,
                                                  double y, double rowsFrom, double rowsTo, double z,
                                                  bool ascending) const;

    ProfileList MakeFillRows(Surface const& surface);
    ProfileList MakeFillRowsForValidRegion(FillRegion const& region);
    ProfileList MakeFillRowsInInvalidRegion(FillRegion const& region);
    // A region no taller than one row spacing gets no rows.
    ProfileList FillNarrowRegion();

    bool CheckForOverlappingLines(ProfileList& rows, std::vector<OverlappingLines>& overlaps) const;
    void CombineCoincidentFillLines(std::shared_ptr<Profile> first, std::shared_ptr<Profile> second) const;
    void FlagOverlappingMoves(std::vector<std::shared_ptr<Profile>>& passes) const;
    std::vector<std::shared_ptr<Profile>> ApplyFillStrategy(ProfileList rows) const;

    FillToolpathParams const& m_fillParams;
    bool m_insideBoundaryPasses;
    bool m_centerPasses;
    double m_angle;
    double m_tolerance;
    ProfileList m_previousCoverage;
    std::vector<ProfileList> m_auxiliaryLists;

private:
    ProfileList MakePasses(ProfileList const& region, ProfileList const& coverage);
};
