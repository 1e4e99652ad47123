#pragma once
// The 3-axis engine of the planar-slice operation: the slices of a part are united for stock, clipped to the
// containment, stock-offset and sorted into regions; every region is filled by thin walls, boundary passes or
// a spiral, thin walls again, fill and void fill, each strategy taking what the one before left; the layers
// become numbered instruction layers in the user's section order. The strategies come from the factories of
// a derived engine.
#include "Baskel/BaskelExport.h"
#include "Baskel/Engines/LayerToolpaths.h"
#include "Baskel/Engines/SlicedLayer.h"
#include "Baskel/Engines/ToolpathEngine.h"
#include "Baskel/Engines/ToolpathLinker.h"
#include "Baskel/Features/SeamAvoidable.h"
#include "Baskel/Params/PlanarSliceEngineParams.h"
#include "Baskel/Strategies/SeamAvoidanceLayerData.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class BoundaryToolpath;
class FillToolpath;
class SpiralToolpath;
class Surface2DSeedGeometry;
class ThinWallGraphNode;
class ThinWallToolpath;
class VoidFillToolpath;

// The process-wide progress of the planar-slice engine, reset at the start of both of its layer loops.
struct PlanarSliceProgress
{
    float lastStepSeconds = 0.0f;
    float elapsedSeconds = 0.0f;
    float estimatedTotalSeconds = 0.0f;
    float remainingSeconds = 0.0f;
    // Standard clock counts in units of 100 ns.
    int64_t stepStartTicks = 0;
    int64_t stepEndTicks = 0;
};
BASKEL_EXPORT PlanarSliceProgress& GetPlanarSliceProgress();
// Sends "Calculating <word> for k of n" to the debugger output, with the remaining time once a step was
// timed, and starts the next step's clock; answers the last text sent.
BASKEL_EXPORT std::wstring ReportPlanarSliceProgress(std::wstring const& word, int64_t k, int64_t n);

class BASKEL_EXPORT PlanarSliceEngine : public ToolpathEngine, public SeamAvoidable
{
public:
    using Seeds = std::vector<std::shared_ptr<Surface2DSeedGeometry>>;
    using ThinWallNodes = std::vector<std::shared_ptr<ThinWallGraphNode>>;

    PlanarSliceEngine(PlanarSliceEngineParams& params, std::vector<Slice> const& partSlices,
                      std::vector<ProfileList> const& containment,
                      std::vector<ProfileList> const& driveProfiles, ProfileList const& unused,
                      int operationId);
    PlanarSliceEngine(PlanarSliceEngine const&) = default;
    ~PlanarSliceEngine() override;

    ToolpathStrategy Strategy() override;
    bool MakeToolpathGeometry() override;
    void DeleteEmptyGeometry() override;
    // The layers of StreamToolpathInstructions, kept.
    LayerList GenerateToolpathInstructions() override;
    // The seams placed on all layers, then each layer through the steps after generation and handed over: the
    // steps that carry state from layer to layer (approaches from the previous segment's end, numbering, the
    // first layer's additions) run in layer order, the others on every processor, and a layer is handed over
    // as soon as it has passed them, at most a few layers a processor being under way at once. Under the
    // retract rule "off" the one retract goes to the last layer with sections: the layers then wait at the
    // approaches until all are made.
    bool StreamToolpathInstructions(TpLayerConsumer& consumer) override;
    // Where the derived engine places seams a layer at a time (MakeLayerSeams), the two stages in one run of
    // layer steps: a layer's geometry is made (on every processor where layers stand alone, else in layer
    // order), its seams placed in layer order, and it goes on through the instruction steps and to the
    // consumer while the later layers are still being made, so that only the layers under way are held.
    // The progress texts, the layers and their order are those of the two stages in turn; `made` is told on
    // the thread that made the last layer's geometry.
    bool MakeAndStreamToolpath(TpLayerConsumer& consumer, GeometryMade const& made) override;
    bool IsEmpty() override;
    // From the part's layers and the boundary bead: their widest extent against the width a boundary pass
    // needs, where that is what left no area.
    std::wstring NoToolpathReason() const override;
    // The sliced layers whose sections, or some of whose regions, no strategy took.
    BareSectionNotes GetBareSectionNotes() const override;
    uint64_t NumLayers() const override;

