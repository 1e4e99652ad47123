#pragma once
// Switches the tool output on before the first and off after the last contour move of every segment. Virtual
// throughout, so an engine can change the rule for single segments and keep the walk.
#include "Baskel/BaskelExport.h"
#include "Baskel/Toolpath/TpLayer.h"

#include <memory>
#include <vector>

class BASKEL_EXPORT ToolOutputTogglable
{
public:
    ToolOutputTogglable() = default;
    ToolOutputTogglable(ToolOutputTogglable const&) = default;
    ToolOutputTogglable& operator=(ToolOutputTogglable const&) = default;
    // Not virtual: the mix-in is never deleted through its own type.
    ~ToolOutputTogglable() = default;

    virtual void ToggleToolOutput(TpSegment& segment);
    virtual void ToggleToolOutput(TpSection& section);
    virtual void ToggleToolOutput(TpLayer& layer);
    virtual void ToggleToolOutput(std::vector<std::shared_ptr<TpLayer>>& layers);
};
