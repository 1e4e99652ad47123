#pragma once
// Engine mix-in that turns each bead's lead-out moves in the horizontal plane about their start so that they
// wipe back over deposited material (the start of the same path, a nearby part of it, or a nearby line of an
// earlier path of the layer) instead of running into open space. The retract follows the lead-out's end.
#include "Baskel/QUORCore/QUORCoreExport.h"
#include "Baskel/Toolpath/TpLayer.h"

#include <memory>
#include <vector>

class Profile;

class QUORCORE_EXPORT LeadOutWipeable
{
public:
    // Lead-out kind bits read and written here.
    static constexpr int LeadOutAdded = 0x1;
    static constexpr int InitialLeadOutFirst = 0x20;
    static constexpr int DirectionAdjusted = 0x40;

    explicit LeadOutWipeable(double angleLimit = 2.356194490192345) : angleLimit(angleLimit) {}
    LeadOutWipeable(LeadOutWipeable const&) = default;
    LeadOutWipeable& operator=(LeadOutWipeable const&) = default;
    virtual ~LeadOutWipeable();

    void WipeLeadOuts(std::vector<std::shared_ptr<TpLayer>>& layers) const;

    // The largest turn, either way, that a lead-out may be given.
    double angleLimit;

protected:
    // A line of a path: its start and end, their difference and its squared length.
    struct PathLine
    {
        VectorEnt a;
        VectorEnt e;
        VectorEnt d;
        double squared;
    };

    // The lines of a layer's paths so far, in path order, found by the direction and offset of their lines.
    class LayerLines;

    void WipeLeadOuts(TpLayer& layer) const;
    // Turns the moves about the start of the first and returns the displacement of the last one's end; the
    // zero vector when nothing was turned.
    VectorEnt WipeLeadOut(std::vector<std::shared_ptr<TpMovement>>& leadOuts, Profile const& path,
                          LayerLines const& layerLines, double w) const;
};
