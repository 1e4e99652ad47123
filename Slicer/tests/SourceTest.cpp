// Slicing from facets read where they are held, against slicing the same facets held by the slicer.
#include "MeshUtil.h"
#include "Slicer/FacetSource.h"
#include "Slicer/Slicer.h"
#include "Slicer/SlicingLimits.h"
#include "Slicer/StlFile.h"
#include "platform/win/DebugOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <sstream>

using meshutil::Box;
using meshutil::Identity;
using meshutil::OpenRing;

namespace
{
// Everything a slicing shows: its result, messages, repair notes (the timing aside), limits, slices and the
// layers' contours point by point.
struct Sliced
{
    bool result = false;
    std::string messages;
    std::wstring notes;
    // What the slicing tells of its repairs.
    std::vector<std::wstring> told;
    double zMin = 0, zMax = 0;
    std::vector<double> goodHeights;
    // The steepest facet angle of every slice, then of every good slice (repaired ones, merged ones too).
    std::vector<double> angles, goodAngles;
    std::vector<std::vector<double>> layers;
    bool holdsFacets = false;
};

// The notes in the order the slicing writes them but for the timing, then the layer building's, which come
// from every processor in any order (and, where each layer is built as its slice is contoured, before the
// layers are asked for), sorted.
std::wstring WithoutTimings(std::wstring const& text)
{
    std::wistringstream in(text);
    std::wstring line, kept;
    std::vector<std::wstring> layers;
    bool building = false;
    while (std::getline(in, line))
        if (building || (building = line == L"Getting layers from slicer.") ||
            line.rfind(L"Layer z=", 0) == 0)
            layers.push_back(line);
        else if (line.rfind(L"Facets bucketed in milliseconds:", 0) != 0)
            kept += line + L"\n";
    std::sort(layers.begin(), layers.end());
    for (std::wstring const& l : layers)
        kept += l + L"\n";
    return kept;
}

struct SliceSetup
{
    bool solids = true;
    VectorEnt::Matrix3 plane = Identity();
    VectorEnt origin;
    std::vector<double> levels;
    bool snap = false;
    double minZ = 0, maxZ = 0;
    bool whole = true;
    MergeDirection direction = MergeFromBoth;
    double height = 0.3;
    // As the direct road slices: each layer built as its slice is contoured, the segments cut in bands of
    // this room (0: the slicer's own).
    bool asTheRoad = false;
    std::size_t band = 0;
};

template <class Run> Sliced SliceOnce(SliceSetup const& setup, Run const& slice)
{
    Sliced made;
    MessageCapture messages;
    winstub::DebugOutputCapture notes;
    std::unique_ptr<Slicer> slicer =
        setup.levels.empty() ? std::make_unique<Slicer>(0.01, 0.4, false, nullptr, setup.solids, false)
                             : std::make_unique<Slicer>(0.01, 0.4, false, setup.levels, GeometryPurpose(7),
                                                        nullptr, setup.solids, false);
    slicer->m_releaseFacetsOnceContoured = true;
    slicer->m_snapStartToLayerGrid = setup.snap;
    if (setup.asTheRoad)
        slicer->BuildLayersAsContoured(0.025);
    if (setup.band > 0)
        slicer->SetSegmentBand(setup.band);
    made.result = slice(*slicer);
    made.zMin = slicer->ModelZMin();
    made.zMax = slicer->ModelZMax();
    for (auto const& [s, z] : slicer->getGoodSlices())
    {
        made.goodHeights.push_back(z);
        made.goodAngles.push_back(s->getAngle());
    }
    for (TivuSlice const& s : slicer->getTivuSlices())
        made.angles.push_back(s.getAngle());
    for (Slice const& layer : slicer->getLayers(0.001, 0.025, false))
    {
        made.layers.push_back({layer.m_z, layer.m_failed ? 1.0 : 0.0});
        for (auto const& p : layer.m_profiles)
            for (auto const& e : p->Entities())
                made.layers.back().insert(made.layers.back().end(),
                                          {e->StartPt().x, e->StartPt().y, e->EndPt().x, e->EndPt().y});
    }
    made.told = SlicingNoteLines(slicer->Notes(), L" mm");
    made.messages = messages.Text();
    made.notes = WithoutTimings(notes.Text());
    made.holdsFacets = !slicer->getFacets().empty();
    return made;
}

void ExpectSame(Sliced const& got, Sliced const& want, std::string const& what)
{
    EXPECT_EQ(got.result, want.result) << what;
    EXPECT_EQ(got.messages, want.messages) << what;
    EXPECT_EQ(got.notes, want.notes) << what;
    EXPECT_EQ(got.told, want.told) << what;
    EXPECT_EQ(got.zMin, want.zMin) << what;
    EXPECT_EQ(got.zMax, want.zMax) << what;
    EXPECT_EQ(got.goodHeights, want.goodHeights) << what;
    EXPECT_EQ(got.angles, want.angles) << what;
    EXPECT_EQ(got.goodAngles, want.goodAngles) << what;
    EXPECT_EQ(got.layers, want.layers) << what;
    EXPECT_FALSE(got.holdsFacets) << what;
}

Sliced FromFacets(SliceSetup const& setup, std::vector<STLFacet> facets)
{
    return SliceOnce(setup,
                     [&](Slicer& s)
                     {
                         return s.sliceModel(L"", setup.height, setup.plane, setup.origin, setup.whole,
                                             setup.minZ, setup.maxZ, setup.direction, std::move(facets));
                     });
}

Sliced FromSource(SliceSetup const& setup, FacetSource const& source)
{
    return SliceOnce(setup,
                     [&](Slicer& s)
                     {
                         return s.sliceModel(source, setup.height, setup.plane, setup.origin, setup.whole,
                                             setup.minZ, setup.maxZ, setup.direction);
                     });
}

// A source that fails its reads from the given call on, or gives one facet more than it has from then on.
class FaultySource : public FacetSource
{
public:
    FaultySource(std::vector<STLFacet> const& facets, int goodReads, bool grows)
        : m_list(facets), m_goodReads(goodReads), m_grows(grows)
    {
    }
    std::size_t Size() const override { return m_list.Size(); }
    bool ReadCorners(std::size_t first, std::size_t count, Point3D* corners) const override
    {
        bool const late = m_reads.fetch_add(1) >= m_goodReads;
        if (late && !m_grows)
            return false;
        if (!m_list.ReadCorners(first, count, corners))
            return false;
        // Every facet becomes the first, which spans every slice: far more crossings than were counted.
        if (late)
            for (std::size_t i = 0; i < count; ++i)
                m_list.ReadCorners(0, 1, corners + 3 * i);
        return true;
    }
    bool ReadFacets(std::size_t first, std::size_t count, STLFacet* facets) const override
    {
        return m_list.ReadFacets(first, count, facets);
    }

private:
    FacetListSource m_list;
    int m_goodReads;
    bool m_grows;
    mutable std::atomic<int> m_reads{0};
};
} // namespace