    virtual std::shared_ptr<BoundaryToolpath> CreateBoundaryToolpath() = 0;
    virtual std::shared_ptr<ThinWallToolpath> CreateThinWallToolpath(ThinWallNodes& nodes) = 0;
    virtual std::shared_ptr<SpiralToolpath>
    CreateBoundarySpiralToolpath(std::shared_ptr<BoundaryToolpath> boundary, bool reverse) = 0;
    virtual std::shared_ptr<SpiralToolpath>
    CreateFillSpiralToolpath(std::shared_ptr<BoundaryToolpath> boundary, bool boundaryMade, bool reverse) = 0;
    virtual std::shared_ptr<FillToolpath> CreateFillToolpath(double angle, ProfileList const& region,
                                                             ProfileList const& coverage,
                                                             std::vector<ProfileList> const& driveProfiles,
                                                             bool boundaryMade) = 0;
    virtual std::shared_ptr<VoidFillToolpath> CreateVoidToolpath(ProfileList const& coverage) = 0;
    virtual std::shared_ptr<BoundaryToolpath> CreateBoundaryToolpathFromFillParams() = 0;

protected:
    // A derived engine may change each region before its stock offset.
    virtual void ApplySurfaceModifications(ProfileList& region) const;
    // The width of a wall from which the region's boundary pass lays a bead: its first offset keeps only
    // what is wider than twice that offset. 0 where the boundary pass is off or lays from any width.
    virtual double BoundaryPassStartWidth() const;
    virtual int GetNumberOfRaftLayers() = 0;

public:
    // Top to bottom by centroid y, equal heights left to right; regions without profiles last.
    void SortSurfaces(std::vector<ProfileList>& regions) const;

    std::vector<LayerToolpaths<PlanarSliceSurfaceToolpaths>> const& GetLayerToolpaths() const
    {
        return m_layerToolpaths;
    }
    std::vector<SlicedLayer> const& GetSlicedLayers() const { return m_slicedLayers; }
    std::vector<Slice> const& GetPartSlices() const { return m_partSlices; }

protected:
    void OrderToolpathsAccordingToUsersChoice(std::shared_ptr<TpLayer> layer) override;

    // One layer on its way through the stream.
    struct StreamLayer
    {
        std::shared_ptr<TpLayer> layer;
        // False once a step took the layer out of the toolpath.
        bool live = true;
        // Its place among the layers handed over, once the steps that drop layers have passed it.
        std::size_t index = 0;
        // Held back by a step that needs what later layers bring: the layer waits until every layer has
        // passed the steps, and then goes on from step `resumeAt`.
        bool held = false;
        std::size_t resumeAt = 0;
        std::vector<ToolpathLinker::PendingApproach> approaches;
        // While the layer is made in the stream: its toolpaths until its seams are placed, and what is left
        // of their placement (the work on the layer alone), done before its instructions are made.
        LayerToolpaths<PlanarSliceSurfaceToolpaths> toolpaths;
        std::function<void()> seamsLeft;
    };
    struct StreamStep
    {
        bool inOrder = false;
        // Layer k of the stream, counted over the layer geometries.
        std::function<void(std::size_t k, StreamLayer& layer)> run;
    };
    // A derived engine's steps after the planar-slice ones, in their order; `count` layer geometries will
    // come. Its steps may take layers out (live false) and number the rest (index).
    virtual void AddStreamSteps(std::vector<StreamStep>& steps, std::size_t count);
    // Every layer has passed the steps, some held back from `first` on: what they waited for is known now.
    virtual void ReleaseHeldLayers(std::vector<StreamLayer>& layers, std::size_t first);
    // Every layer is handed over: the pending comments get their texts.
    virtual void FinishStream();
    // The layer waits from step `step` on.
    static void Hold(StreamLayer& layer, std::size_t step);

