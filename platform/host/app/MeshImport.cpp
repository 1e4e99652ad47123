/*
 * Reads STL files into four forms: slicer facets, a facet source read on demand, bare
 * single-precision corners, and the host's shared-corner mesh. Binary files take the direct route
 * first, and what that route refuses falls back to the facet import, which reads the file its own
 * way or words the error. The mesh import has the longest chain: scratch file, then in-memory
 * stream, then whole corners or facets. The routes poll the shared cancel flag and test it before
 * they judge a read, because a cancelled read looks like a failed one; cancelling gives false with
 * an empty error.
 */
#include "platform/host/app/MeshImport.h"

#include "Baskel/BaskelGlobals.h"
#include "Pyravue/StlReader.h"
#include "Slicer/Slicer.h"
#include "Slicer/StlFile.h"
#include "Tivu/LargeBuffer.h"
#include "Tivu/Parallel.h"
#include "platform/host/app/SlicerMessagesMuted.h"
#include "platform/host/sdk/Solids.h"
#include "platform/win/FileSystem.h"
#include "platform/win/ResourceFailure.h"
#include "platform/win/WideText.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <new>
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
    // The line runs from the match to the next newline. With no newline the count is npos, which
    // substr takes as the rest of the text.
    warnings.push_back(winstub::Utf8ToWide(messages.substr(at, end == std::string::npos ? end : end - at)));
}

Point3D Corner(StlMesh const& mesh, std::uint32_t point)
{
    // The index is widened before the multiplication: 3 times a 32-bit point number would wrap
    // from point 1431655766 on.
    float const* c = &mesh.coordinates[3 * static_cast<std::size_t>(point)];
    return Point3D(c[0], c[1], c[2]);
}

STLFacet MeshFacet(StlMesh const& mesh, std::size_t t)
{
    // Normals are stored per facet and corners as point indices, three of each: facet 2 has its
    // normal at 6 to 8 and its corner indices at 6 to 8.
    float const* n = &mesh.normals[3 * t];
    std::uint32_t const* corner = &mesh.triangles[3 * t];
    return STLFacet(Point3D(n[0], n[1], n[2]), Corner(mesh, corner[0]), Corner(mesh, corner[1]),
                    Corner(mesh, corner[2]), 0);
}

// Appends without clearing, so the caller must hand over an empty vector to get just this mesh's
// facets.
void AppendMesh(StlMesh const& mesh, std::vector<STLFacet>& facets)
{
    facets.reserve(mesh.TriangleCount());
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t)
        facets.push_back(MeshFacet(mesh, t));
}

// A text file's mesh, each point once, as the slicer's facets.
class StlMeshFacets : public FacetSource
{
public:
    explicit StlMeshFacets(StlMesh mesh) : m_mesh(std::move(mesh)) {}

    std::size_t Size() const override { return m_mesh.TriangleCount(); }
    bool ReadCorners(std::size_t first, std::size_t count, Point3D* corners) const override
    {
        // Written as a subtraction because first + count could wrap. The first test keeps Size() -
        // first from going below zero; an empty range at the very end passes.
        if (first > Size() || count > Size() - first)
            return false;
        for (std::size_t i = 0; i < 3 * count; ++i)
            corners[i] = Corner(m_mesh, m_mesh.triangles[3 * first + i]);
        return true;
    }
    bool ReadFacets(std::size_t first, std::size_t count, STLFacet* facets) const override
    {
        if (first > Size() || count > Size() - first)
            return false;
        for (std::size_t i = 0; i < count; ++i)
            facets[i] = MeshFacet(m_mesh, first + i);
        return true;
    }

private:
    StlMesh m_mesh;
};

// The path as a file to read, or why it is not one.
bool IsModelFile(std::wstring const& path, std::wstring& error)
{
    std::filesystem::path const file = winstub::ToPath(path);
    std::error_code code;
    // The overload with an error code reports a failure through it instead of throwing, since this
    // call stands outside the try block of the read.
    std::filesystem::file_status const status = std::filesystem::status(file, code);
    if (std::filesystem::is_regular_file(status))
        return true;
    // A path too long, or a folder on the way that cannot be searched, is not a missing file.
    if (code && code != std::errc::no_such_file_or_directory)
        error = L"cannot open " + path + L": " + winstub::Utf8ToWide(code.message());
    else
        error = std::filesystem::exists(status) ? L"not a file: " + path : L"no such file: " + path;
    return false;
}

