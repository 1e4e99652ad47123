#pragma once
// The settings of the surface-outline engine: the common engine, slicing, top-layer and seam settings and
// three switches that alternate the deposition from layer to layer. The outline pass settings belong to a
// derived set, which supplies the two getters.
#include "Baskel/Params/SeamAvoidableParams.h"
#include "Baskel/Params/SlicerParams.h"
#include "Baskel/Params/ToolpathEngineParams.h"
#include "Baskel/Params/TopLayerableParams.h"

class OutlineToolpathParams;

class BASKEL_EXPORT SurfaceOutlineEngineParams : public ToolpathEngineParams,
                                                 public SlicerParams,
                                                 public TopLayerableParams,
                                                 public SeamAvoidableParams
{
public:
    static std::wstring const className;

    // Surfaces are sliced, not solids.
    explicit SurfaceOutlineEngineParams(bool metric);
    SurfaceOutlineEngineParams(SurfaceOutlineEngineParams const&) = default;
    SurfaceOutlineEngineParams& operator=(SurfaceOutlineEngineParams const&) = default;
    ~SurfaceOutlineEngineParams() override;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    // Bead width and travel speed of the outline pass settings.
    void ExtractToolInformation(ToolInfo& info) const override;
    OperationType GetProcess() override { return OperationType::none; }
    ToolpathOperation GetStrategy() override { return ToolpathOperation::surfaceOutline; }

    virtual OutlineToolpathParams& GetOutlineParams() = 0;
    virtual OutlineToolpathParams const& GetcOutlineParams() const = 0;

    // Read directly by the engine: each flips its state after every layer that produced toolpaths.
    bool reverseAlternatingLayerDir = false;
    bool reverseOrderEachLayer = false;
    bool reverseContoursEachLayer = false;

protected:
    // The one bead of the outline pass settings.
    std::vector<BeadParams const*> PossibleBeadDimensions() const override;
};
