#pragma once
// What the large-format sheets build alike: the tree's categories (captions of the operation library), the
// shared tool page, and the three pages every pass strategy shows after its passes page (leads, controller
// and bead), which a sheet owns through QUORStrategyPages.
#include "Baskel/QUORCore/Params/QUORControllerParams.h"
#include "Dravin/DravinQUOR/pages/QUORBeadPropPage.h"
#include "Dravin/DravinQUOR/pages/QUORControllerPropPage.h"
#include "Dravin/DravinQUOR/pages/QUORLeadsPropPage.h"
#include "platform/ui/PropertySheet.h"

#include <memory>
#include <vector>

class ControllerParams;
class MCAMOp;
class ToolPropPage;
class ToolpathEngineParams;

namespace DravinQUOR
{
// A top-level category of the sheet's tree captioned with string `captionId` of the operation library.
CMFCPropertySheetCategoryInfo* AddSharedCategory(CMFCPropertySheet& sheet, UINT captionId);
// The shared tool page, made from the operation library's template, with the controllers the strategies
// feed (parameters the sheet's parameter object owns); the caller adds it and hands it to its sheet.
ToolPropPage* MakeToolPage(MCAMOp& op, std::vector<ControllerParams*> const& controllers,
                           ToolpathEngineParams& params);
} // namespace DravinQUOR

struct QUORStrategyPages
{
    std::unique_ptr<QUORLeadsPropPage> leads;
    std::unique_ptr<QUORControllerPropPage> controller;
    std::unique_ptr<QUORBeadPropPage> bead;

    // Makes the leads page on the strategy's lead settings, the controller page on `process` and the
    // strategy's bead, and the bead page on the engine and that bead, and hangs them under `category` in
    // that order. The add-in's resources must be current.
    template <class Strategy>
    void Make(CMFCPropertySheet& sheet, CMFCPropertySheetCategoryInfo* category, ToolpathEngineParams& engine,
              Strategy& strategy, QUORControllerParams& process)
    {
        leads = std::make_unique<QUORLeadsPropPage>(strategy, strategy, strategy, strategy);
        controller = std::make_unique<QUORControllerPropPage>(process, strategy.Bead());
        bead = std::make_unique<QUORBeadPropPage>(engine, strategy.Bead());
        sheet.AddPageToTree(category, leads.get());
        sheet.AddPageToTree(category, controller.get());
        sheet.AddPageToTree(category, bead.get());
    }
};