// The model's file read as the importers read it: `binary()` reads a binary file (the slicer's messages
// muted, a count mismatch kept as a warning) and answers whether it holds the model; `text(file)` reads it
// otherwise (ASCII files, and binary ones whose header the slicer takes for text); `drop()` lets go of what
// either read when the read fails. False, with the error (none when cancelled), where the file could not be
// read.
template <class Binary, class Text, class Drop>
bool ReadModelFile(std::wstring const& path, std::wstring& error, std::vector<std::wstring>* warnings,
                   Binary const& binary, Text const& text, Drop const& drop)
{
    if (!IsModelFile(path, error))
        return false;
    std::string const narrow = winstub::ToPath(path).string();
    try
    {
        bool held = false;
        if (!IsAsciiStl(narrow))
        {
            SlicerMessagesMuted muted;
            held = binary();
            // Must come before the fallback below: a cancelled binary read holds no model, and
            // would otherwise start a second read of the file as text.
            if (g_endTivuToolpathProcessing.load())
            {
                drop();
                error.clear();
                return false;
            }
            // The muted text is still at hand here. The muting ends with this block, so the text
            // reader runs with its messages on.
            if (warnings)
                AddCountMismatch(muted.Text(), *warnings);
        }
        if (!held)
            text(narrow);
    }
    catch (std::exception const& e)
    {
        // Whatever the failed read left behind goes first, so the caller never sees part of a
        // model. An exception that arrives once cancelling is asked for counts as the cancel and
        // gives no message.
        drop();
        if (g_endTivuToolpathProcessing.load())
            error.clear();
        else
            error = L"cannot read the model " + path + L": " + winstub::Utf8ToWide(winstub::FailureText(e));
        return false;
    }
    return true;
}
} // namespace

bool ImportStlMesh(std::wstring const& path, std::vector<STLFacet>& facets, std::wstring& error,
                   std::vector<std::wstring>* warnings)
{
    facets.clear();
    auto const binary = [&]
    {
        // The slicer's reader straight into the facets: no working and reference copies to copy from.
        double zMin = std::numeric_limits<double>::max();
        double zMax = std::numeric_limits<double>::lowest();
        if (!ReadStlModel(path, nullptr, facets, nullptr, zMin, zMax, &g_endTivuToolpathProcessing))
            facets.clear();
        // A failed read and a file without facets both answer false, which sends the file on to
        // the text reader. The facets are empty by then, as AppendMesh needs.
        return !facets.empty();
    };
    auto const text = [&](std::string const& file)
    {
        StlMesh mesh;
        ReadStl(file, mesh, &g_endTivuToolpathProcessing);
        AppendMesh(mesh, facets);
    };
    if (!ReadModelFile(path, error, warnings, binary, text, [&] { facets.clear(); }))
        return false;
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
                // Facets are numbered from 1 in the message: index 0 is reported as facet 1.
                error = L"the model's facet " + std::to_wstring(i + 1) +
                        L" has a corner that is not a finite " + L"number: " + path;
                facets.clear();
                return false;
            }
        }
    }
    return true;
}

