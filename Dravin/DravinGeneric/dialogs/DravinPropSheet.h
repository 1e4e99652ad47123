#pragma once
// The base of every operation property sheet: pages in a tree at the left, a title from the resource
// library, Enter and Escape kept from closing the sheet, the help button, a validity hook for OK, and the
// tool page a derived sheet may hand over.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/ui/PropertySheet.h"

#include <string>

class ToolPropPage;

class DRAVINGENERIC_EXPORT DravinPropSheet : public CMFCPropertySheet
{
    DECLARE_DYNAMIC(DravinPropSheet)

public:
    // The caption is string `captionId` of the resource module in force, which the caller has made the
    // library's.
    DravinPropSheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
    // Deletes the tool page it holds.
    ~DravinPropSheet() override;

    BOOL OnInitDialog() override;
    // A press on the navigation tree expands the top level after the base has seen it; Enter stores the
    // sheet and Escape is taken, so only the buttons close the sheet.
    BOOL PreTranslateMessage(MSG* message) override;
    // Expands every top-level item of the navigation tree, not those below.
    void ExpandTree();

    // The add-in folder's "Orvex/Orvex_LaserPowder_Mastercam.chm".
    virtual std::wstring GetHelpFilePath();

    afx_msg void OnHelp();

protected:
    // Whether the sheet's parameters may be accepted. A derived sheet's command handler asks it when OK is
    // pressed and keeps the sheet open on false.
    virtual bool CheckValidityOfParameters();
    // False while the marker file "Orvex/3Axis.Orvex" lies in the add-in folder.
    bool EnableAxisControl();

    ToolPropPage* m_toolPage = nullptr;

    DECLARE_MESSAGE_MAP()
};
