#pragma once
// The large-format outline: layers that follow the outline chains the user drew, stacked from the lowest
// corner of the first chain, built by the large-format outline engine.
#include "Baskel/QUORCore/Params/QUOROutlineEngineParams.h"
#include "Dravin/DravinGeneric/operation/OperationKinds.h"
#include "Dravin/DravinQUOR/DravinQUORExport.h"
#include "Dravin/DravinQUOR/operations/QUOROperationSupport.h"
#include "Dravin/DravinQUOR/operations/QUOROwnedParams.h"

class DRAVINQUOR_EXPORT QUOROutlineOperation : private QUOROwnedParams<QUOROutlineEngineParams>,
                                               public OutlineOperation
{
public:
    QUOROutlineOperation();
    explicit QUOROutlineOperation(long operationId);
    ~QUOROutlineOperation();

    bool RunGUI() override;
    // Clearance relative, approach from the clearance, the seam offset from the seam guides, and the outline
    // bead height from a layer height above 0.
    void CopySharedParameters() override;
    void GetToolpathEngine() override;
    // A record of the older host's kind byte 6 is converted from that layout, then updated.
    ConversionResult ConvertParameters(MCAMOp& op) override;

    QUOROutlineEngineParams& Params() { return m_quorParams; }

    // What the engine's suppression volumes were built with (zeros until an engine is built).
    SuppressionSettings const& Suppression() const { return m_suppression; }

protected:
    void SetMiscIntsAndReals(VectorEnt firstPoint, int firstLayerValue, int layerCount) override;

private:
    SuppressionSettings m_suppression;
};
