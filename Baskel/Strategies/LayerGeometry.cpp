/*
 * Keeps an ordered list of shared seed geometries with the plane, origin and height of their
 * layer, and turns the list into one TpLayer. AddSeedGeometry and PlaceGeometryInPosition fill the
 * list, and its order carries through to the gathered geometry and to the sections of the
 * instructions. The moving methods work on the seed geometries themselves, so layers made by plain
 * copying, which hold the same pointers, see the move too, while a layer from Clone does not.
 */
#include "Baskel/Strategies/LayerGeometry.h"

#include "Baskel/Strategies/SeedGeometry.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Baskel/Toolpath/TpSection.h"

#include <algorithm>
#include <cmath>

LayerGeometry::LayerGeometry() : m_slicePlane(Matrix3::Identity()) {}
LayerGeometry::LayerGeometry(LayerGeometry const&) = default;
LayerGeometry& LayerGeometry::operator=(LayerGeometry const&) = default;
LayerGeometry::~LayerGeometry() = default;

LayerGeometry LayerGeometry::Clone() const
{
    LayerGeometry copy;
    copy.m_slicePlane = m_slicePlane;
    copy.m_slicePlaneOrigin = m_slicePlaneOrigin;
    copy.m_zHeight = m_zHeight;
    copy.m_seedGeometries.reserve(m_seedGeometries.size());
    for (auto const& seed : m_seedGeometries)
        copy.m_seedGeometries.push_back(seed->Clone());
    return copy;
}

void LayerGeometry::AddSeedGeometry(std::shared_ptr<SeedGeometry> seed)
{
    // Both filling methods refuse a null pointer, which is why the loops elsewhere use each seed
    // without a check.
    if (!seed || seed->GetToolpathGeometry().empty())
        return;
    m_seedGeometries.push_back(std::move(seed));
}

void LayerGeometry::PlaceGeometryInPosition(std::shared_ptr<SeedGeometry> seed, int position)
{
    if (!seed || seed->GetToolpathGeometry().empty())
        return;
    // The old entry is taken out first, so a seed already listed is moved, not doubled, and the
    // position counts in the shortened list. Placing A at 2 in A, B, C first leaves B, C; 2 is
    // within the size of 2 and the result is B, C, A.
    auto const found = std::find(m_seedGeometries.begin(), m_seedGeometries.end(), seed);
    if (found != m_seedGeometries.end())
        m_seedGeometries.erase(found);
    // The callers place at 0, 1, 2, ... in turn; anything beyond the list goes to its end, before it to the
    // front.
    auto const at = static_cast<std::size_t>(
        std::clamp<int64_t>(position, 0, static_cast<int64_t>(m_seedGeometries.size())));
    m_seedGeometries.insert(m_seedGeometries.begin() + static_cast<std::ptrdiff_t>(at), std::move(seed));
}

void LayerGeometry::ReverseOrderOfGeometry()
{
    std::reverse(m_seedGeometries.begin(), m_seedGeometries.end());
}

LayerGeometry::Geometries LayerGeometry::GetToolpathGeometry() const
{
    Geometries result;
    for (auto const& seed : m_seedGeometries)
    {
        Geometries const more = seed->GetToolpathGeometry();
        result.insert(result.end(), more.begin(), more.end());
    }
    return result;
}

LayerGeometry::Geometries LayerGeometry::GetToolpathGeometry(ToolpathType type) const
{
    Geometries result;
    for (auto const& seed : m_seedGeometries)
    {
        Geometries const more = seed->GetSomeToolpathGeometry(type);
        result.insert(result.end(), more.begin(), more.end());
    }
    return result;
}

void LayerGeometry::TranslateSeedGeometry(VectorEnt v)
{
    if (v.Length() < 1e-8)
        return;
    for (auto const& seed : m_seedGeometries)
        seed->Translate(v);
}

void LayerGeometry::SetSlicePlane(Matrix3 const& m)
{
    if (!(m == m_slicePlane))
        m_slicePlane = m;
}

void LayerGeometry::SetSlicePlaneOrigin(VectorEnt const& o)
{
    if (o.DistanceSquared(m_slicePlaneOrigin) >= 1.0000000000000002e-10)
        m_slicePlaneOrigin = o;
}

void LayerGeometry::SetZHeight(double z, bool moveSeedGeometries)
{
    // A skipped change leaves m_zHeight as it was, so tiny steps add up against the stored height
    // until their sum is large enough to be taken.
    if (std::fabs(z - m_zHeight) < 1e-8)
        return;
    // The difference has to be taken before the height is overwritten: going from 2.0 to 2.5 lifts
    // the seeds by 0.5.
    double const rise = z - m_zHeight;
    m_zHeight = z;
    if (moveSeedGeometries)
    {
        for (auto const& seed : m_seedGeometries)
            seed->Translate(VectorEnt(0.0, 0.0, rise));
    }
}

std::shared_ptr<TpLayer> LayerGeometry::GetToolpathInstructions(int) const
{
    auto layer = std::make_shared<TpLayer>();
    layer->buildPlane = m_slicePlane;
    layer->origin = m_slicePlaneOrigin;
    layer->zHeight = m_zHeight;
    for (auto const& seed : m_seedGeometries)
    {
        // The layer's own height stands only when the list is empty; otherwise the surface height
        // of the last seed geometry is what remains.
        layer->zHeight = seed->GetSurfaceZHeight();
        for (auto& section : seed->GetToolpath())
        {
            if (section)
                layer->Sections().push_back(std::move(section));
        }
    }
    return layer;
}
