/*
 * Links finished toolpath layers by adding retract moves to chosen segments and approach moves
 * that lead into segments. The strategy number picks one of three move families, or none, and
 * every move is made by the helper of that family. Retracts are added first, then one visit in
 * layer order queues the approaches, and the queue is worked off in parallel chunks. The same
 * steps also exist for a single layer, so a caller can link layer by layer if it keeps one joint
 * across them and keeps this order.
 */
#include "Baskel/Engines/ToolpathLinker.h"

#include "Baskel/Features/Approachable.h"
#include "Baskel/Features/Retractable.h"
#include "Tivu/Parallel.h"

#include <algorithm>

namespace
{
// Segments per task of the parallel linking steps: enough to outweigh the hand-over.
constexpr std::size_t LinkerChunk = 256;

// Rounds the number of tasks up, so the last one takes the remainder: 600 items give (600 + 255) /
// 256 = 3 tasks, covering 0 to 256, 256 to 512 and 512 to 600. The end of each range is exclusive,
// and a count of zero starts no task.
void ForEachLinkerChunk(std::size_t count, std::function<void(std::size_t, std::size_t)> const& run)
{
    tivu::ParallelForEach((count + LinkerChunk - 1) / LinkerChunk, [&](std::size_t c)
                          { run(c * LinkerChunk, std::min(count, (c + 1) * LinkerChunk)); });
}
} // namespace

// The approach feed length is worked out once, here, and every later approach uses that result.
ToolpathLinker::ToolpathLinker(ToolpathStrategy strategy, ApproachableParams const& approach,
                               RetractableParams const& retract, double initialHeight, double clearanceHeight,
                               double layerHeight, double leadLagAngle, double sideTiltAngle,
                               bool innerDiameter, bool insideDeposition)
    : m_strategy(strategy), m_retractRule(retract.retractRule),
      m_clearanceIsAbsolute(retract.clearanceIsAbsolute), m_approachFeedLength(approach.ApproachFeedLength()),
      m_initialHeight(initialHeight), m_clearanceHeight(clearanceHeight), m_layerHeight(layerHeight),
      m_leadLagAngle(leadLagAngle), m_sideTiltAngle(sideTiltAngle), m_innerDiameter(innerDiameter),
      m_insideDeposition(insideDeposition)
{
}

// Any strategy number outside 1 to 9 falls to none, and its segments then get neither retracts nor
// approaches. A new strategy has to be entered here before it is linked.
ToolpathLinker::Family ToolpathLinker::GetFamily() const
{
    switch (static_cast<int32_t>(m_strategy))
    {
    case 1:
    case 2:
    case 3:
    case 6:
    case 7:
    case 8:
    case 9:
        return Family::direct;
    case 4:
        return Family::rotary;
    case 5:
        return Family::radial;
    default:
        return Family::none;
    }
}

void ToolpathLinker::LinkToolpaths(LayerList& layers)
{
    // Must come before the approaches, which start from where earlier moves ended: a retract added
    // later would leave them starting from the wrong place.
    AddRetracts(layers);
    AddApproaches(layers);
}

void ToolpathLinker::AddRetracts(LayerList& layers)
{
    // A retract reads and writes its own segment alone.
    std::vector<TpSegment*> const chosen = Retractable::SegmentsToRetract(layers, m_retractRule);
    // Tasks run without locks, so this relies on no segment being chosen twice.
    ForEachLinkerChunk(chosen.size(),
                       [&](std::size_t begin, std::size_t end)
                       {
                           for (std::size_t i = begin; i < end; ++i)
                               MakeRetractForSegment(*chosen[i]);
                       });
}

void ToolpathLinker::AddApproaches(LayerList& layers)
{
    // An approach adds moves to its own segment only and a last move is never an approach: the visit takes
    // down where each approach starts, then the approaches are made on every processor.
    std::vector<PendingApproach> pending;
    // Carries the state from one layer to the next, so it lives outside the loop and the layers
    // have to be visited in order.
    Approachable::ApproachJoint joint;
    for (std::size_t l = 0; l < layers.size(); ++l)
    {
        // A null layer leaves the joint untouched, so the next layer joins onto the last one that
        // was present.
        if (!layers[l])
            continue;
        JoinLayer(*layers[l], l == 0, joint, pending);
        VisitApproachesWithin(*layers[l], pending);
    }
    MakeApproaches(pending);
}

