// The work a slicing may take on, and the slicing's stop when the cancel flag is set.
#include "Slicer/SlicingLimits.h"
#include "MeshUtil.h"
#include "Slicer/RadialSlicer.h"
#include "Slicer/Slicer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using meshutil::Box;
using meshutil::Contains;
using meshutil::Identity;

namespace
{
std::vector<STLFacet> Scaled(std::vector<STLFacet> facets, double factor)
{
    for (STLFacet& f : facets)
        for (Point3D* p : {&f.getV1(), &f.getV2(), &f.getV3()})
            *p = Point3D(p->getX() * factor, p->getY() * factor, p->getZ() * factor);
    return facets;
}
} // namespace

TEST(SlicingLimits, EstimateCountsTheLayersAndEveryCrossingOfAFacetWithALayer)
{
    // The 10 high box in layers of 1: slices at 0.5 .. 9.5; each of the 8 wall facets spans them all, the
    // top and bottom facets none.
    std::vector<STLFacet> const box = Box(0, 0, 0, 20, 20, 10);
    SlicingEstimate const e = EstimatePlanarSlicing(box, Identity(), VectorEnt(), 1.0);
    EXPECT_EQ(e.extent, 10.0);
    EXPECT_EQ(e.width, 20.0);
    EXPECT_EQ(e.layers, 10.0);
    EXPECT_EQ(e.crossings, 80.0);
    EXPECT_EQ(e.bytes, 10 * slicinglimits::bytesPerLayer + 80 * slicinglimits::bytesPerCrossing);
    EXPECT_TRUE(e.WithinLimits());
    EXPECT_TRUE(e.Refusal(L" mm").empty());

    // Counted in chunks on every processor, two thousand boxes cross as many times as one, two thousand over.
    std::vector<STLFacet> boxes;
    for (int i = 0; i < 2000; ++i)
        boxes.insert(boxes.end(), box.begin(), box.end());
    EXPECT_EQ(EstimateUniformSlicing(boxes, 0.5, 9.5, 1.0).crossings, 2000 * 80.0);
    EXPECT_EQ(EstimatePlanarSlicing(boxes, Identity(), VectorEnt(), 1.0).crossings, 2000 * 80.0);

    // Lying on its side in a build plane whose normal is X, the box is 20 high.
    VectorEnt::Matrix3 const sideways{0, 1, 0, 0, 0, 1, 1, 0, 0};
    EXPECT_EQ(EstimatePlanarSlicing(box, sideways, VectorEnt(), 1.0).extent, 20.0);

    struct Case
    {
        char const* what;
        double scale, height;
        char const* refusal;
    } const cases[] = {
        {"a box a billion times larger", 1e8, 5.08,
         "a model 1e+09 mm high at a layer height of 5.08 mm gives 196850394 layers; at most 100000 layers "
         "are sliced"},
        {"a layer height of a millionth", 1.0, 1e-6,
         "a model 10 mm high at a layer height of 1e-06 mm gives 10000000 layers"},
        {"a layer height below any double step", 1.0, 1e-300, "1e-300 mm gives"},
        {"the most layers allowed", 1.0, 10.0 / 99999.5, nullptr},
    };
    for (Case const& c : cases)
    {
        SlicingEstimate const big =
            EstimatePlanarSlicing(Scaled(box, c.scale), Identity(), VectorEnt(), c.height);
        EXPECT_EQ(big.WithinLimits(), c.refusal == nullptr) << c.what << ": " << big.layers;
        if (c.refusal)
        {
            std::wstring const text = big.Refusal(L" mm");
            EXPECT_TRUE(Contains(std::string(text.begin(), text.end()), c.refusal))
                << c.what << ": " << std::string(text.begin(), text.end());
        }
    }
}

