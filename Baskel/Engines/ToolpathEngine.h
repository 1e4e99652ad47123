#pragma once
// The base of every layer engine: settings plus geometry (slices, containment, drive profiles) become layers
// of toolpath instructions. An operation builds one concrete engine, checks IsEmpty, calls
// MakeToolpathGeometry (the regions and strategies of every layer) and then GenerateToolpathInstructions,
// whose shared run lowers, switches, dwells, links and marks the layers. The settings belong to the caller,
// which keeps them alive for the engine's life.
#include "Baskel/BaskelExport.h"
#include "Baskel/Engines/BareSections.h"
#include "Baskel/Engines/SlicedLayer.h"
#include "Baskel/Features/Approachable.h"
#include "Baskel/Features/Retractable.h"
#include "Baskel/Params/ParamEnums.h"
#include "Baskel/Params/ToolpathEngineParams.h"
#include "Baskel/Toolpath/ToolOutputTogglable.h"
#include "Baskel/Toolpath/ToolpathStrategy.h"
#include "Baskel/Toolpath/ToolpathType.h"
#include "Slicer/Slice.h"
#include "Tivu/ProfileList.h"
#include "Tivu/Surface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class LayerGeometry;
class TpLayer;
class TpLayerConsumer;
class TpSection;
class ToolpathParams;

class BASKEL_EXPORT ToolpathEngine : public Retractable, public Approachable, public ToolOutputTogglable
{
public:
    using LayerList = std::vector<std::shared_ptr<TpLayer>>;
    using LayerGeometries = std::vector<std::shared_ptr<LayerGeometry>>;

    // How often AdjustLeadOutsBelowMinZ turns one lead-out before it leaves it as the last turn made it.
    static constexpr int MaxLeadOutAdjustments = 100;

    ToolpathEngine(ToolpathEngineParams& params, std::vector<ProfileList> const& containment,
                   int operationId);
    ToolpathEngine(ToolpathEngineParams& params, std::vector<ProfileList> const& containment,
                   std::vector<ProfileList> const& driveProfiles, int operationId);
    ToolpathEngine(ToolpathEngineParams& params, std::vector<ProfileList> const& containment,
                   std::vector<ProfileList> const& driveProfiles, std::vector<Slice> const& slices,
                   int operationId);
    ToolpathEngine(ToolpathEngineParams& params, int operationId);
    // Shares the layer geometries and layers; copies the lists and slices; refers to the same settings.
    ToolpathEngine(ToolpathEngine const&) = default;
    ~ToolpathEngine() override;

    virtual ToolpathStrategy Strategy();
    virtual bool MakeToolpathGeometry() = 0;
    virtual void DeleteEmptyGeometry();
    // The first profile grows by the outer offset, the others shrink by the inner offset (miter joins).
    virtual void AddStockOffset(ProfileList& geometry, double outerOffset, double innerOffset);
    // The shared run; the answer shares its layers with the engine.
    virtual LayerList GenerateToolpathInstructions();
    // The same layers handed to the consumer as they are finished, in order (the layer count and the limits
    // of the whole toolpath come as pending comments, set before the answer: see TpLayerConsumer). False when
    // the cancel flag or the consumer stopped the stream: the layers before the stop were handed over. Here
    // the whole list is made (and kept) first; an engine whose steps after generation go layer by layer hands
    // each layer over as soon as it has passed them and keeps none (GetTpLayers is then empty).
    virtual bool StreamToolpathInstructions(TpLayerConsumer& consumer);
    // Told, once, when every layer's geometry is made: whether MakeToolpathGeometry would have answered true
    // (false too when the run stopped before). Its answer false ends the run there.
    using GeometryMade = std::function<bool(bool made)>;
    // MakeToolpathGeometry, `made`, then StreamToolpathInstructions: false when a stage did not end as it
    // should. Here the two stages run in turn; an engine that can hand the first layers over while it makes
    // the later ones runs them together, so that it holds only the layers under way, and tells `made` once
    // the last layer's geometry is made (some layers may have been handed over by then).
    virtual bool MakeAndStreamToolpath(TpLayerConsumer& consumer, GeometryMade const& made);
    virtual bool IsEmpty() = 0;
    // Why MakeToolpathGeometry made nothing, where the engine can tell, for the user: "the engine found no
    // area to lay beads in: ..." naming the bead width against the part. Empty where it cannot.
    virtual std::wstring NoToolpathReason() const { return {}; }
    // The layers and regions of the run that laid no bead (none where the engine does not tell).
    virtual BareSectionNotes GetBareSectionNotes() const { return {}; }
    virtual bool IsPlanarOperation() = 0;
    virtual bool IsRadialOperation();
    virtual double GetRadialTaper();
    virtual bool GetRadialIsID();
    virtual bool IsRotaryOperation();
    virtual bool IsMultiAxisSurfaceToolpath();
    virtual bool IsSkelbinToolpath();
    // The base drops every message.
    virtual bool OutputMessageToGUI(std::wstring message);
    virtual uint64_t NumLayers() const;
    virtual double GetLeadLagAngle() const;
    virtual double GetSideTiltAngle() const;
    // Half the layer height: every layer sits half a layer below the height it was sliced at.
    virtual double GetLayerZOffset() const;

    // The large-format process.
    bool IsQUOR() const;
    // Only releases the section; kept for the add-ins of the family.
    void UpdateInitialPositionInSection(std::shared_ptr<TpSection> section);

