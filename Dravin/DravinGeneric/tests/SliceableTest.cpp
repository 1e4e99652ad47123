/*
 * Tests Sliceable from gathering an operation's geometry to finished slices. Geometry reaches the
 * slicer by two roads: with strategy 1 from the entities selected on the MCAMOp, with strategy 2
 * from the associations the host keeps for the current operation. Either way it becomes facets,
 * which can be written as an STL file or sliced into layers, and slicing the part records the
 * levels at which the support is cut afterwards. The tests set up the global cur_op and the host's
 * data themselves, so the order of their set-up steps matters.
 */
#include "Dravin/DravinGeneric/binding/GatherOperationEntities.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/slicing/Sliceable.h"
#include "Dravin/DravinGeneric/tests/BindingTestSupport.h"
#include "MCTivu/HostDatabase.h"
#include "Tivu/LineEnt.h"
#include "Tivu/Profile.h"
#include "platform/host/sdk/Associations.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Solids.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// A concrete slicer over a parameter set of its own, exposing the protected members.
class TestSliceable : public Sliceable
{
public:
    // Takes the units, layer height, plane and origin from the parameters; settings and parameters
    // are owned by the caller.
    explicit TestSliceable(TestEngineParams& params, SlicerParams& settings)
        : Sliceable(settings, params.Metric(), params.LayerHeight(), params.BuildPlane(), params.Origin())
    {
    }
    using Sliceable::GatherOperationFacets;
    using Sliceable::GenerateOperationSTL;
    using Sliceable::stlPointsToFacets;
};

std::shared_ptr<Profile> PolylineProfile(std::vector<VectorEnt> const& points)
{
    auto profile = std::make_shared<Profile>();
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        profile->Add(std::make_shared<LineEnt>(points[i], points[i + 1], 10, 1));
    return profile;
}

// The list shares the given profiles instead of copying them. Tests therefore read results through
// the list, where organizing may have changed or reordered them.
SliceList OneSlice(std::vector<std::shared_ptr<Profile>> const& profiles)
{
    auto slices = std::make_shared<std::vector<Slice>>(1);
    for (auto const& p : profiles)
        (*slices)[0].m_profiles.Add(p);
    return slices;
}

// Builds the record linking an entity to an operation. The defaults describe a whole entity; a
// face is given by kind 256, sub-kind 4, kind2 0x10000 and the face's id, with entity naming the
// solid it belongs to.
ent_assoc Association(int32_t op, uint32_t kind, int32_t entity, int16_t subKind = 9, uint32_t kind2 = 0,
                      int32_t face = 0)
{
    ent_assoc a;
    a.kind = EntKind::Association;
    a.assoc_kind = kind;
    a.op_idn = op;
    a.ent_idn = entity;
    a.ent_idn2 = entity;
    a.sub_kind = subKind;
    a.kind2 = kind2;
    a.face_id = face;
    return a;
}

class SliceableTest : public BindingTest
{
protected:
    TestEngineParams m_params;
    SlicerParams m_settings{true, true};
};
} // namespace

