#pragma once
// The toolpath page of the large-format operations: the settings every strategy of the operation shares
// (layer height, CTW distance, chord tolerance, clearance and approach, retract rule, comment, build plane
// and the post's miscellaneous values). Never shown by itself: each operation's page derives from it with its
// own template and build-plane section. Values reach the parameters whenever a field or the comment loses the
// focus, a clearance button is clicked, the page is left or OK is pressed; Enter only reads the controls.
#include "platform/ui/MCNumbers.h"
#include "platform/ui/MessageMap.h"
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

class QUORToolpathPropPage : public CMFCPropertyPage
{
    DECLARE_DYNAMIC(QUORToolpathPropPage)

public:
    // The template is the add-in's; the build-plane section belongs to the derived page.
    QUORToolpathPropPage(int templateId, MCAMOp& op, ToolpathEngineParams& params, PlanePPSection* planeSection);

    virtual void MapToDlg();
    virtual void MapClearanceControlsToDlg();
    virtual void MapToParam();
    // The selected rule when it is 0, 1 or 3; else the rule stays.
    virtual void SetRetractParam();
    // Fills the drop-down once, selecting the engine's rule (the first entry when none is it).
    virtual void SetRetractControl();
    // Rules 0, 1 and 3 with their texts; rule 2 is never offered.
    virtual void LoadRetractRules();
    virtual void ShowCTWDImage();

    bool ToolTipsCreated() const { return m_toolTipsCreated; }
    CToolTipCtrl const& ToolTip() const { return m_toolTip; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL PreTranslateMessage(MSG* message) override;

    void ShowPicture(UINT picture);
    void OnEnSetFocusLayerHeightEd();
    void OnEnSetFocusCtwDistanceEd();
    void OnEnSetFocusChordToleranceEd();
    void OnEnSetFocusClearanceEd();
    void OnEnSetFocusApproachEd();
    void OnEnSetFocusCommentEd();
    void OnEnKillFocusField();
    void OnBnClickedClearanceRb();
    void OnCbnSelchangeBuildPlaneDd();
    void OnBnClickedMiscValuesBtn();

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
    int m_clearanceMode = 0;
    UICombobox m_retractRule;
    std::map<int, UINT> m_ruleTexts;
    std::vector<int> m_rules;
    MCString m_comment;
    UIPNGImage m_picture;
    CToolTipCtrl m_toolTip;
    bool m_toolTipsCreated = false;
    PlanePPSection* m_planeSection;

    DECLARE_MESSAGE_MAP()
};
