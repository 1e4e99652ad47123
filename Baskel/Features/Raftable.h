#pragma once
// Raft layers under the first layer of the part, so that it stands on a flat, well-bonded base: either copies
// of the first layer's geometry repeated lower down, or layers of their own filled by a raft strategy (a
// hatch raft alternating between two variants, or an offset raft). A deriving engine supplies the raft
// strategies.
#include "Baskel/BaskelExport.h"
#include "Tivu/Surface.h"
#include "Tivu/VectorEnt.h"

#include <memory>
#include <vector>

class LayerGeometry;
class RaftableParams;
class Toolpath;

class BASKEL_EXPORT Raftable
{
public:
    using Layers = std::vector<std::shared_ptr<LayerGeometry>>;
    using Matrix3 = mathkit::Matrix<3, 3, double>;

    // valueA and valueB are kept for the raft strategies; the alternate flags make the offset raft's
    // flags change from layer to layer.
    Raftable(RaftableParams const& params, double layerHeight, double valueA, double valueB,
             bool alternateFirst, bool alternateSecond);
    Raftable(Raftable const&) = default;

    // Puts the raft layers in front of the list, bottom first: repeated copies of the first layer when
    // neither raft strategy is switched on, else raft-strategy layers over the region of the first layer.
    void MakeRafts(Layers& layers) const;
    // The raft-strategy layers for the regions, bottom first; empty when neither strategy is switched on.
    Layers MakeRafts(std::vector<Surface> const& surfaces, Matrix3 const& slicePlane,
                     VectorEnt const& origin) const;

protected:
    ~Raftable() = default;

    // variant chooses one of the two alternating hatch patterns.
    virtual std::shared_ptr<Toolpath> MakeHatchRaftToolpath(bool variant) const = 0;
    virtual std::shared_ptr<Toolpath> MakeOffsetRaftToolpath(bool first, bool second) const = 0;

    double m_raftValueA;
    double m_raftValueB;
    bool m_alternateFirst;
    bool m_alternateSecond;
    RaftableParams const& m_params;
    double m_layerHeight;
};
