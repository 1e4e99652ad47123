/*
 * Keeps a region's strategies together with the area their beads cover, and turns the uncovered
 * rest into child regions. Adding a strategy makes its bead paths against the region, takes its
 * coverage and then stores it; geometry, sections and coverage are later gathered from the region
 * and, recursively, from its children. In a planar region the coverage may be held back until
 * something reads it, so code touching the coverage or the children has to resolve it first.
 * Rebuilding the children discards the old ones along with their strategies, so a region's own
 * strategies are added before those of its children.
 */
#include "Baskel/Strategies/SeedGeometry.h"

#include "Baskel/Strategies/BoundaryToolpath.h"
#include "Baskel/Strategies/Fill/FillToolpath.h"
#include "Baskel/Strategies/HatchRaftToolpath.h"
#include "Baskel/Strategies/OffsetRaftToolpath.h"
#include "Baskel/Strategies/OutlineToolpath.h"
#include "Baskel/Strategies/ThinWall/ThinWallToolpath.h"
#include "Baskel/Strategies/Toolpath.h"
#include "Baskel/Toolpath/TpSection.h"

#include <typeinfo>

namespace
{
// The z of the first point of the first bead path, 0 when that path has no entity.
double FirstBeadPathZ(Toolpath const& strategy)
{
    std::shared_ptr<ProfileList> const paths = strategy.GetBeadPaths();
    if (!paths || paths->Size() == 0)
        return 0.0;
    std::shared_ptr<Profile> const first = paths->GetAt(0);
    if (!first || first->Size() == 0)
        return 0.0;
    return first->Entities().front()->StartPt().z;
}

// Whether both lists hold the same profiles of plain lines, point for point and attribute for attribute.
bool SameLines(ProfileList const& a, ProfileList const& b)
{
    if (a.Size() != b.Size())
        return false;
    // Exact comparison without a tolerance: a false "different" costs just one more union, while a
    // false "same" would let GetMaterialCoverage skip unions that still change the outline.
    auto const samePoint = [](VectorEnt const& p, VectorEnt const& q)
    { return p.x == q.x && p.y == q.y && p.z == q.z; };
    for (int64_t i = 0; i < a.Size(); ++i)
    {
        Profile const& p = *a[i];
        Profile const& q = *b[i];
        if (p.Size() != q.Size() || p.Level() != q.Level() || p.Color() != q.Color() ||
            p.AltColor() != q.AltColor() || p.Attribute() != q.Attribute() ||
            !(p.ViewMatrix() == q.ViewMatrix()) || !samePoint(p.Origin(), q.Origin()) ||
            p.Tolerance() != q.Tolerance())
            return false;
        for (int64_t k = 0; k < p.Size(); ++k)
        {
            ProfileEnt const& e = *p.Entities()[static_cast<std::size_t>(k)];
            ProfileEnt const& f = *q.Entities()[static_cast<std::size_t>(k)];
            // typeid matches the exact class, so an arc or a class derived from LineEnt makes the
            // lists count as different even when the end points agree.
            if (typeid(e) != typeid(LineEnt) || typeid(f) != typeid(LineEnt) ||
                e.GetLevel() != f.GetLevel() || e.GetColor() != f.GetColor() ||
                !samePoint(e.StartPt(), f.StartPt()) || !samePoint(e.EndPt(), f.EndPt()))
                return false;
        }
    }
    return true;
}

bool HasBeadPaths(Toolpath const& strategy)
{
    std::shared_ptr<ProfileList> const paths = strategy.GetBeadPaths();
    return paths && paths->Size() > 0;
}

// Whether the strategy is of the class the kind names, derived classes included. Void fills, rotary,
// multi-axis and exact-overlap kinds name none of a planar region's own strategies.
bool IsOfKind(Toolpath const& strategy, ToolpathType type)
{
    switch (type)
    {
    case ToolpathType::thinWall:
        // The pointer form of dynamic_cast yields null for another class instead of throwing, so a
        // mismatch is simply false.
        return dynamic_cast<ThinWallToolpath const*>(&strategy) != nullptr;
    case ToolpathType::boundary:
        return dynamic_cast<BoundaryToolpath const*>(&strategy) != nullptr;
    case ToolpathType::fill:
        return dynamic_cast<FillToolpath const*>(&strategy) != nullptr;
    case ToolpathType::outline:
        return dynamic_cast<OutlineToolpath const*>(&strategy) != nullptr;
    case ToolpathType::offsetRaft:
        return dynamic_cast<OffsetRaftToolpath const*>(&strategy) != nullptr;
    case ToolpathType::hatchRaft:
        return dynamic_cast<HatchRaftToolpath const*>(&strategy) != nullptr;
    default:
        return false;
    }
}

ProfileList Difference(ProfileList const& subject, ProfileList const& clip)
{
    return subject.BooleanOp(ClipperLib::ctDifference, clip, true, false, ClipperLib::pftEvenOdd);
}
} // namespace

