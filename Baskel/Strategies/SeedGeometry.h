#pragma once
// One region of one layer with the strategies that fill it. Each added strategy computes its bead paths
// against the region; the region records what those beads cover, and what is left uncovered becomes smaller
// seed geometries that later strategies can be added to. At the end the region hands out its strategies'
// toolpath geometry and instruction sections.
#include "Baskel/BaskelExport.h"
#include "Baskel/Toolpath/ToolpathType.h"
#include "Tivu/PendingOffset.h"
#include "Tivu/ProfileList.h"
#include "Tivu/Surface.h"

#include <memory>
#include <optional>
#include <vector>

class Toolpath;
class TpSection;

class BASKEL_EXPORT SeedGeometry
{
public:
    using Strategies = std::vector<std::shared_ptr<Toolpath>>;
    using Geometries = std::vector<std::shared_ptr<ProfileList>>;
    using Sections = std::vector<std::shared_ptr<TpSection>>;

    SeedGeometry();
    // Clones the strategies; the caches start empty.
    SeedGeometry(SeedGeometry const& other);
    // Shares the strategies.
    SeedGeometry& operator=(SeedGeometry const& other);
    virtual ~SeedGeometry();

    // Runs the strategy's MakeBeadPaths on this region; a strategy without bead paths is refused (false).
    virtual bool AddToolpathStrategy(std::shared_ptr<Toolpath> strategy);
    // The strategies' own non-empty geometry lists (shared), cached until the next strategy is added.
    virtual Geometries GetToolpathGeometry();
    virtual Geometries GetSomeToolpathGeometry(ToolpathType type);
    // Every strategy's section that holds segments, after handing down the seed flag, which the section
    // carries as its reversed flag; a new list each call.
    virtual Sections GetToolpath();
    virtual ProfileList GetMaterialCoverage() const;
    virtual void Translate(VectorEnt const& v);
    virtual void ReverseOrder();
    virtual double GetSurfaceZHeight() const;
    virtual void AddCoverage(ProfileList const& covered, ProfileList const& marginal);
    virtual std::shared_ptr<SeedGeometry> Clone() const = 0;

    Strategies const& GetToolpathStrategies() const { return m_strategies; }
    // Unites the covered area into the material coverage; an empty list changes nothing.
    void UpdateMaterialCoverage(ProfileList const& covered);
    // Drops empty profiles, then empty lists, from the cached geometry (and so from the strategies' lists).
    void RemoveEmptyToolpathGeoProfiles();
    bool GetSeedFlag() const { return m_seedFlag; }
    void SetSeedFlag(bool flag) { m_seedFlag = flag; }

protected:
    void ClearCaches();
    // Records what the strategy's beads cover: its simulated bead surface and marginal coverage.
    virtual void TakeCoverage(Toolpath& strategy);
    // Brings in coverage a seed left for later, before anything reads or adds to it.
    virtual void ResolveCoverage() {}

    bool m_seedFlag = false;
    Strategies m_strategies;
    Geometries m_geometryCache;
    Sections m_sectionCache;
    ProfileList m_materialCoverage;
    double m_surfaceZHeight = 0.0;
};

// The first region the profiles form, or an empty surface.
BASKEL_EXPORT Surface GetFirstSurfaceFromProfiles(ProfileList const& profiles, bool unite);

// A planar region: an outer profile with holes.
class BASKEL_EXPORT Surface2DSeedGeometry : public SeedGeometry
{
public:
    using RemainingAreas = std::vector<std::shared_ptr<Surface2DSeedGeometry>>;

    explicit Surface2DSeedGeometry(Surface const& surface);
    Surface2DSeedGeometry(ProfileList const& profiles, bool unite);
    // Copies the whole tree of remaining areas.
    Surface2DSeedGeometry(Surface2DSeedGeometry const& other);
    Surface2DSeedGeometry& operator=(Surface2DSeedGeometry const& other);
    ~Surface2DSeedGeometry() override;

    bool AddToolpathStrategy(std::shared_ptr<Toolpath> strategy) override;
    Geometries GetToolpathGeometry() override;
    Geometries GetSomeToolpathGeometry(ToolpathType type) override;
    Sections GetToolpath() override;
    ProfileList GetMaterialCoverage() const override;
    void Translate(VectorEnt const& v) override;
    // Rebuilds the remaining areas: the pieces of the region not yet covered, less those the marginal area
    // covers completely.
    void AddCoverage(ProfileList const& covered, ProfileList const& marginal) override;
    std::shared_ptr<SeedGeometry> Clone() const override;

    Surface const& GetOriginalSurface() const { return m_surface; }
    void SetSurface(Surface const& surface)
    {
        ResolveCoverage();
        m_surface = surface;
    }
    ProfileList AsProfileList() const { return m_surface.AsProfileList(); }
    RemainingAreas& GetRemainingSurfaceAreas()
    {
        ResolveCoverage();
        return m_remainingSurfaceAreas;
    }
    // Of the outer profile alone.
    double BoundingBoxXYArea() const;
    double XYArea(double chordTol) const;

protected:
    // A fill's bead surface is offset, united and subtracted only when the coverage or the remaining areas
    // are read: after the last fill of a region nothing may read them. Until then there are no remaining
    // areas, as there are none with strategies of their own right after AddCoverage.
    void TakeCoverage(Toolpath& strategy) override;
    void ResolveCoverage() override;

    struct PendingCoverage
    {
        PendingOffset surface;
        ProfileList marginal;
    };

    Surface m_surface;
    RemainingAreas m_remainingSurfaceAreas;
    std::optional<PendingCoverage> m_pendingCoverage;
};

// The region of the exact-overlap engine: seed paths to which the strategy clips its passes.
class BASKEL_EXPORT ExactOverlapSeedGeometry : public SeedGeometry
{
public:
    ExactOverlapSeedGeometry() = default;
    // The height is the start of the first path.
    explicit ExactOverlapSeedGeometry(ProfileList const& seedPaths) : m_seedPaths(seedPaths)
    {
        if (m_seedPaths.Size() > 0 && m_seedPaths.GetAt(0)->Size() > 0)
            m_surfaceZHeight = m_seedPaths.GetAt(0)->StartPt().z;
    }
    ExactOverlapSeedGeometry(ExactOverlapSeedGeometry const& other);
    ~ExactOverlapSeedGeometry() override;

    // Stores the strategy's fragments in its place.
    bool AddToolpathStrategy(std::shared_ptr<Toolpath> strategy) override;
    Geometries GetSomeToolpathGeometry(ToolpathType type) override;
    // Passes each strategy's own seed flag (a fragment's) on to its section, without handing down the seed's.
    Sections GetToolpath() override;
    std::shared_ptr<SeedGeometry> Clone() const override;

    ProfileList const& GetSeedPaths() const { return m_seedPaths; }
    void SetSeedPaths(ProfileList const& paths) { m_seedPaths = paths; }

protected:
    ProfileList m_seedPaths;
};
