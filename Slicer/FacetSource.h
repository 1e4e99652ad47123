#pragma once
// Triangles read where they are held (a binary STL file, the host's mesh, a list of facets) a run at a time,
// so that a slicer working from them never holds the mesh whole as facets of its own: a facet takes 112
// bytes, four times what a mesh holding each corner once takes, and a file holds it for nothing.
#include "Slicer/Point3D.h"
#include "Slicer/STLFacet.h"
#include "Slicer/SlicerExport.h"
#include "Tivu/VectorEnt.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

class SLICER_EXPORT FacetSource
{
public:
    FacetSource() = default;
    FacetSource(FacetSource const&) = delete;
    FacetSource& operator=(FacetSource const&) = delete;
    virtual ~FacetSource();

    virtual std::size_t Size() const = 0;
    // The corners of facets first .. first + count - 1, three a facet in the facet's order, into `corners`;
    // false when they cannot be read. Runs may be read on several threads at once.
    virtual bool ReadCorners(std::size_t first, std::size_t count, Point3D* corners) const = 0;
    // The same facets whole, as a list of facets holds them.
    virtual bool ReadFacets(std::size_t first, std::size_t count, STLFacet* facets) const = 0;
    // Their slopes (STLFacet::getAngle); by default read as the facets whole.
    virtual bool ReadAngles(std::size_t first, std::size_t count, double* angles) const;
};

// A list of facets read as a source; the list must outlive it.
class SLICER_EXPORT FacetListSource : public FacetSource
{
public:
    explicit FacetListSource(std::vector<STLFacet> const& facets) : m_facets(facets) {}

    std::size_t Size() const override { return m_facets.size(); }
    bool ReadCorners(std::size_t first, std::size_t count, Point3D* corners) const override;
    bool ReadFacets(std::size_t first, std::size_t count, STLFacet* facets) const override;
    bool ReadAngles(std::size_t first, std::size_t count, double* angles) const override;

private:
    std::vector<STLFacet> const& m_facets;
};

// A source read in the frame of a build plane: each corner mapped from the identity frame and zero origin to
// the plane and origin as STLFacet::mapBetweenViews maps it, and read as it is where the plane is the
// identity and the origin zero, as the slicer leaves a model it need not transform.
class SLICER_EXPORT MappedFacetSource : public FacetSource
{
public:
    MappedFacetSource(FacetSource const& source, VectorEnt::Matrix3 const& plane, VectorEnt const& origin);

    bool Maps() const { return m_maps; }
    std::size_t Size() const override { return m_source.Size(); }
    bool ReadCorners(std::size_t first, std::size_t count, Point3D* corners) const override;
    bool ReadFacets(std::size_t first, std::size_t count, STLFacet* facets) const override;
    // The slopes as read, unmapped: a facet keeps its slope through the mapping.
    bool ReadAngles(std::size_t first, std::size_t count, double* angles) const override;

private:
    FacetSource const& m_source;
    VectorEnt::Matrix3 m_plane;
    VectorEnt m_origin;
    bool m_maps = false;
};

// The source's facets cut into `runs` runs of consecutive facets (run r from size * r / runs on), the runs
// taken on every processor, each run's facets in their order a block at a time: `take(run, first, count,
// corners)` with the block's corners, read into a buffer of the thread's own. False when a block could not
// be read or the cancel flag (when given) was set; the blocks already taken stay taken.
using FacetBlockTaker =
    std::function<void(std::size_t run, std::size_t first, std::size_t count, Point3D const* corners)>;
SLICER_EXPORT bool ForEachFacetRun(FacetSource const& source, std::size_t runs,
                                   std::atomic<bool> const* cancel, FacetBlockTaker const& take);
// Runs of a size that keeps every processor busy and their buffers small.
SLICER_EXPORT std::size_t FacetRunsFor(std::size_t facets);

// Whether some facet spans an area: its corners are not all on one line (within a millionth of its longest
// edge). Read block by block up to the first such facet. False when none does or the source cannot be read.
SLICER_EXPORT bool AnyFacetSpansAnArea(FacetSource const& source);

// The source's facets as a list of facets of their own, for the callers that need them so.
SLICER_EXPORT bool ReadAllFacets(FacetSource const& source, std::vector<STLFacet>& facets);