// The slices, layers and every message of a slicing from a source are those of the same facets held by the
// slicer: closed and open parts, parts mapped onto a tilted plane and moved, slices that fail and are
// repaired from both sides or one, slices lined up with another slicing's levels and onto the layer grid.
// Every slice, the repairs' and the merged ones among them, has the steepest angle of the facets across it,
// though from a source it never holds them.
TEST(SlicerSourceTest, SlicingFromASourceGivesTheLayersTheFacetsGive)
{
    VectorEnt::Matrix3 const tilted = meshutil::Turned(1, 2, 0.3);
    std::vector<STLFacet> torus;
    {
        Slicer reader;
        MessageCapture quiet;
        ASSERT_TRUE(reader.readModelFromFile(
            winstub::FromPath(std::filesystem::path(ORVEX_TEST_DATA) / "torus.stl"), nullptr));
        torus = reader.getFacets();
    }
    // Enough facets for several runs, the last of them a box whose top lies in a slice's plane: its top's
    // facets span the slice and cut nothing from it.
    std::vector<STLFacet> runs = meshutil::Sphere(5, 200, 256);
    {
        std::vector<STLFacet> const flat = Box(20, 0, -5, 30, 10, 0.125);
        runs.insert(runs.end(), flat.begin(), flat.end());
    }
    auto setup = [](auto&& change)
    {
        SliceSetup made;
        change(made);
        return made;
    };
    struct Case
    {
        char const* what;
        std::vector<STLFacet> mesh;
        SliceSetup setup;
    };
    Case const cases[] = {
        {"box", Box(0, 0, 0, 10, 10, 10), {}},
        {"tube", meshutil::Tube(3, 5, 0, 4, 48), {}},
        {"sphere on a tilted plane, moved", meshutil::Sphere(5, 16, 24),
         setup([&](SliceSetup& k) { k.plane = tilted, k.origin = VectorEnt(1, -2, 0.5); })},
        {"open ring as a solid", OpenRing(0.5), {}},
        {"open ring as a surface", OpenRing(0.5), setup([](SliceSetup& k) { k.solids = false; })},
        {"holed box, repaired from both sides", meshutil::BoxWithHole(10, 4.8, 5.2),
         setup([](SliceSetup& k) { k.whole = false, k.minZ = 4.5, k.maxZ = 5.5, k.height = 1.0; })},
        {"holed box, repaired from above", meshutil::BoxWithHole(10, 4.8, 5.2),
         setup(
             [](SliceSetup& k)
             { k.whole = false, k.minZ = 4.5, k.maxZ = 5.5, k.height = 1.0, k.direction = MergeFromAbove; })},
        {"holed box, past repair", meshutil::BoxWithHole(10, 3.0, 7.0),
         setup([](SliceSetup& k) { k.whole = false, k.minZ = 4.5, k.maxZ = 5.5, k.height = 1.0; })},
        {"torus at another slicing's levels", torus,
         setup(
             [](SliceSetup& k) {
                 k.levels = {0.37, 1.0, 2.0};
             })},
        {"torus onto the layer grid", torus, setup([](SliceSetup& k) { k.snap = true, k.height = 0.25; })},
        {"several runs, a top in a slice's plane", runs, setup([](SliceSetup& k) { k.height = 0.25; })},
        {"a ledge's face in a slice's plane", meshutil::Ledge(5.5, false),
         setup([](SliceSetup& k) { k.height = 1.0; })},
        {"range above the model", Box(0, 0, 0, 10, 10, 10),
         setup([](SliceSetup& k) { k.whole = false, k.minZ = 20, k.maxZ = 30; })},
        {"no layer height", Box(0, 0, 0, 10, 10, 10), setup([](SliceSetup& k) { k.height = 0; })},
        {"no facets", {}, {}},
    };
    for (Case const& k : cases)
    {
        Sliced const want = FromFacets(k.setup, k.mesh);
        FacetListSource const source(k.mesh);
        ExpectSame(FromSource(k.setup, source), want, k.what);
        // The same with each layer built as its slice is contoured, in one band and in bands of a few slices.
        for (std::size_t band : {std::size_t{0}, std::size_t{2048}})
        {
            SliceSetup road = k.setup;
            road.asTheRoad = true;
            road.band = band;
            ExpectSame(FromSource(road, source), want,
                       std::string(k.what) + ", as the road, band " + std::to_string(band));
        }
    }
}

