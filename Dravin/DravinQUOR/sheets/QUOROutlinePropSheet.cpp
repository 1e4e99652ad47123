/*
 * Builds the outline sheet by handing the shared page set the operation, its parameters and two
 * category captions; the set makes the pages and hangs them in the tree.
 */
#include "Dravin/DravinQUOR/sheets/QUOROutlinePropSheet.h"

#include "Baskel/QUORCore/Params/QUOROutlineEngineParams.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/pages/QUOROutlinePropPages.h"
#include "Dravin/DravinQUOR/sheets/QUORSheetIds.h"
#include "platform/host/sdk/AddIns.h"

using namespace DravinQUOR;

IMPLEMENT_DYNAMIC(QUOROutlinePropSheet, DravinPropSheet)

// The caption is read while the add-in's module is current.
QUOROutlinePropSheet::QUOROutlinePropSheet(MCAMOp& op, QUOROutlineEngineParams& params)
    : DravinPropSheet(AddInTemplate(IDS_OUTLINE_SHEET_CAPTION).id, nullptr)
{
    m_pages.Make(*this, m_toolPage, op, params, IDS_CATEGORY_TOOLPATH, IDS_CATEGORY_PASSES);
}

QUOROutlinePropSheet::~QUOROutlinePropSheet() = default;

std::wstring QUOROutlinePropSheet::GetHelpFilePath()
{
    // The prefix is joined without a separator, so it must already end in one.
    return std::wstring(chook_prefix) + L"Orvex/QUOR_User_Interface_Parameters_AM_Outline.chm";
}