    // The seams of one layer after another, placed as ApplySeamAvoidance places them on the whole list: what
    // a layer's placement takes from the layers before it is carried from call to call.
    class LayerSeams
    {
    public:
        virtual ~LayerSeams();
        // In layer order: the layer at `index` of the toolpath's layer geometries, with its toolpaths. The
        // answer is the rest of its placement, which needs that layer alone, to be run on any thread.
        virtual std::function<void()> Place(std::size_t index, LayerGeometry& geometry,
                                            LayerToolpaths<PlanarSliceSurfaceToolpaths> const& toolpaths) = 0;
    };
    // None (here) when a layer's seams depend on layers after it: the geometry of every layer is then made
    // before the first one's instructions.
    virtual std::unique_ptr<LayerSeams> MakeLayerSeams();
    // The segments of reversed sections carry the flag too.
    static void MarkReversedSegments(TpLayer& layer);

    Seeds MakeThinWallToolpaths(Seeds& seeds, ProfileList& coverage, PlanarSliceSurfaceToolpaths& toolpaths,
                                bool& reverse);
    Seeds MakeBoundaryToolpaths(Seeds& seeds, ProfileList& coverage, PlanarSliceSurfaceToolpaths& toolpaths,
                                SpiralData::SeamAvoidanceLayerData& seamData, bool& boundaryMade,
                                bool& reverse);
    Seeds MakeFillToolpaths(Seeds& seeds, ProfileList& coverage, PlanarSliceSurfaceToolpaths& toolpaths,
                            double& fillAngle, SpiralData::SeamAvoidanceLayerData& seamData,
                            bool boundaryMade, bool& reverse);
    Seeds MakeVoidToolpaths(Seeds& seeds, ProfileList& coverage, PlanarSliceSurfaceToolpaths& toolpaths);

    void MakeMaterialSurfaces();
    void UnionLayersForStock(int raftLayers);
    void ClipLayers();

    // What a layer hands the next: a run's first layer is handed FirstCarry(), each layer after it what the
    // layer before answered (MadeLayer::next). The drivers of the layers (MakeToolpathGeometry, the
    // speculative and the streamed runs) differ only in when they make which layer.
    struct LayerCarry
    {
        // What moves on with every layer that stores geometry (NextTurn), and so is known ahead from the
        // number of such layers before.
        struct Turn
        {
            double fillAngle = 0.0; // degrees
            bool reverse = false;
        };
        Turn turn;
        // What the layer's strategies record for the layers above: the cut points of the last layers'
        // boundary spirals and of their fill spirals,
        SpiralData::SeamAvoidanceLayerData boundarySeams;
        SpiralData::SeamAvoidanceLayerData fillSeams;
        // and the list the thin walls read path ends from and add theirs to. Each thin-wall toolpath keeps
        // the list it was made with, so the list is handed on in place: the engine's own (m_thinWallNodes),
        // or one of a layer's own where layers are made ahead of those before them.
        ThinWallNodes* thinWallEnds = nullptr;
    };
    LayerCarry FirstCarry();
    // The turn a layer that stores geometry hands on: the fill angle moved on by its delta, the reverse flag
    // switched where every other layer is reversed.
    LayerCarry::Turn NextTurn(LayerCarry::Turn turn) const;
    // Whether the layers' strategies read a turn that moves: layers made ahead then depend on how many layers
    // before them stored geometry.
    bool TurnMatters() const;