// A slice repaired by merging the slices above and below it holds no facet when sliced from a source, yet has
// the angle of the box's upright walls across it, as the facets held give it.
TEST(SlicerSourceTest, AMergedSliceTakesTheAngleOfTheFacetsAcrossIt)
{
    std::vector<STLFacet> const mesh = meshutil::BoxWithHole(10, 4.8, 5.2);
    FacetListSource const source(mesh);
    Slicer slicer(0.01, 0.4, false, nullptr, true, false);
    slicer.m_releaseFacetsOnceContoured = true;
    MessageCapture quiet;
    winstub::DebugOutputCapture notes;
    ASSERT_TRUE(slicer.sliceModel(source, 1.0, Identity(), VectorEnt(), false, 4.5, 5.5, MergeFromBoth));
    std::size_t merged = 0;
    for (auto const& [slice, z] : slicer.getGoodSlices())
    {
        if (!slice->isMerged())
            continue;
        ++merged;
        EXPECT_EQ(slice->getAngle(), TivuNum::HalfPi) << z;
        EXPECT_EQ(slice->facetCount(), 0u) << z;
    }
    EXPECT_GT(merged, 0u);
}

// A binary file sliced from the file itself gives what its facets, read whole, give.
TEST_F(SlicerFolder, SlicingAFileFromTheFileGivesTheLayersOfItsFacets)
{
    std::wstring const path = Path("sphere.stl");
    std::vector<STLFacet> const sphere = meshutil::Sphere(5, 40, 64);
    Put(path, meshutil::StlBytes(sphere, static_cast<uint32_t>(sphere.size())));
    std::vector<STLFacet> read;
    {
        Slicer reader;
        MessageCapture quiet;
        ASSERT_TRUE(reader.readModelFromFile(path, nullptr));
        read = reader.getFacets();
    }
    StlFileFacets file;
    {
        MessageCapture quiet;
        ASSERT_EQ(file.Open(path), StlRecordsRead::Read);
    }
    ASSERT_EQ(file.Size(), read.size());
    std::vector<STLFacet> whole;
    ASSERT_TRUE(ReadAllFacets(file, whole));
    for (std::size_t i = 0; i < read.size(); ++i)
    {
        ASSERT_TRUE(whole[i].getNormal() == read[i].getNormal() && whole[i].getV1() == read[i].getV1() &&
                    whole[i].getV2() == read[i].getV2() && whole[i].getV3() == read[i].getV3() &&
                    whole[i].getAngle() == read[i].getAngle())
            << i;
    }
    SliceSetup const setup;
    ExpectSame(FromSource(setup, file), FromFacets(setup, read), "sphere file");
}

