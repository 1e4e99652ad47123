#include "platform/host/sdk/Solids.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/SolidSurfaces.h"
#include "platform/host/sdk/Tessellation.h"
#include "platform/host/sdk/tests/HostFixture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
using SolidsTest = HostTest;

int LiveSurfaceCount()
{
    int count = 0;
    DB_LIST_ENT* entry = nullptr;
    ent e;
    for (bool more = get_raw_ent(true, &entry, e, EntKind::Surface, 0); more;
         more = get_raw_ent(false, &entry, e, EntKind::Surface, 0))
        ++count;
    return count;
}

int32_t UnitSquareAt(double z)
{
    return hostsdk::AddPlanePatch(P3D{0, 0, z}, P3D{1, 0, 0}, P3D{0, 1, 0}, 0, 1, 0, 1);
}

// The scratch file's records: face tag to surface entry.
std::map<int, DB_LIST_ENT*> ReadScratchFile()
{
    std::map<int, DB_LIST_ENT*> records;
    DB_LIST_ENT* surface = nullptr;
    int body = 0;
    int face = 0;
    while (read_next_solid_surf_from_temp_file_with_solid_info(&surface, body, face))
        records[face] = surface;
    return records;
}
} // namespace

TEST_F(SolidsTest, TheFacesOfASolidOfSurfacesAreWrittenAsThoseSurfaces)
{
    int32_t const solid = hostsdk::AddSolidOfSurfaces({UnitSquareAt(0), UnitSquareAt(3)});
    ASSERT_NE(solid, 0);
    EXPECT_EQ(LiveSurfaceCount(), 0);
    int32_t const triangles = hostsdk::AddSolid({hostsdk::Triangles(3)});
    EXPECT_EQ(hostsdk::AddSolidOfSurfaces({triangles}), 0);

    ASSERT_TRUE(sld_all_solid_surfs_to_temp_file(false));
    auto const records = ReadScratchFile();
    ASSERT_EQ(records.size(), 3u);
    ent face;
    ASSERT_EQ(get_ent_from_eptr(records.at(hostsdk::FaceTag(solid, 2)), face), 0);
    P3D point;
    P3D du;
    P3D dv;
    ASSERT_TRUE(eval_surf(face.u.sf, 0, 0.5, 0.5, point, du, dv));
    ExpectNear(point, P3D{0.5, 0.5, 3});

    // The face's host entity is that surface.
    DB_LIST_ENT** entities = nullptr;
    ASSERT_EQ(ps_tag_to_mc_ents(hostsdk::FaceTag(solid, 2), &entities), 1);
    EXPECT_EQ(entities[0], records.at(hostsdk::FaceTag(solid, 2)));
    std::free(entities);
    ent solidRecord;
    ASSERT_TRUE(GetEntityByID(solid, solidRecord));
    EXPECT_EQ(ps_tag_to_mc_ents(sld_get_tag_from_solid(solidRecord), &entities), 0);
    EXPECT_EQ(ps_tag_to_mc_ents(12345, &entities), 0);
    EXPECT_EQ(entities, nullptr);
}

TEST_F(SolidsTest, ADeletedFaceSurfaceIsMadeAgainByTheNextWrite)
{
    int32_t const solid = hostsdk::AddSolidOfSurfaces({UnitSquareAt(1)});
    sld_all_solid_surfs_to_temp_file(false);
    int32_t const first = hostsdk::FaceSurface(solid, 1);
    sld_all_solid_surfs_to_temp_file(false);
    EXPECT_EQ(hostsdk::FaceSurface(solid, 1), first);
    EXPECT_EQ(LiveSurfaceCount(), 1);

    bool deleted = false;
    delete_ent(hostsdk::FindEntity(first), false, false, false, deleted, true);
    DB_LIST_ENT** entities = nullptr;
    EXPECT_EQ(ps_tag_to_mc_ents(hostsdk::FaceTag(solid, 1), &entities), 0);
    sld_all_solid_surfs_to_temp_file(false);
    EXPECT_NE(hostsdk::FaceSurface(solid, 1), first);
    EXPECT_EQ(ReadScratchFile().size(), 1u);
    EXPECT_EQ(LiveSurfaceCount(), 1);
}

