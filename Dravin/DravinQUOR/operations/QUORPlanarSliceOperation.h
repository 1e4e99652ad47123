#pragma once
// The large-format planar slice: the part (purpose 0) cut into layers, with exclusion geometry (purpose 7),
// containment, drive, start-line, start-point and suppressant chains, built by the large-format planar-slice
// engine.
#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Dravin/DravinGeneric/operation/OperationKinds.h"
#include "Dravin/DravinQUOR/DravinQUORExport.h"
#include "Dravin/DravinQUOR/operations/QUOROperationSupport.h"
#include "Dravin/DravinQUOR/operations/QUOROwnedParams.h"

class DRAVINQUOR_EXPORT QUORPlanarSliceOperation : private QUOROwnedParams<QUORPlanarSliceEngineParams>,
                                                   public PlanarSliceOperation
{
public:
    // A new operation (the add-in's entries).
    QUORPlanarSliceOperation();
    // The host operation of that id.
    explicit QUORPlanarSliceOperation(long operationId);
    ~QUORPlanarSliceOperation() override;

    // The sheet without Apply; on OK the dependent settings are made consistent.
    bool RunGUI() override;
    // Clearance relative, approach from the clearance, the void and spirals from the fill and boundary
    // passes, the seam offset from the seam guides, and every bead height from a layer height above 0.
    void CopySharedParameters() override;
    // Once per object, and only with a host binding.
    void GetToolpathEngine() override;
    // A record of the older host's kind byte 5 is converted from that layout, then updated.
    ConversionResult ConvertParameters(MCAMOp& op) override;

    QUORPlanarSliceEngineParams& Params() { return m_quorParams; }

    // What the engine's suppression volumes were built with (zeros until an engine is built).
    SuppressionSettings const& Suppression() const { return m_suppression; }

    // The parameters' and the slicing's limits the command line keeps, with its words, shown in a box.
    bool PartWorkAccepted(FacetSource const& facets) override;

protected:
    void SetMiscIntsAndReals(VectorEnt firstPoint, int firstLayerValue, int layerCount) override;

private:
    SuppressionSettings m_suppression;
    bool m_workRefused = false;
};
