// The merged run byte for byte: two operations written through the large-format road's writers (toolpath
// info, the NC markers, the NCI writer) and two in the writer's layout at larger sizes, merged, and every
// byte of the merged run checked against its digest. The merge's reading of the runs may change for speed;
// what it writes may not.
#include "Ulmarin/ConcurrentMerger.h"
#include "Ulmarin/tests/UlmarinFixture.h"

#include "Baskel/Engines/ToolpathEngine.h"
#include "Baskel/QUORCore/Engines/QUORNCMarkers.h"
#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Baskel/Strategies/BoundaryToolpathParams.h"
#include "Dravin/DravinGeneric/nci/NciToolpathWriter.h"
#include "Dravin/DravinGeneric/tests/ToolpathFixtures.h"
#include "platform/host/sdk/Post.h"

#include <cstdio>
#include <cstring>

namespace
{
using namespace toolpathtest;

class MergedBytesTest : public UlmarinTest
{
protected:
    void SetUp() override
    {
        UlmarinTest::SetUp();
        hostsdk::SetPostFile(L"");
    }

    // A large-format operation whose run the road's writers make: `layers` layers from `base` up, 0.5 apart,
    // each two square beads with an approach, a lead-in, material switches and a dwell, at x offset `x`.
    int32_t AddWrittenOp(int layers, double base, double x)
    {
        int32_t const id = hostsdk::AddOperation(16);
        operation& op = Listed(id);
        SetText(op.ownerName, L"DravinQUOR");
        op.planeId = static_cast<int32_t>(hostsdk::AddPlane(Matrix33::Identity()));
        LayerList list;
        auto const controller = Controller(900.0, L"QUOR ");
        for (int k = 0; k < layers; ++k)
        {
            double const z = base + 0.5 * k;
            std::vector<std::shared_ptr<TpSegment>> segments;
            for (double y : {0.0, 8.0})
            {
                auto segment = Segment(
                    {{x, y, z}, {x + 10, y, z}, {x + 10, y + 4 + 0.1 * k, z}, {x, y + 4, z}, {x, y, z}}, controller);
                segment->approachMoves.push_back(Move({x, y, z + 20}, {x, y, z}, nullptr, false));
                segment->leadIns.push_back(Move({x - 1, y, z}, {x, y, z}, controller));
                segment->leadIns.back()->AddPostInstruction(std::make_shared<TpToolOnOff>(true));
                segment->contourMoves.front()->AddPostInstruction(std::make_shared<TpMaterialFeedONOFF>(true));
                segment->contourMoves[2]->AddPostInstruction(std::make_shared<TpMaterialFeedONOFF>(false));
                segment->contourMoves.back()->AddPostInstruction(std::make_shared<TpToolOnOff>(false));
                segments.push_back(segment);
            }
            auto layer = Layer(segments, ToolpathType::boundary, z);
            auto dwell = std::make_shared<TpMaterialDwell>();
            dwell->SetDwellTime(1.5);
            layer->AddPostInstruction(dwell);
            list.push_back(layer);
        }
        QUORPlanarSliceEngineParams settings(true);
        settings.SetLayerHeight(0.5);
        list.front()->AddPreInstruction(std::make_shared<TpComment>(
            CString(GlorinToolpathInfoText(ToolpathType::boundary, settings.GetcBoundaryParams(), settings))));
        QUORNCMarkers::AddNCMarkers(list, settings);
        EXPECT_TRUE(hostsdk::BeginRun(id));
        NciToolpathWriter writer(list, id, 0, 2.0);
        EXPECT_TRUE(writer.Write());
        EXPECT_TRUE(hostsdk::CloseRun(id));
        return id;
    }

    // FNV-1a over every byte of the merged run between its start and end records, as 16 hex digits.
    std::string MergedDigest(std::vector<int32_t> const& ops)
    {
        int32_t const merged = AddMergedOp();
        EXPECT_TRUE(hostsdk::BeginRun(merged));
        cur_op = Listed(merged);
        ConcurrentMerger merger(ConcurrentOpParams{ops, 0.0, 0.0, false});
        EXPECT_TRUE(merger.WriteMergedNci());
        EXPECT_TRUE(hostsdk::CloseRun(merged));
        int64_t first = 0, last = -1;
        EXPECT_TRUE(hostsdk::NciRunPositions(merged, first, last));
        uint64_t hash = 14695981039346656037ull;
        nci_bin record;
        for (int64_t i = first + 1; i < last; ++i)
        {
            Cnc::Globals::Database::NciBinFileClass().Read(i, record);
            unsigned char const* bytes = reinterpret_cast<unsigned char const*>(&record);
            for (std::size_t b = 0; b < sizeof record; ++b)
                hash = (hash ^ bytes[b]) * 1099511628211ull;
        }
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
        return std::string(text) + " over " + std::to_string(last - first - 1) + " records";
    }
};
} // namespace

TEST_F(MergedBytesTest, RunsOfTheRoadsWritersMergeToTheSameBytes)
{
    struct Case
    {
        int layersA;
        double baseB;
        int layersB;
        char const* digest;
    };
    // Shared heights, heights between the other's, and one operation reaching past the other.
    Case const cases[] = {
        {3, 0.0, 3, "1e0013e1bfdc88b5 over 137 records"},
        {40, 0.25, 25, "ff81cf8d2bb5b96d over 1691 records"},
        {12, 3.0, 30, "33a15643d53311ea over 1052 records"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.layersA);
        hostsdk::ResetHost();
        hostsdk::SetPostFile(L"");
        int32_t const a = AddWrittenOp(c.layersA, 0.0, 0.0);
        int32_t const b = AddWrittenOp(c.layersB, c.baseB, 50.0);
        EXPECT_EQ(MergedDigest({a, b}), c.digest);
    }
}

TEST_F(MergedBytesTest, LargerRunsInTheWritersLayoutMergeToTheSameBytes)
{
    struct Case
    {
        int levels;
        char const* digest;
    };
    Case const cases[] = {
        {10, "b77ddd8f22c98bdd over 148 records"},
        {300, "480ccac4b0528e57 over 4500 records"},
        {1000, "75fb91e703d516ed over 14998 records"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.levels);
        hostsdk::ResetHost();
        hostsdk::SetPostFile(L"");
        std::vector<double> a, b;
        for (int k = 0; k < c.levels; ++k)
        {
            a.push_back(0.5 * (k + 1));
            b.push_back(k % 3 == 0 ? 0.5 * (k + 1) : 0.5 * (k + 1) + 0.25);
        }
        int32_t const first = AddFamilyOp(a, L"DravinQUOR", {NciComment(L"QUORLayerThickness 0.5")});
        int32_t const second = AddFamilyOp(b);
        EXPECT_EQ(MergedDigest({first, second}), c.digest);
    }
}
