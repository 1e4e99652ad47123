#pragma once
// Sweep generator fixtures: bead paths handed to a GlorinIR as the NCI reading hands them, and a path's solid
// as an indexed mesh.
#include "Glorin/STLGen/ExtrusionSet.h"
#include "Glorin/STLGen/GlorinIR.h"
#include "Glorin/tests/GlorinTestSupport.h"

#include <memory>
#include <vector>

struct SweepPath
{
    std::vector<PathVector> tips;
    PathVector up{0, 0, 1};
    // The bead: "Obround  3  1" unless given.
    std::wstring bead = L"Obround  3  1";
    std::int64_t n = 4;
};

// Paths into a new IR; `layerEnds` closes a layer after each listed path count.
inline std::unique_ptr<STLGen::GlorinIR> MakeSweepIR(std::vector<SweepPath> const& paths,
                                                     std::vector<std::size_t> const& layerEnds = {})
{
    // Small buffers: the generator's own are hundreds of megabytes, and growing them is exercised too.
    auto ir = std::make_unique<STLGen::GlorinIR>(64);
    std::vector<std::unique_ptr<BeadContext>> contexts;
    std::size_t nextLayer = 0;
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        contexts.push_back(std::make_unique<BeadContext>(BeadContext::Parse(paths[i].bead, paths[i].n)));
        PathBatch batch;
        batch.context = contexts.back().get();
        for (PathVector const& tip : paths[i].tips)
            batch.points.push_back(PathPoint{{tip, {0, 0, -1}, paths[i].up, {0, 0, 0}}});
        ir->addPath(batch);
        while (nextLayer < layerEnds.size() && layerEnds[nextLayer] == i + 1)
        {
            ir->endGroup();
            ++nextLayer;
        }
    }
    return ir;
}

// The solid of one path: its vertices and its shape's triangles.
inline IndexedMesh SweepSolid(STLGen::ExtrusionSet const& set, std::int64_t path)
{
    STLGen::SweepBuffers buffers = set.MakeBuffers();
    set.SectionVertices(path, buffers);
    IndexedMesh mesh;
    for (std::int64_t k = 0; k < set.VertexCount(path); ++k)
    {
        STLGen::Float4 const& v = buffers.vertices[static_cast<std::size_t>(k)];
        mesh.vertices.push_back({v.x, v.y, v.z});
    }
    for (auto const& t : set.Triangles(path))
        mesh.triangles.push_back({t[0], t[1], t[2]});
    return mesh;
}
