#pragma once
// The common base of the operations' toolpath pages: layer height, cutter-to-work distance, chord tolerance,
// clearance and approach, the clearance and layer-timing choices, the operation's comment, the build-plane
// section, the retract-rule drop-down the derived pages fill, a tooltip, the page picture and the post's
// miscellaneous values. Values reach the parameters whenever a control loses the focus, when the page is
// left and on OK.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/UICombobox.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPNGImage.h"

#include <map>
#include <vector>

class MCAMOp;
class PlanePPSection;
class ToolpathEngineParams;

class DRAVINGENERIC_EXPORT ToolpathPropPage : public CMFCPropertyPage
{
    DECLARE_DYNAMIC(ToolpathPropPage)

public:
    // Control ids of the common controls.
    static constexpr int kLayerHeightEdit = 18378;
    static constexpr int kCtwDistanceEdit = 18270;
    static constexpr int kChordToleranceEdit = 18456;
    static constexpr int kClearanceEdit = 18271;
    static constexpr int kApproachEdit = 18469;
    static constexpr int kLayerHeightUnits = 18379;
    static constexpr int kCtwDistanceUnits = 18268;
    static constexpr int kChordToleranceUnits = 18457;
    static constexpr int kClearanceUnits = 18272;
    static constexpr int kApproachUnits = 18470;
    static constexpr int kClearanceRadio = 18686;    // then 18687: absolute
    static constexpr int kLayerTimingRadio = 18724;  // then 18725
    static constexpr int kCommentEdit = 18618;
    static constexpr int kPicture = 18316;
    static constexpr int kRetractRuleDropDown = 274;
    static constexpr int kBuildPlaneDropDown = 273;
    static constexpr int kMiscValuesButton = 18731;
    static constexpr int kOrderRadioFirst = 18313;
    static constexpr int kOrderRadioSecond = 18314;
    // The approach field's tooltip, and the retract rules' texts.
    static constexpr UINT kApproachTip = 18;
    static constexpr UINT kNeutralPicture = 18024;

    ToolpathPropPage(int templateId, MCAMOp& op, ToolpathEngineParams& params, PlanePPSection& planeSection);
    ~ToolpathPropPage() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL PreTranslateMessage(MSG* message) override;

    virtual void MapToDlg();
    virtual void MapClearanceControlsToDlg();
    virtual void MapToParam();
    virtual void SetRetractParam();
    virtual void SetRetractControl();
    virtual void LoadRetractRules();
    virtual void ShowCTWDImage();

    bool ToolTipsCreated() const { return m_toolTipCreated; }
    CToolTipCtrl const& ToolTip() const { return m_toolTip; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    // Shows a picture of the library's resource module in the page picture.
    void ShowPicture(UINT pictureId);

    afx_msg void OnEnKillFocusCommonEd();
    afx_msg void OnEnSetFocusLayerHeightEd();
    afx_msg void OnEnSetFocusCtwDistanceEd();
    afx_msg void OnEnSetFocusChordToleranceEd();
    afx_msg void OnEnSetFocusClearanceEd();
    afx_msg void OnEnSetFocusApproachEd();
    afx_msg void OnEnSetFocusCommentEd();
    afx_msg void OnBnClickedClearanceRb();
    afx_msg void OnBnClickedLayerTimingRb();
    // The boundary/fill order radio buttons of the derived pages.
    afx_msg void OnBnClickedRb();
    afx_msg void OnCbnSelchangeBuildPlaneDd();
    afx_msg void OnBnClickedMiscValuesBtn();

    bool m_noPlaneSection = false;
    MCAMOp* m_op;
    ToolpathEngineParams* m_params;
    MCReal m_layerHeight;
    UILabel m_layerHeightUnits;
    MCReal m_ctwDistance;
    UILabel m_ctwDistanceUnits;
    MCReal m_chordTolerance;
    UILabel m_chordToleranceUnits;
    MCReal m_clearance;
    UILabel m_clearanceUnits;
    MCReal m_approach;
    UILabel m_approachUnits;
    int m_clearanceRadio = 0;
    int m_layerTimingRadio = 0;
    UICombobox m_retractRule;
    std::map<int, UINT> m_retractRuleTexts;
    std::vector<int> m_retractRules;
    MCString m_comment;
    UIPNGImage m_picture;
    CToolTipCtrl m_toolTip;
    bool m_toolTipCreated = false;
    PlanePPSection* m_planeSection;

    DECLARE_MESSAGE_MAP()
};

namespace DravinGeneric
{
// The pictures the common fields show while they have the focus.
inline constexpr UINT kLayerHeightPicture = 18040;
inline constexpr UINT kCtwDistancePicture = 18041;
inline constexpr UINT kChordTolerancePicture = 18042;
inline constexpr UINT kClearancePicture = 18043;
inline constexpr UINT kApproachPicture = 18044;
// The retract rules' texts: rule 0, 1, 2 and 3.
inline constexpr UINT kRetractOffText = 80;
inline constexpr UINT kRetractPerSliceText = 91;
inline constexpr UINT kRetractPerSectionText = 92;
inline constexpr UINT kRetractPerRapidText = 93;
} // namespace DravinGeneric
