#pragma once
// Builds a part by repeating one outline toolpath, made from the operation's chains, on a number of layers
// stacked at the layer height. There is no slicing: the chains are the geometry of every layer, and every
// layer gets its own copy of the toolpath, with the chain order or the pass direction optionally reversed on
// every other layer. The toolpath factory comes from a derived engine, which may read the per-layer
// toolpath records after MakeToolpathGeometry.
#include "Baskel/BaskelExport.h"
#include "Baskel/Engines/LayerToolpaths.h"
#include "Baskel/Engines/ToolpathEngine.h"
#include "Baskel/Features/SeamAvoidable.h"
#include "Baskel/Params/OutlineEngineParams.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class OutlineToolpath;

class BASKEL_EXPORT OutlineEngine : public ToolpathEngine, public SeamAvoidable
{
public:
    // One record per built layer: that layer's outline toolpath (null when its strategy is of another class).
    using OutlineLayerToolpaths = LayerToolpaths<std::shared_ptr<OutlineToolpath>>;

    // The auxiliary profiles are kept and copied with the engine; no operation here reads them.
    OutlineEngine(OutlineEngineParams& params, std::vector<Profile> const& chains,
                  std::vector<ProfileList> const& containment, ProfileList const& auxiliaryProfiles,
                  int operationId);
    OutlineEngine(OutlineEngine const&) = default;
    ~OutlineEngine() override;

    ToolpathStrategy Strategy() override;
    // One layer geometry per layer of the settings, each with its own copy of the toolpath; false when no
    // layer holds geometry or the run was cancelled (the layers made before the cancel are kept).
    bool MakeToolpathGeometry() override;
    void DeleteEmptyGeometry() override;
    // Seams, the shared run, then the layers lowered by another half layer and numbered from 1, the first
    // headed by the outline strategy comment.
    LayerList GenerateToolpathInstructions() override;
    bool IsEmpty() override;
    // The layer count of the settings; a negative count is none.
    uint64_t NumLayers() const override;

    // The toolpath that every layer copies; called once per MakeToolpathGeometry with both flags false. A
    // null answer leaves the engine without layers.
    virtual std::shared_ptr<OutlineToolpath> CreateOutlineToolpath(bool reversePassDirections,
                                                                   bool reversePassOrder) = 0;

    std::vector<Profile> const& GetChains() const { return m_chains; }
    ProfileList const& GetAuxiliaryProfiles() const { return m_auxiliaryProfiles; }
    // Not emptied by a new MakeToolpathGeometry.
    std::vector<OutlineLayerToolpaths> const& GetLayerToolpaths() const { return m_layerToolpaths; }

    // The progress text of layer k (from 1) of n.
    static std::wstring LayerProgressText(int64_t k, int64_t n);

protected:
    std::vector<Profile> m_chains;
    ProfileList m_auxiliaryProfiles;
    std::vector<OutlineLayerToolpaths> m_layerToolpaths;
    OutlineEngineParams& m_outlineParams;
};
