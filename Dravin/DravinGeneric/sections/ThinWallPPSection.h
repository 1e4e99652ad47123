#pragma once
// Single-bead passes for thin walls: whether they are made, how thick a wall may be to count as thin (typed,
// worked out from the part, or the bead width), the thickest wall one pass fills, the tolerances of the wall
// analysis, the extension of the passes and their zig-zag order. Every control but the on/off box follows
// that box; a field whose automatic alternative is chosen is hidden. The section's tooltips explain its
// fields.
#include "Dravin/DravinGeneric/sections/PPSection.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/ToolTipCtrl.h"
#include "platform/ui/UILabel.h"

class ThinWallToolpathParams;

class DRAVINGENERIC_EXPORT ThinWallPPSection : public PPSection
{
public:
    explicit ThinWallPPSection(ThinWallToolpathParams& params);

    void DoDataExchange(CDataExchange* exchange) override;
    // Makes the tooltips over the parent's controls; without a parent, or when they cannot be made, the
    // section works without them.
    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    void MapToDialog() override;
    void MapToParams() override;
    // Relays the message to the tooltips when they exist; answers TRUE.
    BOOL PreTranslateMessage(MSG* message) override;

    void ToggleThinWallElements();
    void ToggleMaximumWidthVisibility();
    void ToggleMaximumWidthOneBeadVisibility();

    // Each box flips its state and shows it.
    void OnBnClickedDoThinWallCb();
    void OnBnClickedAutocalcCb();
    void OnBnClickedEqlToBwCb();
    void OnBnClickedZigZagCB();

    void OnEnSetFocusWallThicknessEd() { ShowSectionImage(18134); }
    void OnEnSetFocusWallDeviationEd() { ShowSectionImage(18133); }
    void OnEnSetFocusStitchDistanceEd() { ShowSectionImage(18136); }
    void OnEnSetFocusIntersectionDistanceEd() { ShowSectionImage(18135); }
    void OnEnSetFocusSinglePassEd() { ShowSectionImage(18137); }
    void OnEnSetFocusFilteringTolEd() { ShowSectionImage(18024); }
    void OnEnSetFocusExtensionDistEd() { ShowSectionImage(18248); }
    // The values reach the parameters through the page; a width typed while it is not the bead width is
    // remembered.
    void OnEnKillFocusSinglePassEd();

    ThinWallToolpathParams& Params() const { return *m_params; }
    bool DoThinWall() const { return m_doThinWall; }
    bool EqualsBeadWidth() const { return m_equalsBeadWidth; }
    // The last single-pass width of the user's own, loaded with the stored width.
    double RememberedSinglePassWidth() const { return m_rememberedSinglePass; }

    bool ToolTipsCreated() const { return m_toolTipCreated; }
    CToolTipCtrl const& ToolTip() const { return m_toolTip; }

protected:
    void ShowSectionImage(UINT pictureId);

    ThinWallToolpathParams* m_params;
    bool m_doThinWall = false;
    CButton m_doThinWallCheck;
    bool m_autoCalc = false;
    CButton m_autoCalcCheck;
    bool m_equalsBeadWidth = false;
    CButton m_equalsBeadWidthCheck;
    MCReal m_maxThickness;
    MCReal m_maxSinglePass;
    double m_rememberedSinglePass = 0.0;
    MCReal m_maxDeviation;
    MCReal m_maxStitch;
    MCReal m_maxIntersection;
    UILabel m_thicknessUnits;
    UILabel m_singlePassUnits;
    UILabel m_deviationUnits;
    UILabel m_stitchUnits;
    UILabel m_intersectionUnits;
    MCReal m_filteringTol;
    UILabel m_filteringUnits;
    MCReal m_extension;
    UILabel m_extensionLabel; // not on the templates
    UILabel m_extensionUnits;
    bool m_zigZag;
    CButton m_zigZagCheck;
    CToolTipCtrl m_toolTip;
    bool m_toolTipCreated = false;
};