    LayerGeometries const& GetLayerGeometries() const { return m_layerGeometries; }
    LayerList const& GetTpLayers() const { return m_tpLayers; }
    std::vector<ProfileList> const& GetContainment() const { return m_containment; }
    std::vector<ProfileList> const& GetDriveProfiles() const { return m_driveProfiles; }
    std::vector<Slice> const& GetSlices() const { return m_slices; }
    int OperationId() const { return m_operationId; }

protected:
    virtual void OrderToolpathsAccordingToUsersChoice(std::shared_ptr<TpLayer> layer);
    virtual void RemoveUnusedToolpaths();
    // Drops the boundary passes on the side the user did not choose, and the sections and layers left empty.
    static void RemoveBoundaryPassesNotChosen(LayerList& layers, InnerOuterBoundaryType type);
    // The same on one layer; false when the layer is left without sections and goes.
    static bool RemoveBoundaryPassesNotChosen(TpLayer& layer, InnerOuterBoundaryType type);
    // Sections were made on the slice heights, which lie mid-layer: lowers them by `dz` and numbers the
    // layers from 1.
    void LowerSectionsAndNumberLayers(double dz);
    virtual void GenerateLayerTpInstructions();
    virtual void LinkToolpaths();
    virtual void AddDummyStartPt();
    // Puts a rapid from `from` to the first move's start in front of the first segment's approach, carrying
    // that move's pre-instructions; nothing when there is no first move.
    void PrependDummyStartMove(VectorEnt (*from)(VectorEnt const& start, VectorEnt const& toolVector));

    bool DidUserCancel() const;
    void AddDwellTime();
    void AddDwellTime(TpLayer& layer) const;
    void SetPathPositions();
    static void SetPathPositions(TpLayer& layer);
    // Whether the layer's first segment deposits: the toolpath's first layer then gets the dummy start.
    static bool FirstSegmentDeposits(TpLayer const& layer);
    // The dummy start of AddDummyStartPt on the toolpath's first layer.
    static void PrependDummyStartMove(TpLayer& first,
                                      VectorEnt (*from)(VectorEnt const& start, VectorEnt const& toolVector));
    // Where the base's dummy start begins: one tool vector above the first point.
    static VectorEnt DummyStartAbove(VectorEnt const& start, VectorEnt const& toolVector);
    static void LowerSections(TpLayer& layer, double dz);
    // Turns lead-outs that end below the floor (minZ, or the lowest contour point when that is lower, plus
    // 0.005) about the layer's vertical through their start until their lowest end lies on the floor.
    void AdjustLeadOutsBelowMinZ(double minZ);
    // The steps of AdjustLeadOutsBelowMinZ. The lowest contour point of a layer, in the build plane (the
    // largest double for a layer without contour moves); minZ lowered to it.
    static double LowestContourZ(TpLayer const& layer);
    static void LowerFloorTo(double& minZ, double lowest);
    static double LeadOutFloor(double minZ) { return minZ + 0.005; }
    // The lowest lead-out end that lies below its lead-out's start (the largest double when none does). A
    // turn needs a start at or above the floor and an end below it: under every floor at or below this
    // height the layer's lead-outs stay as they are. A layer can then be finished before the floor of the
    // whole toolpath is known, which only ever lies lower.
    static double LowestDivingLeadOut(TpLayer const& layer, VectorEnt::Matrix3 const& m, VectorEnt const& o);
    // The turns with the floor in the plane (m, o) of the toolpath's first layer.
    static void AdjustLeadOuts(TpLayer& layer, double floor, VectorEnt::Matrix3 const& m, VectorEnt const& o);
    // Heads the first layer with the strategy comment of one kind of toolpath.
    void AddGlorinToolpathInfo(ToolpathType type, ToolpathParams const& params) const;
    void AddGlorinToolpathInfo(TpLayer& first, ToolpathType type, ToolpathParams const& params) const;

    // Intersections with every non-empty containment list in turn (even-odd filling).
    static void ClipGeometry(ProfileList& geometry, std::vector<ProfileList> const& clips, bool closed);
    static void ClipGeometry(Slice& slice, std::vector<ProfileList> const& clips, bool closed);
    static void ClipGeometry(std::vector<Slice>& slices, std::vector<ProfileList> const& clips, bool closed);
    // Each profile keeps the first piece of its clipped result; a profile clipped away is dropped.
    static void ClipGeometry(std::vector<Profile>& profiles, std::vector<ProfileList> const& clips);
    // The clipped pieces regrouped into regions; the surface itself is not changed.
    static std::vector<Surface> ClipGeometry(Surface& surface, std::vector<ProfileList> const& clips,
                                             bool closed);
    // One record per slice: its contours grouped into regions (outer profile, then holes), each clipped to
    // the containment, with the slice's plane, origin and height.
    static void ClipSlicesIntoLayers(std::vector<Slice> const& slices,
                                     std::vector<ProfileList> const& containment,
                                     std::vector<SlicedLayer>& layers);

    int32_t m_operationId;
    LayerGeometries m_layerGeometries;
    LayerList m_tpLayers;
    std::vector<ProfileList> m_containment;
    std::vector<ProfileList> m_driveProfiles;
    std::vector<Slice> m_slices;
    ToolpathEngineParams& m_params;
};

// The strategy comment text of one kind of toolpath: kind and bead shape words, bead width and height, the
// contact-to-work distance, the build origin and the build plane column by column.
BASKEL_EXPORT std::wstring GlorinToolpathInfoText(ToolpathType type, ToolpathParams const& params,
                                                  ToolpathEngineParams const& engineParams);

// The regions ordered by the centroid of their first profile: larger y first, equal y smaller x first; the
// regions without a profile follow in their order.
BASKEL_EXPORT void SortRegionsByCentroid(std::vector<ProfileList>& regions, double chordTol);
