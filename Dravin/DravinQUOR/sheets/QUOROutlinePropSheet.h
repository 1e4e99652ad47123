#pragma once
// The large-format outline operation's sheet: the geometry, toolpath, process and tool pages, then the
// outline passes with their leads, controller and bead, in a navigation tree. It owns its pages; the
// operation's RunGUI shows it modally.
#include "Dravin/DravinGeneric/dialogs/DravinPropSheet.h"
#include "Dravin/DravinQUOR/sheets/QUORSheetPages.h"

#include <memory>
#include <string>

class MCAMOp;
class QUOROutlineEngineParams;
class QUOROutlineGeometryPropPage;
class QUOROutlinePassesPropPage;
class QUOROutlineProcessPropPage;
class QUOROutlineToolpathPropPage;

class QUOROutlinePropSheet : public DravinPropSheet
{
    DECLARE_DYNAMIC(QUOROutlinePropSheet)

public:
    // Makes every page, in the order the tree shows them, over the operation and its parameters, which
    // outlive the sheet.
    QUOROutlinePropSheet(MCAMOp& op, QUOROutlineEngineParams& params);
    ~QUOROutlinePropSheet() override;

    // The add-in folder's "Orvex/QUOR_User_Interface_Parameters_AM_Outline.chm".
    std::wstring GetHelpFilePath() override;

private:
    QUOROutlineSheetPages<QUOROutlineGeometryPropPage, QUOROutlineToolpathPropPage,
                          QUOROutlineProcessPropPage, QUOROutlinePassesPropPage>
        m_pages;
};
