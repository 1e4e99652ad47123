#pragma once
// The base of every strategy that fills a region of a layer with beads. An engine makes a strategy with its
// parameters and kind and attaches it to one seed geometry, which runs MakeBeadPaths; the strategy later
// hands back one TpSection of instructions. The base holds the parameters, the bead paths, the finished
// toolpath geometry (one profile per continuous deposition), a cached simulated bead surface and the section.
#include "Baskel/BaskelExport.h"
#include "Baskel/Features/Leadable.h"
#include "Baskel/Strategies/ToolpathParams.h"
#include "Baskel/Toolpath/ToolpathType.h"
#include "Tivu/ProfileList.h"

#include <memory>
#include <vector>

class PendingOffset;
class SeedGeometry;
class TpSection;

class BASKEL_EXPORT Toolpath : public Leadable
{
public:
    Toolpath(ToolpathParams const& params, ToolpathType type);
    // Carries a deep copy of the geometry and of the section; no bead paths, simulated surface or marginal
    // coverage.
    Toolpath(Toolpath const& other);
    Toolpath& operator=(Toolpath const&) = delete;
    virtual ~Toolpath() = 0;

    // The base only empties the simulated-surface cache.
    virtual void MakeBeadPaths(SeedGeometry const& seed);
    // Keeps a deep copy of the paths.
    virtual void SaveBeadPaths(std::shared_ptr<ProfileList> paths);
    // The saved bead paths when there are any (even an empty list), else the toolpath geometry itself.
    virtual std::shared_ptr<ProfileList> GetBeadPaths() const;
    // The area the beads cover: every bead path offset as an open line by 0.505 bead widths, with round ends,
    // or square ends and mitred joins when squareEnds. Empty only without bead paths and geometry.
    virtual std::shared_ptr<ProfileList> SimulatedBeadSurface(bool squareEnds);
    // The base's SimulatedBeadSurface with the bead paths taken now and the offset left for later.
    PendingOffset PrepareSimulatedBeadSurface(bool squareEnds) const;
    // Whether SimulatedBeadSurface is the base's, so that a seed may take it by PrepareSimulatedBeadSurface
    // and offset it only when its coverage is read.
    virtual bool BeadSurfaceMayWait() const { return false; }
    virtual std::shared_ptr<TpSection> GenerateToolpathInstructions() = 0;
    // Moves the toolpath geometry and the section; bead paths and coverage stay.
    virtual void Translate(VectorEnt const& v);
    virtual std::vector<std::shared_ptr<Toolpath>> FragmentToolpath();
    virtual void UpdateToolpathGeometryForFragment(ProfileList& geometry);
    virtual std::shared_ptr<Toolpath> Clone() = 0;

    std::shared_ptr<TpSection> GetToolpath() const { return m_toolpath; }
    std::shared_ptr<ProfileList> GetToolpathGeometry() const { return m_toolpathGeometry; }
    // Reverses the order of the profiles (not their direction) and of the section's segments.
    void ReverseOrder();

    ToolpathType GetToolpathType() const { return m_type; }
    ToolpathParams const& GetParams() const { return m_params; }
    bool GetSeedFlag() const { return m_seedFlag; }
    void SetSeedFlag(bool flag) { m_seedFlag = flag; }
    ProfileList const& GetMarginalCoverage() const { return m_marginalCoverage; }

protected:
    virtual bool FiveAxisMotionInToolpath();
    // Removes places where the profile turns back on itself in XY within half a bead width; in place.
    virtual void RemoveXYReversalsInDirection(std::shared_ptr<Profile> profile);

    ToolpathParams const& m_params;
    bool m_seedFlag = false;
    ToolpathType m_type;
    ProfileList m_marginalCoverage;
    std::shared_ptr<ProfileList> m_beadPaths;
    std::shared_ptr<ProfileList> m_toolpathGeometry;
    std::shared_ptr<ProfileList> m_simulatedSurface;
    std::shared_ptr<TpSection> m_toolpath;
};
