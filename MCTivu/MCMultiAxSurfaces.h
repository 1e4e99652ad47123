#pragma once
// The set of host surfaces multi-axis toolpaths run over: projections onto whichever surface takes a point,
// remembering the surface and parameters of the last hit so that a path's next point starts there; in the
// set's view; and the closest projection over all surfaces. Every member is an MCTivuSurf; members are shared,
// not copied, by copies of the set.
#include "MCTivu/MCTivuExport.h"
#include "MCTivu/MCTivuSurf.h"
#include "Tivu/ISurfaces.h"

#include <cstdint>
#include <memory>
#include <vector>

class MCTIVU_EXPORT MCMultiAxSurfaces : public ISurfaces
{
public:
    // The tolerance is the host's curve chord deviation.
    MCMultiAxSurfaces();
    MCMultiAxSurfaces(MCMultiAxSurfaces const&) = default;
    MCMultiAxSurfaces& operator=(MCMultiAxSurfaces const&) = default;
    ~MCMultiAxSurfaces() override;

    std::unique_ptr<ISurfaces> CopySurfaces() override;
    // The members of the indices in their order (repeats shared again, indices past the end skipped), with this
    // set's tolerance, remembered state and view.
    std::unique_ptr<ISurfaces> CopySurfaces(std::vector<uint64_t> const& indices) override;
    // The first member that takes the point, loosely; then, with tryBase, the same over their bases.
    ProjectionStatus CalcProjectedPoint(VectorEnt const& point, bool tryBase, double maxDistance, double edgeDistance,
                                        SurfacePoint& result) const override;
    // With `continuing`, the remembered member first, from the remembered parameters; then every member. A hit
    // is remembered and sets `continuing`; no hit changes nothing.
    ProjectionStatus CalcProjectedPoint(VectorEnt const& point, bool useBase, double maxDistance,
                                        double edgeDistance, SurfacePoint& result, bool& continuing) override;
    // The point in the set's view; the nearest projection of all members, remembered.
    ProjectionStatus CalcViewProjectedPoint(VectorEnt const& point, SurfacePoint& result, bool& useStart) override;
    // The nearest projection of all members (the first on equal distances); then, with tryBase, of their bases.
    ProjectionStatus CalcClosestPoint(VectorEnt const& point, bool tryBase, double maxDistance, double edgeDistance,
                                      SurfacePoint& result) const override;

    // Clears every member entity's selection and repaints.
    void ClearSelBits() const;
};
