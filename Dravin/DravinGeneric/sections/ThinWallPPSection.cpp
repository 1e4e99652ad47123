/*
 * Moves the thin wall settings between the parameters and the page and keeps the fields enabled
 * and visible to match the check boxes. The on/off, automatic thickness, bead width and zig-zag
 * states live in bool members that the click handlers flip and then show; the data exchange only
 * binds those boxes. MapToDialog loads members and fields, the toggle methods derive the look of
 * the page from them, and MapToParams writes everything back. Controls have to be bound before
 * OnInitDialog and MapToDialog use them.
 */
#include "Dravin/DravinGeneric/sections/ThinWallPPSection.h"

#include "Baskel/Strategies/ThinWall/ThinWallToolpathParams.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"

namespace
{
constexpr int kDoThinWallCheck = 18278;
constexpr int kAutoCalcCheck = 18284;
constexpr int kEqualsBeadWidthCheck = 18285;
constexpr int kMaxThicknessEdit = 18401;
constexpr int kSinglePassEdit = 18280;
constexpr int kDeviationEdit = 18281;
constexpr int kStitchEdit = 18282;
constexpr int kIntersectionEdit = 18283;
constexpr int kFilteringEdit = 18388;
constexpr int kExtensionEdit = 18389;
constexpr int kZigZagCheck = 18463;
// Lower bound of the two thickness fields and the filtering tolerance, and the limit below which a
// stored thickness is replaced.
constexpr double kSmallestThickness = 0.0001;
// A stored thickness of 0 becomes 0.01, while one of exactly 0.0001 is kept, as the test is a
// strict less-than.
constexpr double kThicknessReplacingZero = 0.01;

int ThinWallCheckOf(bool on)
{
    return on ? BST_CHECKED : BST_UNCHECKED;
}

// A control without a window is passed over, so the toggle methods can run before the controls are
// bound.
void Enable(CWnd& control, bool enable)
{
    if (control.m_hWnd)
        control.EnableWindow(enable ? TRUE : FALSE);
}

void Show(CWnd& control, bool show)
{
    if (control.m_hWnd)
        control.ShowWindow(show ? SW_SHOW : SW_HIDE);
}
} // namespace

// The zig-zag flag is loaded here and not in MapToDialog, so the member must have its value from
// the start: MapToParams writes it back even if the box is never clicked.
ThinWallPPSection::ThinWallPPSection(ThinWallToolpathParams& params)
    : m_params(&params), m_zigZag(params.m_zigZagThinWall)
{
}

void ThinWallPPSection::DoDataExchange(CDataExchange* exchange)
{
    DDX_Control(exchange, kDoThinWallCheck, m_doThinWallCheck);
    DDX_Control(exchange, kAutoCalcCheck, m_autoCalcCheck);
    DDX_Control(exchange, kEqualsBeadWidthCheck, m_equalsBeadWidthCheck);
    DDX_Control(exchange, 18425, m_thicknessUnits);
    DDX_Control(exchange, 18383, m_singlePassUnits);
    DDX_Control(exchange, 18384, m_deviationUnits);
    DDX_Control(exchange, 18386, m_intersectionUnits);
    DDX_Control(exchange, 18385, m_stitchUnits);
    DDX_ProcessEditReal(exchange, kMaxThicknessEdit, m_maxThickness);
    DDX_ProcessEditReal(exchange, kSinglePassEdit, m_maxSinglePass);
    DDX_ProcessEditReal(exchange, kDeviationEdit, m_maxDeviation);
    DDX_ProcessEditReal(exchange, kStitchEdit, m_maxStitch);
    DDX_ProcessEditReal(exchange, kIntersectionEdit, m_maxIntersection);
    DDX_ProcessEditReal(exchange, kFilteringEdit, m_filteringTol);
    DDX_Control(exchange, 18387, m_filteringUnits);
    DDX_ProcessEditReal(exchange, kExtensionEdit, m_extension);
    DDX_Control(exchange, 18390, m_extensionUnits);
    DDX_Control(exchange, kZigZagCheck, m_zigZagCheck);
}

