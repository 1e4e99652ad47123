/*
 * Samples the sweep model on a regular grid to find the paths that lie towards empty space. The
 * VoxelSpace constructor sizes the grid from the vertex bounds, Bin enters path numbers into the
 * voxels, and CollectVisible picks the paths out of them. Bin gets its test shapes from
 * SectionPieces, which cuts a path into pieces bounded by planes. Both parallel steps draw their
 * work from an atomic counter, and CollectVisible needs Bin to have returned, since it judges a
 * voxel by whether its neighbours are empty.
 */
#include "Glorin/STLGen/VoxelSpace.h"

#include "Glorin/STLGen/DebugStreams.h"
#include "Glorin/STLGen/Workers.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <iomanip>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>

namespace STLGen
{
namespace
{
Float4 Minus4(Float4 a, Float4 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f};
}

float Component(Float4 const& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Three lines, one per axis, minimum and maximum right-aligned in columns as wide as the widest number.
void PrintBox(Box const& box)
{
    // The widest number must be known before the first is printed, hence two passes: 10.25 and
    // -1.5 give a width of 5.
    std::size_t width = 0;
    for (int a = 0; a < 3; ++a)
    {
        for (float v : {box.min[a], box.max[a]})
        {
            std::ostringstream s;
            s << v;
            width = std::max(width, s.str().size());
        }
    }
    dbgview_stream out;
    for (int a = 0; a < 3; ++a)
    {
        if (a > 0)
            out << '\n';
        out << std::setw(static_cast<int>(width)) << box.min[a] << ' ' << std::setw(static_cast<int>(width))
            << box.max[a];
    }
}
} // namespace

void SectionPieces(ExtrusionSet const& set, std::int64_t path, SweepBuffers const& buffers,
                   std::vector<Piece>& pieces)
{
    TessellationKey const key = set.Key(path);
    // The rings of R vertices each follow after ringsStart other vertices. With f = 3 and n = 5, R
    // is 4 and the rings start at vertex 4. A path with m of 1 or less has no piece.
    std::int64_t const R = 2 * key.f - 2;
    std::int64_t const ringsStart = (key.n - 1) * (key.f - 2);
    std::vector<Triangle> const& faces = set.Faces(path);
    std::size_t const count = key.m > 1 ? static_cast<std::size_t>(key.m - 1) : 0;
    pieces.resize(count);
    Float4 const* v = buffers.vertices.data() + ringsStart;
    for (std::size_t j = 0; j < count; ++j)
    {
        Piece& piece = pieces[j];
        piece.planes.resize(static_cast<std::size_t>(R + 2));
        for (std::size_t k = 0; k < piece.planes.size(); ++k)
        {
            // Faces holds R + 2 triangles for each piece in turn, with indices counted from the
            // first ring. For R = 4, piece 1 uses triangles 6 to 11.
            Triangle const& t = faces[j * static_cast<std::size_t>(R + 2) + k];
            Float4 const V1 = v[t[0]], V2 = v[t[1]], V3 = v[t[2]];
            Float4 const a = Minus4(V2, V1), b = Minus4(V3, V1);
            // The cross product keeps its raw length, because Bin uses only the sign of the dot
            // product. A triangle without area gives a zero normal, which cuts nothing off.
            piece.planes[k] = {V1, {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f}};
        }
        Box& box = piece.box;
        for (int a = 0; a < 3; ++a)
        {
            box.min[a] = 3.4028235e38f;
            box.max[a] = -3.4028235e38f;
        }
        // Piece j spans rings j and j + 1: for R = 4, piece 1 covers ring vertices 4 to 11.
        for (std::int64_t i = static_cast<std::int64_t>(j) * R; i < static_cast<std::int64_t>(j + 2) * R; ++i)
        {
            for (int a = 0; a < 3; ++a)
            {
                box.min[a] = std::min(box.min[a], Component(v[i], a));
                box.max[a] = std::max(box.max[a], Component(v[i], a));
            }
        }
    }
}

Box WorldBounds(ExtrusionSet const& set)
{
    Box box;
    for (int a = 0; a < 3; ++a)
    {
        // Starts inside out so that the first vertex replaces both ends; with no vertex it stays
        // inverted, which the VoxelSpace constructor detects.
        box.min[a] = 3.4028235e38f;
        box.max[a] = -3.4028235e38f;
    }
    SweepBuffers buffers = set.MakeBuffers();
    for (std::int64_t i = 0; i < set.PathCount(); ++i)
    {
        set.SectionVertices(i, buffers);
        std::int64_t const count = set.VertexCount(i);
        for (std::int64_t k = 0; k < count; ++k)
        {
            Float4 const& p = buffers.vertices[static_cast<std::size_t>(k)];
            for (int a = 0; a < 3; ++a)
            {
                box.min[a] = std::min(box.min[a], Component(p, a));
                box.max[a] = std::max(box.max[a], Component(p, a));
            }
        }
    }
    return box;
}

VoxelSpace::VoxelSpace(ExtrusionSet const& extrusions, float size)
    : set(extrusions), world(WorldBounds(extrusions)), voxelSize(size)
{
    std::int64_t counts[3] = {};
    double total = 1.0;
    float centre[3];
    for (int a = 0; a < 3; ++a)
    {
        float const extent = world.max[a] - world.min[a];
        if (!(extent >= 0.0f))
        {
            // No vertex at all: an empty grid at the origin.
            world.min[a] = world.max[a] = 0.0f;
        }
        // Rounding half the extent makes each count even and puts a grid corner on the centre. An
        // extent of 1.0 with voxels of 0.0234375 gives ceil(21.33) = 22, so 44 voxels, 1.03125
        // wide. An axis without extent gives 0 and leaves the whole grid without voxels.
        double const half = std::ceil(static_cast<double>((world.max[a] - world.min[a]) * 0.5f / voxelSize));
        total *= 2.0 * half;
        // The budget is checked in double before the conversion, because a huge half might not fit
        // the integer.
        counts[a] = total <= static_cast<double>(VoxelBudget) ? 2 * static_cast<std::int64_t>(half) : 0;
        centre[a] = (world.min[a] + world.max[a]) * 0.5f;
    }
    if (total > static_cast<double>(VoxelBudget))
        throw std::runtime_error("The reduced model needs " + std::to_string(static_cast<long long>(total)) +
                                 " voxels, more than the " + std::to_string(VoxelBudget) + " it may use");
    nx = counts[0];
    ny = counts[1];
    nz = counts[2];
    for (int a = 0; a < 3; ++a)
    {
        alignedSize[a] = voxelSize * static_cast<float>(counts[a]);
        space.min[a] = centre[a] - alignedSize[a] / 2.0f;
        space.max[a] = centre[a] + alignedSize[a] / 2.0f;
    }
    origin = {centre[0], centre[1], centre[2], 1.0f};
    // Value initialisation sets each count to 0, which marks the voxel as empty.
    m_voxels = std::make_unique<Voxel[]>(static_cast<std::size_t>(VoxelCount()));
}

std::int64_t VoxelSpace::IndexOf(std::int64_t x, std::int64_t y, std::int64_t z) const
{
    // Shifts signed coordinates to start at 0: with nx = 44, x = -22 becomes 0 and 21 becomes 43,
    // while 22 is outside.
    std::int64_t const ix = x + nx / 2, iy = y + ny / 2, iz = z + nz / 2;
    if (ix < 0 || ix >= nx || iy < 0 || iy >= ny || iz < 0 || iz >= nz)
        return -1;
    return ix + nx * (iy + ny * iz);
}

void VoxelSpace::AddMesh(std::int64_t index, std::int64_t path)
{
    Voxel& voxel = At(index);
    std::int64_t const held = std::min(voxel.count.load(std::memory_order_relaxed), Voxel::Capacity);
    // A path comes back to the same voxel from neighbouring grid corners and from its other
    // pieces; entering it each time would use up the 16 slots.
    for (std::int64_t s = 0; s < held; ++s)
    {
        if (voxel.paths[s].load(std::memory_order_relaxed) == path)
            return;
    }
    // fetch_add gives each caller its own slot, so workers adding at the same time do not
    // overwrite each other. Drawing slot 16 throws, yet the count stays raised, which is why
    // readers limit it to Capacity.
    std::int64_t const slot = voxel.count.fetch_add(1);
    if (slot >= Voxel::Capacity)
        throw std::runtime_error("Attempted to add past the number of meshes allowed per voxel!");
    voxel.paths[slot].store(path, std::memory_order_relaxed);
}

// Each worker takes whole paths from the counter. `threads` must be at least 1, because the
// reporting loop waits for the workers to use the counter up.
void VoxelSpace::Bin(unsigned threads)
{
    std::int64_t const C = set.PathCount();
    std::atomic<std::int64_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    unsigned done = 0;
    float const s = voxelSize;
    WorkerGroup group;
    auto worker = [&]
    {
        SweepBuffers buffers = set.MakeBuffers();
        std::vector<Piece> pieces;
        for (;;)
        {
            std::int64_t const path = next.fetch_add(1);
            if (path >= C || group.Stopped())
                break;
            set.SectionVertices(path, buffers);
            SectionPieces(set, path, buffers, pieces);
            for (Piece const& piece : pieces)
            {
                std::int64_t lo[3], hi[3];
                for (int a = 0; a < 3; ++a)
                {
                    // Picks the grid corners strictly inside the box. With s = 0.5 and a box from
                    // 0.6 to 2.0 past the origin, lo is floor(1.2) + 1 = 2 and hi is ceil(4.0) =
                    // 4, so corners 2 and 3 are tested. A piece around no corner enters no voxel.
                    lo[a] = static_cast<std::int64_t>(std::floor((piece.box.min[a] - Component(origin, a)) / s)) + 1;
                    hi[a] = static_cast<std::int64_t>(std::ceil((piece.box.max[a] - Component(origin, a)) / s));
                }
                for (std::int64_t j = lo[2]; j < hi[2]; ++j)
                {
                    for (std::int64_t l = lo[1]; l < hi[1]; ++l)
                    {
                        for (std::int64_t k = lo[0]; k < hi[0]; ++k)
                        {
                            Float4 const P{origin.x + s * static_cast<float>(k), origin.y + s * static_cast<float>(l),
                                           origin.z + s * static_cast<float>(j), 1.0f};
                            bool inside = true;
                            for (PiecePlane const& plane : piece.planes)
                            {
                                Float4 const d = Minus4(P, plane.point);
                                // Normals point inwards, so one negative product puts the corner
                                // outside the convex piece. A corner exactly on a plane counts as
                                // inside.
                                if (plane.normal.x * d.x + plane.normal.y * d.y + plane.normal.z * d.z < 0.0f)
                                {
                                    inside = false;
                                    break;
                                }
                            }
                            if (!inside)
                                continue;
                            // Corner k touches voxels k - 1 and k on each axis, so up to eight
                            // voxels receive the path; IndexOf drops those beyond the grid.
                            for (std::int64_t dz = -1; dz <= 0; ++dz)
                            {
                                for (std::int64_t dy = -1; dy <= 0; ++dy)
                                {
                                    for (std::int64_t dx = -1; dx <= 0; ++dx)
                                    {
                                        std::int64_t const index = IndexOf(k + dx, l + dy, j + dz);
                                        if (index >= 0)
                                            AddMesh(index, path);
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    };
    auto counted = [&]
    {
        struct Done
        {
            std::mutex& mutex;
            std::condition_variable& cv;
            unsigned& done;
            // Runs even when worker() throws, so the reporting thread wakes once the last worker
            // is out and need not sit through its half second.
            ~Done()
            {
                std::lock_guard lock(mutex);
                ++done;
                cv.notify_all();
            }
        } mark{mutex, finished, done};
        worker();
    };
    for (unsigned t = 0; t < threads; ++t)
        group.Start(counted);

    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    std::int64_t lastCount = 0;
    for (;;)
    {
        {
            std::unique_lock lock(mutex);
            finished.wait_for(lock, std::chrono::milliseconds(500), [&] { return done == threads; });
        }
        // Counts paths handed out, not finished, and workers push the counter past C when nothing
        // is left, hence the limit. The loop can end while the last paths are still being binned;
        // Join waits for them.
        std::int64_t const G = std::min(next.load(), C);
        if (G >= C || group.Stopped())
            break;
        Clock::time_point const now = Clock::now();
        double const seconds = std::chrono::duration<double>(now - last).count();
        // G is below C here, so C - 1 lets the last step read 100: C = 101 and G = 50 give 50. A
        // single path would divide by zero.
        float const percent = C > 1 ? static_cast<float>(G) * 100.0f / static_cast<float>(C - 1) : 100.0f;
        wdbgview_stream line;
        line << std::setprecision(3) << percent << L"% complete [" << G << L"/" << C << L" complete] ("
             << std::setprecision(10) << std::ceil(static_cast<double>(G - lastCount) / seconds)
             << L" meshes/second)";
        last = now;
        lastCount = G;
    }
    group.Join();
}

void VoxelSpace::PrintStatistics() const
{
    wdbgview_stream() << L"--- Voxelization --- \n";
    wdbgview_stream() << L"World object min max:";
    PrintBox(world);
    wdbgview_stream() << L"World object dimensions:";
    dbgview_stream() << world.max[0] - world.min[0] << '\n'
                     << world.max[1] - world.min[1] << '\n'
                     << world.max[2] - world.min[2];
    wdbgview_stream() << L"Voxel size:\n" << voxelSize;
    dbgview_stream() << "Voxels per dimension:\n" << nx << '\n' << ny << '\n' << nz;
    dbgview_stream() << "World size aligned to voxels:\n"
                     << alignedSize[0] << '\n'
                     << alignedSize[1] << '\n'
                     << alignedSize[2];
    dbgview_stream() << "World origin:\n" << origin.x << '\n' << origin.y << '\n' << origin.z << '\n' << 1;
    wdbgview_stream() << L"Voxel space min max:";
    PrintBox(space);
    wdbgview_stream() << L"---";
    // The maximum printed below is one past the last coordinate: 44 voxels print -22 and 22, while
    // IndexOf accepts up to 21.
    dbgview_stream() << "Voxel Space Min Voxels:\n" << -nx / 2 << '\n' << -ny / 2 << '\n' << -nz / 2;
    dbgview_stream() << "Voxel Space Max Voxels:\n" << nx / 2 << '\n' << ny / 2 << '\n' << nz / 2;
}

std::vector<std::int64_t> CollectVisible(VoxelSpace const& space, unsigned threads)
{
    std::int64_t const total = space.VoxelCount();
    std::atomic<std::int64_t> next{0};
    std::vector<std::set<std::int64_t>> sets(threads);
    WorkerGroup group;
    auto count = [&](std::int64_t x, std::int64_t y, std::int64_t z)
    { return space.At(x + space.nx * (y + space.ny * z)).count.load(std::memory_order_relaxed); };
    for (unsigned t = 0; t < threads; ++t)
    {
        group.Start(
            [&, t]
            {
                std::set<std::int64_t>& visible = sets[t];
                for (;;)
                {
                    std::int64_t const index = next.fetch_add(1);
                    // A grid without voxels ends here, before the divisions by nx and ny.
                    if (index >= total || group.Stopped())
                        break;
                    Voxel const& voxel = space.At(index);
                    std::int64_t const held = std::min(voxel.count.load(), Voxel::Capacity);
                    if (held == 0)
                        continue;
                    // Undoes the index formula: with nx = 44 and ny = 10, index 1000 gives x = 32,
                    // y = 2, z = 2.
                    std::int64_t const x = index % space.nx;
                    std::int64_t const y = (index / space.nx) % space.ny;
                    std::int64_t const z = index / (space.nx * space.ny);
                    // Must come before the neighbour loops: `count` checks no range, and a border
                    // voxel has neighbours outside the grid.
                    bool show = x == 0 || x == space.nx - 1 || y == 0 || y == space.ny - 1 || z == 0 ||
                                z == space.nz - 1;
                    for (std::int64_t dz = -1; dz <= 1 && !show; ++dz)
                    {
                        for (std::int64_t dy = -1; dy <= 1 && !show; ++dy)
                        {
                            // Diagonal neighbours count too, 26 in all; the voxel itself is left
                            // out, and the first empty one ends the search.
                            for (std::int64_t dx = -1; dx <= 1 && !show; ++dx)
                                show = (dx || dy || dz) && count(x + dx, y + dy, z + dz) == 0;
                        }
                    }
                    if (!show)
                        continue;
                    for (std::int64_t s = 0; s < held; ++s)
                        visible.insert(voxel.paths[s].load(std::memory_order_relaxed));
                }
            });
    }
    group.Join();
    // Several workers can find the same path; the merged set drops repeats and sorts.
    std::set<std::int64_t> merged;
    for (auto const& s : sets)
        merged.insert(s.begin(), s.end());
    return {merged.begin(), merged.end()};
}
} // namespace STLGen
