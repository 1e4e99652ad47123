#pragma once
// The process page of the large-format planar slice: stock on top, the number of extra top layers and the
// melt reduction, with the raft, void, corner-start and pull-back sections. The page's own controls reach
// the parameters on OK or Enter only; the sections' edits are checked as they lose the focus.
#include "Dravin/DravinGeneric/sections/BeadSections.h"
#include "Dravin/DravinQUOR/MeltReductionSelector.h"
#include "Dravin/DravinQUOR/sections/QUORPullBackPPSection.h"
#include "Dravin/DravinQUOR/sections/QUORRaftPPSection.h"
#include "Dravin/DravinQUOR/sections/QUORVoidPPSection.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ToolTipCtrl.h"

#include <memory>

class MCAMOp;
class QUORPlanarSliceEngineParams;

class QUORPlanarSliceProcessPropPage : public CMFCPropertyPage
{
    DECLARE_DYNAMIC(QUORPlanarSliceProcessPropPage)

public:
    QUORPlanarSliceProcessPropPage(MCAMOp& op, QUORPlanarSliceEngineParams& params);
    ~QUORPlanarSliceProcessPropPage() override;

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* message) override;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    afx_msg void OnEnKillFocusAnyEd();
    afx_msg void OnBnClickedPullBackSwitch();
    afx_msg void OnBnClickedPullBackOtherCb();
    afx_msg void OnBnClickedSelectSuppressionBtn();
    afx_msg void OnBnClickedClearSuppressionBtn();
    afx_msg void OnBnClickedDetectVoidsCb();
    afx_msg void OnBnClickedDetectLongnarrowCb();
    afx_msg void OnBnClickedAvoidCornerStartCb();

private:
    void Apply();

    QUORPlanarSliceEngineParams& m_engineParams;
    QUORRaftPPSection m_raftSection;
    QUORPullBackPPSection m_pullBackSection;
    CornerStartPPSection m_cornerStartSection;
    QUORVoidPPSection m_voidSection;
    int m_stockOnTop = 0;
    MCInt m_numTopLayers;
    CComboBox m_meltPasses;
    MCReal m_meltPercentage;
    CToolTipCtrl m_toolTip;
    std::unique_ptr<MeltReductionSelector> m_meltReduction;

    DECLARE_MESSAGE_MAP()
};
