// Feeds arbitrary bytes to the STL readers of the planar and radial slicers: nothing may crash or hang, no
// more facets may be held or reserved than the file has room for, a model that was read holds the records its
// count names, and it must write back to the same number of records and slice without trouble.
#include "Slicer/RadialSlicer.h"
#include "Slicer/Slicer.h"
#include "platform/win/FileSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace
{
std::filesystem::path const& Folder()
{
    static std::filesystem::path const folder = []
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "slicer-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        std::atexit([] { std::filesystem::remove_all(Folder()); });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void Check(bool condition, char const* what)
{
    if (!condition)
    {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    // The slicers' messages go to the standard output; keep the run quiet.
    static std::ostringstream sink;
    static std::streambuf* const old = std::cout.rdbuf(sink.rdbuf());
    (void)old;
    sink.str(std::string());

    std::wstring const input = winstub::FromPath(Folder() / "input.stl");
    std::wstring const output = winstub::FromPath(Folder() / "output.stl");
    std::ofstream(winstub::ToPath(input), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<char const*>(data), static_cast<std::streamsize>(size));

    std::size_t const room = size >= 84 ? (size - 84) / 50 : 0;
    uint32_t count = 0;
    if (size >= 84)
        std::memcpy(&count, data + 80, 4);
    std::size_t const records = std::min<std::size_t>(room, count);
    Slicer slicer;
    bool const read = slicer.readModelFromFile(input, nullptr);
    Check(slicer.getFacets().capacity() <= room, "reserved beyond the file's size");
    Check(!read || (count <= room && slicer.getFacets().size() == count),
          "a read model holds the counted records of the file");
    Check(read || slicer.getFacets().size() <= records,
          "a failed read holds no more than the file's records");

    RadialSlicer radial;
    Check(radial.readModelFromFile(input, nullptr) == read, "both slicers read alike");
    Check(radial.getModelFacets().capacity() <= room, "radial: reserved beyond the file's size");
    if (!read)
        return 0;

    // The records go back out as they came in, from the 80-byte header on.
    Check(slicer.saveModelToFile(output), "saving a model that was read");
    std::ifstream back(winstub::ToPath(output), std::ios::binary);
    std::string const written{std::istreambuf_iterator<char>(back), {}};
    Check(written.size() == 84 + 50 * records, "written size");
    Slicer again;
    Check(again.readModelFromFile(output, nullptr) && again.getFacets().size() == records,
          "the written file reads back");

    // A coarse stack over whatever was read: contouring must cope with any geometry.
    double const range = slicer.ModelZMax() - slicer.ModelZMin();
    if (std::isfinite(range) && range > 1e-6 && range < 1e12)
    {
        double const h = range / 16.0;
        slicer.sliceModel(h, VectorEnt::Matrix3::Identity(), VectorEnt(), true, 0.0, 0.0, MergeFromBoth,
                          nullptr);
        (void)slicer.getLayers(0.001, 0.025, true);
    }
    return 0;
}
