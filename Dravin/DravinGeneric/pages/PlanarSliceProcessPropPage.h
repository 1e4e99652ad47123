#pragma once
// The planar-slice process page: the void section alone, over the engine parameters' void settings. It
// writes them on OK and through the section's own handlers.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/sections/VoidPPSection.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/PropertySheet.h"

class MCAMOp;
class PlanarSliceEngineParams;

class DRAVINGENERIC_EXPORT PlanarSliceProcessPropPage : public CMFCPropertyPage
{
    DECLARE_DYNAMIC(PlanarSliceProcessPropPage)

public:
    PlanarSliceProcessPropPage(UINT templateId, MCAMOp& op, PlanarSliceEngineParams& engineParams);
    ~PlanarSliceProcessPropPage() override;

    virtual void MapToDlg();
    virtual void MapToParam();

    BOOL OnInitDialog() override;
    // Enter stores the controls; Escape is taken.
    BOOL PreTranslateMessage(MSG* message) override;

    void OnBnClickedDetectVoidsCb();
    void OnBnClickedDetectLongnarrowCb();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    VoidPPSection m_voidSection;
    MCAMOp& m_op;
    PlanarSliceEngineParams& m_engineParams;

    DECLARE_MESSAGE_MAP()
};
