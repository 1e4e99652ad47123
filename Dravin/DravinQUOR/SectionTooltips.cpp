/*
 * Builds one tooltip control for a page's tools, then passes the page's messages to it.
 */
#include "Dravin/DravinQUOR/SectionTooltips.h"

#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "platform/ui/ToolTipCtrl.h"

namespace DravinQUOR
{
bool SetUpSectionTooltips(CToolTipCtrl& tooltip, CWnd* parent, std::initializer_list<SectionTool> tools)
{
    if (!parent || !tooltip.Create(parent))
        return false;
    // Must stay current while the tools are added, since their text ids belong to that library's
    // module.
    DravinGeneric::ResourceSwitch library;
    tooltip.SetMaxTipWidth(kTooltipMaxWidth);
    tooltip.SetDelayTime(TTDT_AUTOPOP, kTooltipAutoPopMs);
    for (SectionTool const& tool : tools)
        tooltip.AddTool(tool.control, tool.textId);
    tooltip.Activate(TRUE);
    return true;
}

BOOL RelayToSectionTooltip(CToolTipCtrl& tooltip, MSG* message)
{
    // Set-up may have been refused or not run yet; the message is then simply not relayed.
    if (tooltip.IsCreated())
        tooltip.RelayEvent(message);
    return TRUE;
}
} // namespace DravinQUOR
