#include "platform/host/app/MeshImport.h"

#include "Baskel/BaskelGlobals.h"
#include "Pyravue/StlReader.h"
#include "Slicer/Slicer.h"
#include "Slicer/StlFile.h"
#include "platform/host/app/SlicerMessagesMuted.h"
#include "platform/win/FileSystem.h"
#include "platform/win/WideText.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace
{
// The reader's line on a facet count that disagrees with the file's size, which it reads all the same.
void AddCountMismatch(std::string const& messages, std::vector<std::wstring>& warnings)
{
    std::size_t const at = messages.find("number of facets does not correspond to file size");
    if (at == std::string::npos)
        return;
    std::size_t const end = messages.find('\n', at);
    warnings.push_back(winstub::Utf8ToWide(messages.substr(at, end == std::string::npos ? end : end - at)));
}

Point3D Corner(StlMesh const& mesh, std::uint32_t point)
{
    float const* c = &mesh.coordinates[3 * static_cast<std::size_t>(point)];
    return Point3D(c[0], c[1], c[2]);
}

void AppendMesh(StlMesh const& mesh, std::vector<STLFacet>& facets)
{
    facets.reserve(mesh.TriangleCount());
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t)
    {
        float const* n = &mesh.normals[3 * t];
        std::uint32_t const* corner = &mesh.triangles[3 * t];
        facets.emplace_back(Point3D(n[0], n[1], n[2]), Corner(mesh, corner[0]), Corner(mesh, corner[1]),
                            Corner(mesh, corner[2]), 0);
    }
}
} // namespace

bool ImportStlMesh(std::wstring const& path, std::vector<STLFacet>& facets, std::wstring& error,
                   std::vector<std::wstring>* warnings)
{
    facets.clear();
    std::filesystem::path const file = winstub::ToPath(path);
    std::error_code code;
    if (!std::filesystem::is_regular_file(file, code))
    {
        error = std::filesystem::exists(file, code) ? L"not a file: " + path : L"no such file: " + path;
        return false;
    }
    std::string const narrow = file.string();
    try
    {
        if (!IsAsciiStl(narrow))
        {
            // The slicer's reader straight into the facets: no working and reference copies to copy from.
            SlicerMessagesMuted muted;
            double zMin = std::numeric_limits<double>::max();
            double zMax = std::numeric_limits<double>::lowest();
            bool const read =
                ReadStlModel(path, nullptr, facets, nullptr, zMin, zMax, &g_endTivuToolpathProcessing);
            if (g_endTivuToolpathProcessing.load())
            {
                error.clear();
                return false;
            }
            if (warnings)
                AddCountMismatch(muted.Text(), *warnings);
            if (!read)
                facets.clear();
        }
        if (facets.empty())
        {
            // ASCII files, and binary ones whose header the slicer takes for text.
            StlMesh mesh;
            ReadStl(narrow, mesh, &g_endTivuToolpathProcessing);
            AppendMesh(mesh, facets);
        }
    }
    catch (std::exception const& e)
    {
        facets.clear();
        if (g_endTivuToolpathProcessing.load())
            error.clear();
        else
            error = L"cannot read the model " + path + L": " + winstub::Utf8ToWide(e.what());
        return false;
    }
    if (facets.empty())
    {
        error = L"the model holds no facet: " + path;
        return false;
    }
    // A corner at infinity or NaN has no place in any layer.
    for (std::size_t i = 0; i < facets.size(); ++i)
    {
        STLFacet const& f = facets[i];
        for (Point3D const* p : {&f.getV1(), &f.getV2(), &f.getV3()})
        {
            if (!std::isfinite(p->getX()) || !std::isfinite(p->getY()) || !std::isfinite(p->getZ()))
            {
                error = L"the model's facet " + std::to_wstring(i + 1) +
                        L" has a corner that is not a finite " + L"number: " + path;
                facets.clear();
                return false;
            }
        }
    }
    return true;
}
