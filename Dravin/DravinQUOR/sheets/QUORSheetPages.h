#pragma once
// What the large-format sheets build alike: the tree's categories (captions of the operation library), the
// shared tool page, the three pages every pass strategy shows after its passes page (leads, controller and
// bead), which a sheet owns through QUORStrategyPages, and the whole set of pages of the two outline sheets.
#include "Baskel/QUORCore/Params/QUORControllerParams.h"
#include "Dravin/DravinQUOR/QUORResources.h"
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
// feed (parameters the sheet's parameter object owns), into `page` (the sheet's owning pointer) and then
// under `category`.
void AddToolPage(CMFCPropertySheet& sheet, CMFCPropertySheetCategoryInfo* category, ToolPropPage*& page,
                 MCAMOp& op, std::vector<ControllerParams*> const& controllers, ToolpathEngineParams& params);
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

// The pages of a sheet shaped as the outline's: geometry, toolpath, process and tool pages under category
// 101, the passes page with its strategy pages on the outline passes under category 4. The page types are
// complete only where Make and the destructor are instantiated, in the sheet's source.
template <class Geometry, class Toolpath, class Process, class Passes> struct QUOROutlineSheetPages
{
    std::unique_ptr<Geometry> geometry;
    std::unique_ptr<Toolpath> toolpath;
    std::unique_ptr<Process> process;
    std::unique_ptr<Passes> passes;
    QUORStrategyPages passPages;

    // `toolPage` is the sheet's owning pointer of the tool page.
    template <class Params>
    void Make(CMFCPropertySheet& sheet, ToolPropPage*& toolPage, MCAMOp& op, Params& params,
              UINT toolpathCategory, UINT passesCategory)
    {
        auto& outline = params.GetOutlineParams();
        CMFCPropertySheetCategoryInfo* first = DravinQUOR::AddSharedCategory(sheet, toolpathCategory);
        {
            DravinQUOR::ResourceSwitch addIn;
            geometry = std::make_unique<Geometry>(&sheet, op, params);
            sheet.AddPageToTree(first, geometry.get());
            toolpath = std::make_unique<Toolpath>(op, params);
            sheet.AddPageToTree(first, toolpath.get());
            process = std::make_unique<Process>(op, params);
            sheet.AddPageToTree(first, process.get());
        }
        DravinQUOR::AddToolPage(sheet, first, toolPage, op, {&outline.GetPassProcessParams()}, params);

        CMFCPropertySheetCategoryInfo* second = DravinQUOR::AddSharedCategory(sheet, passesCategory);
        DravinQUOR::ResourceSwitch addIn;
        passes = std::make_unique<Passes>(outline);
        sheet.AddPageToTree(second, passes.get());
        passPages.Make(sheet, second, params, outline, outline.GetPassProcessParams());
    }
};
