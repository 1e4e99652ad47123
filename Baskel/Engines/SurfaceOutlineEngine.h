#pragma once
// The engine of the surface-outline operation: every contour of every slice of a surface or solid becomes one
// outline seed geometry laid by one outline strategy. Before the layers are built the contours of all slices
// are oriented and ordered, so that successive layers deposit in the chosen direction, continue the contours
// of the layer below in its order, and start open contours on the user's start edges. The run then lowers the
// layers by half a layer height, numbers them and heads them with the strategy comment. The strategy comes
// from the factory of a derived engine.
#include "Baskel/BaskelExport.h"
#include "Baskel/Engines/LayerToolpaths.h"
#include "Baskel/Engines/ToolpathEngine.h"
#include "Baskel/Features/SeamAvoidable.h"
#include "Baskel/Features/StartingEdgeGuidable.h"
#include "Baskel/Params/SurfaceOutlineEngineParams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class OutlineToolpath;

// The process-wide timing of the surface-outline layer loop, reset at the start of every geometry run. One
// run at a time: the values carry no lock.
struct SurfaceOutlineProgress
{
    float layerSeconds = 0.0f;
    float accumulatedSeconds = 0.0f;
    float estimatedSeconds = 0.0f;
    float remainingSeconds = 0.0f;
    // System clock counts in units of 100 ns.
    int64_t layerStartTicks = 0;
    int64_t layerEndTicks = 0;
};
BASKEL_EXPORT SurfaceOutlineProgress& GetSurfaceOutlineProgress();
// Sends "Calculating layer k of n" to the debugger output, again with the remaining time once a layer was
// timed, and starts the next layer's clock; answers the last text sent.
BASKEL_EXPORT std::wstring ReportLayerProgress(int64_t layerIndex, int64_t layerCount);

class BASKEL_EXPORT SurfaceOutlineEngine : public ToolpathEngine,
                                           public SeamAvoidable,
                                           public StartingEdgeGuidable
{
public:
    using OutlineToolpaths = LayerToolpaths<std::shared_ptr<OutlineToolpath>>;

    // The slices are copied and clipped to the clip lists; a copied list shares its profiles, so contours the
    // clipping leaves alone and the start-edge chains are the caller's objects, and the orientation passes
    // reach them.
    SurfaceOutlineEngine(SurfaceOutlineEngineParams& params, std::vector<Slice> const& slices,
                         std::vector<ProfileList> const& clipLists, ProfileList const& startEdges,
                         int operationId);
    SurfaceOutlineEngine(SurfaceOutlineEngine const&) = default;
    ~SurfaceOutlineEngine() override;

    ToolpathStrategy Strategy() override;
    // True when at least one layer geometry exists afterwards; a second run continues the alternation.
    bool MakeToolpathGeometry() override;
    void DeleteEmptyGeometry() override;
    LayerList GenerateToolpathInstructions() override;
    bool IsEmpty() override;
    uint64_t NumLayers() const override;

    // A new outline strategy for one contour, from the outline settings: the first flag reverses every pass,
    // the second the order of the passes.
    virtual std::shared_ptr<OutlineToolpath> CreateOutlineToolpath(bool reverseDirection,
                                                                   bool reverseOrder) = 0;

    // One record per layer that produced geometry, in the order made; never emptied.
    std::vector<OutlineToolpaths> const& GetLayerToolpaths() const { return m_layerToolpaths; }
    ProfileList const& GetStartEdges() const { return m_startEdges; }
    bool ReverseDirectionState() const { return m_reverseDirection; }
    bool ReverseOrderState() const { return m_reverseOrder; }
    bool ReverseContoursState() const { return m_reverseContours; }

protected:
    // Orients the first slice by the chosen direction and the start edges, then orders and orients every
    // slice after the one below it; the engine hands in its own slices, which change in place.
    virtual void SortAndOrientGeometry(std::vector<Slice>& slices);
    // Reverses a clockwise or counter-clockwise contour that runs against the chosen direction; true when
    // it reversed it. An undetermined contour is left alone.
    bool OrientContourToUserChosenDirection(std::shared_ptr<Profile> const& contour) const;
    // An open contour with a start edge through its start height within two bead widths of one of its ends
    // is turned to start at the nearest such edge; true when an edge was matched. Start-edge entities that
    // run downwards are turned upwards in place.
    bool OrientOpenContourUsingStartEdges(std::shared_ptr<Profile> const& contour);
    // Every contour that is not clockwise (undetermined ones too) is reversed.
    void SetOrientationCW(std::vector<Slice>& slices) const;
    // Without start edges: every slice sorted from the start of the first contour of the slice below and
    // oriented to the chosen direction.
    void SortSections(std::vector<Slice>& slices) const;

    SurfaceOutlineEngineParams& m_surfaceOutlineParams;
    bool m_reverseDirection = false;
    bool m_reverseOrder = false;
    bool m_reverseContours = false;
    ProfileList m_startEdges;
    std::vector<OutlineToolpaths> m_layerToolpaths;

private:
    // The index of the last slice that produced geometry, or -1.
    int64_t MakeToolpathGeometryForLayers(std::vector<Slice>& layers);
    bool MakeToolpathGeometryForLayer(Slice& slice);
    void OrientAndSortContours(VectorEnt const* start, ProfileList& contours) const;
};
