// The triangles of an operation's geometry, in memory and as a binary STL file.
#include "Dravin/DravinGeneric/binding/GatherOperationEntities.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/slicing/Sliceable.h"
#include "MCTivu/HostDatabase.h"
#include "Tivu/LargeBuffer.h"
#include "Tivu/Parallel.h"
#include "platform/host/sdk/Solids.h"
#include "platform/host/sdk/Tessellation.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <utility>

namespace
{
using HostTessellation = Cnc::Tessellation::Tessellation;

// Collects the triangles of an operation's geometry, either as a list of facets with an optional
// binary STL file or as a source that works facets out when they are read. The operation's
// strategy picks one of two roads: the selected database entities, tessellated with the caller's
// tolerance, or the entities that the operation names by id and solid tag. Both roads produce
// StlSource objects, one per entity. GenerateOperationSTL converts them into STLFacet records
// through AppendStlSources, while GatherOperationFacets hands them to GatheredFacets. Selecting,
// reading and unselecting must follow in that order, and each road ends by committing the undo
// transaction and starting another.
bool TakesSelectionRoad(int32_t strategy)
{
    return strategy == 1 || strategy == 3 || strategy == 5 || strategy == 6 || strategy == 7;
}

bool IsSliceableKind(uint32_t kind)
{
    return kind == EntKind::Solid || kind == EntKind::Mesh || kind == EntKind::Surface;
}

// Keeps the changes made so far and leaves a new transaction open on return.
void RestartUndoTransaction()
{
    UndoTransCommit();
    UndoTransStart();
}
} // namespace

// One entity's triangles in one of two forms: a mesh read through a pointer that is never freed
// here, or a tessellation held by value. A non-null mesh decides which form applies, so the other
// methods test it first.
struct Sliceable::StlSource
{
    hostsdk::MeshCorners const* mesh = nullptr;
    HostTessellation tessellation;
    // The tessellation's points are its triangles' corners in order; its indices are not used.
    bool cornersInOrder = false;

    std::size_t MeshFacets() const { return mesh ? mesh->size() / 3 : 0; }
    std::size_t Facets() const
    {
        if (mesh)
            return MeshFacets();
        // In corner order the index list may have been cleared, so the points are counted instead;
        // 12 points make 4 facets.
        return (cornersInOrder ? tessellation.points.size() : tessellation.indices.size()) / 3;
    }
    // take(j, p0, p1, p2) for facets k .. k + n - 1 of the mesh, read a piece at a time: a mesh on disk is
    // read, not held. False where a piece cannot be read.
    template <class Take> bool ReadMeshFacets(std::size_t k, std::size_t n, Take const& take) const
    {
        // Bounds the stack buffer to 768 corners. A request for 600 facets is read as 256, 256 and
        // 88.
        constexpr std::size_t kPieceFacets = 256;
        P3D piece[3 * kPieceFacets];
        for (std::size_t done = 0; done < n;)
        {
            std::size_t const m = std::min(kPieceFacets, n - done);
            // The mesh is addressed in corners, hence the factors of 3. If a later piece fails,
            // take has already been called for the earlier ones.
            if (!mesh->Read(3 * (k + done), 3 * m, piece))
                return false;
            for (std::size_t j = 0; j < m; ++j)
            {
                P3D const* c = piece + 3 * j;
                double const p0[3] = {c[0].x, c[0].y, c[0].z}, p1[3] = {c[1].x, c[1].y, c[1].z},
                             p2[3] = {c[2].x, c[2].y, c[2].z};
                // The index passed on counts from the start of the request, not from the start of
                // the mesh.
                take(done + j, p0, p1, p2);
            }
            done += m;
        }
        return true;
    }
    // Corner c of facet k of the tessellation (a mesh is read a piece at a time).
    void Corner(std::size_t k, std::size_t c, double (&p)[3]) const
    {
        // Corner 1 of facet 2 is point 7 in corner order, otherwise the point named by index 7.
        // Nothing is range-checked here; indexed sources depend on CheckIndices having run.
        std::size_t const at =
            cornersInOrder ? 3 * k + c : static_cast<std::size_t>(tessellation.indices[3 * k + c]);
        std::array<double, 3> const& q = tessellation.points[at];
        p[0] = q[0];
        p[1] = q[1];
        p[2] = q[2];
    }
    // Every index names a point, as the conversion into facets requires (it throws std::out_of_range
    // otherwise).
    void CheckIndices() const
    {
        if (mesh || cornersInOrder)
            return;
        // Rounds down to whole triangles, so with 10 indices only the 9 that Corner can reach are
        // checked.
        std::size_t const used = Facets() * 3;
        for (std::size_t i = 0; i < used; ++i)
            if (tessellation.indices[i] < 0 ||
                static_cast<std::size_t>(tessellation.indices[i]) >= tessellation.points.size())
                throw std::out_of_range("a tessellation index names no point");
    }