SeedGeometry::SeedGeometry() = default;

SeedGeometry::SeedGeometry(SeedGeometry const& other)
    : m_seedFlag(other.m_seedFlag), m_materialCoverage(other.m_materialCoverage),
      m_surfaceZHeight(other.m_surfaceZHeight)
{
    // Each strategy is cloned, so work on the copy leaves the original's strategies alone. The
    // caches are not copied because their lists belong to the original's strategies, not to the
    // clones.
    m_strategies.reserve(other.m_strategies.size());
    for (auto const& strategy : other.m_strategies)
        m_strategies.push_back(strategy->Clone());
}

SeedGeometry& SeedGeometry::operator=(SeedGeometry const& other)
{
    if (this == &other)
        return *this;
    m_seedFlag = other.m_seedFlag;
    m_strategies = other.m_strategies;
    // The cached lists stay valid here because the strategies they came from are now shared by
    // both objects.
    m_geometryCache = other.m_geometryCache;
    m_sectionCache = other.m_sectionCache;
    m_materialCoverage = other.m_materialCoverage;
    m_surfaceZHeight = other.m_surfaceZHeight;
    return *this;
}

SeedGeometry::~SeedGeometry() = default;

void SeedGeometry::ClearCaches()
{
    m_geometryCache.clear();
    m_sectionCache.clear();
}

bool SeedGeometry::AddToolpathStrategy(std::shared_ptr<Toolpath> strategy)
{
    ClearCaches();
    if (!strategy)
        return false;
    // Coverage still waiting from the previous strategy is brought in before MakeBeadPaths sees
    // this region, and before TakeCoverage can overwrite it with that of the new strategy.
    ResolveCoverage();
    strategy->MakeBeadPaths(*this);
    // A refused strategy leaves the stored strategies and the surface height as they were; the
    // caches are already cleared and waiting coverage is already resolved by then.
    if (!HasBeadPaths(*strategy))
        return false;
    TakeCoverage(*strategy);
    m_strategies.push_back(strategy);
    m_surfaceZHeight = FirstBeadPathZ(*strategy);
    return true;
}

SeedGeometry::Geometries SeedGeometry::GetToolpathGeometry()
{
    // An empty cache doubles as "not built yet", so a region whose strategies give no geometry
    // asks them again on every call.
    if (m_geometryCache.empty())
    {
        for (auto const& strategy : m_strategies)
        {
            std::shared_ptr<ProfileList> geometry = strategy->GetToolpathGeometry();
            if (geometry && geometry->Size() > 0)
                m_geometryCache.push_back(std::move(geometry));
        }
    }
    return m_geometryCache;
}

SeedGeometry::Geometries SeedGeometry::GetSomeToolpathGeometry(ToolpathType)
{
    return m_geometryCache;
}

SeedGeometry::Sections SeedGeometry::GetToolpath()
{
    Sections sections;
    for (auto const& strategy : m_strategies)
    {
        strategy->SetSeedFlag(m_seedFlag);
        std::shared_ptr<TpSection> section = strategy->GenerateToolpathInstructions();
        if (section && !section->Segments().empty())
        {
            // The flag is read back from the strategy after its instructions were generated,
            // rather than taken from m_seedFlag.
            section->reversed = strategy->GetSeedFlag();
            sections.push_back(std::move(section));
        }
    }
    return sections;
}

ProfileList SeedGeometry::GetMaterialCoverage() const
{
    return m_materialCoverage;
}

void SeedGeometry::Translate(VectorEnt const& v)
{
    for (auto const& strategy : m_strategies)
        strategy->Translate(v);
    // The height follows the z part of the shift: 0.4 moved by a v.z of 0.2 becomes 0.6.
    m_surfaceZHeight += v.z;
}

