// The STL reader on arbitrary bytes: it may raise its errors, never crash or hang, and what it reads is a
// consistent mesh.
#include "Pyravue/StlReader.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    // In the scratch folder the fuzz script gives, never at a fixed name in the shared temporary folder.
    static std::string const path =
        (std::filesystem::temp_directory_path() / ("orvex-stl-fuzz-" + std::to_string(::getpid()) + ".stl"))
            .string();
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<char const*>(data), static_cast<std::streamsize>(size));
    }
    StlMesh mesh;
    try
    {
        ReadStl(path, mesh);
    }
    catch (std::runtime_error const&)
    {
        if (!mesh.coordinates.empty() || !mesh.triangles.empty())
            std::abort();
        return 0;
    }
    if (mesh.normals.size() != mesh.triangles.size())
        std::abort();
    for (std::uint32_t index : mesh.triangles)
        if (index >= mesh.PointCount())
            std::abort();
    return 0;
}
