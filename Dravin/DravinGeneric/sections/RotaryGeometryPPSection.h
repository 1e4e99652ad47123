#pragma once
// The geometry of the uniform-rotary operation: the part geometry selection as on the planar-slice page,
// the tessellation tolerance, and lower and upper limits along the axis of rotation or the part's own
// axial extent. A warning picture shows while the upper limit is not above the lower one.
#include "Dravin/DravinGeneric/sections/PPSection.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/UIButtons.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPNGImage.h"

class MCAMOp;
class UniformRotaryEngineParams;

class DRAVINGENERIC_EXPORT RotaryGeometryPPSection : public PPSection
{
public:
    RotaryGeometryPPSection(CWnd* parent, MCAMOp& op, UniformRotaryEngineParams& params);

    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    void MapToDialog() override;
    // Stores the tolerance and the flag, and the limits when the upper is not below the lower.
    void MapToParams() override;
    // Shows the warning unless upper > lower; whether the limits may be stored (upper >= lower).
    bool ValidateZLimits();

    void SetEntityCount();
    void OnBnClickedSelectEntsBtn();
    void OnBnClickedShowEntsBtn();
    void OnBnClickedDeleteEntsBtn();
    void OnBnClickedDeleteEntsSldBtn();
    void OnBnClickedUsePartAxialLimitsCb();
    void OnEnSetFocusTessellationToleranceEd();
    void OnEnSetFocusLowerLimitEd();
    void OnEnSetFocusUpperLimitEd();
    void OnEnKillFocusLimitEd();

protected:
    void EnableLimitFields(bool enable);

    CWnd* m_parent;
    MCAMOp* m_op;
    UniformRotaryEngineParams* m_params;
    UILabel m_count;
    UIBitmapButton m_select;
    UIBitmapButton m_delete;
    CButton m_show;
    MCReal m_tolerance;
    UILabel m_toleranceUnits;
    MCReal m_upper;
    UILabel m_upperUnits;
    MCReal m_lower;
    UILabel m_lowerUnits;
    UIPNGImage m_warning;
    bool m_usePartAxisLimits;
    CButton m_usePartAxisLimitsCheck;
};
