/*
 * Grows the regions of a slice, merges them and hands the result to a boundary toolpath, whose
 * passes it then presents as its own. MakeBeadPaths creates that toolpath through
 * MakeBoundaryToolpath and takes over its geometry; GenerateToolpathInstructions relies on it and
 * takes over its section. Geometry and section can thus be shared between the two objects, which
 * Translate has to respect.
 */
#include "Baskel/Strategies/OffsetRaftToolpath.h"

#include "Baskel/Engines/Slice2DSeedGeometry.h"
#include "Baskel/Toolpath/TpSection.h"

// The settings are held by reference, so the params object must outlive this toolpath and its
// copies, which refer to the same one.
OffsetRaftToolpath::OffsetRaftToolpath(OffsetRaftToolpathParams const& params, double storedValue1,
                                       double storedValue2, bool reverseOrder, bool reverseDirection)
    : Toolpath(params, ToolpathType::offsetRaft), m_storedValue1(storedValue1), m_storedValue2(storedValue2),
      m_reverseOrder(reverseOrder), m_reverseDirection(reverseDirection), m_offsetParams(params)
{
}

OffsetRaftToolpath::OffsetRaftToolpath(OffsetRaftToolpath const& other)
    : Toolpath(other), m_storedValue1(other.m_storedValue1), m_storedValue2(other.m_storedValue2),
      m_reverseOrder(other.m_reverseOrder), m_reverseDirection(other.m_reverseDirection),
      m_offsetParams(other.m_offsetParams)
{
    // With a shared boundary toolpath, moving one copy would also move the passes of the other.
    // The cast leaves the pointer empty if the clone is not a boundary toolpath.
    if (other.m_boundaryToolpath)
        m_boundaryToolpath = std::dynamic_pointer_cast<BoundaryToolpath>(other.m_boundaryToolpath->Clone());
}

OffsetRaftToolpath::~OffsetRaftToolpath()
{
    m_boundaryToolpath.reset();
}

void OffsetRaftToolpath::MakeBeadPaths(SeedGeometry const& seed)
{
    if (m_toolpathGeometry->Size() > 0)
        return;
    auto const* slice = dynamic_cast<Slice2DSeedGeometry const*>(&seed);
    if (!slice || slice->GetSliceSurfaces().empty())
        return;
    double const w = m_offsetParams.BeadWidth();
    // Neighbouring passes lie one bead width less the overlap apart. With a width of 0.5, an
    // overlap of 0.2 and 3 outer passes the step is 0.4 and the regions grow by 1.2.
    double const stepover = w - w * m_offsetParams.OverlapRatio();
    double const distance = m_offsetParams.NumOutterPasses() * stepover;

    std::shared_ptr<ProfileList> grownRegions;
    for (Surface const& region : slice->GetSliceSurfaces())
    {
        ProfileList outline = region.AsProfileList();
        ProfileList const grown =
            outline.Offset(distance, true, OffsetJoinMiter, OffsetEndClosedPolygon, true);
        // An empty result so far is replaced by the next grown region, not united with it. A union
        // that comes out empty is dropped and the regions merged up to then are kept.
        if (grownRegions && grownRegions->Size() > 0)
        {
            ProfileList const united =
                grownRegions->BooleanOp(ClipperLib::ctUnion, grown, true, false, ClipperLib::pftEvenOdd);
            if (united.Size() > 0)
                grownRegions = united.AllocateCopy();
        }
        else
            grownRegions = grown.AllocateCopy();
    }

    m_boundaryToolpath = MakeBoundaryToolpath();
    if (!m_boundaryToolpath)
        return;
    Surface2DSeedGeometry const grownSeed(*grownRegions, true);
    m_boundaryToolpath->MakeBeadPaths(grownSeed);
    std::shared_ptr<ProfileList> const passes = m_boundaryToolpath->GetBeadPaths();
    if (passes)
    {
        // The first flag acts on the list and the second on each pass in it, so the two are
        // independent and may both be set. Both are applied before the geometry is taken over
        // below.
        if (m_reverseOrder)
            passes->Reverse(false);
        if (m_reverseDirection)
        {
            for (auto const& pass : *passes)
                pass->Reverse();
        }
    }
    m_toolpathGeometry = m_boundaryToolpath->GetToolpathGeometry();
}

std::shared_ptr<TpSection> OffsetRaftToolpath::GenerateToolpathInstructions()
{
    // With no boundary toolpath, as before MakeBeadPaths has succeeded, the section already held
    // is returned, and it may be empty.
    if (!m_boundaryToolpath)
        return m_toolpath;
    m_toolpath = m_boundaryToolpath->GenerateToolpathInstructions();
    if (m_toolpath)
        m_toolpath->SetToolpathType(ToolpathType::offsetRaft);
    return m_toolpath;
}

void OffsetRaftToolpath::Translate(VectorEnt const& v)
{
    // After MakeBeadPaths and GenerateToolpathInstructions both toolpaths hold the same geometry list and
    // section: moving them through each would move them twice.
    if (m_toolpathGeometry)
        m_toolpathGeometry->Translate(v);
    if (m_toolpath)
        m_toolpath->Translate(v);
    if (!m_boundaryToolpath)
        return;
    std::shared_ptr<ProfileList> const geometry = m_boundaryToolpath->GetToolpathGeometry();
    if (geometry && geometry != m_toolpathGeometry)
        geometry->Translate(v);
    std::shared_ptr<TpSection> const section = m_boundaryToolpath->GetToolpath();
    if (section && section != m_toolpath)
        section->Translate(v);
}

void OffsetRaftToolpath::SetBaseClassBoundaryToolpathPointer(std::shared_ptr<BoundaryToolpath> toolpath)
{
    if (!toolpath)
        return;
    // The copy gives the boundary toolpath a list of its own, so the pointer test in Translate
    // sees two lists and moves each of them.
    toolpath->SetToolpathGeometry(m_toolpathGeometry->AllocateCopy());
    m_boundaryToolpath = std::move(toolpath);
}