// A mesh of single-precision corners (an STL file's) is held in half the memory; any other corner keeps the
// whole mesh in double precision; a value repeated often enough is held once. All read back exactly as given.
TEST_F(SolidsTest, AMeshReadsBackItsCornersExactlyAndHoldsSinglesAndRepeatsInLessMemory)
{
    // Two triangles sharing an edge, and a square's two triangles at each corner of it: every vertex of the
    // grid of 3 by 3 in four triangles on average, -0 among them beside 0.
    auto const grid = [](double step, double zero)
    {
        hostsdk::Triangles corners;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
            {
                P3D const a{i * step, j * step, zero}, b{(i + 1) * step, j * step, 0},
                    c{(i + 1) * step, (j + 1) * step, zero}, d{i * step, (j + 1) * step, 0};
                corners.insert(corners.end(), {a, b, c, a, c, d});
            }
        return corners;
    };
    struct Case
    {
        char const* what;
        hostsdk::Triangles corners;
        std::size_t values;
        std::size_t bytesPerValue;
    };
    Case const cases[] = {
        {"singles", {P3D{0, 0, 0}, P3D{1.5, -2.25, 0}, P3D{0.125f, 3e7, -0.0}}, 0, 3 * sizeof(float)},
        {"a tenth", {P3D{0, 0, 0}, P3D{0.1, 0, 0}, P3D{0, 1, 0}}, 0, sizeof(P3D)},
        {"beyond single range", {P3D{0, 0, 0}, P3D{1e300, 0, 0}, P3D{0, 1, 0}}, 0, sizeof(P3D)},
        {"shared singles", grid(0.5, -0.0), 9 + 5, 3 * sizeof(float)},
        {"shared tenths", grid(0.1, 0.0), 9, sizeof(P3D)},
    };
    for (Case const& c : cases)
    {
        int32_t const id = hostsdk::AddMesh(c.corners);
        hostsdk::MeshCorners const* held = hostsdk::EntityTriangles(id);
        ASSERT_NE(held, nullptr) << c.what;
        EXPECT_EQ(held->Corners(), c.corners) << c.what;
        EXPECT_TRUE(*held == c.corners) << c.what;
        hostsdk::Triangles iterated(held->begin(), held->end());
        EXPECT_EQ(iterated, c.corners) << c.what;
        // The places of 24 corners among at most 16 values, in four bits each: two words.
        std::size_t const bytes = c.values == 0 ? c.corners.size() * c.bytesPerValue
                                                : c.values * c.bytesPerValue + 2 * sizeof(uint64_t);
        EXPECT_EQ(held->Bytes(), bytes) << c.what;
        for (std::size_t i = 0; i < c.corners.size(); ++i)
            EXPECT_TRUE(std::signbit((*held)[i].z) == std::signbit(c.corners[i].z))
                << c.what << ", corner " << i;
    }

    // A move of each value held once gives every corner what a move of each corner would; the values keep
    // their precision when the moved ones are singles and take double precision when not.
    hostsdk::Triangles const shared = grid(0.5, -0.0);
    for (P3D const by : {P3D{1, 2, 0}, P3D{0.1, 0, 0}})
    {
        hostsdk::MeshCorners corners(shared);
        std::size_t moves = 0;
        auto const move = [by](P3D& p) { p += by; };
        corners.Transform(
            [&](P3D& p)
            {
                move(p);
                ++moves;
            });
        hostsdk::Triangles expected = shared;
        for (P3D& p : expected)
            move(p);
        EXPECT_TRUE(corners == expected) << by.x;
        EXPECT_EQ(moves, 9u + 5u) << by.x;
        std::size_t const perValue = by.x == 1 ? 3 * sizeof(float) : sizeof(P3D);
        EXPECT_EQ(corners.Bytes(), moves * perValue + 2 * sizeof(uint64_t)) << by.x;
    }

    // Rotated by 30 degrees about the top view's axis, (1, 0, 0) is (cos 30, sin 30, 0) in double precision.
    int32_t const id = hostsdk::AddMesh(hostsdk::MeshCorners::OfSingles({1, 0, 0, 0, 1, 0, 0, 0, 1}));
    ASSERT_EQ(hostsdk::EntityTriangles(id)->Bytes(), 9 * sizeof(float));
    ent mesh;
    ASSERT_TRUE(GetEntityByID(id, mesh));
    ASSERT_TRUE(rotate_silent(mesh, false, false, P3D{0, 0, 0}, 30.0, 1));
    double const radians = 30.0 * std::acos(-1.0) / 180.0;
    P3D const turned = (*hostsdk::EntityTriangles(id))[0];
    EXPECT_EQ(turned.x, std::cos(radians));
    EXPECT_EQ(turned.y, std::sin(radians));
    EXPECT_EQ(turned.z, 0.0);
}

