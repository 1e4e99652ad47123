#pragma once
// The base of every additive operation: one object drives one host command (create or edit) on one host
// operation, through a fresh host binding each time; the subclasses choose geometry, run the property sheet
// and convert stored parameters.
#include "Baskel/Params/ToolpathEngineParams.h"
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Slicer/Slice.h"

#include <cstdint>
#include <memory>
#include <thread>

class CMFCPropertySheet;

// The result of bringing stored parameters up to date.
enum class ConversionResult : int32_t
{
    current = 0,
    converted = 1,
    failed = 2,
};

class DRAVINGENERIC_EXPORT Operation
{
public:
    // A new operation.
    explicit Operation(ToolpathEngineParams& params);
    // An existing operation, its record taken from the host's main operation list.
    Operation(long operationId, ToolpathEngineParams& params);
    // Sets the cancel flag and joins a listener still running.
    ~Operation();
    Operation(Operation const&) = delete;
    Operation& operator=(Operation const&) = delete;

    virtual bool SelectEntities(GeometryPurpose purpose) = 0;
    virtual int OperationGeometryCount();
    virtual bool RunGUI() = 0;
    virtual void CopySharedParameters() {}
    virtual ConversionResult ConvertParameters(MCAMOp& op);

    void Create();
    void Edit();
    ConversionResult ConvertOperation();
    // Runs the sheet modally, keeping the host's construction plane; true when it ended with OK.
    bool RunGUIHelper(CMFCPropertySheet& sheet);

    MCAMOp::OperationInfo& OperationInfo() { return m_opInfo; }
    MCAMOp* Binding() const { return m_mcOp.get(); }
    operation const& HostRecord() const { return *m_hostRecord; }

protected:
    MCAMOp::OperationInfo m_opInfo;
    std::unique_ptr<MCAMOp> m_mcOp;
    ToolpathEngineParams& m_params;
    std::thread m_escListener;
    // The record is large; it is kept off the stack.
    std::unique_ptr<operation> m_hostRecord;
};