bool ImportStlModel(std::wstring const& path, std::unique_ptr<FacetSource>& model, std::wstring& error,
                    std::vector<std::wstring>* warnings)
{
    model.reset();
    auto const binary = [&]
    {
        auto file = std::make_unique<StlFileFacets>();
        // The model is set only once the file has opened and been read; otherwise the file object
        // is destroyed on leaving, and the text reader gets its turn.
        if (file->Open(path) == StlRecordsRead::Read)
            model = std::move(file);
        return model != nullptr;
    };
    auto const text = [&](std::string const& file)
    {
        StlMesh mesh;
        ReadStl(file, mesh, &g_endTivuToolpathProcessing);
        model = std::make_unique<StlMeshFacets>(std::move(mesh));
    };
    if (!ReadModelFile(path, error, warnings, binary, text, [&] { model.reset(); }))
        return false;
    // The model is not null here: either the binary route set it, or the text route did, or an
    // exception has already ended the import.
    if (model->Size() == 0)
    {
        model.reset();
        error = L"the model holds no facet: " + path;
        return false;
    }
    // A corner at infinity or NaN has no place in any layer: the first such facet is named.
    std::size_t const runs = FacetRunsFor(model->Size());
    // One slot for each run, so that runs record their finds without a lock; SIZE_MAX stands for
    // no bad facet.
    std::vector<std::size_t> firstBad(runs, SIZE_MAX);
    bool const read = ForEachFacetRun(
        *model, runs, &g_endTivuToolpathProcessing,
        [&](std::size_t run, std::size_t first, std::size_t count, Point3D const* corners)
        {
            // A run may be handed its corners in several pieces. Once it has a find, later pieces
            // are passed over and do not replace it.
            if (firstBad[run] != SIZE_MAX)
                return;
            for (std::size_t i = 0; i < 3 * count; ++i)
            {
                Point3D const& p = corners[i];
                if (!std::isfinite(p.getX()) || !std::isfinite(p.getY()) || !std::isfinite(p.getZ()))
                {
                    // Three corners make a facet: with first 1000, corner 7 of the piece belongs
                    // to facet index 1000 + 7 / 3 = 1002, which the message calls 1003.
                    firstBad[run] = first + i / 3;
                    return;
                }
            }
        });
    // Tested before the result of the pass, so that stopping early is not reported as a file that
    // changed while it was read.
    if (g_endTivuToolpathProcessing.load())
    {
        model.reset();
        error.clear();
        return false;
    }
    // The smallest slot names the lowest facet found by any run, whichever run finished first.
    std::size_t const bad = *std::min_element(firstBad.begin(), firstBad.end());
    if (!read || bad != SIZE_MAX)
    {
        error = read ? L"the model's facet " + std::to_wstring(bad + 1) +
                           L" has a corner that is not a finite " + L"number: " + path
                     : L"cannot read the model " + path + L": it changed while it was read";
        model.reset();
        return false;
    }
    return true;
}

bool ImportStlCorners(std::wstring const& path, std::vector<float>& coordinates, std::wstring& error,
                      std::vector<std::wstring>* warnings)
{
    coordinates.clear();
    std::error_code code;
    std::filesystem::path const file = winstub::ToPath(path);
    // A path that is not a regular file skips the direct read, and the facet import below words
    // the error for it.
    if (std::filesystem::is_regular_file(file, code) && !IsAsciiStl(file.string()))
    {
        SlicerMessagesMuted muted;
        std::atomic<bool> finite{true};
        auto const begin = [&](std::size_t count)
        {
            // A count too large for memory becomes a refusal instead of an exception leaving the
            // reader's callback.
            try
            {
                // Nine floats a facet. The order matters: the reserve fixes the buffer's address,
                // the preparation works on that buffer, and the resize then fills it without
                // moving it.
                coordinates.reserve(9 * count);
                tivu::PrepareLargeBuffer(coordinates.data(), 9 * count * sizeof(float));
                coordinates.resize(9 * count);
            }
            catch (std::exception const&)
            {
                return false;
            }
            return true;
        };
        auto const block = [&](char const* records, std::size_t first, std::size_t count)
        {
            std::size_t const chunk = 8192;
            // Rounded up so that the last, shorter chunk is counted: 20000 records make 3 chunks,
            // of 8192, 8192 and 3616.
            tivu::ParallelForEach((count + chunk - 1) / chunk,
                                  [&](std::size_t c)
                                  {
                                      bool all = true;
                                      std::size_t const stop = std::min(count, (c + 1) * chunk);
                                      for (std::size_t i = c * chunk; i < stop; ++i)
                                      {
                                          // A record: the normal, the three corners, the attribute word.
                                          float* const out = &coordinates[9 * (first + i)];
                                          // Records are 50 bytes apart, so their floats are often
                                          // not aligned and must be copied, not read through a
                                          // float pointer. The 12 bytes skipped are the normal;
                                          // the 36 copied are the corners. Each record has its own
                                          // nine places, so chunks never write to the same one.
                                          std::memcpy(out, records + 50 * i + 12, 9 * sizeof(float));
                                          for (int k = 0; k < 9; ++k)
                                              all = all && std::isfinite(out[k]);
                                      }
                                      // Each chunk keeps its own result and touches the shared
                                      // flag at most once. The flag only goes from true to false,
                                      // so the order of the stores does not matter.
                                      if (!all)
                                          finite.store(false, std::memory_order_relaxed);
                                  });
        };
        StlRecordsRead const read = ReadStlRecords(path, &g_endTivuToolpathProcessing, begin, block);
        if (g_endTivuToolpathProcessing.load())
        {
            coordinates.clear();
            error.clear();
            return false;
        }
        // The warning is added only when this route succeeds. On the fallback the facet import
        // reads the file again and adds its own, so the same line does not appear twice.
        if (read == StlRecordsRead::Read && finite.load())
        {
            if (warnings)
                AddCountMismatch(muted.Text(), *warnings);
            return true;
        }
        // The corners are let go before the facet import, which needs memory for the facets. A
        // coordinate that is not finite also comes this way, so that the message can name its
        // facet.
        coordinates.clear();
        coordinates.shrink_to_fit();
    }
    // Text files, and files the direct read refuses: the facets' import says why, or reads them its way.
    std::vector<STLFacet> facets;
    if (!ImportStlMesh(path, facets, error, warnings))
        return false;
    SingleCornersOf(facets, coordinates);
    return true;
}

