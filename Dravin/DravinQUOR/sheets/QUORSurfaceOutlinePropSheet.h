#pragma once
// The large-format surface-outline operation's sheet: the geometry, toolpath, process and tool pages, then
// the outline passes with their leads, controller and bead, in a navigation tree. It owns its pages; the
// operation's RunGUI shows it modally.
#include "Dravin/DravinGeneric/dialogs/DravinPropSheet.h"
#include "Dravin/DravinQUOR/sheets/QUORSheetPages.h"

#include <memory>
#include <string>

class MCAMOp;
class QUORSurfaceOutlineEngineParams;
class QUORSurfaceOutlineGeometryPropPage;
class QUORSurfaceOutlinePassesPropPage;
class QUORSurfaceOutlineProcessPropPage;
class QUORSurfaceOutlineToolpathPropPage;

class QUORSurfaceOutlinePropSheet : public DravinPropSheet
{
    DECLARE_DYNAMIC(QUORSurfaceOutlinePropSheet)

public:
    // Makes every page, in the order the tree shows them, over the operation and its parameters, which
    // outlive the sheet.
    QUORSurfaceOutlinePropSheet(MCAMOp& op, QUORSurfaceOutlineEngineParams& params);
    ~QUORSurfaceOutlinePropSheet() override;

    // The add-in folder's "Orvex/QUOR_User_Interface_Parameters_AM_Surface_Outline.chm".
    std::wstring GetHelpFilePath() override;

private:
    QUOROutlineSheetPages<QUORSurfaceOutlineGeometryPropPage, QUORSurfaceOutlineToolpathPropPage,
                          QUORSurfaceOutlineProcessPropPage, QUORSurfaceOutlinePassesPropPage>
        m_pages;
};
