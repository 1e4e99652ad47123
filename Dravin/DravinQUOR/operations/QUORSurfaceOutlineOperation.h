#pragma once
// The large-format surface outline: the part (purpose 0) sliced, and the outline of each slice made the passes
// of its layer by the large-format surface-outline engine.
#include "Baskel/QUORCore/Params/QUORSurfaceOutlineEngineParams.h"
#include "Dravin/DravinGeneric/operation/OperationKinds.h"
#include "Dravin/DravinQUOR/DravinQUORExport.h"
#include "Dravin/DravinQUOR/operations/QUOROperationSupport.h"
#include "Dravin/DravinQUOR/operations/QUOROwnedParams.h"

class DRAVINQUOR_EXPORT QUORSurfaceOutlineOperation : private QUOROwnedParams<QUORSurfaceOutlineEngineParams>,
                                                      public SurfaceOutlineOperation
{
public:
    QUORSurfaceOutlineOperation();
    explicit QUORSurfaceOutlineOperation(long operationId);
    ~QUORSurfaceOutlineOperation() override;

    bool RunGUI() override;
    // As the outline's.
    void CopySharedParameters() override;
    void GetToolpathEngine() override;
    // A record of the older host's kind byte 7 is converted from that layout, then updated.
    ConversionResult ConvertParameters(MCAMOp& op) override;

    QUORSurfaceOutlineEngineParams& Params() { return m_quorParams; }

    // What the engine's suppression volumes were built with (zeros until an engine is built).
    SuppressionSettings const& Suppression() const { return m_suppression; }

    // The planar slice's limits of the slicing and the beads across, in its words, shown in a box.
    bool PartWorkAccepted(FacetSource const& facets) override;

protected:
    void SetMiscIntsAndReals(VectorEnt firstPoint, int firstLayerValue, int layerCount) override;

private:
    SuppressionSettings m_suppression;
    bool m_workRefused = false;
};
