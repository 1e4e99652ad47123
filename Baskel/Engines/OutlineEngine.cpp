/*
 * Builds an outline toolpath once and repeats it at each layer height. MakeToolpathGeometry
 * prepares a template seed from copies of the chains, then clones, raises and, on odd layers,
 * reverses it as the options ask. GenerateToolpathInstructions needs those layer geometries: it
 * places the seams on them, has the base build the instructions, and takes back the half layer by
 * which the template was raised.
 */
#include "Baskel/Engines/OutlineEngine.h"

#include "Baskel/Engines/OutlineSeedGeometry.h"
#include "Baskel/Engines/SeedSteps.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/OutlineToolpath.h"
#include "Baskel/Strategies/OutlineToolpathParams.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "platform/win/DebugOutput.h"

#include <cstddef>

using seedsteps::ReverseToolpathGeometry;

OutlineEngine::OutlineEngine(OutlineEngineParams& params, std::vector<Profile> const& chains,
                             std::vector<ProfileList> const& containment,
                             ProfileList const& auxiliaryProfiles, int operationId)
    : ToolpathEngine(params, containment, operationId),
      SeamAvoidable(params, params.GetcOutlineParams().BeadWidth(), false, false), m_chains(chains),
      m_auxiliaryProfiles(auxiliaryProfiles), m_outlineParams(params)
{
}

OutlineEngine::~OutlineEngine() = default;

ToolpathStrategy OutlineEngine::Strategy()
{
    return ToolpathStrategy::outline;
}

bool OutlineEngine::IsEmpty()
{
    return m_chains.empty();
}

uint64_t OutlineEngine::NumLayers() const
{
    int const count = m_outlineParams.NumberOfLayers();
    // A negative count would become a huge number in the unsigned result, so it is told as 0.
    return count > 0 ? static_cast<uint64_t>(count) : 0;
}

std::wstring OutlineEngine::LayerProgressText(int64_t k, int64_t n)
{
    return L"\n Calculating tool path for layer " + std::to_wstring(k) + L" of " + std::to_wstring(n);
}

void OutlineEngine::DeleteEmptyGeometry()
{
    for (auto i = m_layerGeometries.size(); i-- > 0;)
    {
        if (!m_layerGeometries[i] || m_layerGeometries[i]->GetSeedGeometries().empty())
            m_layerGeometries.erase(m_layerGeometries.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool OutlineEngine::MakeToolpathGeometry()
{
    m_layerGeometries.clear();
    double const layerHeight = m_outlineParams.LayerHeight();
    // Profiles share their entities: raising the template must not raise the chains (and so every later run).
    std::vector<Profile> chains;
    chains.reserve(m_chains.size());
    for (Profile const& chain : m_chains)
        chains.push_back(*chain.Clone());
    auto const seed = std::make_shared<OutlineSeedGeometry>(chains);
    // Half a layer up puts the template in the middle of the first layer;
    // GenerateToolpathInstructions passes the same amount to the lowering step.
    seed->Translate(VectorEnt(0.0, 0.0, 0.5 * layerHeight));

    // Without a toolpath there is nothing to copy onto the layers.
    std::shared_ptr<OutlineToolpath> const toolpath = CreateOutlineToolpath(false, false);
    if (!toolpath)
        return false;
    seed->AddToolpathStrategy(toolpath);
    // The simulated surface is optional; without it the seed's material coverage stays as it was.
    // Done on the template, it is worked out once instead of for each layer.
    if (std::shared_ptr<ProfileList> const surface = toolpath->SimulatedBeadSurface(false))
        seed->UpdateMaterialCoverage(*surface);

    // Layers are appended as they are made, so a huge count costs nothing before its layers are made.
    int const count = m_outlineParams.NumberOfLayers();
    // Tells a cancelled run from a finished one, since layers made before the cancel stay in the
    // list and would otherwise look like success. A count of 0 or less makes no layer and also
    // ends in false.
    bool cancelled = false;
    for (int i = 0; i < count; ++i)
    {
        if (DidUserCancel())
        {
            cancelled = true;
            break;
        }
        std::wstring const text = LayerProgressText(i + 1, count);
        OutputDebugStringW(text.c_str());
        OutputMessageToGUI(text);

        // Multiplied from the index rather than summed, so rounding does not build up. With a
        // layer height of 0.2, layer index 3 lies at 0.6 and its path at 0.7, the template's 0.1
        // included.
        double const z = i * layerHeight;
        LayerGeometry layer;
        layer.SetSlicePlane(m_outlineParams.BuildPlane());
        layer.SetSlicePlaneOrigin(m_outlineParams.Origin());
        layer.SetZHeight(z, false);

        // Each layer starts from the unraised template, so z is the full distance to move and not
        // the step from the layer below.
        std::shared_ptr<SeedGeometry> const layerSeed = seed->Clone();
        // The index starts at 0, so the second, fourth and further even-numbered layers are the
        // ones turned round.
        bool const odd = i % 2 == 1;
        if (odd && m_outlineParams.reverseChainOrderDirectionEachLayer)
            layerSeed->ReverseOrder();
        layerSeed->Translate(VectorEnt(0.0, 0.0, z));
        layer.AddSeedGeometry(layerSeed);

        if (!layerSeed->GetToolpathStrategies().empty())
        {
            OutlineLayerToolpaths record;
            // The record points to the same toolpath object as the layer's seed, not to a copy.
            record.m_toolpaths.push_back(
                std::dynamic_pointer_cast<OutlineToolpath>(layerSeed->GetToolpathStrategies().front()));
            m_layerToolpaths.push_back(std::move(record));
        }
        // Independent of the chain order above: that option changes which chain comes first, this
        // one the way the paths are run, and an odd layer can have both.
        if (odd && m_outlineParams.reverseAlternatingLayerDir)
        {
            for (auto const& layerSeedGeometry : layer.GetSeedGeometries())
                ReverseToolpathGeometry(*layerSeedGeometry);
            for (auto const& layerSeedGeometry : layer.GetSeedGeometries())
                layerSeedGeometry->SetSeedFlag(true);
        }
        // The layer is copied into the list, so this must follow the reversal and the flags.
        m_layerGeometries.push_back(std::make_shared<LayerGeometry>(layer));
    }
    DeleteEmptyGeometry();
    return !cancelled && !m_layerGeometries.empty();
}

OutlineEngine::LayerList OutlineEngine::GenerateToolpathInstructions()
{
    SeamAvoidable& seams = *this;
    // Seams are settled for boundaries and thin walls before the base call turns the paths into
    // instructions.
    seams.ApplySeamAvoidance(m_layerGeometries, ToolpathType::boundary);
    seams.ApplySeamAvoidance(m_layerGeometries, ToolpathType::thinWall);
    ToolpathEngine::GenerateToolpathInstructions();

    LowerSectionsAndNumberLayers(0.5 * m_outlineParams.LayerHeight());
    AddGlorinToolpathInfo(ToolpathType::outline, m_outlineParams.GetOutlineParams());
    return m_tpLayers;
}
