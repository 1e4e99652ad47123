// The memory a slicing takes follows what it cuts, not the count of the facets it reads. Each slicing is
// measured in a process of its own.
#include "Slicer/Slicer.h"
#include "Slicer/StlFile.h"
#include "Slicer/tests/MeshUtil.h"
#include "platform/tests/PeakMemoryTestSupport.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// A binary STL torus about Z (major radius 40, minor 15, standing on z 0) of 2 x around x tube facets,
// written a record at a time so that the writing holds no facet. A slice cuts each step around it twice
// whatever `tube` is, so a finer tube gives more facets and the same cuts.
void WritePeakTorus(std::wstring const& path, int around, int tube)
{
    std::ofstream out(winstub::ToPath(path), std::ios::binary);
    char header[80] = {};
    out.write(header, sizeof header);
    uint32_t const count = static_cast<uint32_t>(2 * around * tube);
    out.write(reinterpret_cast<char const*>(&count), 4);
    auto const at = [&](int i, int j, float* p)
    {
        double const u = 2 * M_PI * i / around, v = 2 * M_PI * j / tube;
        double const r = 40 + 15 * std::cos(v);
        p[0] = static_cast<float>(r * std::cos(u));
        p[1] = static_cast<float>(r * std::sin(u));
        p[2] = static_cast<float>(15 + 15 * std::sin(v));
    };
    auto const facet = [&](int const (&corners)[3][2])
    {
        float record[12] = {0, 0, 1};
        for (int c = 0; c < 3; ++c)
            at(corners[c][0], corners[c][1], record + 3 + 3 * c);
        char bytes[50] = {};
        std::memcpy(bytes, record, sizeof record);
        out.write(bytes, sizeof bytes);
    };
    for (int i = 0; i < around; ++i)
    {
        for (int j = 0; j < tube; ++j)
        {
            facet({{i, j}, {i + 1, j}, {i + 1, j + 1}});
            facet({{i, j}, {i + 1, j + 1}, {i, j + 1}});
        }
    }
}

// Two of the process's processors, or its one. Each thread that slices keeps buffers and a heap of its own,
// so two peaks compare only at the same count of threads; on a busy machine some threads of a wide pool start
// too late to take work, and the peak then follows the load, not the input.
void KeepToTwoProcessors()
{
    cpu_set_t allowed, kept;
    CPU_ZERO(&allowed);
    CPU_ZERO(&kept);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
    {
        if (CPU_ISSET(cpu, &allowed))
        {
            CPU_SET(cpu, &kept);
            ++taken;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof kept, &kept), 0);
}

// The file sliced from the file into layers as the direct road slices it; the layers and their entities told.
// `band`: the room of the segments cut at a time (0: the slicer's own); `layers`: false for the slicing
// alone.
bool SliceTheTorusFile(std::wstring const& path, std::string& detail, std::size_t band = 0,
                       bool layers = true)
{
    MessageCapture quiet;
    StlFileFacets file;
    if (file.Open(path) != StlRecordsRead::Read)
        return false;
    Slicer slicer(0.01, 1.0, false, nullptr, true, false);
    slicer.m_releaseFacetsOnceContoured = true;
    if (band > 0)
        slicer.SetSegmentBand(band);
    if (!slicer.sliceModel(file, 0.5, VectorEnt::Matrix3::Identity(), VectorEnt(), true, 0, 0, MergeFromBoth))
        return false;
    detail =
        std::to_string(file.Size()) + " facets, " + std::to_string(slicer.getGoodSlices().size()) + " slices";
    if (!layers)
        return true;
    std::vector<Slice> const made = slicer.getLayers(0.001, 0.025, false);
    std::size_t entities = 0;
    for (Slice const& layer : made)
    {
        for (auto const& profile : layer.m_profiles)
            entities += profile->Entities().size();
    }
    detail += ", " + std::to_string(made.size()) + " layers, " + std::to_string(entities) + " entities";
    return !made.empty();
}
} // namespace

// Four times the facets with the same cuts: were the facets held, as 112 bytes each, the peak would grow by
// 16 MB; the slicing's own memory does not grow with them. Both on two processors.
TEST_F(SlicerFolder, FourTimesTheFacetsWithTheSameCutsTakeNoMoreMemoryToSlice)
{
    if (!peaktest::kResidentPeaksHold)
        GTEST_SKIP() << "the thread checker's shadow memory counts in the resident peak";
    int const around = 400, tube = 60;
    std::wstring const coarse = Path("coarse.stl"), fine = Path("fine.stl");
    WritePeakTorus(coarse, around, tube);
    WritePeakTorus(fine, around, 4 * tube);
    auto const peakOf = [&](std::wstring const& path)
    {
        return peaktest::PeakOfWorkAlone(m_dir,
                                         [&](std::string& detail)
                                         {
                                             KeepToTwoProcessors();
                                             return SliceTheTorusFile(path, detail);
                                         });
    };
    double const coarsePeak = peakOf(coarse);
    double const finePeak = peakOf(fine);
    ASSERT_GT(coarsePeak, 0.0);
    ASSERT_GT(finePeak, 0.0);
    double const addedFacets = 2.0 * around * 3 * tube;
    EXPECT_LT(finePeak - coarsePeak, addedFacets * 16.0 / (1024.0 * 1024.0))
        << "peaks " << coarsePeak << " and " << finePeak << " MB";
}

// A source's segments are cut a band of slices at a time, each band contoured before the next is cut: this
// torus's 480 000 segments (15 MB) are not all held at once. The slicing alone, without its layers.
TEST_F(SlicerFolder, ASourcesSegmentsAreCutABandAtATime)
{
    std::wstring const path = Path("torus.stl");
    WritePeakTorus(path, 2000, 60);
    auto const slicing = [&path](std::size_t band)
    { return [&path, band](std::string& detail) { return SliceTheTorusFile(path, detail, band, false); }; };
    double const whole = peaktest::PeakOfWorkAlone(m_dir, slicing(std::size_t{64} << 20), true);
    double const banded = peaktest::PeakOfWorkAlone(m_dir, slicing(std::size_t{1} << 20), true);
    ASSERT_GT(whole, 0.0);
    ASSERT_GT(banded, 0.0);
    EXPECT_LT(banded, whole - 4.0) << "peaks " << whole << " and " << banded << " MB";
}
