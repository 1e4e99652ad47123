#pragma once
// The settings of the radial-slice engine: the common engine, slicing, seam and top-layer settings, the
// radial limits of the operation, the stock offsets of each surface, the order of boundary and fill, the
// per-layer alternations, the radial taper and deposition on an inner diameter. The strategy settings belong
// to a derived set, which supplies the getters.
#include "Baskel/Params/SeamAvoidableParams.h"
#include "Baskel/Params/SlicerParams.h"
#include "Baskel/Params/ToolpathEngineParams.h"
#include "Baskel/Params/TopLayerableParams.h"

class BoundaryToolpathParams;
class FillToolpathParams;
class SpiralToolpathParams;
class ThinWallToolpathParams;

class BASKEL_EXPORT RadialSliceEngineParams : public ToolpathEngineParams,
                                              public SlicerParams,
                                              public SeamAvoidableParams,
                                              public TopLayerableParams
{
public:
    static std::wstring const className;

    explicit RadialSliceEngineParams(bool metric);
    RadialSliceEngineParams(RadialSliceEngineParams const&) = default;
    RadialSliceEngineParams& operator=(RadialSliceEngineParams const&) = default;
    ~RadialSliceEngineParams() override;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    OperationType GetProcess() override { return OperationType::none; }
    ToolpathOperation GetStrategy() override { return ToolpathOperation::radialSlice; }

    virtual ThinWallToolpathParams const& GetcThinWallParams() const = 0;
    virtual ThinWallToolpathParams& GetThinWallParams() = 0;
    virtual BoundaryToolpathParams const& GetcBoundaryParams() const = 0;
    virtual BoundaryToolpathParams& GetBoundaryParams() = 0;
    virtual FillToolpathParams const& GetcFillParams() const = 0;
    virtual FillToolpathParams& GetFillParams() = 0;
    virtual SpiralToolpathParams const& GetcBoundarySpiralParams() const = 0;
    virtual SpiralToolpathParams& GetBoundarySpiralParams() = 0;
    virtual SpiralToolpathParams const& GetcFillSpiralParams() const = 0;
    virtual SpiralToolpathParams& GetFillSpiralParams() = 0;

    // Only limits above 0 are kept.
    void SetInnerRadiusLimit(double r);
    void SetOuterRadiusLimit(double r);
    double GetInnerRadiusLimit() const { return innerRadialLimit; }
    double GetOuterRadiusLimit() const { return outerRadialLimit; }
    // Only offsets of 0 or more are kept.
    void SetInnerOffset(double offset);
    void SetOuterOffset(double offset);
    double GetInnerOffset() const { return innerOffset; }
    double GetOuterOffset() const { return outerOffset; }
    bool SetBoundaryFillOrder(BoundaryFillOrderType order)
    {
        boundaryFillOrder = order;
        return true;
    }
    BoundaryFillOrderType BoundaryFillOrder() const { return boundaryFillOrder; }
    void SetDoIDDeposition(bool on) { doIDDeposition = on; }
    bool DoIDDeposition() const { return doIDDeposition; }
    // Run-time state that alternates with every productive layer; not saved.
    void ToggleReverseBoundaryOrder() { reverseBoundaryOrder = !reverseBoundaryOrder; }
    bool ReverseBoundaryOrder() const { return reverseBoundaryOrder; }

    // Read and written directly by the pages and the engine.
    bool ignoreInners = false;
    bool reverseToolpathOnEveryOtherLayer = false;
    bool reverseOrderEachLayer = false;
    double radialTaper = 0.0;

protected:
    // The beads of the boundary and fill settings that are switched on.
    std::vector<BeadParams const*> PossibleBeadDimensions() const override;

    // Unset (0) until the geometry page or an import gives them.
    double innerRadialLimit = 0.0;
    double outerRadialLimit = 0.0;
    double outerOffset = 0.0;
    double innerOffset = 0.0;
    bool doIDDeposition = false;
    BoundaryFillOrderType boundaryFillOrder = BoundaryFillOrderType::boundaryFirst;
    bool reverseBoundaryOrder = false;
};
