#pragma once
// The hatch raft: the regions of a slice covered by a grid of square patches of parallel beads whose angle
// alternates from cell to cell like a checkerboard, beads overlapping across inner cell borders and
// stopping at the grid's outer border. The grid is laid over the regions or placed by the user, and the
// lines can be clipped to the regions. Instructions and cloning come from the deriving strategies.
#include "Baskel/Strategies/HatchRaftToolpathParams.h"
#include "Baskel/Strategies/Patch.h"
#include "Baskel/Strategies/Toolpath.h"

class BASKEL_EXPORT HatchRaftToolpath : public Toolpath
{
public:
    // swapAngles shifts the checkerboard by one cell.
    HatchRaftToolpath(HatchRaftToolpathParams const& params, bool swapAngles);
    HatchRaftToolpath(HatchRaftToolpath const& other);
    ~HatchRaftToolpath() override;

    // Only once: a toolpath that has bead paths keeps them.
    void MakeBeadPaths(SeedGeometry const& seed) override;

    HatchRaftToolpathParams const& GetHatchParams() const { return m_hatchParams; }
    bool SwapAngles() const { return m_swapAngles; }

protected:
    // The unfilled patch of one grid cell; cells on the grid's border are unmarked on that side.
    Patch MakePatch(int row, int col, int flip, int rows, int cols) const;

    HatchRaftToolpathParams const& m_hatchParams;
    bool m_swapAngles;
};
