#pragma once
// The boundary passes pages of the planar-slice and radial-slice operations: the number of beads, their
// overlap and its maximum (each also shown as a distance), the start and stop overlap, inside-out and by-depth
// ordering, one direction for all passes, and the spiral that may replace the passes. The radial page shows
// and stores the direction inverted.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/binding/OverlapTextSetable.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPNGImage.h"

class BoundaryToolpathParams;
class SpiralToolpathParams;

// What both pages share.
class DRAVINGENERIC_EXPORT SliceBoundaryPassesPropPage : public CMFCPropertyPage, public OverlapTextSetable
{
    DECLARE_DYNAMIC(SliceBoundaryPassesPropPage)

public:
    SliceBoundaryPassesPropPage(int templateId, BoundaryToolpathParams& boundary, SpiralToolpathParams& spiral);
    ~SliceBoundaryPassesPropPage() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // Stores the page; leaving it is never refused.
    BOOL OnKillActive() override;
    BOOL PreTranslateMessage(MSG* message) override;

    virtual void MapToDlg();
    virtual void MapToParam();
    // Nothing here; a derived page switches its own sections with the passes.
    virtual void EnableDisablePPSections(bool enable);

    bool ToolTipsCreated() const { return m_toolTipCreated; }
    CToolTipCtrl const& ToolTip() const { return m_toolTip; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    // The fields, the check boxes and (with the same-direction state) the direction buttons together.
    void EnableCtrls(int enable);
    // The picture of the pass pattern: spiral or passes, inside out or not; blank when show is 0.
    void ShowBoundaryPattern(int show);
    void ShowPicture(UINT pictureId);
    // The direction state from the stored direction and back: the first button is direction 0.
    virtual void SetPassDirectionControl();
    virtual void SetPassDirectionParam();

    afx_msg void OnBnClickedSpiralCb();
    afx_msg void OnBnClickedInsideOutCb();
    afx_msg void OnBnClickedOrderByDepthCb();
    afx_msg void OnBnClickedSameDirectionCb();
    afx_msg void OnBnClickedDirectionRb();
    afx_msg void OnEnKillFocusPassEd();
    afx_msg void OnEnKillFocusOverlapEd();
    afx_msg void OnEnSetFocusBeadsEd();
    afx_msg void OnEnSetFocusOverlapEd();
    afx_msg void OnEnSetFocusStartStopEd();
    afx_msg void OnEnSetFocusLeadInEd();
    afx_msg void OnEnSetFocusLeadOutEd();

    int m_templateId;
    BoundaryToolpathParams& m_boundary;
    SpiralToolpathParams& m_spiral;
    CButton m_spiralCheck;
    bool m_spiralState;
    int m_direction = 0;
    int m_sameDirection;
    CButton m_sameDirectionCheck;
    CButton m_insideOutCheck;
    bool m_insideOut;
    CButton m_orderByDepthCheck;
    bool m_orderByDepth;
    MCInt m_beads;
    MCReal m_overlap;
    MCReal m_maxOverlap;
    MCReal m_startStopOverlap;
    UILabel m_overlapText;
    UILabel m_maxOverlapText;
    UIPNGImage m_picture;
    CToolTipCtrl m_toolTip;
    bool m_toolTipCreated = false;

    DECLARE_MESSAGE_MAP()
};

class DRAVINGENERIC_EXPORT PlanarSliceBoundaryPassesPropPage : public SliceBoundaryPassesPropPage
{
    DECLARE_DYNAMIC(PlanarSliceBoundaryPassesPropPage)

public:
    using SliceBoundaryPassesPropPage::SliceBoundaryPassesPropPage;

    // With the spiral on, switching the passes off (0) warns, turns the spiral off and stores that;
    // otherwise the spiral box follows `enable`.
    virtual void EnableSpiralCtrl(int enable);
};

class DRAVINGENERIC_EXPORT RadialSliceBoundaryPassesPropPage : public SliceBoundaryPassesPropPage
{
    DECLARE_DYNAMIC(RadialSliceBoundaryPassesPropPage)

public:
    using SliceBoundaryPassesPropPage::SliceBoundaryPassesPropPage;

protected:
    // The first button stands for direction 1, the second for 0.
    void SetPassDirectionControl() override;
    void SetPassDirectionParam() override;
};
