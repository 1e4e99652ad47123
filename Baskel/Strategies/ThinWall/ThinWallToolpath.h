#pragma once
// The strategy that covers the thin walls of one planar region: walls too narrow for boundary passes get bead
// paths along their midlines, one bead where the wall is at most one bead thick, two offset beads or a
// zig-zag where it is thicker. The wall graph finds and walks the walls; this class prepares the wall
// outlines, orients and clips the paths, extends their ends and drops the short ones.
//
// Abstract: a concrete thin-wall toolpath implements Clone, calls this class's GenerateToolpathInstructions
// first and then fills the section with instructions.
#include "Baskel/Features/StartStopOverlapAdjustable.h"
#include "Baskel/Strategies/ThinWall/ThinWallToolpathParams.h"
#include "Baskel/Strategies/Toolpath.h"

#include <memory>
#include <vector>

class ThinWallGraphNode;

class BASKEL_EXPORT ThinWallToolpath : public Toolpath, public StartStopOverlapAdjustable
{
public:
    using PathEndNodes = std::vector<std::shared_ptr<ThinWallGraphNode>>;
    using Paths = std::vector<std::shared_ptr<Profile>>;

    // The path end nodes belong to the layer engine and are shared by all its thin-wall toolpaths, so that
    // later regions and layers see where earlier paths started and ended; they must outlive the toolpath,
    // as must the parameters.
    ThinWallToolpath(ThinWallToolpathParams const& params, PathEndNodes& pathEndNodes,
                     double surfaceTolerance, double chordTolerance);
    // The backup starts empty.
    ThinWallToolpath(ThinWallToolpath const& other);
    ~ThinWallToolpath() override;

    void MakeBeadPaths(SeedGeometry const& seed) override;
    // Backs the paths up (a deep copy), applies the start/stop overlap and answers the section unchanged.
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override;
    // The bead paths offset by half a bead width with butt ends; the half-bead end caps beyond them become
    // the marginal coverage. mitredJoins asks for mitred instead of round joins.
    std::shared_ptr<ProfileList> SimulatedBeadSurface(bool mitredJoins) override;

    // Keeps the live path list itself, for an engine that adjusts the start/stop overlap on its own.
    void SaveBackUpBeforeStartStopOverlap();
    // Puts the backed-up paths back, when there are any.
    void ResetToBeforeStartStopOverlap();

    ThinWallToolpathParams const& GetThinWallParams() const { return *m_thinWallParams; }
    std::shared_ptr<ProfileList> GetBackupGeometry() const { return m_backupGeometry; }
    double GetWidestBead() const { return m_widestBead; }
    bool GetFilletZigZagCorners() const { return m_filletZigZagCorners; }
    void SetFilletZigZagCorners(bool on) { m_filletZigZagCorners = on; }
    // A region whose walls the settings' limit leaves all is walked again up to this width: the engine
    // names the width from which the region's boundary pass lays a bead, so that no wall between the two
    // limits is left without one. Two offset beads at the settings' overlap cover such a wall (0: the
    // settings alone).
    void TakeWallsUpTo(double width) { m_wallsUpTo = width; }
    double WallsTakenUpTo() const { return m_wallsUpTo; }
    // For what a first walk left of a region it took walls in: only the walls between the settings' limit
    // and TakeWallsUpTo's width are walked, the slivers beside the first walk's beads left as they are.
    void TakeBandWallsOnly() { m_bandWallsOnly = true; }
    // Whether the seed holds a wall between the settings' limit and TakeWallsUpTo's width.
    bool HasBandWalls(SeedGeometry const& seed) const;

protected:
    // Whether the clipping kept the direction of the paths: judged on the first path of each list, where
    // their entities start at the same point.
    bool IsIntersectionDirectionCorrect(ProfileList const& unclipped, ProfileList const& clipped) const;
    // A hook for subclasses that trim overlapping path ends; this class leaves the paths as they are.
    virtual void AdjustEndOverlapOfPaths(std::shared_ptr<Paths> paths);
    // Moves both ends of every path by the extension distance along its end chords (negative shortens).
    virtual void ExtendAllBeadsABit(std::shared_ptr<Paths> paths);

    void PostDebugGeometry(Profile const& profile, int color, std::wstring const& name) const;

    double m_surfaceTolerance;
    bool m_filletZigZagCorners = false;
    double m_chordTolerance;
    double m_widestBead = 0.0;
    double m_wallsUpTo = 0.0;
    bool m_bandWallsOnly = false;
    ThinWallToolpathParams const* m_thinWallParams;
    PathEndNodes& m_pathEndNodes;
    std::shared_ptr<ProfileList> m_backupGeometry;
    int32_t m_debugLevel = 2080;
};