TEST(OrganizeRawSlicesTest, CanonicalStartDirectionAndOrder)
{
    // Counter-clockwise square from the lower left.
    auto square = PolylineProfile({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
    SliceList slices = OneSlice({square});
    Sliceable::OrganizeRawSlices(slices);
    auto const& out = (*slices)[0].m_profiles[0];
    // The closed contour now starts at its upper right corner, not at the lower left where it was
    // built.
    EXPECT_EQ(out->StartPt(), VectorEnt(10, 10, 0));
    EXPECT_EQ(out->GetDirection(0.0), ProfileDirection::Clockwise);

    auto open = PolylineProfile({{0, 5, 0}, {10, 0, 0}});
    slices = OneSlice({open});
    Sliceable::OrganizeRawSlices(slices);
    // An open contour is reversed to start at its end with the larger x: 10 here, against 0.
    EXPECT_EQ((*slices)[0].m_profiles[0]->StartPt(), VectorEnt(10, 0, 0));
    EXPECT_EQ((*slices)[0].m_profiles[0]->EndPt(), VectorEnt(0, 5, 0));

    // Same lowest point: the shorter first.
    auto longer = PolylineProfile({{0, 0, 0}, {0, 20, 0}});
    auto shorter = PolylineProfile({{0, 0, 0}, {0, 5, 0}});
    // The longer one goes in first, so the expected order cannot come from leaving the list alone.
    slices = OneSlice({longer, shorter});
    Sliceable::OrganizeRawSlices(slices);
    EXPECT_DOUBLE_EQ((*slices)[0].m_profiles[0]->GetLength(), 5.0);
    EXPECT_DOUBLE_EQ((*slices)[0].m_profiles[1]->GetLength(), 20.0);

    // Clockwise from the upper right, its start a hair right of its end: the x rule must not reverse it.
    auto clockwise = PolylineProfile({{10 + 1e-9, 10, 0}, {10, 0, 0}, {0, 0, 0}, {0, 10, 0}, {10, 10, 0}});
    slices = OneSlice({clockwise});
    Sliceable::OrganizeRawSlices(slices);
    EXPECT_EQ((*slices)[0].m_profiles[0]->GetDirection(0.0), ProfileDirection::Clockwise);
    // Already in canonical form, so its start point is kept exactly, with the extra 1e-9.
    EXPECT_EQ((*slices)[0].m_profiles[0]->StartPt(), VectorEnt(10 + 1e-9, 10, 0));
}

TEST(PlanarSlicerSetupTest, ArgumentsByPurposeUnitsAndHeight)
{
    SlicerParams settings(true, true);
    // Inputs first, then the expected set-up. The join tolerance follows the units: 0.025 in
    // metric, 0.001 otherwise.
    struct Row
    {
        int32_t purpose;
        bool metric;
        double height;
        bool atPartLevels, solids;
        double join;
        bool pictures;
    } const rows[] = {
        {0, true, 1.0, false, true, 0.025, false},
        {1, false, 1.0, true, true, 0.001, false},
        {11, true, 1.0, true, false, 0.025, false},
        {7, true, 0.0009, true, true, 0.025, true},
        {0, true, 0.001, false, true, 0.025, false},
    };
    for (Row const& r : rows)
    {
        PlanarSlicerSetup const s =
            Sliceable::PlanarSetupFor(settings, static_cast<GeometryPurpose>(r.purpose), r.metric, r.height);
        EXPECT_EQ(s.atPartLevels, r.atPartLevels) << r.purpose;
        EXPECT_EQ(s.slicingSolids, r.solids) << r.purpose;
        EXPECT_DOUBLE_EQ(s.joinTolerance, r.join) << r.purpose;
        EXPECT_EQ(s.savePictures, r.pictures) << r.height;
    }
}

TEST_F(SliceableTest, FacetsStlFileAndNames)
{
    std::vector<int> indices{0, 1, 2, 3, 4, 5, 6};
    // The first three points lie on one line, so the first triangle has no area and its normal
    // must be zero rather than the result of dividing by a zero length. The next three span a unit
    // right triangle in the xy plane, with normal (0, 0, 1).
    std::vector<std::array<double, 3>> points{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {9, 9, 9}};
    std::vector<STLFacet> facets;
    TestSliceable::stlPointsToFacets(indices, points, &facets);
    // The trailing lone index makes no triangle.
    ASSERT_EQ(facets.size(), 2u);
    EXPECT_EQ(facets[0].getNormal().getZ(), 0.0);
    EXPECT_EQ(facets[0].getNormal().getX(), 0.0);
    EXPECT_DOUBLE_EQ(facets[1].getNormal().getZ(), 1.0);

    std::filesystem::path const file = m_folder / "three.stl";
    facets.push_back(facets[1]);
    ASSERT_TRUE(Sliceable::WriteBinaryStl(file, facets));
    // Binary STL has an 80-byte header and a 4-byte facet count, then 50 bytes for each facet: 84
    // + 150 = 234.
    EXPECT_EQ(std::filesystem::file_size(file), 84u + 50u * 3u);

    std::wstring const temp = (DataFolder() / "Orvex/Temp/").wstring();
    // Purposes 6, 3 and part each have a file name of their own, so their files do not overwrite
    // one another.
    EXPECT_EQ(Sliceable::StlPathFor(static_cast<GeometryPurpose>(6)), temp + L"Containment1.stl");
    EXPECT_EQ(Sliceable::StlPathFor(static_cast<GeometryPurpose>(3)), temp + L"OtherSTL1.stl");
    EXPECT_EQ(Sliceable::StlPathFor(GeometryPurposePart), temp + L"Solid1.stl");
}

TEST_F(SliceableTest, SelectionRoadSlicesAMeshAndSupportAtThePartLevels)
{
    m_params.SetLayerHeight(2.5);
    int32_t const mesh = hostsdk::AddMesh(CubeTriangles(10.0));
    int32_t const support = hostsdk::AddMesh(CubeTriangles(10.0));
    MCAMOp op(MCAMOp::OperationInfo{}, m_params);
    // Strategy 1 selects the road through SelectedEntities, filled by the next two lines.
    const_cast<operation&>(op.Operation()).strategy = 1;
    op.SelectedEntities().AddEntId(mesh, GeometryPurposePart);
    op.SelectedEntities().AddEntId(support, GeometryPurposeSupport);
    TestSliceable slicer(m_params, m_settings);

    // writeFile false never touches the file system.
    std::vector<STLFacet> facets;
    // The path is returned even though no file is written; the second call with writeFile true
    // must give the same one.
    std::wstring const path = slicer.GenerateOperationSTL(op, m_settings, GeometryPurposePart, &facets, false, false);
    // Two triangles for each of the cube's six sides.
    EXPECT_EQ(facets.size(), 12u);
    EXPECT_FALSE(std::filesystem::exists(path));
    facets.clear();
    ASSERT_EQ(slicer.GenerateOperationSTL(op, m_settings, GeometryPurposePart, &facets, true, false), path);
    EXPECT_EQ(std::filesystem::file_size(path), 84u + 50u * 12u);

    // The part goes first: slicing it fills PartLevels, which the support slicing below depends
    // on.
    SliceList part = slicer.SliceOperationGeo(op, GeometryPurposePart, false);
    ASSERT_FALSE(part->empty());
    ASSERT_EQ(slicer.PartLevels().size(), part->size());
    for (std::size_t i = 0; i < part->size(); ++i)
        EXPECT_EQ((*part)[i].m_layerIndex, static_cast<int64_t>(i));
    // A copy, so it still holds the first levels when the slicer replaces its own.
    std::vector<double> const levels = slicer.PartLevels();

    SliceList supportSlices = slicer.SliceOperationGeo(op, GeometryPurposeSupport, false);
    // The support gets one slice at each part level, and slicing it leaves the levels unchanged.
    ASSERT_EQ(supportSlices->size(), levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i)
        EXPECT_DOUBLE_EQ((*supportSlices)[i].m_z, levels[i]);
    EXPECT_EQ(slicer.PartLevels(), levels);

    // A second part slicing at another height replaces the levels.
    m_params.SetLayerHeight(5.0);
    SliceList again = slicer.SliceOperationGeo(op, GeometryPurposePart, false);
    EXPECT_EQ(slicer.PartLevels().size(), again->size());
    EXPECT_LT(slicer.PartLevels().size(), levels.size());
}

TEST_F(SliceableTest, OutlineKindTakesTheGeometryRoadAndWritesNoTriangles)
{
    int32_t const opId = hostsdk::AddOperation();
    int32_t const mesh = hostsdk::AddMesh(CubeTriangles(1.0));
    // A mesh is linked to the operation by kind 0x100000. Nothing is put into SelectedEntities, so
    // the facets can only come from this association.
    hostsdk::AddAssociation(Association(opId, 0x100000, mesh));
    // The associations hang on this operation, so its record has to be current before the geometry
    // road runs.
    cur_op = *OpList().OpByID(opId);
    MCAMOp op(MCAMOp::OperationInfo{}, m_params);
    const_cast<operation&>(op.Operation()).strategy = 2;
    TestSliceable slicer(m_params, m_settings);
    std::vector<STLFacet> facets;
    std::wstring const path = slicer.GenerateOperationSTL(op, m_settings, GeometryPurposePart, &facets, true, false);
    // The facets still reach the caller.
    EXPECT_EQ(facets.size(), 12u);
    ASSERT_TRUE(std::filesystem::exists(path));
    // With strategy 2 the file is created but left empty, although writeFile is true; a reader
    // must take the facets from the vector.
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST_F(SliceableTest, GeometrySavedByTheEntitySetIsGatheredAgain)
{
    int32_t const opId = hostsdk::AddOperation();
    int32_t const mesh = hostsdk::AddMesh(CubeTriangles(1.0));
    int32_t const solid = hostsdk::AddSolid({CubeTriangles(2.0)});
    MCEntityManager saved;
    saved.AddEntId(mesh, GeometryPurposePart);
    saved.AddEntId(solid, GeometryPurposePart);
    // Stores the set as associations of the operation, which is how a fresh manager and
    // GatherOperationEntities can both find it again.
    saved.AttachEntsToOp(opId, false);

    MCEntityManager read;
    read.GetEntsFromOp(opId);
    EXPECT_EQ(read.NumEnts(), 2u);
    std::vector<int> tags, ids;
    GatherOperationEntities(*OpList().OpByID(opId), tags, ids, false);
    // Whole entities come back as ids, in the order they were added; tags are used for faces and
    // bodies.
    EXPECT_TRUE(tags.empty());
    EXPECT_EQ(ids, (std::vector<int>{mesh, solid}));

    // The geometry road tessellates both.
    cur_op = *OpList().OpByID(opId);
    MCAMOp op(MCAMOp::OperationInfo{}, m_params);
    const_cast<operation&>(op.Operation()).strategy = 2;
    TestSliceable slicer(m_params, m_settings);
    std::vector<STLFacet> facets;
    slicer.GenerateOperationSTL(op, m_settings, GeometryPurposePart, &facets, true, false);
    // The mesh cube and the solid cube give 12 facets each.
    EXPECT_EQ(facets.size(), 24u);
}

TEST_F(SliceableTest, GatheringSolidsFacesAndBodies)
{
    int32_t const opId = hostsdk::AddOperation();
    int32_t const whole = hostsdk::AddSolid({CubeTriangles(1.0)});
    int32_t const faced = hostsdk::AddSolid({CubeTriangles(1.0), CubeTriangles(2.0), CubeTriangles(3.0)});
    // Copied before any association exists, yet later gathers through it see the new ones, so they
    // are looked up in the host and not read from this copy.
    operation const record = *OpList().OpByID(opId);
    // Starts with empty lists on each call, so results do not add up between the steps below.
    auto gather = [&](bool keepFaces) {
        std::vector<int> tags, ids;
        GatherOperationEntities(record, tags, ids, keepFaces);
        return std::make_pair(tags, ids);
    };
    hostsdk::AddAssociation(Association(opId, 0x10000, whole));
    auto [tags, ids] = gather(false);
    EXPECT_TRUE(tags.empty());
    EXPECT_EQ(ids, std::vector<int>{whole});

    // A face of any solid hides the whole solid; two faces of one solid form one group in order.
    hostsdk::AddAssociation(Association(opId, 256, faced, 4, 0x10000, 2));
    hostsdk::AddAssociation(Association(opId, 256, faced, 4, 0x10000, 1));
    std::tie(tags, ids) = gather(false);
    EXPECT_TRUE(ids.empty());
    // The tags follow the order in which the associations were added, 2 before 1, and are not
    // sorted by face.
    EXPECT_EQ(tags, (std::vector<int>{hostsdk::FaceTag(faced, 2), hostsdk::FaceTag(faced, 1)}));

    // Every face: the body, or each face when kept.
    hostsdk::AddAssociation(Association(opId, 256, faced, 4, 0x10000, 3));
    ent solid;
    ASSERT_TRUE(GetEntityByID(faced, solid));
    std::tie(tags, ids) = gather(false);
    EXPECT_EQ(tags, std::vector<int>{sld_get_tag_from_solid(solid)});
    std::tie(tags, ids) = gather(true);
    EXPECT_EQ(tags.size(), 3u);

    // The entity set counts the current operation's body for every purpose; one tag a face for strategy 4.
    cur_op = record;
    // Nothing is added to this set, so the counts below come from cur_op: 1 for the completed
    // body, and 3 once strategy 4 counts its faces separately.
    MCEntityManager held;
    EXPECT_EQ(held.CountEntities(GeometryPurposeSupport), 1);
    cur_op.strategy = 4;
    EXPECT_EQ(held.CountEntities(GeometryPurposePart), 3);
}

namespace
{
// Names only, in call order; texts and values are left out of the comparison.
std::vector<std::wstring> HostCallNames()
{
    std::vector<std::wstring> names;
    for (hostsdk::HostCall const& call : hostsdk::HostCalls())
        names.push_back(call.name);
    return names;
}

// The operation's facets gathered where the host holds them: the host calls, facets and corners of the
// facets the STL road makes of the same geometry.
void ExpectTheStlRoadsFacets(TestSliceable& slicer, MCAMOp& op, SlicerParams const& settings,
                             char const* road)
{
    // Cleared before either road runs, so each list of names holds the calls of that road alone.
    hostsdk::ClearHostCalls();
    std::vector<STLFacet> facets;
    slicer.GenerateOperationSTL(op, settings, GeometryPurposePart, &facets, false, false);
    std::vector<std::wstring> const made = HostCallNames();
    hostsdk::ClearHostCalls();
    std::unique_ptr<FacetSource> const gathered =
        slicer.GatherOperationFacets(op, settings, GeometryPurposePart);
    EXPECT_EQ(HostCallNames(), made) << road;
    // Must stop on a mismatch: the buffer below is sized by this count and the loop indexes both
    // sides.
    ASSERT_EQ(gathered->Size(), facets.size()) << road;
    std::vector<STLFacet> read(facets.size());
    ASSERT_TRUE(gathered->ReadFacets(0, read.size(), read.data())) << road;
    for (std::size_t i = 0; i < facets.size(); ++i)
    {
        STLFacet const& a = read[i];
        STLFacet const& b = facets[i];
        // Compared exactly, without tolerance: both roads have to do the same arithmetic on the
        // same points, including the zero normal of the flat triangle.
        EXPECT_TRUE(a.getNormal() == b.getNormal() && a.getV1() == b.getV1() && a.getV2() == b.getV2() &&
                    a.getV3() == b.getV3() && a.getAttribute() == b.getAttribute())
            << road << ", facet " << i;
    }
    // A run across the end of one entity's facets and into the next.
    std::size_t const first = 7, count = facets.size() - 9;
    std::vector<Point3D> corners(3 * count);
    ASSERT_TRUE(gathered->ReadCorners(first, count, corners.data())) << road;
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_TRUE(corners[3 * i] == facets[first + i].getV1() &&
                    corners[3 * i + 1] == facets[first + i].getV2() &&
                    corners[3 * i + 2] == facets[first + i].getV3())
            << road << ", facet " << first + i;
    // Two facets from the last one reach past the end by one; the whole read is refused.
    EXPECT_FALSE(gathered->ReadCorners(facets.size() - 1, 2, corners.data())) << road;
}
} // namespace

TEST_F(SliceableTest, FacetsGatheredWhereTheHostHoldsThemAreThoseOfTheStlRoad)
{
    hostsdk::Triangles flat = CubeTriangles(3.0);
    // A triangle of three corners on a line: its normal is zero.
    flat.insert(flat.end(), {P3D{0, 0, 0}, P3D{1, 1, 1}, P3D{2, 2, 2}});
    int32_t const mesh = hostsdk::AddMesh(flat);
    // One solid with two faces of 12 triangles each, so the gathered facets span several pieces
    // even within one entity.
    int32_t const solid = hostsdk::AddSolid({CubeTriangles(2.0), CubeTriangles(1.0)});
    TestSliceable slicer(m_params, m_settings);

    MCAMOp selection(MCAMOp::OperationInfo{}, m_params);
    const_cast<operation&>(selection.Operation()).strategy = 1;
    selection.SelectedEntities().AddEntId(mesh, GeometryPurposePart);
    selection.SelectedEntities().AddEntId(solid, GeometryPurposePart);
    ExpectTheStlRoadsFacets(slicer, selection, m_settings, "selection road");

    int32_t const opId = hostsdk::AddOperation();
    int32_t const faced = hostsdk::AddSolid({CubeTriangles(4.0), CubeTriangles(5.0)});
    hostsdk::AddAssociation(Association(opId, 0x100000, mesh));
    hostsdk::AddAssociation(Association(opId, 0x10000, solid));
    // Links only face 2 of the second solid, so this operation mixes a mesh, a whole solid and a
    // single face.
    hostsdk::AddAssociation(Association(opId, 256, faced, 4, 0x10000, 2));
    cur_op = *OpList().OpByID(opId);
    MCAMOp geometry(MCAMOp::OperationInfo{}, m_params);
    const_cast<operation&>(geometry.Operation()).strategy = 2;
    ExpectTheStlRoadsFacets(slicer, geometry, m_settings, "operation road");

    // The part sliced from them has the layers of the facets.
    m_params.SetLayerHeight(0.7);
    SliceList const fromSource = slicer.SliceOperationGeo(selection, GeometryPurposePart, false);
    std::vector<STLFacet> facets;
    std::wstring const path =
        slicer.GenerateOperationSTL(selection, m_settings, GeometryPurposePart, &facets, false, false);
    SliceList const fromFacets = slicer.SliceTheModel(path, m_settings, GeometryPurposePart, &facets);
    ASSERT_FALSE(fromSource->empty());
    ASSERT_EQ(fromSource->size(), fromFacets->size());
    // SliceTheModel returns raw slices, while SliceOperationGeo has already organized its own.
    // Without this step starts, directions and order could differ, and comparing contour by
    // contour would mean nothing.
    Sliceable::OrganizeRawSlices(fromFacets);
    for (std::size_t i = 0; i < fromSource->size(); ++i)
    {
        Slice const& a = (*fromSource)[i];
        Slice const& b = (*fromFacets)[i];
        EXPECT_EQ(a.m_z, b.m_z) << "layer " << i;
        // The loop below indexes both lists by the same number, so a mismatch has to end the test
        // here.
        ASSERT_EQ(a.m_profiles.Size(), b.m_profiles.Size()) << "layer " << i;
        for (int64_t k = 0; k < a.m_profiles.Size(); ++k)
        {
            Profile const& p = *a.m_profiles[k];
            Profile const& q = *b.m_profiles[k];
            EXPECT_EQ(p.Size(), q.Size()) << "layer " << i << ", contour " << k;
            // Exact equality of lengths, as for the heights above: the source of the facets must
            // not change a single result.
            EXPECT_EQ(p.GetLength(), q.GetLength()) << "layer " << i << ", contour " << k;
            EXPECT_TRUE(p.StartPt() == q.StartPt()) << "layer " << i << ", contour " << k;
        }
    }
}
