#pragma once
// Switches the material feed on at the start (first lead-in, else first contour move) and off at the end
// (last lead-out, else last contour move) of every segment; each segment gets exactly one pair.
#include "Baskel/BaskelExport.h"
#include "Baskel/Toolpath/TpLayer.h"

#include <memory>
#include <vector>

class BASKEL_EXPORT ToolMaterialTogglable
{
public:
    ToolMaterialTogglable() = default;
    ToolMaterialTogglable(ToolMaterialTogglable const&) = default;
    ToolMaterialTogglable& operator=(ToolMaterialTogglable const&) = default;
    // Not virtual: the mix-in is never deleted through its own type.
    ~ToolMaterialTogglable() = default;

    // The joint between a segment that ends and the one that follows.
    virtual void ToggleMaterial(TpSegment& ending, TpSegment& following);
    virtual void ToggleMaterial(TpSection& section);
    virtual void ToggleMaterial(TpLayer& layer);
    virtual void ToggleMaterial(std::vector<std::shared_ptr<TpLayer>>& layers);
    virtual void ToggleMaterialBeginOn(TpSegment& segment);
    virtual void ToggleMaterialEndOff(TpSegment& segment);
};