// A mesh of kDiskMeshCorners corners or more is stored in a scratch file of its own, in the precision its
// corners need, and reads back exactly, whole, in pieces and a corner at a time, as does its tessellation. A
// move gives what a move in memory gives, into a file of its own: a copy taken before keeps the corners
// unmoved. Without a scratch file (no temporary folder) the mesh is held in memory.
TEST_F(SolidsTest, ALargeMeshIsHeldOnDiskAndReadsAndMovesAsInMemory)
{
    struct Case
    {
        char const* what;
        double step;
        char const* temporary;
        bool onDisk;
    };
    for (Case const& c : {Case{"singles", 0.5, "/tmp", true}, Case{"tenths", 0.1, "/tmp", true},
                          Case{"no scratch file", 0.5, "/no-such-folder", false}})
    {
        SCOPED_TRACE(c.what);
        hostsdk::Triangles corners;
        for (std::size_t i = 0; corners.size() < hostsdk::kDiskMeshCorners; ++i)
        {
            double const x = static_cast<double>(i % 512) * c.step, y = static_cast<double>(i / 512) * c.step;
            corners.insert(corners.end(), {P3D{x, y, 0}, P3D{x + c.step, y, -0.0}, P3D{x, y + c.step, 1}});
        }
        char const* const temporary = std::getenv("TMPDIR");
        std::string const was = temporary ? temporary : "";
        setenv("TMPDIR", c.temporary, 1);
        int32_t const id = hostsdk::AddMesh(corners);
        if (temporary)
            setenv("TMPDIR", was.c_str(), 1);
        else
            unsetenv("TMPDIR");
        hostsdk::MeshCorners const* held = hostsdk::EntityTriangles(id);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->OnDisk(), c.onDisk);
        EXPECT_EQ(held->Bytes() == 0, c.onDisk);
        EXPECT_TRUE(held->Corners() == corners);
        EXPECT_TRUE(*held == corners);
        std::size_t wrong = 0;
        for (std::size_t i = 1; i < corners.size(); i += 7919)
        {
            P3D const p = (*held)[i];
            wrong += std::memcmp(&p, &corners[i], sizeof p) != 0;
        }
        EXPECT_EQ(wrong, 0u);
        P3D beyond[2];
        EXPECT_FALSE(held->Read(corners.size() - 1, 2, beyond));

        ent mesh;
        ASSERT_TRUE(GetEntityByID(id, mesh));
        Cnc::Tessellation::Tessellation tessellated;
        ASSERT_TRUE(Cnc::Tessellation::TessellateEntity(mesh, nullptr, nullptr, true, false, tessellated));
        ASSERT_EQ(tessellated.points.size(), corners.size());
        EXPECT_EQ(tessellated.points[corners.size() - 1][1], corners.back().y);

        hostsdk::MeshCorners const before = *held;
        hostsdk::MeshCorners inMemory(corners);
        ASSERT_FALSE(inMemory.OnDisk());
        auto const move = [](P3D& p) { p = P3D{0.6 * p.x - 0.8 * p.y, 0.8 * p.x + 0.6 * p.y, p.z + 0.25}; };
        hostsdk::detail::MutableTriangles(id)->Transform(move);
        inMemory.Transform(move);
        EXPECT_EQ(held->OnDisk(), c.onDisk);
        EXPECT_TRUE(held->Corners() == inMemory.Corners());
        EXPECT_TRUE(before == corners);
    }
}
