#include "platform/host/app/PlanarSliceJob.h"

#include "Baskel/BaskelGlobals.h"
#include "Baskel/QUORCore/Engines/QUORPlanarSliceEngine.h"
#include "Baskel/QUORCore/Engines/QUORSeamGeometry.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "platform/win/WideText.h"

#include <exception>

bool RunLargeFormatEngine(QUORPlanarSliceEngineParams& params, std::vector<Slice> const& slices,
                          int operationId, HostLayerList& layers, std::wstring& error)
{
    layers.clear();
    error.clear();
    if (slices.empty())
    {
        error = L"no layer to generate a toolpath for";
        return false;
    }
    double const chordTol = params.ChordTol();
    int const topLayers = params.GetNumTopLayers();
    int const uncompressedRafts = params.GetDoRafts() ? params.GetNumUncompressedRaftLayers() : 0;
    int const rafts = params.GetDoRafts() ? uncompressedRafts + params.GetNumCompressedRaftLayers() : 0;
    double const first = slices.front().m_z;
    double const last = slices.back().m_z;
    // A part alone: no start-line chains, start points, suppression volumes or second geometry.
    QUORSeamGeometry const seams({}, chordTol, uncompressedRafts, topLayers, params.LayerHeight(), first,
                                 last);
    PullBackSuppressVolumes const volumes({}, chordTol, rafts, topLayers, params.LayerHeight(), first, last);
    try
    {
        auto const engine = std::make_shared<QUORPlanarSliceEngine>(
            params, slices, std::vector<ProfileList>(), std::vector<ProfileList>(), seams, ProfileList(),
            volumes, std::make_shared<std::vector<Slice>>(), operationId);
        if (engine->IsEmpty())
        {
            error = L"no layer to generate a toolpath for";
            return false;
        }
        bool const geometry = engine->MakeToolpathGeometry();
        if (g_endTivuToolpathProcessing.load())
            return false;
        if (!geometry)
        {
            error = L"the engine found no area to lay beads in";
            return false;
        }
        layers = engine->GenerateToolpathInstructions();
    }
    catch (std::exception const& e)
    {
        layers.clear();
        error = L"the engine failed: " + winstub::Utf8ToWide(e.what());
        return false;
    }
    if (g_endTivuToolpathProcessing.load())
    {
        layers.clear();
        return false;
    }
    if (layers.empty())
    {
        error = L"the engine made no toolpath";
        return false;
    }
    return true;
}
