#pragma once
// The voids page of the planar-slice sheets: the void section and the void passes' leads over one void
// parameter set, a help picture that follows the detect-voids switch, and Enter writing both sections and
// refreshing the overlap texts of the field it is pressed in.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/sections/BeadSections.h"
#include "Dravin/DravinGeneric/sections/VoidPPSection.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UIPNGImage.h"

class PlanarSliceEngineParams;
class VoidToolpathParams;

class DRAVINGENERIC_EXPORT VoidsPropPage : public CMFCPropertyPage
{
    DECLARE_DYNAMIC(VoidsPropPage)

public:
    static constexpr UINT TemplateId = 18518;

    // The page's template is the library's, whichever module is in force; the parent is not used.
    VoidsPropPage(CWnd* parent, PlanarSliceEngineParams& engineParams, VoidToolpathParams& voidParams);
    ~VoidsPropPage() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void MapToParam();
    void MapToDlg();
    // Picture 18164 while voids are detected, 18161 while not.
    void SetImageControl();

    void OnEnSetFocusMinMajorAxisLength();
    void OnEnSetFocusMinLongNarrowAxis();
    void OnEnSetFocusMinVoidWidth();
    void OnEnKillFocusStoreControls();
    void OnEnKillFocusOverlapEd();
    void OnBnClickedDetectVoidsCb();
    void OnBnClickedDetectLongnarrowCb();
    // Reached by no message of this page.
    void OnEnKillFocusMinPolygonAngleEd();
    void OnBnClickedRefitCurvesCb();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    void ShowPicture(UINT id);
    void StoreBeforeReload();

    VoidPPSection m_voidSection;
    LeadablePPSection m_leadSection;
    UIPNGImage m_picture;
    PlanarSliceEngineParams& m_engineParams;
    VoidToolpathParams& m_voidParams;

    DECLARE_MESSAGE_MAP()
};
