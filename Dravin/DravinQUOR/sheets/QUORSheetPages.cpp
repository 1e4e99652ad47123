/*
 * Helpers for building a sheet from the operation library's resources. Each switches modules only
 * around the load or construction, so the caller's module is current again when the sheet's tree
 * is changed.
 */
#include "Dravin/DravinQUOR/sheets/QUORSheetPages.h"

#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/pages/ToolPropPage.h"
#include "platform/ui/CString.h"

namespace DravinQUOR
{
CMFCPropertySheetCategoryInfo* AddSharedCategory(CMFCPropertySheet& sheet, UINT captionId)
{
    CString caption;
    {
        DravinGeneric::ResourceSwitch shared;
        caption.LoadString(captionId);
    }
    return sheet.AddTreeCategory(caption.GetString());
}

void AddToolPage(CMFCPropertySheet& sheet, CMFCPropertySheetCategoryInfo* category, ToolPropPage*& page,
                 MCAMOp& op, std::vector<ControllerParams*> const& controllers, ToolpathEngineParams& params)
{
    // The page only refers to the controllers; the parameter object keeps them alive.
    std::vector<std::shared_ptr<ControllerParams>> list;
    // An empty owner combined with a raw pointer gives a shared_ptr that points at the controller
    // but never deletes it, so the controllers must outlive the page.
    for (ControllerParams* controller : controllers)
        list.emplace_back(std::shared_ptr<ControllerParams>(), controller);
    {
        DravinGeneric::ResourceSwitch shared;
        page = new ToolPropPage(op, std::move(list), params, ToolPropPage::DefaultTemplateId);
    }
    sheet.AddPageToTree(category, page);
}
} // namespace DravinQUOR
