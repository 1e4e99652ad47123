#pragma once
// The fill passes page: the fill of each layer's interior on or off, its scan-line style or a spiral (the
// drop-down's last entry), the overlaps and their limits, each shown also as a distance, the angles, the
// sparse spacing and the minimum fill length, and the spiral's pass order and direction. The drop-down's
// entries carry keys; the link-with-rapids and use-regions states refine a key into the stored style.
// Derived pages (the large-format fill page) replace the virtual operations, the data exchange, the key
// handling and OnInitDialog.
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
class MCAMOp;
class SpiralToolpathParams;

namespace DravinGeneric
{
template <class Page> struct FillPageRules;
}

class DRAVINGENERIC_EXPORT FillPassesPropPage : public CMFCPropertyPage, public OverlapTextSetable
{
    DECLARE_DYNAMIC(FillPassesPropPage)

public:
    FillPassesPropPage(UINT templateId, FillToolpathParams& fill, SpiralToolpathParams& spiral, MCAMOp& op);
    ~FillPassesPropPage() override;

    // Fills the key table (key to string id) and sets the use-regions and link-with-rapids states from the
    // stored style.
    virtual void InitDropDown();
    // Fills the drop-down from the key list and selects the stored style's entry, or the spiral's while the
    // spiral is on; answers the spiral entry's index.
    virtual int SetFillStyle();
    // The spiral entry switches the spiral on and leaves the style; another entry switches it off and
    // stores the entry's style.
    virtual void MapFillStyleToParam();
    // Radio 32777 (state 0) for a clockwise spiral, 32778 (state 1) for a counter-clockwise one.
    virtual void SetSpiralDirectionControl();
    virtual void SetSpiralDirectionParam();
    // Called with the fill's on switch each time the controls are enabled; nothing on this page.
    virtual void EnableDisablePPSections(bool enable);
    virtual void MapToDlg();
    virtual void MapToParam();

    // The side overlap field does not exceed the end overlap field.
    bool BoundaryOverlapParamsAreOK() const;
    // Keeps the overlap parameters within their caps (98 and 99, 50 and 51 for the region styles) and in
    // order, and sets the overlap fields and their ranges from them.
    void InitAllOverlapEditControls();
    // Enables the controls the fill switch and the selected entry call for; shows the entry's picture.
    void SetFillStylePageElements();

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    // Enter stores the parameters (and reloads the page in an overlap field) and Escape is taken, so
    // neither closes the sheet.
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
    // The page's parameters, then the sheet's OK.
    void OnOK() override;

    template <class Page> friend struct DravinGeneric::FillPageRules;

    FillToolpathParams& m_fillParams;
    SpiralToolpathParams& m_spiralParams;
    MCAMOp& m_op;
    UINT m_idd;
    // Not set up by this page; derived pages may.
    CToolTipCtrl m_toolTip;
    UICombobox m_fillStyleCombo;
    CButton m_fillStyleButton;
    CButton m_linkWithRapidsCb;
    CButton m_useRegionsCb;
    bool m_linkWithRapids = false;
    bool m_useRegions = false;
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
    CButton m_insideOutCb;
    CButton m_sameDirectionCb;
    int m_insideOut = 0;
    int m_sameDirection = 0;
    int m_direction = 0;
    // Kept for derived pages.
    UILabel m_label;

    DECLARE_MESSAGE_MAP()
};
