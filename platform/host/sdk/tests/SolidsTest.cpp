#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Solids.h"
#include "platform/host/sdk/tests/HostFixture.h"

#include <cstdlib>
#include <map>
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

// The temp file's records, solid id to face tags.
std::map<int32_t, std::vector<int>> ReadTempFile()
{
    std::map<int32_t, std::vector<int>> records;
    ent surface;
    ent solid;
    int tag = 0;
    while (read_next_solid_surf_from_temp_file_with_solid_info(surface, solid, tag))
    {
        EXPECT_EQ(surface.kind, EntKind::Surface);
        EXPECT_EQ(surface.id, 0);
        records[solid.id].push_back(tag);
    }
    return records;
}
} // namespace

TEST_F(SolidsTest, ASolidOfSurfacesTakesTheirRecordsAndTheTempFileListsEachFaceOnce)
{
    int32_t const a = hostsdk::AddSolidOfSurfaces({UnitSquareAt(0), UnitSquareAt(1)});
    int32_t const b = hostsdk::AddSolidOfSurfaces({UnitSquareAt(2)});
    int32_t const triangles = hostsdk::AddSolid({hostsdk::Triangles(3)});
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_EQ(LiveSurfaceCount(), 0);
    EXPECT_EQ(hostsdk::AddSolidOfSurfaces({triangles}), 0);

    EXPECT_TRUE(sld_all_solid_surfs_to_temp_file(false));
    auto const records = ReadTempFile();
    EXPECT_EQ(records.size(), 2u);
    EXPECT_EQ(records.at(a), (std::vector<int>{hostsdk::FaceTag(a, 1), hostsdk::FaceTag(a, 2)}));
    EXPECT_EQ(records.at(b), (std::vector<int>{hostsdk::FaceTag(b, 1)}));
    EXPECT_TRUE(ReadTempFile().empty());
    rewind_solid_surfs_temp_file();
    EXPECT_EQ(ReadTempFile().size(), 2u);
    close_solid_surfs_temp_file();
    EXPECT_TRUE(ReadTempFile().empty());

    // Only selected solids.
    ent solid;
    ASSERT_TRUE(GetEntityByID(b, solid));
    sel_bit_turn_on(solid, SelBit::Selected);
    ASSERT_TRUE(rewrite_ent(solid, 0));
    sld_all_solid_surfs_to_temp_file(true);
    auto const selected = ReadTempFile();
    EXPECT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.count(b), 1u);
}

TEST_F(SolidsTest, AFacesSurfaceEntityIsStoredOnceWhileItLivesAndAnewAfterItsDeletion)
{
    int32_t const solid = hostsdk::AddSolidOfSurfaces({UnitSquareAt(3)});
    int const tag = hostsdk::FaceTag(solid, 1);
    DB_LIST_ENT** first = nullptr;
    ASSERT_EQ(ps_tag_to_mc_ents(tag, &first), 1);
    ent face;
    ASSERT_EQ(get_ent_from_eptr(first[0], face), 0);
    EXPECT_EQ(face.kind, EntKind::Surface);
    P3D point;
    P3D du;
    P3D dv;
    ASSERT_TRUE(eval_surf(face.u.sf, 0, 0.5, 0.5, point, du, dv));
    ExpectNear(point, P3D{0.5, 0.5, 3});

    DB_LIST_ENT** again = nullptr;
    ASSERT_EQ(ps_tag_to_mc_ents(tag, &again), 1);
    EXPECT_EQ(again[0], first[0]);
    EXPECT_EQ(LiveSurfaceCount(), 1);

    bool deleted = false;
    delete_ent(first[0], false, false, false, deleted, true);
    EXPECT_EQ(LiveSurfaceCount(), 0);
    DB_LIST_ENT** renewed = nullptr;
    ASSERT_EQ(ps_tag_to_mc_ents(tag, &renewed), 1);
    EXPECT_NE(renewed[0], first[0]);
    EXPECT_EQ(LiveSurfaceCount(), 1);
    std::free(first);
    std::free(again);
    std::free(renewed);

    // The body, unknown tags and faces without a surface have no surface entity.
    DB_LIST_ENT** none = nullptr;
    EXPECT_EQ(ps_tag_to_mc_ents(sld_get_tag_from_solid(face), &none), 0);
    ent solidRecord;
    ASSERT_TRUE(GetEntityByID(solid, solidRecord));
    EXPECT_EQ(ps_tag_to_mc_ents(sld_get_tag_from_solid(solidRecord), &none), 0);
    EXPECT_EQ(ps_tag_to_mc_ents(12345, &none), 0);
    int32_t const meshlike = hostsdk::AddSolid({hostsdk::Triangles(3)});
    EXPECT_EQ(ps_tag_to_mc_ents(hostsdk::FaceTag(meshlike, 1), &none), 0);
    EXPECT_EQ(none, nullptr);
}
