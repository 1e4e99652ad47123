#pragma once
// The radial-slice fill passes page: the controls, fill-style table, overlap rules and messages of the fill
// passes page, as a class of its own. It fills its key table at construction, sets the units labels on every
// load, shows the spiral direction inverted (radio 32777 for counter-clockwise) and lets Enter write the
// parameters only in the maximum-overlap field.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/binding/OverlapTextSetable.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/UICombobox.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPNGImage.h"

#include <map>
#include <vector>

class FillToolpathParams;
class SpiralToolpathParams;

namespace DravinGeneric
{
template <class Page> struct FillPageRules;
}

class DRAVINGENERIC_EXPORT RadialSliceFillPassesPropPage : public CMFCPropertyPage, public OverlapTextSetable
{
    DECLARE_DYNAMIC(RadialSliceFillPassesPropPage)

public:
    // Fills the key table and sets the use-regions and link-with-rapids states from the stored style.
    RadialSliceFillPassesPropPage(UINT templateId, FillToolpathParams& fill, SpiralToolpathParams& spiral);
    ~RadialSliceFillPassesPropPage() override;

    virtual void MapToDlg();
    virtual void MapToParam();
    // Nothing on this page.
    virtual void EnableDisablePPSections(bool enable);
    // Answers the spiral entry's index.
    virtual int SetFillStyle();
    // Radio 32777 (state 0) for a counter-clockwise spiral, 32778 (state 1) for a clockwise one.
    virtual void SetSpiralDirectionParam();
    virtual void SetSpiralDirectionControl();

    // Keys 1, 2, 3, 6 and 7 store their styles; any other stores nothing.
    void MapFillStyleToParam();
    void InitAllOverlapEditControls();
    void SetFillStylePageElements();
    bool BoundaryOverlapParamsAreOK() const;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // Enter in the maximum-overlap field writes the parameters and reloads the page; elsewhere it only
    // stores the controls. Escape is taken.
    BOOL PreTranslateMessage(MSG* message) override;

    // Handlers of the message table; the last three are reached by no message of this page.
    void OnBnClickedFillOnCb();
    void OnCbnSelchangeFillStyleCombo();
    void OnBnClickedLinkWithRapidsCb();
    void OnBnClickedUseRegionsCb();
    void OnBnClickedInsideOutCb();
    void OnBnClickedSameDirectionCb();
    void OnBnClickedDirectionRb();
    void OnEnKillfocusOverlapEd();
    void OnEnKillfocusUpdateParams();
    void OnEnSetfocusOverlapEd();
    void OnEnSetfocusSpacingEd();
    void OnEnSetfocusEndOverlapEd();
    void OnEnSetfocusSideOverlapEd();
    void OnEnSetfocusAngleEd();
    void OnEnSetfocusDeltaAngleEd();
    void OnEnSetfocusMinFillLengthEd();
    void OnEnSetfocusLeadInEd();
    void OnEnSetfocusLeadOutEd();
    void OnBnClickedOnewayfillCb();
    void HandleFillStylePushButton();
    void OnEnSetfocusFillNumBeadsEd();

    int SpiralIndex() const { return m_spiralIndex; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    template <class Page> friend struct DravinGeneric::FillPageRules;

    FillToolpathParams& m_fillParams;
    SpiralToolpathParams& m_spiralParams;
    UINT m_idd;
    // Not set up by this page; derived pages may.
    CToolTipCtrl m_toolTip;
    UICombobox m_fillStyleCombo;
    CButton m_fillStyleButton;
    bool m_linkWithRapids = false;
    CButton m_linkWithRapidsCb;
    bool m_useRegions = false;
    CButton m_useRegionsCb;
    CButton m_sameDirectionCb;
    int m_sameDirection = 0;
    CButton m_insideOutCb;
    int m_insideOut = 0;
    int m_direction = 0;
    UIPNGImage m_overlapWarning;
    CButton m_fillOnCb;
    MCReal m_overlap;
    MCReal m_spacing;
    MCReal m_maxOverlap;
    MCReal m_endOverlap;
    MCReal m_sideOverlap;
    UILabel m_overlapText;
    UILabel m_maxOverlapText;
    UILabel m_endOverlapText;
    UILabel m_sideOverlapText;
    MCReal m_angle;
    MCReal m_deltaAngle;
    MCReal m_minFillLength;
    UILabel m_units;
    UILabel m_unitsSecond;
    UIPNGImage m_picture;
    std::map<int, UINT> m_keyTable;
    std::vector<int> m_keys;
    int m_spiralIndex = -1;

    DECLARE_MESSAGE_MAP()
};
