#include "Dravin/DravinQUOR/sheets/QUOROutlinePropSheet.h"

#include "Baskel/QUORCore/Params/QUOROutlineEngineParams.h"
#include "Dravin/DravinGeneric/pages/ToolPropPage.h"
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
    QUOROutlineToolpathParams& outline = params.GetOutlineParams();

    CMFCPropertySheetCategoryInfo* toolpath = AddSharedCategory(*this, IDS_CATEGORY_TOOLPATH);
    {
        ResourceSwitch addIn;
        m_geometryPage = std::make_unique<QUOROutlineGeometryPropPage>(this, op, params);
        AddPageToTree(toolpath, m_geometryPage.get());
        m_toolpathPage = std::make_unique<QUOROutlineToolpathPropPage>(op, params);
        AddPageToTree(toolpath, m_toolpathPage.get());
        m_processPage = std::make_unique<QUOROutlineProcessPropPage>(op, params);
        AddPageToTree(toolpath, m_processPage.get());
    }
    m_toolPage = MakeToolPage(op, {&outline.GetPassProcessParams()}, params);
    AddPageToTree(toolpath, m_toolPage);

    CMFCPropertySheetCategoryInfo* passes = AddSharedCategory(*this, IDS_CATEGORY_PASSES);
    ResourceSwitch addIn;
    m_passesPage = std::make_unique<QUOROutlinePassesPropPage>(outline);
    AddPageToTree(passes, m_passesPage.get());
    m_passPages.Make(*this, passes, params, outline, outline.GetPassProcessParams());
}

QUOROutlinePropSheet::~QUOROutlinePropSheet() = default;

std::wstring QUOROutlinePropSheet::GetHelpFilePath()
{
    return std::wstring(chook_prefix) + L"Orvex/QUOR_User_Interface_Parameters_AM_Outline.chm";
}