    // The entity's triangles; false when it has none.
    bool Read(ent const& e, double const* tolerance)
    {
        // The entity's own mesh is preferred, and tessellating is the fallback when there is none
        // or it is empty. The pointer is then reset, because an empty mesh left in place would
        // hide the tessellation from the other methods.
        mesh = Cnc::Tessellation::MeshTriangles(e);
        if (mesh && !mesh->empty())
            return true;
        mesh = nullptr;
        return Cnc::Tessellation::TessellateEntity(e, nullptr, tolerance, true, false, tessellation);
    }
};

// Presents the facets of several sources under one continuous numbering, in source order. It keeps
// the sources and derives each facet on request, so no full facet list has to exist.
class Sliceable::GatheredFacets final : public FacetSource
{
public:
    explicit GatheredFacets(std::vector<StlSource> sources) : m_sources(std::move(sources))
    {
        m_starts.reserve(m_sources.size() + 1);
        // Running totals starting at 0: sources of 4, 0 and 6 facets give 0, 4, 4, 10. The leading
        // 0 keeps Size valid when there are no sources. The loop must read m_sources, since the
        // parameter has been moved from.
        m_starts.push_back(0);
        for (StlSource const& source : m_sources)
            m_starts.push_back(m_starts.back() + source.Facets());
    }

    std::size_t Size() const override { return m_starts.back(); }

    // first and count are in facets, so the caller's buffer needs room for three times count
    // points.
    bool ReadCorners(std::size_t first, std::size_t count, Point3D* corners) const override
    {
        return Read(first, count,
                    [&](std::size_t i, double const(&p0)[3], double const(&p1)[3], double const(&p2)[3])
                    {
                        corners[3 * i] = Point3D(p0[0], p0[1], p0[2]);
                        corners[3 * i + 1] = Point3D(p1[0], p1[1], p1[2]);
                        corners[3 * i + 2] = Point3D(p2[0], p2[1], p2[2]);
                    });
    }

    bool ReadFacets(std::size_t first, std::size_t count, STLFacet* facets) const override
    {
        return Read(first, count,
                    [&](std::size_t i, double const(&p0)[3], double const(&p1)[3], double const(&p2)[3])
                    { facets[i] = FacetOf(p0, p1, p2); });
    }

private:
    template <class Take> bool Read(std::size_t first, std::size_t count, Take const& take) const
    {
        // Compared by subtraction because first + count could wrap round.
        if (first > Size() || count > Size() - first)
            return false;
        // Finds the last source that starts at or before first, which also passes over empty ones:
        // with starts 0, 4, 4, 10 and first 4, upper_bound gives position 3, so s is 2, the source
        // with 6 facets.
        std::size_t s = static_cast<std::size_t>(std::upper_bound(m_starts.begin(), m_starts.end(), first) -
                                                 m_starts.begin()) -
                        1;
        for (std::size_t i = 0; i < count;)
        {
            std::size_t const f = first + i;
            // A loop rather than a single step, as empty sources may follow. It ends because f is
            // below the final total.
            while (f >= m_starts[s + 1])
                ++s;
            StlSource const& source = m_sources[s];
            std::size_t const k = f - m_starts[s];
            if (source.mesh)
            {
                // The source's facets of the range at once.
                std::size_t const n = std::min(count - i, m_starts[s + 1] - f);
                if (!source.ReadMeshFacets(k, n,
                                           [&](std::size_t j, double const(&p0)[3], double const(&p1)[3],
                                               double const(&p2)[3]) { take(i + j, p0, p1, p2); }))
                    return false;
                i += n;
                continue;
            }
            double p0[3], p1[3], p2[3];
            source.Corner(k, 0, p0);
            source.Corner(k, 1, p1);
            source.Corner(k, 2, p2);
            take(i, p0, p1, p2);
            ++i;
        }
        return true;
    }

    std::vector<StlSource> m_sources;
    // Where each source's facets start among all, and their count last.
    std::vector<std::size_t> m_starts;
};