void SeedGeometry::ReverseOrder()
{
    for (auto const& strategy : m_strategies)
        strategy->ReverseOrder();
}

double SeedGeometry::GetSurfaceZHeight() const
{
    return m_surfaceZHeight;
}

void SeedGeometry::AddCoverage(ProfileList const&, ProfileList const&) {}

void SeedGeometry::TakeCoverage(Toolpath& strategy)
{
    std::shared_ptr<ProfileList> const surface = strategy.SimulatedBeadSurface(true);
    // A missing bead surface is passed on as an empty list, so an override of AddCoverage still
    // runs and can apply the marginal coverage.
    AddCoverage(surface ? *surface : ProfileList(), strategy.GetMarginalCoverage());
}

void SeedGeometry::UpdateMaterialCoverage(ProfileList const& covered)
{
    // Resolving comes before the test for an empty list, so even a call that adds nothing leaves
    // no coverage waiting. When the call comes from AddCoverage this finds nothing pending and
    // returns at once.
    ResolveCoverage();
    if (covered.Size() == 0)
        return;
    m_materialCoverage =
        covered.BooleanOp(ClipperLib::ctUnion, m_materialCoverage, true, false, ClipperLib::pftEvenOdd);
}

void SeedGeometry::RemoveEmptyToolpathGeoProfiles()
{
    // Works on the cache as it stands and does not fill it: before GetToolpathGeometry has run, or
    // after a strategy was added, there is nothing here to clean.
    for (auto const& list : m_geometryCache)
    {
        // Runs from the back so that a removal does not shift the profiles still to be visited.
        for (int64_t i = list->Size() - 1; i >= 0; --i)
        {
            std::shared_ptr<Profile> const profile = list->GetAt(i);
            if (!profile || profile->Size() == 0)
                list->Remove(profile);
        }
    }
    // The condition compares and then decrements, which suits the unsigned index: three lists are
    // visited as 2, 1, 0, and with none the body does not run. Going backwards also keeps the
    // lower indexes valid after an erase.
    for (auto it = m_geometryCache.size(); it-- > 0;)
    {
        if (m_geometryCache[it]->Size() == 0)
            m_geometryCache.erase(m_geometryCache.begin() + static_cast<std::ptrdiff_t>(it));
    }
}

Surface GetFirstSurfaceFromProfiles(ProfileList const& profiles, bool unite)
{
    std::vector<Surface> surfaces = GetSurfacesFromProfiles(profiles, unite);
    return surfaces.empty() ? Surface() : surfaces.front();
}

Surface2DSeedGeometry::Surface2DSeedGeometry(Surface const& surface) : m_surface(surface) {}

Surface2DSeedGeometry::Surface2DSeedGeometry(ProfileList const& profiles, bool unite)
    : m_surface(GetFirstSurfaceFromProfiles(profiles, unite))
{
    // The height comes from the first profile given, even when the surface chosen was formed from
    // a different one.
    std::shared_ptr<Profile> const first = profiles.GetAt(0);
    if (first && first->Size() > 0)
        m_surfaceZHeight = first->Entities().front()->StartPt().z;
}

Surface2DSeedGeometry::Surface2DSeedGeometry(Surface2DSeedGeometry const& other)
    : SeedGeometry(other), m_surface(other.m_surface), m_pendingCoverage(other.m_pendingCoverage)
{
    // Copying an area runs this same constructor on it, so the recursion reaches every depth of
    // the tree. Coverage still pending is copied too, and the copy resolves it for itself.
    m_remainingSurfaceAreas.reserve(other.m_remainingSurfaceAreas.size());
    for (auto const& area : other.m_remainingSurfaceAreas)
        m_remainingSurfaceAreas.push_back(std::make_shared<Surface2DSeedGeometry>(*area));
}

Surface2DSeedGeometry& Surface2DSeedGeometry::operator=(Surface2DSeedGeometry const& other)
{
    if (this == &other)
        return *this;
    SeedGeometry::operator=(other);
    m_surface = other.m_surface;
    // Here the areas are shared rather than copied, as the strategies are: a strategy added to an
    // area through one object shows up in the other.
    m_remainingSurfaceAreas = other.m_remainingSurfaceAreas;
    m_pendingCoverage = other.m_pendingCoverage;
    return *this;
}

Surface2DSeedGeometry::~Surface2DSeedGeometry() = default;

