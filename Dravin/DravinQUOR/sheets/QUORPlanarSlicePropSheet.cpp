/*
 * Assembles the planar slice sheet and guards how it closes. The constructor takes the boundary,
 * thin-wall and fill settings out of one parameter object and gives each its own tree category, so
 * edits on all the pages reach the same object. Captions and the tool page come from the operation
 * library, the other pages from the add-in, which is why resource switches alternate. While the
 * sheet is open, messages pass through PreTranslateMessage, and the Z limits are checked through
 * the geometry page.
 */
#include "Dravin/DravinQUOR/sheets/QUORPlanarSlicePropSheet.h"

#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceBoundaryPassesPropPage.h"
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceFillPassesPropPage.h"
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceGeometryPropPage.h"
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceProcessPropPage.h"
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceThinwallPassesPropPage.h"
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceToolpathPropPage.h"
#include "Dravin/DravinQUOR/sheets/QUORSheetIds.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Messages.h"
#include "platform/win/KeyState.h"

using namespace DravinQUOR;

IMPLEMENT_DYNAMIC(QUORPlanarSlicePropSheet, PlanarSlicePropSheet)

// The caption is read while the add-in's module is current.
QUORPlanarSlicePropSheet::QUORPlanarSlicePropSheet(MCAMOp& op, QUORPlanarSliceEngineParams& params)
    : PlanarSlicePropSheet(AddInTemplate(IDS_PLANAR_SLICE_SHEET_CAPTION).id, nullptr)
{
    QUORBoundaryToolpathParams& boundary = params.GetBoundaryParams();
    QUORThinWallToolpathParams& thinWall = params.GetThinWallParams();
    QUORFillToolpathParams& fill = params.GetFillParams();

    CMFCPropertySheetCategoryInfo* toolpath = AddSharedCategory(*this, IDS_CATEGORY_TOOLPATH);
    {
        // Ends with the block, so the add-in's resources are current only while its own pages are
        // made; the category and tool page helpers switch to the operation library themselves.
        ResourceSwitch addIn;
        m_geometryPage = std::make_unique<QUORPlanarSliceGeometryPropPage>(this, op, params);
        AddPageToTree(toolpath, m_geometryPage.get());
        m_toolpathPage = std::make_unique<QUORPlanarSliceToolpathPropPage>(op, params);
        AddPageToTree(toolpath, m_toolpathPage.get());
        m_processPage = std::make_unique<QUORPlanarSliceProcessPropPage>(op, params);
        AddPageToTree(toolpath, m_processPage.get());
    }
    AddToolPage(*this, toolpath, m_toolPage, op, {&boundary.GetProcessParams(), &fill.GetFillProcessParams()},
                params);

    CMFCPropertySheetCategoryInfo* boundaryCategory = AddSharedCategory(*this, IDS_CATEGORY_BOUNDARY);
    {
        ResourceSwitch addIn;
        m_boundaryPassesPage = std::make_unique<QUORPlanarSliceBoundaryPassesPropPage>(
            boundary, params.GetBoundarySpiralParams());
        // Added before the strategy pages are made, since the order of these calls is the order in
        // the tree.
        AddPageToTree(boundaryCategory, m_boundaryPassesPage.get());
        m_boundaryPages.Make(*this, boundaryCategory, params, boundary, boundary.GetProcessParams());
    }
    CMFCPropertySheetCategoryInfo* thinWallCategory = AddSharedCategory(*this, IDS_CATEGORY_THIN_WALL);
    {
        ResourceSwitch addIn;
        m_thinwallPassesPage = std::make_unique<QUORPlanarSliceThinwallPassesPropPage>(thinWall);
        AddPageToTree(thinWallCategory, m_thinwallPassesPage.get());
        m_thinwallPages.Make(*this, thinWallCategory, params, thinWall, thinWall.GetProcessParams());
    }
    CMFCPropertySheetCategoryInfo* fillCategory = AddSharedCategory(*this, IDS_CATEGORY_FILL);
    {
        ResourceSwitch addIn;
        // The fill page is also given the boundary settings, the same object the boundary pages
        // edit.
        m_fillPassesPage = std::make_unique<QUORPlanarSliceFillPassesPropPage>(
            fill, boundary, params.GetFillSpiralParams(), op);
        AddPageToTree(fillCategory, m_fillPassesPage.get());
        m_fillPages.Make(*this, fillCategory, params, fill, fill.GetFillProcessParams());
    }
}

// Defaulted here because destroying the unique_ptr members needs the complete page types, which
// the header only declares.
QUORPlanarSlicePropSheet::~QUORPlanarSlicePropSheet() = default;

BOOL QUORPlanarSlicePropSheet::PreTranslateMessage(MSG* message)
{
    BOOL const result = PlanarSlicePropSheet::PreTranslateMessage(message);
    // The handle is tested first because a message without a window would otherwise match a tree
    // that has not been created.
    if (message->message == WM_LBUTTONDOWN && m_wndTree.m_hWnd && message->hwnd == m_wndTree.m_hWnd)
        ExpandTree();
    if (message->message == WM_KEYDOWN)
    {
        if (message->wParam == VK_RETURN)
        {
            UpdateData(TRUE);
            // TRUE marks the key as handled, so it is not dispatched further and cannot press a
            // default button.
            return TRUE;
        }
        if (message->wParam == VK_ESCAPE)
            return TRUE;
    }
    return result;
}

std::wstring QUORPlanarSlicePropSheet::GetHelpFilePath()
{
    return std::wstring(chook_prefix) + L"Orvex/QUOR_User_Interface_Parameters_AM_Slice.chm";
}

bool QUORPlanarSlicePropSheet::CheckValidityOfParameters()
{
    if (m_geometryPage->ValidateZLimits())
        return true;
    // The module is passed explicitly because the warning text is the operation library's, not the
    // add-in's.
    post_warning(IDS_INVALID_Z_LIMITS, DravinGeneric::GetChookResourceHandle(), nullptr, false);
    return false;
}
