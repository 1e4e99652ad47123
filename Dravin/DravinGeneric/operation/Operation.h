#pragma once
// The base of every additive operation: one object drives one host command (create, edit or regenerate) on
// one host operation, through a fresh host binding each time; the subclasses choose geometry, run the
// property sheet, convert stored parameters and build the layer engine.
#include "Baskel/Params/ToolpathEngineParams.h"
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Slicer/Slice.h"

#include "Tivu/VectorEnt.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CMFCPropertySheet;
class OperationProgressDialog;
class ToolpathEngine;
class TpLayer;
class TpLayerConsumer;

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
    using LayerList = std::vector<std::shared_ptr<TpLayer>>;

    // A new operation.
    explicit Operation(ToolpathEngineParams& params);
    // An existing operation, its record taken from the host's main operation list.
    Operation(long operationId, ToolpathEngineParams& params);
    // Sets the cancel flag and joins a listener still running.
    ~Operation();
    Operation(Operation const&) = delete;
    Operation& operator=(Operation const&) = delete;

    // Regenerates the toolpath of the host's current operation into its NCI.
    virtual void Regen();
    virtual bool SelectEntities(GeometryPurpose purpose) = 0;
    virtual void AdjustToolVectors(LayerList& layers);
    virtual int OperationGeometryCount();
    virtual bool RunGUI() = 0;
    virtual void CopySharedParameters() {}
    // Builds the engine for the current geometry and parameters into the engine member.
    virtual void GetToolpathEngine() = 0;
    // Called once a generated toolpath has a first move.
    virtual void SetMiscIntsAndReals(VectorEnt firstPoint, int firstLayerValue, int layerCount);
    virtual ConversionResult ConvertParameters(MCAMOp& op);
    virtual void WriteMultiAxisToNCI(std::shared_ptr<ToolpathEngine> engine) const;
    virtual void WriteSkelbinToNCI(std::shared_ptr<ToolpathEngine> engine) const;
    // What the slicing of the part mended or could not, a line each, for the status bar and the toolpath
    // report; none where nothing was (or nothing is sliced).
    virtual std::vector<std::wstring> PartSlicingNotes() const { return {}; }
    // The heights of the layers the slicing lost (told by its notes).
    virtual std::vector<double> PartLostLayers() const { return {}; }
    // Why the part gave the engine no layer, where the slicing tells; empty where it does not.
    virtual std::wstring PartNoLayerReason() const { return {}; }

    void Create();
    void Edit();
    // A failure, also a stored document whose values the import refused, is posted as the warning that the
    // stored parameters are used as they stand, or, when regenerating, that the operation was not regenerated.
    ConversionResult ConvertOperation(bool regenerating = false);
    // Runs the sheet modally, keeping the host's construction plane; true when it ended with OK.
    bool RunGUIHelper(CMFCPropertySheet& sheet);

    // Ends a regeneration: debug geometry shown, cancel flag set, listener joined, cursor restored.
    void CleanUp();
    // Tells the status bar the toolpath is out of date, then CleanUp.
    void UserCancelled();
    void CreateProcessDialog(OperationProgressDialog& dialog);
    // Draws the engines' debug geometry as host lines, then clears it.
    void ShowDebuggerGeometry();
    // The Escape listener's thread function: sets the cancel flag when Escape is down; ends once it is set.
    static void ListenForEscape();
    // Sets the cancel flag and wakes the listener from its sleep: it ends at once, not after the sleep.
    static void EndListening();
    // How many of the listener's sleeps ran to their end with the cancel flag already set: sleeps an end
    // of a regeneration waited out. Counted over the process.
    static std::size_t ListenerSleepsWaitedOut();

    void DeleteEmptyToolpaths(LayerList& layers);
    void CheckAndResolve3DMoves(LayerList& layers);
    bool CreateToolPathReport(LayerList layers);

    // A layer of the last regeneration's toolpath as its NCI was written: the engine keeps the layers only
    // where it makes them as a whole list.
    struct RegeneratedLayer
    {
        int32_t number = 0;
        double zHeight = 0.0;
        std::size_t sections = 0;
    };
    std::vector<RegeneratedLayer> const& RegeneratedLayers() const { return m_regenerated; }

    MCAMOp::OperationInfo& OperationInfo() { return m_opInfo; }
    MCAMOp* Binding() const { return m_mcOp.get(); }
    operation const& HostRecord() const { return *m_hostRecord; }
    std::shared_ptr<ToolpathEngine> const& Engine() const { return m_engine; }

protected:
    // The host binding, made from the host's current operation when there is none yet.
    MCAMOp& HostBinding();

    // The stages of Regen, each reporting to the regeneration's progress (OperationRegen.cpp).
    class Regeneration;
    // The Escape listener's thread, after ending one that a regeneration that threw left.
    void StartEscapeListener();
    // The engine's toolpath geometry, `made` told once it is made, then its instruction layers handed to
    // the consumer: a planar engine makes and hands over its layers in one run, each layer going on while
    // the later ones are made; others make them whole and prepare them for radial and rotary frames first.
    void HandInstructions(TpLayerConsumer& consumer, std::function<bool(bool made)> const& made);

    MCAMOp::OperationInfo m_opInfo;
    std::unique_ptr<MCAMOp> m_mcOp;
    std::shared_ptr<ToolpathEngine> m_engine;
    ToolpathEngineParams& m_params;
    std::thread m_escListener;
    // The record is large; it is kept off the stack.
    std::unique_ptr<operation> m_hostRecord;
    std::vector<RegeneratedLayer> m_regenerated;
};