// Answers from the retract rule alone, without looking at any layer.
bool ToolpathLinker::EachLayerRetracts() const
{
    return m_retractRule != RetractRule::off;
}

// The one-layer form works serially, on the calling thread.
void ToolpathLinker::AddRetracts(TpLayer& layer)
{
    std::vector<TpSegment*> chosen;
    Retractable::SegmentsToRetract(layer, m_retractRule, chosen);
    for (TpSegment* segment : chosen)
        MakeRetractForSegment(*segment);
}

// The initial approach is made at once, during the visit, while the other approaches are only
// queued for MakeApproaches. EnterLayer reads the joint left by the layers before, and LeaveLayer
// then updates it for the next, so the two calls cannot be swapped.
void ToolpathLinker::JoinLayer(TpLayer& layer, bool firstLayer, Approachable::ApproachJoint& joint,
                               std::vector<PendingApproach>& pending)
{
    Approachable::EnterLayer(
        layer, firstLayer, joint, [this](TpSegment& segment) { MakeInitialApproachForSegment(segment); },
        [&pending](VectorEnt const& from, VectorEnt const& toolVector, TpSegment& segment) {
            pending.push_back({from, toolVector, &segment});
        });
    Approachable::LeaveLayer(layer, joint);
}

void ToolpathLinker::VisitApproachesWithin(TpLayer& layer, std::vector<PendingApproach>& pending)
{
    Approachable::VisitWithinLayer(
        layer,
        [&pending](VectorEnt const& from, VectorEnt const& toolVector, TpSegment& segment) {
            pending.push_back({from, toolVector, &segment});
        });
}

// The queue holds plain pointers to segments, so the layers must stay alive and their segments
// must not move in memory between the visit and this call.
void ToolpathLinker::MakeApproaches(std::vector<PendingApproach> const& pending)
{
    ForEachLinkerChunk(pending.size(),
                       [&](std::size_t begin, std::size_t end)
                       {
                           for (std::size_t i = begin; i < end; ++i)
                               MakeApproachForSegment(pending[i].from, pending[i].toolVector,
                                                      *pending[i].segment);
                       });
}

void ToolpathLinker::MakeRetractForSegment(TpSegment& segment)
{
    switch (GetFamily())
    {
    case Family::direct:
        MakeDirectRetractForSegment(m_clearanceIsAbsolute, m_clearanceHeight, m_layerHeight, segment);
        break;
    case Family::rotary:
        MakeRotaryRetractForSegment(m_clearanceIsAbsolute, m_clearanceHeight, segment);
        break;
    case Family::radial:
        MakeRadialRetractForSegment(m_clearanceIsAbsolute, m_clearanceHeight, m_layerHeight, segment);
        break;
    case Family::none:
        break;
    }
}

void ToolpathLinker::MakeApproachForSegment(VectorEnt const& from, VectorEnt const& toolVector,
                                            TpSegment& segment)
{
    switch (GetFamily())
    {
    case Family::direct:
        MakeDirectApproachForSegment(from, toolVector, m_approachFeedLength, segment);
        break;
    case Family::rotary:
        // Only this family takes the lead/lag and side tilt angles, the strategy itself and the
        // deposition side.
        MakeRotaryApproachForSegment(from, toolVector, m_approachFeedLength, m_leadLagAngle, m_sideTiltAngle,
                                     m_strategy, segment, m_insideDeposition);
        break;
    case Family::radial:
        MakeRadialApproachForSegment(from, m_approachFeedLength, segment, m_innerDiameter);
        break;
    case Family::none:
        break;
    }
}

void ToolpathLinker::MakeInitialApproachForSegment(TpSegment& segment)
{
    switch (GetFamily())
    {
    case Family::direct:
    // Rotary shares the direct initial approach, though its later approaches have their own
    // helper.
    case Family::rotary:
        MakeInitialDirectApproachForSegment(m_initialHeight, m_approachFeedLength, segment);
        break;
    case Family::radial:
        MakeInitialRadialApproachForSegment(m_initialHeight, m_approachFeedLength, segment, m_innerDiameter);
        break;
    case Family::none:
        break;
    }
}