// Appends the facets of all sources in order, after those already in the list. Each source's
// tessellation is used up, so the sources cannot be converted a second time.
void Sliceable::AppendStlSources(std::vector<StlSource>& sources, std::vector<STLFacet>& facets)
{
    std::size_t total = facets.size();
    for (StlSource const& source : sources)
        total += source.MeshFacets() + source.tessellation.indices.size() / 3;
    std::size_t const before = facets.size();
    facets.reserve(total);
    // Works on the reserved but still unused tail, so it must come after the reserve, which may
    // move the storage.
    tivu::PrepareLargeBuffer(facets.data() + before, (total - before) * sizeof(STLFacet));
    for (StlSource& source : sources)
    {
        if (std::size_t const count = source.MeshFacets())
        {
            std::size_t const first = facets.size();
            // The list gets its full size before the workers start, so each writes its own slots
            // and the storage cannot move under them.
            facets.resize(first + count);
            // On all processors: the normals and slopes of a million facets take one processor most of a
            // second.
            STLFacet* const out = facets.data() + first;
            // Rounding up covers the remainder: 20000 facets make 3 chunks of 8192, 8192 and 3616.
            std::size_t const chunk = 8192;
            // Several workers may report a failure, so the flag is atomic. It is checked after the
            // loop, and the exception is thrown from the calling thread.
            std::atomic<bool> read{true};
            tivu::ParallelForEach(
                (count + chunk - 1) / chunk,
                [&](std::size_t c)
                {
                    std::size_t const from = c * chunk;
                    if (!source.ReadMeshFacets(from, std::min(count, from + chunk) - from,
                                               [&](std::size_t j, double const(&p0)[3], double const(&p1)[3],
                                                   double const(&p2)[3])
                                               { out[from + j] = FacetOf(p0, p1, p2); }))
                        read.store(false);
                });
            if (!read.load())
                throw std::runtime_error("the host's mesh cannot be read");
        }
        if (!source.tessellation.indices.empty())
            stlPointsToFacets(source.tessellation.indices, source.tessellation.points, &facets);
        // Released straight after conversion, so the memory of finished sources does not pile up
        // beside the growing facet list.
        source.tessellation = HostTessellation{};
    }
}

namespace
{
// The stored, selected entities that can be sliced, in the database's order.
std::vector<ent> SelectedSliceableEntities()
{
    std::vector<ent> collected;
    for (DB_LIST_ENT* entry = Cnc::Globals::Database::DbStart(); entry; entry = entry->next)
    {
        ent e;
        // The entry must be fetched before its bits and kind are tested, since e is filled by the
        // first call.
        if (get_ent_from_eptr(entry, e) == 0 && sel_bit_is_on(e, SelBit::Stored | SelBit::Selected) &&
            IsSliceableKind(e.kind))
            collected.push_back(e);
    }
    return collected;
}
} // namespace

// Converts each entity before the next is tessellated, so only one tessellation is held at a time.
// Entities without triangles are skipped.
void Sliceable::AppendSelectedFacets(double tolerance, std::vector<STLFacet>& facets)
{
    std::vector<ent> const collected = SelectedSliceableEntities();
    for (ent const& e : collected)
    {
        std::vector<StlSource> source(1);
        if (!source.front().Read(e, &tolerance))
            continue;
        // A tessellation's points are its triangles' corners in order.
        HostTessellation& t = source.front().tessellation;
        // AppendStlSources works from indices, so the list is rewritten as 0, 1, 2 and so on to
        // take the points in order. For a mesh source both lists are empty and this does nothing.
        t.indices.resize(t.points.size());
        for (std::size_t i = 0; i < t.indices.size(); ++i)
            t.indices[i] = static_cast<int>(i);
        AppendStlSources(source, facets);
    }
}

// Covers the same entities as AppendSelectedFacets but keeps every source for later reading.
// Setting cornersInOrder takes the place of writing out an index list.
std::vector<Sliceable::StlSource> Sliceable::SelectedStlSources(double tolerance)
{
    std::vector<ent> const collected = SelectedSliceableEntities();
    std::vector<StlSource> sources;
    for (ent const& e : collected)
    {
        StlSource source;
        if (!source.Read(e, &tolerance))
            continue;
        source.cornersInOrder = true;
        source.tessellation.indices.clear();
        sources.push_back(std::move(source));
    }
    return sources;
}