// Sliced as asked, a layer height of a millionth on a box 10 high would make ten million slices, each with
// its list of facets, and one of 1e-300 a count past any memory: the run would fill the memory or never end.
// The slicing is refused before a slice is made, with "Slicing refused: " and the count and limit that
// refuse it, so that the user knows which setting to change.
TEST(SlicingLimits, SlicerRefusesASlicingPastTheLimitsBeforeMakingASlice)
{
    struct Case
    {
        char const* what;
        double scale, height;
    } const cases[] = {
        {"huge part", 1e8, 5.0},
        {"tiny layer height", 1.0, 1e-6},
        {"layer height far below a double step", 1.0, 1e-300},
    };
    for (Case const& c : cases)
    {
        std::vector<STLFacet> const facets = Scaled(Box(0, 0, 0, 10, 10, 10), c.scale);
        Slicer slicer;
        MessageCapture capture;
        EXPECT_FALSE(
            slicer.sliceModel(L"", c.height, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth, &facets))
            << c.what;
        EXPECT_TRUE(slicer.getTivuSlices().empty()) << c.what;
        EXPECT_TRUE(Contains(capture.Text(), "Slicing refused: ")) << c.what << ": " << capture.Text();

        // The radial slicer keeps the same limits over the radii: a box beside the axis.
        std::vector<STLFacet> const beside = Scaled(Box(-1, 8, 0, 1, 12, 4), c.scale);
        for (bool adaptive : {false, true})
        {
            RadialSlicer radial(0.01, 1.0, false, 1e300, nullptr, true, adaptive);
            MessageCapture radialCapture;
            EXPECT_FALSE(radial.sliceModel(L"", c.height, Identity(), VectorEnt(), true, 0, 0, RadialMergeFromBoth,
                                           &beside))
                << c.what;
            EXPECT_TRUE(radial.getTivuSlices().empty()) << c.what;
            EXPECT_TRUE(Contains(radialCapture.Text(), "Slicing refused: "))
                << c.what << " adaptive " << adaptive << ": " << radialCapture.Text();
        }
    }
}

TEST(SlicingLimits, SetCancelFlagStopsReadingSlicingAndLayerBuilding)
{
    std::atomic<bool> cancel{true};
    std::vector<STLFacet> const box = Box(0, 0, 0, 10, 10, 10);
    {
        Slicer slicer;
        slicer.SetCancelFlag(&cancel);
        MessageCapture quiet;
        EXPECT_FALSE(slicer.sliceModel(L"", 1.0, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth, &box));
        EXPECT_TRUE(slicer.getGoodSlices().empty());
    }
    {
        // Sliced before the flag is set: the layers are not built once it is.
        Slicer slicer;
        slicer.SetCancelFlag(&cancel);
        cancel = false;
        MessageCapture quiet;
        ASSERT_TRUE(slicer.sliceModel(L"", 1.0, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth, &box));
        EXPECT_EQ(slicer.getLayers(0.025, 0.01, false).size(), 10u);
        cancel = true;
        EXPECT_TRUE(slicer.getLayers(0.025, 0.01, false).empty());
    }
}

// Slicing a finely divided sphere into thin layers takes long; once the flag is set it ends, with no slice
// (the slicing was cut short), within a minute.
TEST(SlicingLimits, SlicingStopsSoonAfterTheCancelFlagIsSet)
{
    std::vector<STLFacet> const sphere = meshutil::Sphere(50.0, 128, 256);
    std::atomic<bool> cancel{false};
    Slicer slicer;
    slicer.SetCancelFlag(&cancel);
    MessageCapture quiet;
    std::atomic<bool> done{false};
    bool sliced = true;
    std::thread worker(
        [&]
        {
            sliced =
                slicer.sliceModel(L"", 0.02, Identity(), VectorEnt(), true, 0, 0, MergeFromBoth, &sphere);
            done = true;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    bool const finishedEarly = done.load();
    cancel = true;
    for (auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         !done && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    bool const ended = done.load();
    worker.join();
    if (finishedEarly)
        GTEST_SKIP() << "the slicing ended before the flag was set";
    EXPECT_TRUE(ended) << "still slicing a minute after the flag was set";
    EXPECT_FALSE(sliced);
}
