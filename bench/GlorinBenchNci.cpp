// Kept out of the unity batches: the toolpath library's bead shape and the engine's share a name.
#include "bench/GlorinBenchNci.h"

#include "Baskel/QUORCore/Params/PlanarSlicePasses.h"
#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Dravin/DravinGeneric/nci/NciToolpathWriter.h"
#include "bench/TorusMesh.h"
#include "platform/host/app/MeshImport.h"
#include "platform/host/app/PlanarSliceJob.h"
#include "platform/host/sdk/Host.h"
#include "platform/host/sdk/Nci.h"
#include "platform/host/sdk/Operations.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace
{
// The facets sliced and generated on camhost's direct road, every pass's bead as high as the layer (as every
// regeneration makes it), and written by the NCI writer. bead > 0 gives every pass that width and the fill on.
int32_t WriteJobRun(std::vector<STLFacet> facets, double layerHeight, double bead)
{
    // Everything that changes the parameters comes before slicing, as both the slicer and the
    // engine read them. The bead heights are matched only once the layer height is set.
    QUORPlanarSliceEngineParams params(true);
    params.SetLayerHeight(layerHeight);
    if (bead > 0)
    {
        SetEveryBeadWidth(params, bead);
        params.GetFillParams().SetDoToolpath(true);
    }
    MatchBeadHeightsToLayer(params);
    std::vector<Slice> const slices = SlicePart(std::move(facets), params);
    HostLayerList layers;
    // The operation is added before the engine runs because the engine takes its id. By the time a
    // failure throws, the operation has already been added.
    int32_t const op = hostsdk::AddOperation();
    std::wstring error;
    if (!RunLargeFormatEngine(params, slices, op, layers, error))
        throw std::runtime_error("the engine made no toolpath");
    // The run is opened before the writer starts and closed after its last record.
    hostsdk::BeginRun(op);
    NciToolpathWriter writer(layers, op, 0, 2.0);
    writer.Write();
    hostsdk::CloseRun(op);
    return op;
}
} // namespace

int32_t WriteStlRun(std::string const& path, double layerHeight, double bead)
{
    std::vector<STLFacet> facets;
    std::wstring error;
    if (!ImportStlMesh(std::wstring(path.begin(), path.end()), facets, error))
        throw std::runtime_error("cannot import " + path);
    return WriteJobRun(std::move(facets), layerHeight, bead);
}

int32_t WriteBunnyRun(double layerHeight)
{
    // The path is joined by literal concatenation, so the macro must expand to a string literal. A
    // bead of 0 skips the width and fill changes.
    return WriteStlRun(ORVEX_BENCH_DATA "/bunny.stl", layerHeight, 0.0);
}

int32_t WriteTorusRun(int around, int tube, double layerHeight, double bead)
{
    return WriteJobRun(Torus(around, tube), layerHeight, bead);
}

int32_t WriteSyntheticRun(std::int64_t records)
{
    int32_t const op = hostsdk::AddOperation();
    hostsdk::BeginRun(op);
    BnciFile& file = Cnc::Globals::Database::NciBinFileClass();
    bool written = false;
    nci_bin record{};
    // Comments and moves share one record, so it is cleared before each use. Otherwise bytes of a
    // longer text or an earlier move would stay behind the new content and be stored with it.
    auto comment = [&](std::wstring const& text)
    {
        record = nci_bin{};
        record.code = NciCode::Comment;
        record.op_idn = op;
        SetText(record.u.text, text);
        bnci_write_to_disk(file, record, written);
    };
    comment(L"Glorin  Boundary  Obround  3.000000  1.000000  0.000000  0 0 0  1 0 0 0 1 0 0 0 1");
    constexpr int kMoves = 40;
    std::int64_t count = 1;
    // The count starts at 1 for the opening comment, and a pass adds 41 records: its own comment
    // and 40 moves. Only whole passes are written, so the total never exceeds a request of at
    // least 1. For 100000 that is 2439 passes and exactly 100000 records; for 1000000 it is 24390
    // passes and 999991 records. Below 42 only the opening comment is written.
    for (std::int64_t pass = 0; count + kMoves + 1 <= records; ++pass, count += kMoves + 1)
    {
        // Twenty passes make a layer, so pass 20 starts layer 1 back at y = 0. The comment numbers
        // layers from 1.
        std::int64_t const layer = pass / 20;
        comment(L"QUOR " + std::to_wstring(layer + 1) + L" 0.5 Boundary");
        for (int m = 0; m < kMoves; ++m)
        {
            record = nci_bin{};
            record.code = NciCode::FiveAxisMove;
            record.op_idn = op;
            double const x = 0.75 * m, y = 3.0 * static_cast<double>(pass % 20), z = 1.0 * static_cast<double>(layer);
            record.u.move.tip = {x, y, z};
            // The axis is given as a second point one unit above the tip, not as a direction, so
            // it has to move with the tip.
            record.u.move.axis = {x, y, z + 1.0};
            record.u.move.secondary = {0, 0, 1};
            record.u.move.feed = 600.0;
            // The first move of a pass carries 1, the last (m = 39) carries 2 and those between
            // carry 0.
            record.u.move.flags = m == 0 ? 1 : m + 1 == kMoves ? 2 : 0;
            bnci_write_to_disk(file, record, written);
        }
    }
    hostsdk::CloseRun(op);
    return op;
}