namespace
{
// How a binary file's streamed import ended.
enum class StreamedImport
{
    Imported,
    Cancelled,
    // Refused, short or not finite: the facets' import says why, or reads the file its way.
    ByFacets,
    // Too many corners for a stream, or its memory ran out.
    Whole,
    // Too few corners to go to disk, or no scratch file could be made or written: the stream takes it.
    InMemory,
};

// A binary file of `fewest` corners or more written to a scratch file a block at a time as it is read.
StreamedImport ImportOnDisk(std::wstring const& path, hostsdk::MeshCorners& mesh,
                            std::vector<std::wstring>* warnings, std::size_t fewest)
{
    SlicerMessagesMuted muted;
    hostsdk::MeshCornerFile file;
    bool taken = false;
    auto const begin = [&](std::size_t count)
    {
        // The size is tested first, so a small file opens no scratch file. With 3000000 as the
        // fewest, a file needs 1000000 facets.
        taken = 3 * count >= fewest && file.Open();
        return taken;
    };
    auto const block = [&](char const* records, std::size_t, std::size_t count)
    { file.AddTriangles(records + 12, count, 50); };
    // Blocks of 8 192 records: the writes need no more, and the buffer is the import's only memory.
    StlRecordsRead const read = ReadStlRecords(path, &g_endTivuToolpathProcessing, begin, block, 8192);
    if (g_endTivuToolpathProcessing.load())
        return StreamedImport::Cancelled;
    // Must precede the test of the read: when begin refuses, the read does not succeed either, and
    // the file would go to the facet import instead of the stream.
    if (!taken)
        return StreamedImport::InMemory;
    if (read != StlRecordsRead::Read || !file.AllFinite())
        return StreamedImport::ByFacets;
    // An empty mesh from Finish sends the file to the in-memory stream, with no warning added yet.
    mesh = file.Finish();
    if (mesh.empty())
        return StreamedImport::InMemory;
    if (warnings)
        AddCountMismatch(muted.Text(), *warnings);
    return StreamedImport::Imported;
}

StreamedImport ImportByStream(std::wstring const& path, hostsdk::MeshCorners& mesh,
                              std::vector<std::wstring>* warnings)
{
    try
    {
        SlicerMessagesMuted muted;
        std::unique_ptr<hostsdk::CornerStream> stream;
        bool whole = false;
        auto const begin = [&](std::size_t count)
        {
            // Dividing the limit avoids the overflow that 3 * count could have for a huge count in
            // the file's header.
            whole = count > hostsdk::CornerStream::kMaxCorners / 3;
            if (!whole)
                stream = std::make_unique<hostsdk::CornerStream>(3 * count, MeshProcessors());
            return !whole;
        };
        // The records' corners are shared where the file's read put them, a block's chunks on all processors.
        auto const block = [&](char const* records, std::size_t, std::size_t count)
        { stream->AddTriangles(records + 12, count, 50); };
        // A block is 131072 records of 50 bytes, 6553600 bytes in all. The stream is made in
        // begin, before the first block is added to it.
        StlRecordsRead const read = ReadStlRecords(path, &g_endTivuToolpathProcessing, begin, block, 131072);
        if (g_endTivuToolpathProcessing.load())
            return StreamedImport::Cancelled;
        // As with the scratch file, the reason begin refused is looked at before the read's
        // result, which alone would send the file to the facet import.
        if (whole)
            return StreamedImport::Whole;
        if (read != StlRecordsRead::Read)
            return StreamedImport::ByFacets;
        if (!stream->AllFinite())
            return StreamedImport::ByFacets;
        mesh = hostsdk::MeshCorners::OfStream(*stream);
        if (warnings)
            AddCountMismatch(muted.Text(), *warnings);
        return StreamedImport::Imported;
    }
    catch (std::bad_alloc const&)
    {
        // Memory can run out while the stream is made, filled or turned into the mesh. The mesh is
        // emptied so that the next route starts from nothing.
        mesh = hostsdk::MeshCorners();
        return StreamedImport::Whole;
    }
}
} // namespace