    // One layer's geometry and toolpaths, made before they join the engine's lists, and what it hands on.
    struct MadeLayer
    {
        // Empty when no region gave toolpath geometry: the layer stores nothing and hands on what it was
        // handed.
        std::shared_ptr<LayerGeometry> geometry;
        LayerToolpaths<PlanarSliceSurfaceToolpaths> toolpaths;
        LayerCarry next;
    };
    // The layer made on the carry and stored when it has geometry; the carry is left as the layer hands it
    // on. Answers whether the layer stored geometry.
    bool MakeToolpathGeometryForLayer(SlicedLayer& layer, LayerCarry& carry);
    // A layer made on what the layer before handed on. A layer that stores geometry also switches the
    // boundary order of the settings where each layer reverses it: such layers are made one after another.
    MadeLayer MakeLayer(SlicedLayer& layer, LayerCarry handed);
    // MakeLayer on the carry, which is left as the layer hands it on.
    MadeLayer MakeLayerOn(SlicedLayer& layer, LayerCarry& carry);
    // wallsUpTo: the width up to which the thin walls walk a region their settings' limit leaves whole
    // (ThinWallToolpath::TakeWallsUpTo), and the walls between the two in what the limit leaves of a region
    // it took walls in (ThinWallToolpath::TakeBandWallsOnly); 0 for their settings alone.
    Seeds MakeThinWallToolpaths(Seeds& seeds, ProfileList& coverage, PlanarSliceSurfaceToolpaths& toolpaths,
                                bool& reverse, ThinWallNodes& nodes, double wallsUpTo = 0.0);
    // Stores a made layer's geometry and toolpaths.
    void KeepLayer(MadeLayer& made);
    // The layers a derived engine stacks below the first layer that stores geometry, made from it before
    // its seams are placed, in toolpath order (here none).
    virtual std::size_t LayersBelowCount();
    virtual std::vector<MadeLayer> MakeLayersBelow(LayerGeometry const& first);
    // A guess of the toolpath's limits before its first layer: the extents of the regions' outlines of the
    // layers to come, half a layer lower, in the build frame (of the layers made, the seeds' outlines).
    void RegionOutlineExtents(VectorEnt& lo, VectorEnt& hi) const;
    // Whether a layer's strategies take nothing from the layers before it but the turn and the thin-wall
    // path ends: no spiral seams or boundary order handed on. Such layers are made on all processors; the
    // others one after another.
    bool LayersStandAlone() const;
    // The sliced layers' strategies on all processors, taken in layer order from the carry, which is left
    // as the last layer hands it on; answers the index of the last layer that stored geometry, or -1.
    int64_t MakeLayersInParallel(LayerCarry& carry);
    // That run's shared state and steps (PlanarSliceLayerRun.h).
    class SpeculativeLayerRun;
    // The layers made in MakeAndStreamToolpath's run (PlanarSliceStreamedRun.h).
    class StreamedLayerRun;
    // The stream's steps on the layer geometries (m_layerGeometries, one a layer; an empty one takes the
    // layer out), from their instructions to the consumer, after the steps `front`; `stop` ends it as the
    // cancel flag does.
    bool RunStream(TpLayerConsumer& consumer, std::vector<StreamLayer>& layers, std::vector<StreamStep> front,
                   std::function<bool()> const& stop = {});
    // Ends a layer's step of the progress clock, as each serial layer step does.
    static void EndLayerProgressStep();

    std::vector<Slice> m_partSlices;
    std::vector<SlicedLayer> m_slicedLayers;
    BareSectionLog m_bareSections;
    // The layers sliced, with those whose contours kept no region.
    std::size_t m_layersSliced = 0;
    std::vector<ProfileList> m_fillDriveProfiles;
    std::vector<LayerToolpaths<PlanarSliceSurfaceToolpaths>> m_layerToolpaths;
    PlanarSliceEngineParams& m_planarSliceParams;
    ThinWallNodes m_thinWallNodes;
    // The path-end lists that the thin walls of layers made in parallel started from: each of their
    // toolpaths refers to its own for the engine's life.
    std::vector<std::shared_ptr<ThinWallNodes>> m_layerThinWallNodes;
    // While MakeAndStreamToolpath runs: per layer to come, the sliced layer whose regions stand for it until
    // it is made, and how far it will be moved up (a top layer).
    std::vector<std::pair<SlicedLayer const*, double>> m_layersToCome;
};
