#pragma once
// The complete settings of a large-format planar-slice operation: the generic planar-slice settings, the
// raft and seam-guide mix-ins, the process settings and one toolpath set for each kind of pass: boundary,
// boundary spiral, fill spiral, fill, void and thin wall.
//
// The clearance and initial heights never fall below minimumClearanceHeight (6.35 mm, 0.25 in): the setters
// refuse lower values, and Import and Export raise stored ones to it. After every Import the spirals carry
// the lead-out and pull-back settings of the sets they spiral from (the fill spiral the fill's lead-outs and
// the boundary's pull-backs, the boundary spiral the boundary's), whatever the document held for them.
#include "Baskel/Params/PlanarSliceEngineParams.h"
#include "Baskel/QUORCore/Params/QUORBoundaryToolpathParams.h"
#include "Baskel/QUORCore/Params/QUORFillToolpathParams.h"
#include "Baskel/QUORCore/Params/QUORProcessParams.h"
#include "Baskel/QUORCore/Params/QUORRaftableParams.h"
#include "Baskel/QUORCore/Params/QUORSeamGuidableParams.h"
#include "Baskel/QUORCore/Params/QUORSpiralToolpathParams.h"
#include "Baskel/QUORCore/Params/QUORThinWallToolpathParams.h"
#include "Baskel/QUORCore/Params/QUORVoidToolpathParams.h"

class QUORCORE_EXPORT QUORPlanarSliceEngineParams : public PlanarSliceEngineParams,
                                                    public QUORRaftableParams,
                                                    public QUORSeamGuidableParams
{
public:
    static std::wstring const className;

    explicit QUORPlanarSliceEngineParams(bool metric);
    // The copy's slicer settings and void set refer to the copy's own sets.
    QUORPlanarSliceEngineParams(QUORPlanarSliceEngineParams const& other);
    QUORPlanarSliceEngineParams& operator=(QUORPlanarSliceEngineParams const&) = delete;
    ~QUORPlanarSliceEngineParams() override;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    // Heights below minimumClearanceHeight are ignored.
    void SetClearanceHeight(double height) override;
    bool SetInitialZHeight(double height) override;
    OperationType GetProcess() override { return OperationType::largeFormat; }

    QUORBoundaryToolpathParams const& GetcBoundaryParams() const override { return m_boundaryParams; }
    QUORBoundaryToolpathParams& GetBoundaryParams() override { return m_boundaryParams; }
    QUORSpiralToolpathParams const& GetcBoundarySpiralParams() const override
    {
        return m_boundarySpiralParams;
    }
    QUORSpiralToolpathParams& GetBoundarySpiralParams() override { return m_boundarySpiralParams; }
    QUORSpiralToolpathParams const& GetcFillSpiralParams() const override { return m_fillSpiralParams; }
    QUORSpiralToolpathParams& GetFillSpiralParams() override { return m_fillSpiralParams; }
    QUORFillToolpathParams const& GetcFillParams() const override { return m_fillParams; }
    QUORFillToolpathParams& GetFillParams() override { return m_fillParams; }
    QUORVoidToolpathParams const& GetcVoidParams() const override { return m_voidParams; }
    QUORVoidToolpathParams& GetVoidParams() override { return m_voidParams; }
    QUORThinWallToolpathParams const& GetcThinWallParams() const override { return m_thinWallParams; }
    QUORThinWallToolpathParams& GetThinWallParams() override { return m_thinWallParams; }

    QUORProcessParams& GetProcessParams() { return m_processParams; }
    QUORProcessParams const& GetcProcessParams() const { return m_processParams; }
    double MinPolygonAngle() const { return minPolygonAngle; }
    bool DelayStockOffset() const { return delayStockOffset; }
    void SetDelayStockOffset(bool on) { delayStockOffset = on; }

private:
    // Raises the stored clearance and initial heights to minimumClearanceHeight.
    void FixClearanceHeights();
    // The slicer's beads are those of the fill and the boundary sets of this object.
    void RegisterBeads();

    QUORProcessParams m_processParams;
    double minPolygonAngle = 25.0; // written only
    bool delayStockOffset = false;
    QUORBoundaryToolpathParams m_boundaryParams;
    QUORSpiralToolpathParams m_boundarySpiralParams;
    QUORSpiralToolpathParams m_fillSpiralParams;
    QUORFillToolpathParams m_fillParams;
    QUORVoidToolpathParams m_voidParams;
    QUORThinWallToolpathParams m_thinWallParams;
};