std::shared_ptr<SeedGeometry> Surface2DSeedGeometry::Clone() const
{
    return std::make_shared<Surface2DSeedGeometry>(*this);
}

bool Surface2DSeedGeometry::AddToolpathStrategy(std::shared_ptr<Toolpath> strategy)
{
    // The base class has recorded or prepared the coverage by the time the lines are merged below,
    // so merging comes after the bead surface was taken from the strategy.
    bool const added = SeedGeometry::AddToolpathStrategy(strategy);
    if (strategy)
    {
        if (std::shared_ptr<ProfileList> const geometry = strategy->GetToolpathGeometry())
        {
            for (auto const& profile : *geometry)
            {
                // Edits the profiles in place. The lists GetToolpathGeometry later caches are the
                // strategy's own, so they hold the merged lines. This also runs for a strategy
                // that was refused.
                if (profile)
                    profile->MergeColinearLines(2e-5);
            }
        }
    }
    return added;
}

SeedGeometry::Geometries Surface2DSeedGeometry::GetToolpathGeometry()
{
    // This is a copy of the cache, so the areas' lists appended below do not enter it. The areas
    // are asked on each call, and strategies added to them later are therefore found.
    Geometries result = SeedGeometry::GetToolpathGeometry();
    for (auto const& area : m_remainingSurfaceAreas)
    {
        Geometries const more = area->GetToolpathGeometry();
        result.insert(result.end(), more.begin(), more.end());
    }
    return result;
}

SeedGeometry::Geometries Surface2DSeedGeometry::GetSomeToolpathGeometry(ToolpathType type)
{
    Geometries result;
    for (auto const& strategy : m_strategies)
    {
        // Asks the strategies directly, past the cache, and does not filter: unlike
        // GetToolpathGeometry, the result can contain empty lists.
        if (IsOfKind(*strategy, type))
            result.push_back(strategy->GetToolpathGeometry());
    }
    for (auto const& area : m_remainingSurfaceAreas)
    {
        Geometries const more = area->GetSomeToolpathGeometry(type);
        result.insert(result.end(), more.begin(), more.end());
    }
    return result;
}

SeedGeometry::Sections Surface2DSeedGeometry::GetToolpath()
{
    Sections result = SeedGeometry::GetToolpath();
    for (auto const& area : m_remainingSurfaceAreas)
    {
        Sections const more = area->GetToolpath();
        result.insert(result.end(), more.begin(), more.end());
    }
    return result;
}

ProfileList Surface2DSeedGeometry::GetMaterialCoverage() const
{
    // The coverage is made when first read; the seed is one thread's while its layer is made.
    const_cast<Surface2DSeedGeometry&>(*this).ResolveCoverage();
    if (m_remainingSurfaceAreas.empty())
        return m_materialCoverage;
    ProfileList coverage = m_materialCoverage;
    // An area that covers nothing (most remaining areas have no strategy) unites the coverage with nothing,
    // which depends on the coverage alone: once such a union gives back the lines it was given, every later
    // one would give them back again and is passed over.
    bool settled = false;
    for (auto const& area : m_remainingSurfaceAreas)
    {
        ProfileList const more = area->GetMaterialCoverage();
        // With three areas that cover nothing, the first union may still rearrange the outline. If
        // it returns the same lines, the other two are skipped; an area that does cover something
        // clears the flag again.
        if (settled && more.Size() == 0)
            continue;
        ProfileList united =
            coverage.BooleanOp(ClipperLib::ctUnion, more, true, false, ClipperLib::pftEvenOdd);
        settled = more.Size() == 0 && SameLines(united, coverage);
        coverage = std::move(united);
    }
    return coverage;
}

void Surface2DSeedGeometry::Translate(VectorEnt const& v)
{
    // Until pending coverage is resolved there are no remaining areas, so the loop below would
    // have none to shift.
    ResolveCoverage();
    SeedGeometry::Translate(v);
    for (auto const& area : m_remainingSurfaceAreas)
        area->Translate(v);
}

void Surface2DSeedGeometry::TakeCoverage(Toolpath& strategy)
{
    if (!strategy.BeadSurfaceMayWait())
    {
        SeedGeometry::TakeCoverage(strategy);
        return;
    }
    // Nothing is lost by this assignment when it is reached through AddToolpathStrategy, which
    // resolved any earlier pending coverage first.
    m_pendingCoverage =
        PendingCoverage{strategy.PrepareSimulatedBeadSurface(true), strategy.GetMarginalCoverage()};
    // The old areas were cut from the coverage before this strategy and no longer hold;
    // ResolveCoverage makes new ones through AddCoverage.
    m_remainingSurfaceAreas.clear();
}

