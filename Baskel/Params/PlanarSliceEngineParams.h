#pragma once
// The settings of the planar-slice engine: the common engine, slicing, top-layer and seam settings, stock
// offsets, the order of boundary and fill, the per-layer reversals, and access to the settings of the five
// strategies the engine uses. The strategy settings belong to a derived set, which supplies the getters.
#include "Baskel/Params/SeamAvoidableParams.h"
#include "Baskel/Params/SlicerParams.h"
#include "Baskel/Params/ToolpathEngineParams.h"
#include "Baskel/Params/TopLayerableParams.h"

class BoundaryToolpathParams;
class FillToolpathParams;
class SpiralToolpathParams;
class ThinWallToolpathParams;
class VoidToolpathParams;

class BASKEL_EXPORT PlanarSliceEngineParams : public ToolpathEngineParams,
                                              public SlicerParams,
                                              public TopLayerableParams,
                                              public SeamAvoidableParams
{
public:
    static std::wstring const className;

    explicit PlanarSliceEngineParams(bool metric);
    PlanarSliceEngineParams(PlanarSliceEngineParams const&) = default;
    PlanarSliceEngineParams& operator=(PlanarSliceEngineParams const&) = default;
    ~PlanarSliceEngineParams() override = 0;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    // The boundary settings when boundary passes are on, else the fill settings.
    void ExtractToolInformation(ToolInfo& info) const override;
    OperationType GetProcess() override { return OperationType::none; }
    ToolpathOperation GetStrategy() override { return ToolpathOperation::planarSlice; }

    virtual BoundaryToolpathParams const& GetcBoundaryParams() const = 0;
    virtual BoundaryToolpathParams& GetBoundaryParams() = 0;
    virtual SpiralToolpathParams const& GetcBoundarySpiralParams() const = 0;
    virtual SpiralToolpathParams& GetBoundarySpiralParams() = 0;
    virtual SpiralToolpathParams const& GetcFillSpiralParams() const = 0;
    virtual SpiralToolpathParams& GetFillSpiralParams() = 0;
    virtual FillToolpathParams const& GetcFillParams() const = 0;
    virtual FillToolpathParams& GetFillParams() = 0;
    virtual VoidToolpathParams const& GetcVoidParams() const = 0;
    virtual VoidToolpathParams& GetVoidParams() = 0;
    virtual ThinWallToolpathParams const& GetcThinWallParams() const = 0;
    virtual ThinWallToolpathParams& GetThinWallParams() = 0;

    double OuterOffset() const { return m_outerOffset; }
    double InnerOffset() const { return m_innerOffset; }
    bool SetOuterOffset(double offset)
    {
        m_outerOffset = offset;
        return true;
    }
    bool SetInnerOffset(double offset)
    {
        m_innerOffset = offset;
        return true;
    }
    bool IgnoreInnerContours() const { return m_ignoreInners; }
    void SetIgnoreInnerContours(bool ignore) { m_ignoreInners = ignore; }
    BoundaryFillOrderType BoundaryFillOrder() const { return m_boundaryFillOrder; }
    bool SetBoundaryFillOrder(BoundaryFillOrderType order)
    {
        m_boundaryFillOrder = order;
        return true;
    }
    bool SliceWholePart() const { return sliceWholePart; }
    void SetSliceWholePart(bool whole) { sliceWholePart = whole; }
    bool ReverseToolpathOnEveryOtherLayer() const { return m_reverseToolpathOnEveryOtherLayer; }
    void SetReverseToolpathOnEveryOtherLayer(bool on) { m_reverseToolpathOnEveryOtherLayer = on; }
    bool ReverseOrderEachLayer() const { return m_reverseOrderEachLayer; }
    void SetReverseOrderEachLayer(bool on) { m_reverseOrderEachLayer = on; }
    // Run-time state read by the derived engine's spiral factories; not saved.
    bool ReverseBoundaryOrder() const { return m_reverseBoundaryOrder; }
    void ToggleReverseBoundaryOrder() { m_reverseBoundaryOrder = !m_reverseBoundaryOrder; }

protected:
    // The beads of the boundary and fill settings that are switched on.
    std::vector<BeadParams const*> PossibleBeadDimensions() const override;

    double m_outerOffset = 0.0;
    double m_innerOffset = 0.0;
    bool m_ignoreInners = false;
    BoundaryFillOrderType m_boundaryFillOrder = BoundaryFillOrderType::boundaryFirst;
    bool m_reverseToolpathOnEveryOtherLayer = false;
    bool m_reverseOrderEachLayer = false;
    bool m_reverseBoundaryOrder = false;
};
