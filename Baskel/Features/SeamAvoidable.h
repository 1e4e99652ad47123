#pragma once
// Moves the start points of closed passes so that seams do not fall on top of each other: the first pass of
// every group starts one seam-avoidance offset clockwise from where the nearest first pass of the layer
// below started, and every further pass starts away from the starts already used in its group and in the
// last layers. Passes are moved in place. The start history carries over from call to call, so one object
// serves one engine.
#include "Baskel/BaskelExport.h"
#include "Baskel/Params/SeamAvoidableParams.h"
#include "Baskel/Toolpath/ToolpathType.h"
#include "Tivu/PointList.h"
#include "Tivu/ProfileList.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class LayerGeometry;

class BASKEL_EXPORT SeamAvoidable
{
public:
    using Layers = std::vector<std::shared_ptr<LayerGeometry>>;

    // radialLayers: the layers are unrolled radial slices whose z is their radius.
    SeamAvoidable(SeamAvoidableParams const& params, double beadWidth, bool radialLayers,
                  bool checkCornerStarts);
    SeamAvoidable(SeamAvoidable const&) = default;
    virtual ~SeamAvoidable();

    void EnableCornerStartCheck() { m_checkCornerStarts = true; }
    // Places the seams of the passes of that type in all layers, in list order; nothing for an offset
    // below 1e-5.
    virtual void ApplySeamAvoidance(Layers& layers, ToolpathType type);
    // What a placement carries from one layer of the list to the next.
    struct LayerRun
    {
        bool begun = false;
        // The starts of the closed first passes of the layer before.
        std::vector<VectorEnt> closedFirstStarts;
    };
    // The same placement one layer at a time (an empty pointer for a layer without geometry), the layers in
    // list order, as ApplySeamAvoidance places them on the whole list. Planar layers only: radial ones are
    // measured against the first layer of the whole list.
    void PlaceLayerSeams(LayerGeometry* layer, ToolpathType type, LayerRun& run);
    // Places the starts of the second and later closed passes of one group away from the points to avoid
    // and from the starts of the passes before them; the first pass is not moved.
    void SetStartLocationsIntelligently(std::shared_ptr<ProfileList>& passes, PointList const& avoid) const;

    // The start points of the last processed layers, oldest first.
    std::deque<PointList> const& StartHistory() const { return m_startHistory; }

protected:
    // Radial layers: scales y by the first layer's radius over each point's own, so that offsets along y
    // compare as angles; undo scales back.
    void NormaliseRadialLayers(Layers& layers, bool undo) const;

    double m_beadWidth;
    SeamAvoidableParams const& m_params;
    bool m_radialLayers;
    bool m_checkCornerStarts;
    // How many thirds of its length the next first pass that cannot be placed is shifted: 1, 2, 0, 1, ...
    int32_t m_fallbackThirds = 1;
    std::deque<PointList> m_startHistory;
};
