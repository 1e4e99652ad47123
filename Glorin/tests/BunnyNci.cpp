// Kept out of the unity batches: the toolpath library's bead shape and the engine's share a name.
#include "Glorin/tests/BunnyNci.h"

#include "Baskel/QUORCore/Params/PlanarSlicePasses.h"
#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Dravin/DravinGeneric/nci/NciToolpathWriter.h"
#include "platform/host/app/MeshImport.h"
#include "platform/host/app/PlanarSliceJob.h"
#include "platform/host/app/tests/CamHostTestSupport.h"
#include "platform/host/sdk/Host.h"
#include "platform/host/sdk/Operations.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace
{
// Takes the parameters through import, slicing, engine and writer, and throws std::runtime_error
// at the first of these that fails. Any operation the caller had in the host is lost.
std::vector<nci_bin> Records(QUORPlanarSliceEngineParams params)
{
    hostsdk::ResetHost();
    std::vector<STLFacet> facets;
    std::wstring error;
    std::string const path = ORVEX_TEST_DATA "/bunny.stl";
    if (!ImportStlMesh(std::wstring(path.begin(), path.end()), facets, error))
        throw std::runtime_error("cannot import " + path);
    std::vector<Slice> const slices = SlicePart(facets, params);
    HostLayerList layers;
    int32_t const op = hostsdk::AddOperation();
    if (!RunLargeFormatEngine(params, slices, op, layers, error))
        throw std::runtime_error("the engine made no toolpath");
    hostsdk::BeginRun(op);
    NciToolpathWriter writer(layers, op, 0, 2.0);
    bool const written = writer.Write();
    // The run is closed before the result is tested, so a failed write does not leave it open.
    hostsdk::CloseRun(op);
    if (!written)
        throw std::runtime_error("the NCI writer failed");
    // Copied out before the reset below clears the host.
    std::vector<nci_bin> run = hostsdk::NciRun(op);
    hostsdk::ResetHost();
    // Drops the first and last record, so a run of 10 gives 8; the run must hold at least two.
    return std::vector<nci_bin>(run.begin() + 1, run.end() - 1);
}
} // namespace

std::vector<nci_bin> const& BunnyLargeFormatRecords()
{
    // Only the call that builds the records resets the host; later calls return the same vector.
    // If building throws, the next call tries again.
    static std::vector<nci_bin> const records = Records(QUORPlanarSliceEngineParams(true));
    return records;
}

namespace
{
QUORPlanarSliceEngineParams FineParams(double layerHeight, double bead)
{
    QUORPlanarSliceEngineParams params(true);
    params.SetLayerHeight(layerHeight);
    SetEveryBeadWidth(params, bead);
    return params;
}
} // namespace

// Not cached: each call runs the whole chain and resets the host.
std::vector<nci_bin> BunnyRecordsAt(double layerHeight, double bead)
{
    return Records(FineParams(layerHeight, bead));
}

std::string FineParamsDocument(double layerHeight, double bead)
{
    // Shares FineParams with BunnyRecordsAt, so the document and the records describe the same
    // job.
    QUORPlanarSliceEngineParams params = FineParams(layerHeight, bead);
    return camhosttest::ExportedParams(params);
}
