#pragma once
// The settings of the exact-overlap engine: the common engine settings, slicing, top layers, seam
// avoidance, the offsets of the outer and inner boundary, the per-layer alternations and the kind of drive
// geometry. The strategy settings of the passes belong to a derived set, which supplies the two getters.
#include "Baskel/Params/SeamAvoidableParams.h"
#include "Baskel/Params/SlicerParams.h"
#include "Baskel/Params/ToolpathEngineParams.h"
#include "Baskel/Params/TopLayerableParams.h"

class ExactOverlapToolpathParams;

// Saved as "chain" and "surface".
enum class DriveGeoType : int32_t
{
    chain = 0,
    surface = 1,
};

class BASKEL_EXPORT ExactOverlapEngineParams : public ToolpathEngineParams,
                                               public SlicerParams,
                                               public TopLayerableParams,
                                               public SeamAvoidableParams
{
public:
    static std::wstring const className;

    explicit ExactOverlapEngineParams(bool metric);
    ExactOverlapEngineParams(ExactOverlapEngineParams const&) = default;
    ExactOverlapEngineParams& operator=(ExactOverlapEngineParams const&) = default;
    ~ExactOverlapEngineParams() override = default;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    // Bead width and travel speed of the pass settings; the other fields are left alone.
    void ExtractToolInformation(ToolInfo& info) const override;
    OperationType GetProcess() override { return OperationType::none; }
    ToolpathOperation GetStrategy() override { return ToolpathOperation::exactOverlap; }

    virtual ExactOverlapToolpathParams& GetExactOverlapParams() = 0;
    virtual ExactOverlapToolpathParams const& GetcExactOverlapParams() const = 0;

    // Read and written directly by the engine and the pages; the engine reads the alternations at each
    // layer and the offsets when it builds a layer.
    double outerOffset = 0.0;
    double innerOffset = 0.0;
    bool reverseAlternatingLayerDir = false;
    bool reverseOrderEachLayer = false;
    bool offsetBeadsAlternatingLayer = false;
    DriveGeoType driveGeometryType = DriveGeoType::chain;

protected:
    // The one bead of the pass settings.
    std::vector<BeadParams const*> PossibleBeadDimensions() const override;
};