// Reads the current operation's entities, first those named by id, then those behind solid tags. A
// tag that is neither a body nor a face adds nothing.
std::vector<Sliceable::StlSource> Sliceable::OperationStlSources()
{
    std::vector<int> solidTags;
    std::vector<int> ids;
    GatherOperationEntities(cur_op, solidTags, ids, false);
    std::vector<StlSource> made;
    auto const tessellate = [&](ent const& e)
    {
        StlSource source;
        // No tolerance is passed on this road, unlike the selection road.
        if (source.Read(e, nullptr))
            made.push_back(std::move(source));
    };
    for (int id : ids)
    {
        ent e;
        if (GetEntityByID(id, e))
            tessellate(e);
    }
    for (int tag : solidTags)
    {
        if (ps_is_body(tag))
        {
            // A body tag is matched by walking the whole database for stored solids that carry it.
            // The kind is tested before the tag is asked for, so only solids are queried.
            for (DB_LIST_ENT* entry = Cnc::Globals::Database::DbStart(); entry; entry = entry->next)
            {
                ent e;
                if (get_ent_from_eptr(entry, e) == 0 && sel_bit_is_on(e, SelBit::Stored) &&
                    e.kind == EntKind::Solid && sld_get_tag_from_solid(e) == tag)
                    tessellate(e);
            }
        }
        else if (ps_is_face(tag))
        {
            for (DB_LIST_ENT* entry : ps_tag_to_mc_ents(tag))
            {
                ent e;
                if (get_ent_from_eptr(entry, e) != 0)
                    continue;
                // These bits are written back to the database before the entity is fetched again
                // by id, so this road changes stored entities as well as reading them.
                sel_bit_turn_on(e, SelBit::Temporary | SelBit::Blanked);
                rewrite_ent(e, 0);
                ent named;
                if (GetEntFromId(e.id, named, -1) && IsSliceableKind(named.kind))
                    tessellate(named);
            }
        }
    }
    return made;
}

// Appends the operation's triangles to facets, which must not be null, and returns the STL path.
// The path comes back even when writeFile is false and nothing was written; an empty string means
// that the file could not be opened or saved.
std::wstring Sliceable::GenerateOperationSTL(MCAMOp& op, SlicerParams const& settings,
                                             GeometryPurpose purpose, std::vector<STLFacet>* facets,
                                             bool writeFile, bool useHostWriter)
{
    double const tolerance = settings.SurfaceTolerance();
    std::wstring path = StlPathFor(purpose);
    SysFile file;
    if (writeFile)
    {
        std::error_code ignored;
        // The old file is removed and the folder made before opening. Errors are ignored here
        // because a failing Open reports the trouble, and it returns before anything has been
        // selected.
        std::filesystem::remove(std::filesystem::path(path), ignored);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        if (!file.Open(path, "wb+", 64))
            return {};
    }
    MCEntityManager& entities = op.SelectedEntities();
    auto levels = std::make_shared<std::vector<int32_t>>();
    bool failed = false;
    if (TakesSelectionRoad(op.Operation().strategy))
    {
        if (entities.SelectEntities(levels, purpose) >= 1)
        {
            AppendSelectedFacets(tolerance, *facets);
            if (writeFile)
            {
                if (useHostWriter)
                    failed = !wr_stl(tolerance, file, path, -1, false, false);
                else
                {
                    // WriteBinaryStl is given the path rather than the open file, so this handle
                    // is closed first.
                    file.Close();
                    failed = !WriteBinaryStl(path, *facets);
                    if (failed)
                        std::wcout << L"Error saving STL!" << std::endl;
                }
            }
        }
        // Runs even when nothing was selected, with the same levels list that SelectEntities was
        // given.
        entities.UnselectEntities(levels);
    }
    else
    {
        if (IsUndoTransActive())
            RestartUndoTransaction();
        entities.SelectEntities(levels, purpose);
        // The sources are gathered while the selection stands; turning them into facets can wait
        // until it has been released.
        std::vector<StlSource> made = OperationStlSources();
        entities.UnselectEntities(levels);
        AppendStlSources(made, *facets);
    }
    RestartUndoTransaction();
    return failed ? std::wstring() : path;
}

// Follows the same two roads as GenerateOperationSTL but writes no file and builds no facet list.
// The result is never null; with nothing selected it has size 0.
std::unique_ptr<FacetSource> Sliceable::GatherOperationFacets(MCAMOp& op, SlicerParams const& settings,
                                                              GeometryPurpose purpose)
{
    double const tolerance = settings.SurfaceTolerance();
    MCEntityManager& entities = op.SelectedEntities();
    auto levels = std::make_shared<std::vector<int32_t>>();
    std::vector<StlSource> sources;
    if (TakesSelectionRoad(op.Operation().strategy))
    {
        if (entities.SelectEntities(levels, purpose) >= 1)
            sources = SelectedStlSources(tolerance);
        entities.UnselectEntities(levels);
    }
    else
    {
        if (IsUndoTransActive())
            RestartUndoTransaction();
        entities.SelectEntities(levels, purpose);
        sources = OperationStlSources();
        entities.UnselectEntities(levels);
        // Corner reads without range checks, so indices are verified once here. Sources from the
        // selection road are in corner order and need no check. A throw comes after the entities
        // are unselected.
        for (StlSource const& source : sources)
            source.CheckIndices();
    }
    RestartUndoTransaction();
    return std::make_unique<GatheredFacets>(std::move(sources));
}
