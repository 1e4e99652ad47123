#pragma once
// The settings of the outline engine, which lays beads along chains layer by layer: the common engine
// settings, seam avoidance, how the direction and order of the passes change from layer to layer, and the
// number of layers. The strategy settings of the passes belong to a derived set, which supplies the two
// getters.
#include "Baskel/Params/SeamAvoidableParams.h"
#include "Baskel/Params/ToolpathEngineParams.h"

class OutlineToolpathParams;

class BASKEL_EXPORT OutlineEngineParams : public ToolpathEngineParams, public SeamAvoidableParams
{
public:
    static std::wstring const className;

    explicit OutlineEngineParams(bool metric);
    OutlineEngineParams(OutlineEngineParams const&) = default;
    OutlineEngineParams& operator=(OutlineEngineParams const&) = default;
    ~OutlineEngineParams() override = default;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    // Bead width and travel speed of the pass settings; the other fields are left alone.
    void ExtractToolInformation(ToolInfo& info) const override;
    OperationType GetProcess() override { return OperationType::none; }
    ToolpathOperation GetStrategy() override { return ToolpathOperation::outline; }

    virtual OutlineToolpathParams& GetOutlineParams() = 0;
    virtual OutlineToolpathParams const& GetcOutlineParams() const = 0;

    int NumberOfLayers() const { return numberOfLayers; }
    // Negative counts are ignored.
    void SetNumberOfLayers(int count);
    void ToggleReverseBoundaryOrder() { reverseBoundaryOrder = !reverseBoundaryOrder; }

    // Read and written directly by the engine and the pages.
    bool reverseAlternatingLayerDir = false;
    bool reverseOrderEachLayer = false;
    bool reverseChainOrderDirectionEachLayer = false;
    bool reverseBoundaryOrder = false; // not persisted

protected:
    // The one bead of the pass settings.
    std::vector<BeadParams const*> PossibleBeadDimensions() const override;

    int numberOfLayers = 1;
};