BOOL ThinWallPPSection::OnInitDialog(UIPNGImage* picture, CWnd* parent)
{
    PPSection::OnInitDialog(picture, parent);
    DravinGeneric::SetUpRealField(m_maxSinglePass, m_params->MaxThicknessForSinglePass(), kSmallestThickness, 1e38);
    DravinGeneric::SetUpRealField(m_extension, m_params->ExtensionDist(), -1e38, 1e38);
    // Both early outcomes leave m_toolTipCreated false, which keeps PreTranslateMessage from using
    // a tooltip control that has no window.
    if (!parent || !m_toolTip.Create(parent))
        return TRUE;
    m_toolTipCreated = true;
    // Setting a maximum width also lets long tips wrap onto several lines.
    m_toolTip.SetMaxTipWidth(400);
    // The time a tip stays up while the pointer rests, in milliseconds: about 24.5 seconds.
    m_toolTip.SetDelayTime(TTDT_AUTOPOP, 24464);
    struct Tip
    {
        CWnd* control;
        UINT text;
    };
    Tip const tips[] = {{&m_maxThickness, 243},   {&m_maxDeviation, 244},  {&m_maxStitch, 245},
                        {&m_maxIntersection, 246}, {&m_maxSinglePass, 281}, {&m_autoCalcCheck, 285},
                        {&m_filteringTol, 225},    {&m_extension, 222}};
    {
        // The tip texts are given as resource ids of the library, so the tools are added while the
        // switch is in scope; the block ends it before the tips are activated.
        DravinGeneric::ResourceSwitch library;
        for (Tip const& tip : tips)
            m_toolTip.AddTool(tip.control, tip.text);
    }
    m_toolTip.Activate(TRUE);
    return TRUE;
}

void ThinWallPPSection::MapToDialog()
{
    DravinGeneric::ShowLengthUnits({&m_thicknessUnits, &m_singlePassUnits, &m_deviationUnits, &m_stitchUnits,
                                    &m_intersectionUnits, &m_filteringUnits, &m_extensionUnits});
    // Loaded before the toggles at the end, which read this member and not the check box.
    m_doThinWall = m_params->DoToolpath();
    m_doThinWallCheck.SetCheck(ThinWallCheckOf(m_doThinWall));
    // The replacement goes into the parameters themselves, not just the field, so opening the page
    // can change a stored value. It has to come before the fields are set up, which read the
    // parameters again.
    if (m_params->MaxThinWallThickness() < kSmallestThickness)
        m_params->SetMaxThinWallThickness(kThicknessReplacingZero);
    if (m_params->MaxThicknessForSinglePass() < kSmallestThickness)
        m_params->SetMaxThicknessForSinglePass(kThicknessReplacingZero);
    DravinGeneric::SetUpRealField(m_maxThickness, m_params->MaxThinWallThickness(), kSmallestThickness, 1e38);
    DravinGeneric::SetUpRealField(m_maxSinglePass, m_params->MaxThicknessForSinglePass(), kSmallestThickness, 1e38);
    // Taken after the replacement, so a stored 0 is remembered as 0.01.
    m_rememberedSinglePass = m_params->MaxThicknessForSinglePass();
    DravinGeneric::SetUpRealField(m_maxDeviation, m_params->MaxThinWallDeviation(), 0.0, 1e38);
    DravinGeneric::SetUpRealField(m_maxStitch, m_params->MaxStitchDistance(), 0.0, 1e38);
    DravinGeneric::SetUpRealField(m_maxIntersection, m_params->MaxIntersectionDistance(), 0.0, 1e38);
    m_autoCalc = m_params->AutoCalcThickness();
    m_equalsBeadWidth = m_params->MaxThicknessEqualsBeadWidth();
    m_autoCalcCheck.SetCheck(ThinWallCheckOf(m_autoCalc));
    m_equalsBeadWidthCheck.SetCheck(ThinWallCheckOf(m_equalsBeadWidth));
    // The filtering tolerance may not exceed the bead width, which is read anew on each showing.
    DravinGeneric::SetUpRealField(m_filteringTol, m_params->FilteringTol(), kSmallestThickness, m_params->BeadWidth());
    // Unlike the other lengths the extension may be negative, hence the symmetric bounds.
    DravinGeneric::SetUpRealField(m_extension, m_params->ExtensionDist(), -1e38, 1e38);
    // The box starts unchecked on every showing; the state it toggles keeps the stored flag until clicked.
    m_zigZagCheck.SetCheck(BST_UNCHECKED);
    // Has to follow the loading of the on/off, automatic and bead width flags, from which the
    // three toggles work out their result.
    ToggleThinWallElements();
    ToggleMaximumWidthVisibility();
    ToggleMaximumWidthOneBeadVisibility();
}

