#pragma once
// Shared helpers of the part model's tests: a storage that records its calls, NCI moves as the layer engines
// write them, the checks of closed meshes and the reading of binary STL files.
#include "Dravin/DravinGeneric/tests/NciFixtures.h"
#include "Glorin/Grelm/GrelmInterfaces.h"
#include "Glorin/Grelm/PathBatch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Keeps a copy of every path and the order of the calls ("path", "group").
class RecordingStorage : public Implements<IGrelmStorage>
{
public:
    void addPath(PathBatch const& batch) override
    {
        paths.push_back(batch.points);
        contexts.push_back(*batch.context);
        calls.push_back("path");
    }
    bool isEmpty() const override { return paths.empty(); }
    void endGroup() override { calls.push_back("group"); }

    std::vector<std::vector<PathPoint>> paths;
    std::vector<BeadContext> contexts;
    std::vector<std::string> calls;
};

// Deposition flags of a move.
inline constexpr int32_t kPassStarts = 1;
inline constexpr int32_t kPassEnds = 2;

// A move as the NCI writer leaves it: the axis point one above the tip, the tool axis `up` as the secondary
// vector (slots 9 to 11) and no auxiliary vector.
inline nci_bin GlorinMove(P3D const& tip, int32_t flags, P3D const& up = P3D{0, 0, 1})
{
    nci_bin record = NciRecordOf(NciCode::FiveAxisMove);
    FillFiveAxisMove(record.u.move, tip, tip + P3D{0, 0, 1}, 600.0, 10, flags, up, P3D{});
    return record;
}

// The toolpath-info comment the layer engines write, identity plane at the origin.
inline nci_bin GlorinInfo(std::wstring const& type, double width, double height, double ctw = 0.0,
                          std::wstring const& shape = L"Obround")
{
    wchar_t text[512];
    std::swprintf(text, 512, L"Glorin  %ls  %ls  %lf  %lf  %lf  0 0 0  1 0 0 0 1 0 0 0 1", type.c_str(),
                  shape.c_str(), width, height, ctw);
    return NciComment(text);
}

// A straight pass of `count` moves from `from` by `step`.
inline std::vector<nci_bin> GlorinPass(P3D from, P3D step, int count, P3D const& up = P3D{0, 0, 1})
{
    std::vector<nci_bin> moves;
    for (int k = 0; k < count; ++k)
    {
        int32_t const flags = k == 0 ? kPassStarts : k + 1 == count ? kPassEnds : 0;
        moves.push_back(GlorinMove(from + step * static_cast<double>(k), flags, up));
    }
    return moves;
}

struct IndexedMesh
{
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<std::int64_t, 3>> triangles;
};

// Every edge used exactly twice, once in each direction; `why` names the first fault.
bool EveryEdgeTwiceOpposite(IndexedMesh const& mesh, std::string* why = nullptr);
double MeshVolume(IndexedMesh const& mesh);
// Facets of a binary STL file, vertices merged where they are bit-identical; facets left with two equal
// corners are dropped (their two other edges cancel). Empty when the file is malformed.
IndexedMesh ReadBinaryStl(std::filesystem::path const& path, std::uint32_t* count = nullptr);
std::uintmax_t FileBytes(std::filesystem::path const& path);

// A folder of its own for one test, removed with it.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    std::filesystem::path const& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
