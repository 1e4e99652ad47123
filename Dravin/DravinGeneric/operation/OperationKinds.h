#pragma once
// The abstract operation of each kind of additive operation: how the user picks its geometry and, for the
// slicing kinds, the Sliceable part that turns that geometry into slices. The add-ins' subclasses supply the
// property sheet and the engine.
#include "Baskel/Params/ExactOverlapEngineParams.h"
#include "Baskel/Params/OutlineEngineParams.h"
#include "Baskel/Params/PlanarSliceEngineParams.h"
#include "Baskel/Params/RadialSliceEngineParams.h"
#include "Baskel/Params/SpineSliceEngineParams.h"
#include "Baskel/Params/SurfaceOutlineEngineParams.h"
#include "Baskel/Params/UniformRotaryEngineParams.h"
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/operation/Operation.h"
#include "Dravin/DravinGeneric/slicing/Sliceable.h"

class SpineSliceEngine;

class DRAVINGENERIC_EXPORT OutlineOperation : public Operation
{
public:
    explicit OutlineOperation(OutlineEngineParams& params);
    OutlineOperation(long operationId, OutlineEngineParams& params);

    // Picks the outline chains; the purpose is not used.
    bool SelectEntities(GeometryPurpose purpose) override;
    // The outline chains of the binding; 0 without a binding or chains.
    int OperationGeometryCount() override;
};

class DRAVINGENERIC_EXPORT PlanarSliceOperation : public Operation, public Sliceable
{
public:
    explicit PlanarSliceOperation(PlanarSliceEngineParams& params);
    PlanarSliceOperation(long operationId, PlanarSliceEngineParams& params);
    ~PlanarSliceOperation() override;

    bool SelectEntities(GeometryPurpose purpose) override;
    std::vector<std::wstring> PartSlicingNotes() const override;
    std::vector<double> PartLostLayers() const override;
    std::wstring PartNoLayerReason() const override;

protected:
    PlanarSliceEngineParams& m_planarParams;
};

class DRAVINGENERIC_EXPORT RadialSliceOperation : public Operation, public Sliceable
{
public:
    explicit RadialSliceOperation(RadialSliceEngineParams& params);
    RadialSliceOperation(long operationId, RadialSliceEngineParams& params);
    ~RadialSliceOperation() override;

    bool SelectEntities(GeometryPurpose purpose) override;

protected:
    RadialSliceEngineParams& m_radialParams;
};

class DRAVINGENERIC_EXPORT SpineSliceOperation : public Operation, public Sliceable
{
public:
    explicit SpineSliceOperation(SpineSliceEngineParams& params);
    SpineSliceOperation(long operationId, SpineSliceEngineParams& params);
    ~SpineSliceOperation() override;

    // Regenerates, then tells the user when moves fell outside the controller's limits.
    void Regen() override;
    bool SelectEntities(GeometryPurpose purpose) override;

protected:
    SpineSliceEngineParams& m_spineParams;

private:
    void WarnUser(SpineSliceEngine* engine);
};

class DRAVINGENERIC_EXPORT SurfaceOutlineOperation : public Operation, public Sliceable
{
public:
    explicit SurfaceOutlineOperation(SurfaceOutlineEngineParams& params);
    SurfaceOutlineOperation(long operationId, SurfaceOutlineEngineParams& params);
    ~SurfaceOutlineOperation() override;

    bool SelectEntities(GeometryPurpose purpose) override;

protected:
    SurfaceOutlineEngineParams& m_surfaceOutlineParams;
};

class DRAVINGENERIC_EXPORT ExactOverlapOperation : public Operation, public Sliceable
{
public:
    explicit ExactOverlapOperation(ExactOverlapEngineParams& params);
    ExactOverlapOperation(long operationId, ExactOverlapEngineParams& params);
    ~ExactOverlapOperation() override;

    bool SelectEntities(GeometryPurpose purpose) override;

protected:
    ExactOverlapEngineParams& m_exactOverlapParams;
};

// Slices with the layer height its parameters had at construction, whatever they hold later.
class DRAVINGENERIC_EXPORT UniformRotaryOperation : public Operation, public Sliceable
{
public:
    explicit UniformRotaryOperation(UniformRotaryEngineParams& params);
    UniformRotaryOperation(long operationId, UniformRotaryEngineParams& params);
    ~UniformRotaryOperation() override;

    bool SelectEntities(GeometryPurpose purpose) override;

    double KeptLayerHeight() const { return m_keptLayerHeight; }

protected:
    UniformRotaryEngineParams& m_rotaryParams;

private:
    // Bound by the Sliceable part before it is set: read only after construction.
    double m_keptLayerHeight;
};
