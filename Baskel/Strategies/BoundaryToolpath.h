#pragma once
// Concentric passes along the boundary of a planar region: the first half a bead width inside the material,
// each further one a bead width less the overlap further in, made only where the material is wide enough.
// The passes may be ordered inside out, grouped by nesting depth and run in one direction. The toolpath
// geometry holds one profile of toolpath lines per pass contour; deriving classes build the instructions.
#include "Baskel/Features/Smoothable.h"
#include "Baskel/Features/StartStopOverlapAdjustable.h"
#include "Baskel/Strategies/BoundaryToolpathParams.h"
#include "Baskel/Strategies/Toolpath.h"

#include <memory>
#include <vector>

class BASKEL_EXPORT BoundaryToolpath : public Toolpath, public Smoothable, public StartStopOverlapAdjustable
{
public:
    using Passes = std::vector<std::shared_ptr<ProfileList>>;

    BoundaryToolpath(BoundaryToolpathParams const& params, double chordTolerance, double smoothingTolerance,
                     bool reversePassOrder);
    // The flags and the backup start empty.
    BoundaryToolpath(BoundaryToolpath const& other);
    ~BoundaryToolpath() override;

    void MakeBeadPaths(SeedGeometry const& seed) override;
    // Appends one list of contours per pass and shrinks the region in place.
    void MakePasses(Passes& passes, ProfileList& region, double firstOffset, double beadWidth);

    void SaveBackUpBeforeStartStopOverlap();
    void ResetToBeforeStartStopOverlap();
    // Backs the geometry up, then applies the start/stop overlap to it; for the deriving classes'
    // instructions.
    void PrepareForGenerateToolpathInstructions();
    void SetToolpathGeometry(std::shared_ptr<ProfileList> geometry)
    {
        m_toolpathGeometry = std::move(geometry);
    }

    BoundaryToolpathParams const& GetBoundaryParams() const { return m_boundaryParams; }
    std::vector<bool> const& GetCounterClockwiseFlags() const { return m_counterClockwiseFlags; }
    std::shared_ptr<ProfileList> GetBackup() const { return m_backup; }

protected:
    // Regroups the contours of all passes by nesting depth, outermost first, longest first within a group.
    virtual void OrderPassesByDepth(Passes& passes);

    BoundaryToolpathParams const& m_boundaryParams;
    bool m_reversePassOrder;
    std::vector<bool> m_counterClockwiseFlags;
    std::shared_ptr<ProfileList> m_backup;

private:
    // Outer contours clockwise, contours enclosed by another of the pass counter-clockwise.
    static void OrientContours(ProfileList& pass);
    double m_chordTol;
};
