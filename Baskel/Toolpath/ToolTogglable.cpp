/*
 * Places on and off switches on the moves at the ends of each segment, for the tool output and for
 * the material feed. Calls descend from layers to sections to segments, passing over null entries,
 * and the layer lists are handled in parallel. The switches are added to what the moves already
 * carry, so a second run over the same toolpath adds a second set.
 */
#include "Baskel/Toolpath/ToolMaterialTogglable.h"
#include "Baskel/Toolpath/ToolOutputTogglable.h"
#include "Tivu/Parallel.h"

void ToolOutputTogglable::ToggleToolOutput(TpSegment& segment)
{
    // front() and back() need at least one move, so a segment made of lead moves alone gets no
    // output switch.
    if (segment.contourMoves.empty())
        return;
    // The on goes ahead of the pre-instructions already there and the off behind the existing
    // post-instructions. A single contour move carries both.
    segment.contourMoves.front()->AddPreInstruction(std::make_shared<TpToolOnOff>(true));
    segment.contourMoves.back()->AddPostInstruction(std::make_shared<TpToolOnOff>(false));
}

void ToolOutputTogglable::ToggleToolOutput(TpSection& section)
{
    for (auto const& segment : section.segments)
    {
        if (segment)
            ToggleToolOutput(*segment);
    }
}

void ToolOutputTogglable::ToggleToolOutput(TpLayer& layer)
{
    for (auto const& section : layer.sections)
    {
        if (section)
            ToggleToolOutput(*section);
    }
}

void ToolOutputTogglable::ToggleToolOutput(std::vector<std::shared_ptr<TpLayer>>& layers)
{
    // Each layer's instructions go on its own moves.
    tivu::ParallelForEach(layers.size(),
                          [&](std::size_t i)
                          {
                              // Layers may be handled at the same time, so no two entries may
                              // share a layer or a move: both would change the same instruction
                              // list.
                              if (layers[i])
                                  ToggleToolOutput(*layers[i]);
                          });
}

void ToolMaterialTogglable::ToggleMaterialBeginOn(TpSegment& segment)
{
    // Without lead-ins the first contour move takes the switch; with neither, nothing is added.
    TpMovementList const& moves = !segment.leadIns.empty() ? segment.leadIns : segment.contourMoves;
    if (!moves.empty())
        moves.front()->AddPreInstruction(std::make_shared<TpMaterialFeedONOFF>(true));
}

void ToolMaterialTogglable::ToggleMaterialEndOff(TpSegment& segment)
{
    TpMovementList const& moves = !segment.leadOuts.empty() ? segment.leadOuts : segment.contourMoves;
    if (!moves.empty())
        moves.back()->AddPostInstruction(std::make_shared<TpMaterialFeedONOFF>(false));
}

void ToolMaterialTogglable::ToggleMaterial(TpSegment& ending, TpSegment& following)
{
    ToggleMaterialEndOff(ending);
    ToggleMaterialBeginOn(following);
}

void ToolMaterialTogglable::ToggleMaterial(TpSection& section)
{
    auto& segments = section.segments;
    if (segments.empty())
        return;
    // Null slots take no instructions; the pairs join the segments that exist.
    TpSegment* previous = nullptr;
    for (auto const& segment : segments)
    {
        // For segments A, null, B the loop puts an on at A, then an off at A's end and an on at B,
        // and the call after the loop puts the off at B's end.
        if (!segment)
            continue;
        if (previous)
            ToggleMaterial(*previous, *segment);
        else
            ToggleMaterialBeginOn(*segment);
        previous = segment.get();
    }
    // Still null when every slot was null, in which case there is nothing to close.
    if (previous)
        ToggleMaterialEndOff(*previous);
}

void ToolMaterialTogglable::ToggleMaterial(TpLayer& layer)
{
    for (auto const& section : layer.sections)
    {
        if (section)
            ToggleMaterial(*section);
    }
}

void ToolMaterialTogglable::ToggleMaterial(std::vector<std::shared_ptr<TpLayer>>& layers)
{
    // The pairs join segments of one section: the layers are independent.
    tivu::ParallelForEach(layers.size(),
                          [&](std::size_t i)
                          {
                              if (layers[i])
                                  ToggleMaterial(*layers[i]);
                          });
}