void ThinWallPPSection::MapToParams()
{
    // The flags come from the members, which the click handlers keep in step with the boxes.
    m_params->SetDoToolpath(m_doThinWall);
    m_params->SetAutoCalcThickness(m_autoCalc);
    // Stored even while the field is disabled or hidden, so a typed thickness is still there when
    // the automatic choice is switched off.
    m_params->SetMaxThinWallThickness(m_maxThickness.GetValue());
    m_params->SetMaxThicknessForSinglePass(m_maxSinglePass.GetValue());
    m_params->SetMaxThinWallDeviation(m_maxDeviation.GetValue());
    m_params->SetMaxStitchDistance(m_maxStitch.GetValue());
    m_params->SetMaxIntersectionDistance(m_maxIntersection.GetValue());
    m_params->SetMaxThicknessEqualsBeadWidth(m_equalsBeadWidth);
    m_params->SetFilteringTolerance(m_filteringTol.GetValue());
    m_params->SetExtensionDist(m_extension.GetValue());
    m_params->m_zigZagThinWall = m_zigZag;
}

BOOL ThinWallPPSection::PreTranslateMessage(MSG* message)
{
    // A tooltip control sees the mouse messages of its tools only when they are relayed to it.
    if (m_toolTipCreated)
        m_toolTip.RelayEvent(message);
    return TRUE;
}

void ThinWallPPSection::ToggleThinWallElements()
{
    bool const on = m_doThinWall;
    // A width field needs the section on and its automatic alternative off: with thin walls on and
    // automatic thickness ticked it is disabled, and it is disabled whenever thin walls are off.
    Enable(m_maxThickness, on && !m_autoCalc);
    Enable(m_maxSinglePass, on && !m_equalsBeadWidth);
    for (CWnd* control : {static_cast<CWnd*>(&m_autoCalcCheck), static_cast<CWnd*>(&m_equalsBeadWidthCheck),
                          static_cast<CWnd*>(&m_maxDeviation), static_cast<CWnd*>(&m_maxStitch),
                          static_cast<CWnd*>(&m_maxIntersection), static_cast<CWnd*>(&m_filteringTol),
                          static_cast<CWnd*>(&m_extension), static_cast<CWnd*>(&m_zigZagCheck)})
        Enable(*control, on);
}

void ThinWallPPSection::ToggleMaximumWidthVisibility()
{
    // Visibility ignores the on/off box: with thin walls off and automatic thickness off, the
    // field stays visible but disabled.
    Show(m_maxThickness, !m_autoCalc);
}

void ThinWallPPSection::ToggleMaximumWidthOneBeadVisibility()
{
    Show(m_maxSinglePass, !m_equalsBeadWidth);
}

void ThinWallPPSection::OnBnClickedDoThinWallCb()
{
    // The flag leads and the box follows: it is flipped here and then shown, so calling this
    // without a click would change the setting.
    m_doThinWall = !m_doThinWall;
    m_doThinWallCheck.SetCheck(ThinWallCheckOf(m_doThinWall));
    ToggleThinWallElements();
    ToggleMaximumWidthVisibility();
    ToggleMaximumWidthOneBeadVisibility();
}

void ThinWallPPSection::OnBnClickedAutocalcCb()
{
    m_autoCalc = !m_autoCalc;
    m_autoCalcCheck.SetCheck(ThinWallCheckOf(m_autoCalc));
    // Enabling and visibility both depend on the automatic flag, so both are worked out again; the
    // single-pass field's visibility does not depend on it and is left alone.
    ToggleThinWallElements();
    ToggleMaximumWidthVisibility();
}

void ThinWallPPSection::OnBnClickedEqlToBwCb()
{
    m_equalsBeadWidth = !m_equalsBeadWidth;
    m_equalsBeadWidthCheck.SetCheck(ThinWallCheckOf(m_equalsBeadWidth));
    // Turning the bead width choice on disables and hides the single-pass field, but its number
    // and the remembered width stay as they are.
    ToggleThinWallElements();
    ToggleMaximumWidthOneBeadVisibility();
}

void ThinWallPPSection::OnEnKillFocusSinglePassEd()
{
    // While the bead width is used, the field's number is not taken as the user's own, so the
    // remembered width keeps its last value.
    if (!m_equalsBeadWidth)
        m_rememberedSinglePass = m_maxSinglePass.GetValue();
}

void ThinWallPPSection::OnBnClickedZigZagCB()
{
    // Reaches the parameters only through MapToParams.
    m_zigZag = !m_zigZag;
    m_zigZagCheck.SetCheck(ThinWallCheckOf(m_zigZag));
}

void ThinWallPPSection::ShowSectionImage(UINT pictureId)
{
    // Must be in scope while SetImage looks up the picture id in the library's resources.
    DravinGeneric::ResourceSwitch library;
    SetImage(pictureId);
}
