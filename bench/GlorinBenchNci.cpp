// Kept out of the unity batches: the toolpath library's bead shape and the engine's share a name.
#include "bench/GlorinBenchNci.h"

#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Dravin/DravinGeneric/nci/NciToolpathWriter.h"
#include "platform/host/app/MeshImport.h"
#include "platform/host/app/PlanarSliceJob.h"
#include "platform/host/sdk/Host.h"
#include "platform/host/sdk/Operations.h"

#include <stdexcept>
#include <string>

std::vector<nci_bin> BunnyNci(double layerHeight)
{
    hostsdk::ResetHost();
    std::vector<STLFacet> facets;
    std::wstring error;
    std::string const path = ORVEX_BENCH_DATA "/bunny.stl";
    if (!ImportStlMesh(std::wstring(path.begin(), path.end()), facets, error))
        throw std::runtime_error("cannot import " + path);
    QUORPlanarSliceEngineParams params(true);
    params.SetLayerHeight(layerHeight);
    std::vector<Slice> const slices = SlicePart(facets, params);
    HostLayerList layers;
    int32_t const op = hostsdk::AddOperation();
    if (!RunLargeFormatEngine(params, slices, op, layers, error))
        throw std::runtime_error("the engine made no toolpath");
    hostsdk::BeginRun(op);
    NciToolpathWriter writer(layers, op, 0, 2.0);
    writer.Write();
    hostsdk::CloseRun(op);
    std::vector<nci_bin> run = hostsdk::NciRun(op);
    hostsdk::ResetHost();
    return std::vector<nci_bin>(run.begin() + 1, run.end() - 1);
}

std::vector<nci_bin> SyntheticNci(std::int64_t records)
{
    auto comment = [](std::wstring const& text)
    {
        nci_bin record{};
        record.code = NciCode::Comment;
        SetText(record.u.text, text);
        return record;
    };
    std::vector<nci_bin> out;
    out.reserve(static_cast<std::size_t>(records));
    out.push_back(comment(L"Glorin  Boundary  Obround  3.000000  1.000000  0.000000  0 0 0  1 0 0 0 1 0 0 0 1"));
    constexpr int kMoves = 40;
    for (std::int64_t pass = 0; static_cast<std::int64_t>(out.size()) + kMoves + 1 <= records; ++pass)
    {
        std::int64_t const layer = pass / 20;
        out.push_back(comment(L"QUOR " + std::to_wstring(layer + 1) + L" 0.5 Boundary"));
        for (int m = 0; m < kMoves; ++m)
        {
            nci_bin move{};
            move.code = NciCode::FiveAxisMove;
            double const x = 0.75 * m, y = 3.0 * static_cast<double>(pass % 20), z = 1.0 * static_cast<double>(layer);
            move.u.move.tip = {x, y, z};
            move.u.move.axis = {x, y, z + 1.0};
            move.u.move.third = {0, 0, 1};
            move.u.move.feed = 600.0;
            move.u.move.flags = m == 0 ? 1 : m + 1 == kMoves ? 2 : 0;
            out.push_back(move);
        }
    }
    return out;
}