bool ImportStlMeshCorners(std::wstring const& path, hostsdk::MeshCorners& mesh, std::wstring& error,
                          std::vector<std::wstring>* warnings, std::size_t diskCorners)
{
    mesh = hostsdk::MeshCorners();
    std::error_code code;
    std::filesystem::path const file = winstub::ToPath(path);
    std::vector<float> coordinates;
    if (std::filesystem::is_regular_file(file, code) && !IsAsciiStl(file.string()))
    {
        // Starting as InMemory means that, with the disk route turned off, the stream below is
        // tried at once. The default of diskCorners, the largest size, is what turns it off.
        StreamedImport imported = StreamedImport::InMemory;
        if (diskCorners != static_cast<std::size_t>(-1))
            imported = ImportOnDisk(path, mesh, warnings, diskCorners);
        if (imported == StreamedImport::InMemory)
            imported = ImportByStream(path, mesh, warnings);
        switch (imported)
        {
        case StreamedImport::Imported:
            return true;
        case StreamedImport::Cancelled:
            error.clear();
            return false;
        case StreamedImport::ByFacets:
        {
            // The facets live only inside this case, so their memory is free again before the
            // shared mesh is built from the coordinates.
            std::vector<STLFacet> facets;
            if (!ImportStlMesh(path, facets, error, warnings))
                return false;
            SingleCornersOf(facets, coordinates);
            break;
        }
        // Only Whole really arrives here, as ImportByStream never answers InMemory. The corners
        // are then read whole and shared afterwards.
        case StreamedImport::Whole:
        case StreamedImport::InMemory:
            if (!ImportStlCorners(path, coordinates, error, warnings))
                return false;
            break;
        }
    }
    else if (!ImportStlCorners(path, coordinates, error, warnings))
        return false;
    // Reached only by the routes that filled the coordinates; the streamed ones have returned with
    // their mesh. The buffer is moved in, not copied.
    mesh = hostsdk::MeshCorners::OfSingles(std::move(coordinates), MeshProcessors());
    return true;
}

bool SingleCornersOf(std::vector<STLFacet> const& facets, std::vector<float>& coordinates)
{
    // Sized up front so that the chunks below can write to their own places without a lock; no
    // facets give no coordinates and the answer true.
    coordinates.assign(9 * facets.size(), 0.0f);
    std::atomic<bool> single{true};
    std::size_t const chunk = 16384;
    tivu::ParallelForEach((facets.size() + chunk - 1) / chunk,
                          [&](std::size_t c)
                          {
                              std::size_t const stop = std::min(facets.size(), (c + 1) * chunk);
                              bool exact = true;
                              for (std::size_t f = c * chunk; f < stop; ++f)
                                  for (int i = 0; i < 3; ++i)
                                  {
                                      // Corner 1 of facet 2 goes to places 9 * 2 + 3 * 1 = 21 to
                                      // 23.
                                      Point3D const p = facets[f].getV(i);
                                      float* const out =
                                          &coordinates[9 * f + 3 * static_cast<std::size_t>(i)];
                                      double const v[3] = {p.getX(), p.getY(), p.getZ()};
                                      for (int k = 0; k < 3; ++k)
                                      {
                                          // A value such as 0.5 fits and is stored; 0.1 as a
                                          // double does not, so 0 is stored and the answer becomes
                                          // false. This name hides the atomic flag of the same
                                          // name inside the loop; the store after the loops
                                          // reaches the flag.
                                          bool const single = hostsdk::IsSinglePrecision(v[k]);
                                          out[k] = single ? static_cast<float>(v[k]) : 0.0f;
                                          exact = exact && single;
                                      }
                                  }
                              if (!exact)
                                  single.store(false, std::memory_order_relaxed);
                          });
    return single.load();
}

// Hands the mesh code this program's parallel loop and buffer functions, so the code that shares
// corners takes them as arguments. The stream and the whole-corner route both use this one set.
hostsdk::Processors MeshProcessors()
{
    return {tivu::ParallelForEach, tivu::PrepareLargeBuffer, tivu::AdviseLargePages};
}