void Surface2DSeedGeometry::ResolveCoverage()
{
    if (!m_pendingCoverage)
        return;
    // The pending part is moved out and reset before AddCoverage is called, because AddCoverage
    // and UpdateMaterialCoverage call back into this method. Were it still set, they would recurse
    // without end.
    PendingCoverage const pending = std::move(*m_pendingCoverage);
    m_pendingCoverage.reset();
    AddCoverage(pending.surface.Run(), pending.marginal);
}

void Surface2DSeedGeometry::AddCoverage(ProfileList const& covered, ProfileList const& marginal)
{
    ResolveCoverage();
    UpdateMaterialCoverage(covered);
    m_remainingSurfaceAreas.clear();
    // Subtracts the whole coverage gathered so far, not just the newly covered part, since the
    // pieces are cut from the full region each time.
    for (Surface const& piece : m_surface.Subtract(m_materialCoverage))
    {
        // The marginal area decides only whether a piece is kept, not its shape: a piece of area
        // 10 with 9 of it marginal becomes a remaining area of the full 10, while one that is
        // marginal throughout is dropped.
        ProfileList const left = Difference(piece.AsProfileList(), marginal);
        if (!GetSurfacesFromProfiles(left, false).empty())
            m_remainingSurfaceAreas.push_back(std::make_shared<Surface2DSeedGeometry>(piece));
    }
}

double Surface2DSeedGeometry::BoundingBoxXYArea() const
{
    Profile const& outer = m_surface.m_outerProfile;
    VectorEnt const lo = outer.MinPt();
    VectorEnt const hi = outer.MaxPt();
    // Corners at (1, 2) and (5, 5) give 4 * 3 = 12.
    return (hi.x - lo.x) * (hi.y - lo.y);
}

double Surface2DSeedGeometry::XYArea(double chordTol) const
{
    return m_surface.m_outerProfile.GetXYArea(chordTol);
}

ExactOverlapSeedGeometry::ExactOverlapSeedGeometry(ExactOverlapSeedGeometry const& other)
    : SeedGeometry(other), m_seedPaths(other.m_seedPaths)
{
}

ExactOverlapSeedGeometry::~ExactOverlapSeedGeometry() = default;

std::shared_ptr<SeedGeometry> ExactOverlapSeedGeometry::Clone() const
{
    return std::make_shared<ExactOverlapSeedGeometry>(*this);
}

bool ExactOverlapSeedGeometry::AddToolpathStrategy(std::shared_ptr<Toolpath> strategy)
{
    ClearCaches();
    if (!strategy)
        return false;
    // The bead paths have to exist before FragmentToolpath below divides the strategy.
    strategy->MakeBeadPaths(*this);
    if (!HasBeadPaths(*strategy))
        return false;
    // The height is read from the undivided strategy, which is not itself stored; m_strategies
    // receives its fragments.
    m_surfaceZHeight = FirstBeadPathZ(*strategy);
    for (auto const& fragment : strategy->FragmentToolpath())
    {
        if (!fragment)
            continue;
        std::shared_ptr<ProfileList> const surface = fragment->SimulatedBeadSurface(true);
        SeedGeometry::AddCoverage(surface ? *surface : ProfileList(), fragment->GetMarginalCoverage());
        m_strategies.push_back(fragment);
    }
    return true;
}

SeedGeometry::Geometries ExactOverlapSeedGeometry::GetSomeToolpathGeometry(ToolpathType)
{
    // The type is ignored: every strategy's geometry is returned, through the same cache as
    // GetToolpathGeometry.
    return SeedGeometry::GetToolpathGeometry();
}

SeedGeometry::Sections ExactOverlapSeedGeometry::GetToolpath()
{
    Sections sections;
    for (auto const& strategy : m_strategies)
    {
        std::shared_ptr<TpSection> section = strategy->GenerateToolpathInstructions();
        if (section && !section->Segments().empty())
        {
            section->reversed = strategy->GetSeedFlag();
            sections.push_back(std::move(section));
        }
    }
    return sections;
}
