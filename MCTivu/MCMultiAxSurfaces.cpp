/*
 * Projects points onto a set of surfaces by asking the members one after another and taking either
 * the first hit or the nearest one. The members find the point and its parameters; the set works
 * out the normal once, for the result it has chosen. The non-const projections keep the last hit
 * in m_lastSurface and m_lastUV, so their answers can depend on the calls before them, and two
 * paths walked in turn need a set each.
 */
#include "MCTivu/MCMultiAxSurfaces.h"

#include "platform/host/sdk/Display.h"
#include "platform/host/sdk/Globals.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double kLargestDistance = std::numeric_limits<double>::max();
UVPoint const kNoStart(0.0, 0.0);
} // namespace

MCMultiAxSurfaces::MCMultiAxSurfaces()
{
    m_tolerance = curve_chord_dev;
}

MCMultiAxSurfaces::~MCMultiAxSurfaces() = default;

std::unique_ptr<ISurfaces> MCMultiAxSurfaces::CopySurfaces()
{
    return std::make_unique<MCMultiAxSurfaces>(*this);
}

std::unique_ptr<ISurfaces> MCMultiAxSurfaces::CopySurfaces(std::vector<uint64_t> const& indices)
{
    auto copy = std::make_unique<MCMultiAxSurfaces>();
    copy->m_tolerance = m_tolerance;
    copy->m_lastSurface = m_lastSurface;
    copy->m_lastUV = m_lastUV;
    copy->m_viewMatrix = m_viewMatrix;
    for (uint64_t index : indices)
        if (index < size())
            copy->push_back(m_surfaces[index]);
    return copy;
}

ProjectionStatus MCMultiAxSurfaces::CalcProjectedPoint(VectorEnt const& point, bool tryBase, double maxDistance,
                                                       double edgeDistance, SurfacePoint& result) const
{
    // All members are tried as they are before any base is, so a base is used only where no member
    // itself takes the point.
    for (bool useBase : {false, true})
    {
        if (useBase && !tryBase)
            break;
        for (std::shared_ptr<ISurface> const& surface : m_surfaces)
        {
            // No start is given, so each member seeds the search from its own point cloud.
            ProjectionStatus const status = surface->CalcProjectedPoint(point, kNoStart, false, true, false, useBase,
                                                                        maxDistance, edgeDistance, result);
            // The first hit ends the search, even if a later member is nearer: the order of the
            // members decides where they overlap.
            if (status != NoProjection)
            {
                result.UpdateNormalFromSurface();
                return status;
            }
        }
    }
    return NoProjection;
}

ProjectionStatus MCMultiAxSurfaces::CalcProjectedPoint(VectorEnt const& point, bool useBase, double maxDistance,
                                                       double edgeDistance, SurfacePoint& result, bool& continuing)
{
    ProjectionStatus status = NoProjection;
    uint64_t hit = 0;
    // The size test is needed because a set copied from chosen indices inherits the remembered
    // index and may have fewer members.
    if (continuing && !m_surfaces.empty() && m_lastSurface < size())
    {
        status = m_surfaces[m_lastSurface]->CalcProjectedPoint(point, m_lastUV, true, true, false, useBase,
                                                              maxDistance, edgeDistance, result);
        hit = m_lastSurface;
    }
    // Entered only when the remembered member gave nothing. That member is asked again here, this
    // time without the remembered start, and useBase no longer counts.
    for (uint64_t i = 0; status == NoProjection && i < size(); ++i)
    {
        status = m_surfaces[i]->CalcProjectedPoint(point, m_lastUV, false, true, false, false, maxDistance,
                                                   edgeDistance, result);
        hit = i;
    }
    if (status == NoProjection)
        return NoProjection;
    m_lastSurface = hit;
    m_lastUV = result.m_uv;
    continuing = true;
    result.UpdateNormalFromSurface();
    return status;
}

ProjectionStatus MCMultiAxSurfaces::CalcViewProjectedPoint(VectorEnt const& point, SurfacePoint& result,
                                                           bool& useStart)
{
    VectorEnt const world = point.Transform(m_viewMatrix);
    double best = kLargestDistance;
    ProjectionStatus taken = NoProjection;
    for (uint64_t i = 0; i < size(); ++i)
    {
        SurfacePoint candidate;
        // The best distance so far is also the limit for the next member, which narrows the search
        // as it goes.
        ProjectionStatus const status = m_surfaces[i]->CalcProjectedPoint(world, kNoStart, useStart, false, false,
                                                                          false, best, 0.002, candidate);
        if (status == NoProjection)
            continue;
        double const squared = candidate.m_point.DistanceSquared(point);
        // The square of the first limit overflows to infinity, so the first candidate gets in;
        // after that only a smaller distance does.
        if (squared < best * best)
        {
            result = candidate;
            best = std::sqrt(squared);
            m_lastSurface = i;
            taken = status;
        }
    }
    if (taken != NoProjection)
        result.UpdateNormalFromSurface();
    return taken;
}

ProjectionStatus MCMultiAxSurfaces::CalcClosestPoint(VectorEnt const& point, bool tryBase, double maxDistance,
                                                     double edgeDistance, SurfacePoint& result) const
{
    // The second round starts only if the first found nothing: a member's own hit is kept even
    // when some base is nearer.
    for (bool useBase : {false, true})
    {
        if (useBase && !tryBase)
            break;
        double best = kLargestDistance;
        ProjectionStatus taken = NoProjection;
        for (std::shared_ptr<ISurface> const& surface : m_surfaces)
        {
            // A fresh candidate for each member, because MCTivuSurf writes into its result even
            // when it answers NoProjection and would spoil the best hit.
            SurfacePoint candidate;
            ProjectionStatus const status = surface->CalcProjectedPoint(point, kNoStart, false, true, false, useBase,
                                                                        maxDistance, edgeDistance, candidate);
            if (status == NoProjection)
                continue;
            double const distance = (point - candidate.m_point).Length();
            if (distance < best)
            {
                result = candidate;
                best = distance;
                taken = status;
            }
        }
        if (taken != NoProjection)
        {
            result.UpdateNormalFromSurface();
            return taken;
        }
    }
    return NoProjection;
}

void MCMultiAxSurfaces::ClearSelBits() const
{
    // Members that are not MCTivuSurf objects have no host entity to clear here and are passed
    // over.
    for (std::shared_ptr<ISurface> const& surface : m_surfaces)
        if (auto const* host = dynamic_cast<MCTivuSurf const*>(surface.get()))
            host->ClearEntitySelBit();
    // One repaint after the loop serves all members.
    RepaintGraphics(false);
}
