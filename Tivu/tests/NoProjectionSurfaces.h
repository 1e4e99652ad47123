#pragma once
// A set of surfaces for tests that never project onto it: every projection answers that there is none.
// `Self` is the set's own class, so copies keep their kind.
#include "Tivu/ISurfaces.h"

#include <memory>
#include <vector>

template <typename Self> class NoProjectionSurfaces : public ISurfaces
{
public:
    std::unique_ptr<ISurfaces> CopySurfaces() override
    {
        return std::make_unique<Self>(static_cast<Self const&>(*this));
    }
    std::unique_ptr<ISurfaces> CopySurfaces(std::vector<uint64_t> const& indices) override
    {
        auto copy = std::make_unique<Self>();
        for (uint64_t i : indices)
            copy->push_back(m_surfaces[i]);
        return copy;
    }
    ProjectionStatus CalcProjectedPoint(VectorEnt const&, bool, double, double, SurfacePoint&) const override
    {
        return NoProjection;
    }
    ProjectionStatus CalcProjectedPoint(VectorEnt const&, bool, double, double, SurfacePoint&, bool&) override
    {
        return NoProjection;
    }
    ProjectionStatus CalcViewProjectedPoint(VectorEnt const&, SurfacePoint&, bool&) override
    {
        return NoProjection;
    }
    ProjectionStatus CalcClosestPoint(VectorEnt const&, bool, double, double, SurfacePoint&) const override
    {
        return NoProjection;
    }
};
