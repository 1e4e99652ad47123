/*
 * Binds the surface-outline sheet to its resources: the base class gets the caption's string id,
 * and one call on the page holder then makes the pages over the caller's operation and parameters.
 */
#include "Dravin/DravinQUOR/sheets/QUORSurfaceOutlinePropSheet.h"

#include "Baskel/QUORCore/Params/QUORSurfaceOutlineEngineParams.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/pages/QUORSurfaceOutlinePropPages.h"
#include "Dravin/DravinQUOR/sheets/QUORSheetIds.h"
#include "platform/host/sdk/AddIns.h"

using namespace DravinQUOR;

IMPLEMENT_DYNAMIC(QUORSurfaceOutlinePropSheet, DravinPropSheet)

// The caption is read while the add-in's module is current.
QUORSurfaceOutlinePropSheet::QUORSurfaceOutlinePropSheet(MCAMOp& op, QUORSurfaceOutlineEngineParams& params)
    : DravinPropSheet(AddInTemplate(IDS_SURFACE_OUTLINE_SHEET_CAPTION).id, nullptr)
{
    m_pages.Make(*this, m_toolPage, op, params, IDS_CATEGORY_TOOLPATH, IDS_CATEGORY_PASSES);
}

// Defaulted here, where the pages' header is included, because the sheet's own header merely
// forward-declares the page classes m_pages is built from.
QUORSurfaceOutlinePropSheet::~QUORSurfaceOutlinePropSheet() = default;

std::wstring QUORSurfaceOutlinePropSheet::GetHelpFilePath()
{
    return std::wstring(chook_prefix) + L"Orvex/QUOR_User_Interface_Parameters_AM_Surface_Outline.chm";
}