// A source whose reads fail, or that gives more crossings than it counted (a file changed while it is
// sliced), leaves no slice and nothing written past the lists.
TEST(SlicerSourceTest, ASourceThatFailsOrChangesGivesNoSlice)
{
    std::vector<STLFacet> const tube = meshutil::Tube(3, 5, 0, 4, 48);
    struct Case
    {
        char const* what;
        int goodReads;
        bool grows;
        // Cut in bands of a slice each, every layer built as its slice is contoured, as the direct road does.
        bool inBands = false;
    } const cases[] = {
        {"the heights cannot be read", 0, false},
        {"the estimate cannot be made", 1, false},
        {"the crossings cannot be counted", 2, false},
        {"the crossings cannot be cut", 3, false},
        {"the source gives more crossings than it counted", 3, true},
        {"a later band's crossings cannot be cut", 4, false, true},
        {"the source gives a later band more crossings than it counted", 4, true, true},
    };
    for (Case const& c : cases)
    {
        FaultySource const source(tube, c.goodReads, c.grows);
        MessageCapture quiet;
        Slicer slicer(0.01, 0.4, false, nullptr, true, false);
        slicer.m_releaseFacetsOnceContoured = true;
        if (c.inBands)
        {
            slicer.BuildLayersAsContoured(0.025);
            slicer.SetSegmentBand(sizeof(SliceSegment));
        }
        EXPECT_FALSE(slicer.sliceModel(source, 0.3, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth))
            << c.what;
        EXPECT_TRUE(slicer.getGoodSlices().empty()) << c.what;
        EXPECT_TRUE(slicer.getLayers(0.001, 0.025, false).empty()) << c.what;
    }
}

// The limits judge a source as they judge the same facets held: the same estimate, and the slicing refused
// with the same words.
TEST(SlicerSourceTest, LimitsJudgeASourceAsTheFacetsItHolds)
{
    VectorEnt::Matrix3 const tilted = meshutil::Turned(0, 2, 0.7);
    std::vector<STLFacet> const sphere = meshutil::Sphere(5, 16, 24);
    FacetListSource const source(sphere);
    for (VectorEnt::Matrix3 const& plane : {Identity(), tilted})
        for (double h : {0.1, 1e-9, -1.0})
        {
            SlicingEstimate const want = EstimatePlanarSlicing(sphere, plane, VectorEnt(2, 0, 1), h);
            SlicingEstimate const got = EstimatePlanarSlicing(source, plane, VectorEnt(2, 0, 1), h);
            EXPECT_EQ(got.extent, want.extent) << h;
            EXPECT_EQ(got.width, want.width) << h;
            EXPECT_EQ(got.layers, want.layers) << h;
            EXPECT_EQ(got.crossings, want.crossings) << h;
            EXPECT_EQ(got.bytes, want.bytes) << h;
        }
    // Past the layers, and past the memory: the slicer's words.
    std::vector<STLFacet> const tall = Box(0, 0, 0, 1, 1, 1e5);
    std::vector<STLFacet> many;
    for (int i = 0; i < 100; ++i)
    {
        std::vector<STLFacet> const wall = Box(i * 2.0, 0, 0, i * 2.0 + 1, 1, 40);
        many.insert(many.end(), wall.begin(), wall.end());
    }
    struct Refused
    {
        char const* what;
        std::vector<STLFacet> const& mesh;
        double height;
    } const refusals[] = {{"too many layers", tall, 0.5}, {"too many crossings", many, 0.001}};
    for (Refused const& r : refusals)
    {
        SliceSetup setup;
        setup.height = r.height;
        Sliced const want = FromFacets(setup, r.mesh);
        EXPECT_NE(want.messages.find("Slicing refused: "), std::string::npos) << r.what;
        ExpectSame(FromSource(setup, FacetListSource(r.mesh)), want, r.what);
    }
}
