/*
 * Runs three property pages of a rotary operation, each loading its fields from a
 * UniformRotaryEngineParams and writing them back to it. The geometry page checks its radii and
 * axial limits and cannot be left while they fail. The passes page edits a fill set and a surface
 * set of parameters and ties the surface strategy to whether fill is on. The toolpath page adds
 * rotary fields to ToolpathPropPage by overriding its MapToDlg and MapToParam. Fields are current
 * only after UpdateData(TRUE), and a changed field shows only after UpdateData(FALSE).
 */
#include "Dravin/DravinGeneric/pages/UniformRotaryPropPages.h"

#include "Baskel/Params/UniformRotaryEngineParams.h"
#include "Baskel/Strategies/HelixToolpathParams.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/win/KeyState.h"

#include <limits>

namespace
{
constexpr UINT kRotaryBlankPicture = 18024;
constexpr UINT kRotaryLimitsWarning = 212;
constexpr int kOuterRadiusEdit = 18322;
constexpr int kInnerRadiusEdit = 18323;
constexpr int kUsePartOuterRadiusCheck = 18056;
constexpr int kRadiusWarningPicture = 18324;
constexpr UINT kRadiusWarningImage = 18138;

constexpr int kFillPassesCheck = 18159;
constexpr int kFillOverlapEdit = 18431;
constexpr int kFillMaxOverlapEdit = 18432;
constexpr int kSurfacePassesCheck = 18161;
constexpr int kSurfacePassesEdit = 18261;
// The two ids are not consecutive. DDX_Radio walks the group in the template's control order from
// the first button, so that order, not the numbers, makes the second button index 1.
constexpr int kFirstStrategyRadio = 18478;
constexpr int kSecondStrategyRadio = 18039;
constexpr int kSurfaceOverlapEdit = 18275;
constexpr int kRotaryLeadInEdit = 18276;
constexpr int kRotaryLeadOutEdit = 18277;
constexpr int kConcentricCheck = 18719;
constexpr int kReverseCheck = 18462;
// As a group these give 0 for the outside diameter and 1 for the inside.
constexpr int kOutsideDiameterRadio = 18696;
constexpr int kInsideDiameterRadio = 18697;

constexpr int kContourOffsetEdit = 18312;
constexpr int kMinTiltEdit = 18471;
constexpr int kMaxTiltEdit = 18472;
constexpr int kWorkOffsetEdit = 18498;
constexpr int kLayerDwellEdit = 18053;
constexpr int kAxisOfRotationDropDown = 18692;

void EnableRotaryItem(CWnd& page, int id, bool enable)
{
    if (HWND item = ::GetDlgItem(page.m_hWnd, id))
        ::EnableWindow(item, enable ? TRUE : FALSE);
}
} // namespace

// The page receives the notifications of the section's controls as well as its own; their handlers
// pass them to m_section or store the whole page through MapToParam.
IMPLEMENT_DYNAMIC(UniformRotaryGeometryPropPage, CMFCPropertyPage)

BEGIN_MESSAGE_MAP(UniformRotaryGeometryPropPage, CMFCPropertyPage)
ON_BN_CLICKED(kUsePartOuterRadiusCheck, &UniformRotaryGeometryPropPage::OnBnClickedUsePartOuterRadiusCb)
ON_EN_SETFOCUS(kOuterRadiusEdit, &UniformRotaryGeometryPropPage::OnEnSetFocusOuterRadiusEd)
ON_EN_KILLFOCUS(kOuterRadiusEdit, &UniformRotaryGeometryPropPage::OnEnKillFocusOuterRadiusEd)
ON_EN_SETFOCUS(kInnerRadiusEdit, &UniformRotaryGeometryPropPage::OnEnSetFocusInnerRadiusEd)
ON_EN_KILLFOCUS(kInnerRadiusEdit, &UniformRotaryGeometryPropPage::OnEnKillFocusInnerRadiusEd)
ON_EN_SETFOCUS(18343, &UniformRotaryGeometryPropPage::OnEnSetFocusUpperLimitEd)
ON_EN_SETFOCUS(18344, &UniformRotaryGeometryPropPage::OnEnSetFocusLowerLimitEd)
ON_EN_KILLFOCUS(18343, &UniformRotaryGeometryPropPage::OnEnKillFocusUpperLimitEd)
ON_EN_KILLFOCUS(18344, &UniformRotaryGeometryPropPage::OnEnKillFocusLowerLimitEd)
ON_BN_CLICKED(18461, &UniformRotaryGeometryPropPage::OnBnClickedUsePartAxialLimitsCb)
ON_EN_SETFOCUS(18415, &UniformRotaryGeometryPropPage::OnEnFocusTessellationEd)
ON_EN_KILLFOCUS(18415, &UniformRotaryGeometryPropPage::OnEnFocusTessellationEd)
ON_BN_CLICKED(18318, &UniformRotaryGeometryPropPage::OnBnClickedSelectEntsBtn)
ON_BN_CLICKED(18321, &UniformRotaryGeometryPropPage::OnBnClickedDeleteEntsBtn)
ON_BN_CLICKED(18320, &UniformRotaryGeometryPropPage::OnBnClickedShowEntsBtn)
END_MESSAGE_MAP()

UniformRotaryGeometryPropPage::UniformRotaryGeometryPropPage(CWnd* parent, int templateId, MCAMOp& op,
                                                             UniformRotaryEngineParams& params)
    : CMFCPropertyPage(static_cast<UINT>(templateId)), m_params(params), m_section(parent, op, params),
      m_usePartOuterRadius(params.UsePartOuterRadius() ? 1 : 0)
{
}

UniformRotaryGeometryPropPage::~UniformRotaryGeometryPropPage() = default;

void UniformRotaryGeometryPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    m_section.DoDataExchange(exchange);
    DDX_ProcessEditReal(exchange, kOuterRadiusEdit, m_outerRadius);
    DDX_Control(exchange, 18210, m_outerRadiusUnits);
    DDX_ProcessEditReal(exchange, kInnerRadiusEdit, m_innerRadius);
    DDX_Control(exchange, 18211, m_innerRadiusUnits);
    DDX_Check(exchange, kUsePartOuterRadiusCheck, m_usePartOuterRadius);
    DDX_Control(exchange, kRadiusWarningPicture, m_radiusWarning);
    DDX_Control(exchange, 18316, m_picture);
}

BOOL UniformRotaryGeometryPropPage::OnInitDialog()
{
    BOOL const result = CMFCPropertyPage::OnInitDialog();
    if (!result)
        return result;
    ShowPicture(kRotaryBlankPicture);
    {
        DravinGeneric::ResourceSwitch library;
        m_radiusWarning.SetImage(kRadiusWarningImage);
    }
    m_radiusWarning.ShowWindow(SW_HIDE);
    // The section must have the picture and its own set-up before MapToDlg, which maps it and,
    // through the click handling, stores the page.
    m_section.OnInitDialog(&m_picture, nullptr);
    MapToDlg();
    return result;
}

void UniformRotaryGeometryPropPage::ShowPicture(UINT pictureId)
{
    DravinGeneric::ResourceSwitch library;
    m_picture.SetImage(pictureId);
}

// The outer radius must not be below the inner one, and the inner one must be above zero: 10 and
// 10 pass, 10 and 12 fail, 10 and 0 fail. With the part's outer radius in use, the typed pair is
// not checked at all.
bool UniformRotaryGeometryPropPage::ValidateRadii() const
{
    double const outer = m_outerRadius.GetValue();
    double const inner = m_innerRadius.GetValue();
    return (outer >= inner && inner > 0.0) || m_usePartOuterRadius == 1;
}

// Checks the fields as last exchanged; it does not read the controls itself, so it relies on an
// earlier UpdateData(TRUE).
bool UniformRotaryGeometryPropPage::Validate()
{
    // Runs before the radii are looked at, because && would skip it when they fail.
    bool const limits = m_section.ValidateZLimits();
    return ValidateRadii() && limits;
}

// Loading also stores, because the click handling below ends in MapToParam. The section is
// therefore mapped first: MapToParam stores its values too, and unloaded ones would overwrite the
// parameters.
void UniformRotaryGeometryPropPage::MapToDlg()
{
    m_section.MapToDialog();
    DravinGeneric::SetUpRealField(m_outerRadius, m_params.OuterRadius(), tol, 1e38);
    DravinGeneric::SetUpRealField(m_innerRadius, m_params.InnerRadius(), tol, 1e38);
    m_usePartOuterRadius = m_params.UsePartOuterRadius() ? 1 : 0;
    // Shown before the click handling, whose exchange from the controls would otherwise take back the texts
    // shown before this mapping and store them over the radii, the limits and the tolerance.
    UpdateData(FALSE);
    // Sets the picture and the outer radius's enabled state for the loaded check, which otherwise
    // only a click would do.
    OnBnClickedUsePartOuterRadiusCb();
    DravinGeneric::SetLengthUnitsText(m_outerRadiusUnits);
    DravinGeneric::SetLengthUnitsText(m_innerRadiusUnits);
    DravinGeneric::PaintLabelBackgrounds(m_outerRadiusUnits, {&m_outerRadiusUnits, &m_innerRadiusUnits});
    UpdateData(FALSE);
}

// The check and the section's values are stored even when the page is invalid; only the radii wait
// for a valid page. Typing an inner radius of 12 under an outer radius of 10 shows the warning
// picture and leaves both stored radii alone.
void UniformRotaryGeometryPropPage::MapToParam()
{
    UpdateData(TRUE);
    m_params.m_usePartOuterRadius = m_usePartOuterRadius == 1;
    m_section.MapToParams();
    bool const valid = Validate();
    m_radiusWarning.ShowWindow(valid ? SW_HIDE : SW_SHOW);
    if (valid)
    {
        m_params.SetOuterRadius(m_outerRadius.GetValue());
        m_params.SetInnerRadius(m_innerRadius.GetValue());
    }
}

// Returning FALSE keeps the sheet on this page. The base is called only after the values have
// passed and been stored.
BOOL UniformRotaryGeometryPropPage::OnKillActive()
{
    if (Validate())
    {
        MapToParam();
        return CMFCPropertyPage::OnKillActive();
    }
    post_warning(static_cast<int>(kRotaryLimitsWarning), DravinGeneric::GetChookResourceHandle(), GetParent(), false);
    return FALSE;
}

// Does not refuse invalid input; MapToParam then keeps the earlier radii.
void UniformRotaryGeometryPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}

BOOL UniformRotaryGeometryPropPage::PreTranslateMessage(MSG* message)
{
    // Return is consumed so that it does not press the sheet's default button; the typed text
    // reaches the fields, not yet the parameters.
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        UpdateData(TRUE);
        return TRUE;
    }
    return CMFCPropertyPage::PreTranslateMessage(message);
}

void UniformRotaryGeometryPropPage::OnBnClickedUsePartOuterRadiusCb()
{
    UpdateData(TRUE);
    bool const usePart = m_usePartOuterRadius == 1;
    ShowPicture(usePart ? 18151 : 18152);
    m_outerRadius.EnableWindow(!usePart);
    MapToParam();
}

void UniformRotaryGeometryPropPage::OnEnSetFocusOuterRadiusEd()
{
    ShowPicture(18152);
}

// Also rechecks the page, so the warning picture appears or goes as soon as the edit is left.
void UniformRotaryGeometryPropPage::OnEnKillFocusOuterRadiusEd()
{
    MapToParam();
}

void UniformRotaryGeometryPropPage::OnEnSetFocusInnerRadiusEd()
{
    ShowPicture(18153);
}

void UniformRotaryGeometryPropPage::OnEnKillFocusInnerRadiusEd()
{
    UpdateData(TRUE);
    MapToParam();
}

void UniformRotaryGeometryPropPage::OnEnSetFocusUpperLimitEd()
{
    m_section.OnEnSetFocusUpperLimitEd();
}

void UniformRotaryGeometryPropPage::OnEnSetFocusLowerLimitEd()
{
    m_section.OnEnSetFocusLowerLimitEd();
}

// The limits go through the Z handlers, which store the whole page and so recheck the radii as
// well.
void UniformRotaryGeometryPropPage::OnEnKillFocusUpperLimitEd()
{
    OnEnKillFocusUpperZEd();
}

void UniformRotaryGeometryPropPage::OnEnKillFocusLowerLimitEd()
{
    OnEnKillFocusLowerZEd();
}

void UniformRotaryGeometryPropPage::OnEnKillFocusUpperZEd()
{
    UpdateData(TRUE);
    MapToParam();
}

void UniformRotaryGeometryPropPage::OnEnKillFocusLowerZEd()
{
    UpdateData(TRUE);
    MapToParam();
}

void UniformRotaryGeometryPropPage::OnBnClickedUsePartAxialLimitsCb()
{
    UpdateData(TRUE);
    m_section.OnBnClickedUsePartAxialLimitsCb();
}

// Serves both gaining and losing the focus. The text is only read from the controls; a later
// MapToParam stores it.
void UniformRotaryGeometryPropPage::OnEnFocusTessellationEd()
{
    UpdateData(TRUE);
}

void UniformRotaryGeometryPropPage::OnBnClickedSelectEntsBtn()
{
    m_section.OnBnClickedSelectEntsBtn();
}

void UniformRotaryGeometryPropPage::OnBnClickedDeleteEntsBtn()
{
    m_section.OnBnClickedDeleteEntsSldBtn();
    m_section.OnBnClickedDeleteEntsBtn();
}

void UniformRotaryGeometryPropPage::OnBnClickedShowEntsBtn()
{
    m_section.OnBnClickedShowEntsBtn();
}

// Both buttons of a radio pair share a handler, since DDX_Radio tells which one is chosen. The
// pass-kind, side, direction and concentric handlers only change the page; the strategy buttons
// and the overlap and lead edits store it at once.
IMPLEMENT_DYNAMIC(UniformRotaryPassesPropPage, CMFCPropertyPage)

BEGIN_MESSAGE_MAP(UniformRotaryPassesPropPage, CMFCPropertyPage)
ON_BN_CLICKED(kFillPassesCheck, &UniformRotaryPassesPropPage::OnBnClickedPassKindCb)
ON_BN_CLICKED(kSurfacePassesCheck, &UniformRotaryPassesPropPage::OnBnClickedPassKindCb)
ON_BN_CLICKED(kOutsideDiameterRadio, &UniformRotaryPassesPropPage::OnBnClickedDepositionSideRb)
ON_BN_CLICKED(kInsideDiameterRadio, &UniformRotaryPassesPropPage::OnBnClickedDepositionSideRb)
ON_BN_CLICKED(kReverseCheck, &UniformRotaryPassesPropPage::OnBnClickedReverseDirectionCb)
ON_BN_CLICKED(kConcentricCheck, &UniformRotaryPassesPropPage::OnBnClickedConcentricPassesCb)
ON_BN_CLICKED(kFirstStrategyRadio, &UniformRotaryPassesPropPage::OnBnClickedSurfaceStrategyRb)
ON_BN_CLICKED(kSecondStrategyRadio, &UniformRotaryPassesPropPage::OnBnClickedSurfaceStrategyRb)
ON_EN_SETFOCUS(kSurfacePassesEdit, &UniformRotaryPassesPropPage::OnEnSetFocusSurfacePassesEd)
ON_EN_KILLFOCUS(kSurfacePassesEdit, &UniformRotaryPassesPropPage::OnEnKillFocusSurfacePassesEd)
ON_EN_SETFOCUS(kSurfaceOverlapEdit, &UniformRotaryPassesPropPage::OnEnSetFocusOverlapEd)
ON_EN_SETFOCUS(kFillOverlapEdit, &UniformRotaryPassesPropPage::OnEnSetFocusOverlapEd)
ON_EN_KILLFOCUS(kSurfaceOverlapEdit, &UniformRotaryPassesPropPage::OnEnKillFocusSurfaceOverlapEd)
ON_EN_KILLFOCUS(kFillOverlapEdit, &UniformRotaryPassesPropPage::OnEnKillFocusFillOverlapEd)
ON_EN_KILLFOCUS(kFillMaxOverlapEdit, &UniformRotaryPassesPropPage::OnEnKillFocusFillOverlapEd)
ON_EN_SETFOCUS(kRotaryLeadInEdit, &UniformRotaryPassesPropPage::OnEnSetFocusLeadInEd)
ON_EN_SETFOCUS(kRotaryLeadOutEdit, &UniformRotaryPassesPropPage::OnEnSetFocusLeadOutEd)
ON_EN_KILLFOCUS(kRotaryLeadInEdit, &UniformRotaryPassesPropPage::OnEnKillFocusLeadEd)
ON_EN_KILLFOCUS(kRotaryLeadOutEdit, &UniformRotaryPassesPropPage::OnEnKillFocusLeadEd)
END_MESSAGE_MAP()

UniformRotaryPassesPropPage::UniformRotaryPassesPropPage(int templateId, UniformRotaryEngineParams& params)
    : CMFCPropertyPage(static_cast<UINT>(templateId)), m_params(params)
{
}

UniformRotaryPassesPropPage::~UniformRotaryPassesPropPage() = default;

void UniformRotaryPassesPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    DDX_Check(exchange, kFillPassesCheck, m_fillOn);
    DDX_ProcessEditReal(exchange, kFillOverlapEdit, m_fillOverlap);
    DDX_ProcessEditReal(exchange, kFillMaxOverlapEdit, m_fillMaxOverlap);
    DDX_Control(exchange, 18458, m_secondPicture);
    DDX_Check(exchange, kSurfacePassesCheck, m_surfaceOn);
    DDX_ProcessEditInt(exchange, kSurfacePassesEdit, m_surfacePasses);
    DDX_Radio(exchange, kFirstStrategyRadio, m_surfaceStrategy);
    DDX_ProcessEditReal(exchange, kSurfaceOverlapEdit, m_surfaceOverlap);
    DDX_ProcessEditReal(exchange, kRotaryLeadOutEdit, m_leadOut);
    DDX_ProcessEditReal(exchange, kRotaryLeadInEdit, m_leadIn);
    DDX_Control(exchange, 18375, m_leadInUnits);
    DDX_Control(exchange, 18376, m_leadOutUnits);
    DDX_Check(exchange, kConcentricCheck, m_concentric);
    DDX_Check(exchange, kReverseCheck, m_reverse);
    DDX_Radio(exchange, kOutsideDiameterRadio, m_depositionSide);
    DDX_Control(exchange, 18316, m_picture);
}

BOOL UniformRotaryPassesPropPage::OnInitDialog()
{
    BOOL const result = CMFCPropertyPage::OnInitDialog();
    if (!result)
        return result;
    ShowPicture(kRotaryBlankPicture);
    {
        DravinGeneric::ResourceSwitch library;
        m_secondPicture.SetImage(kRotaryBlankPicture);
    }
    MapToDlg();
    // Enables the controls for the loaded pass kinds. It starts by reading the controls, so it has
    // to follow MapToDlg, which has just shown the values.
    OnBnClickedPassKindCb();
    return result;
}

void UniformRotaryPassesPropPage::ShowPicture(UINT pictureId)
{
    DravinGeneric::ResourceSwitch library;
    m_picture.SetImage(pictureId);
}

// The leads and the concentric, direction and side choices have one control for both sets and are
// loaded from the surface set. MapToParam writes them to both, so differing fill values are
// replaced when the page is stored.
void UniformRotaryPassesPropPage::MapToDlg()
{
    DravinGeneric::SetLengthUnitsText(m_leadInUnits);
    DravinGeneric::SetLengthUnitsText(m_leadOutUnits);
    DravinGeneric::PaintLabelBackgrounds(m_leadInUnits, {&m_leadInUnits, &m_leadOutUnits});
    UniformRotaryToolpathParams const& fill = m_params.GetcDepositionParams();
    UniformRotaryToolpathParams const& surface = m_params.GetcSurfaceParams();
    m_fillOn = fill.DoToolpath() ? 1 : 0;
    DravinGeneric::SetUpRealField(m_fillOverlap, fill.OverlapPercent(), 0.0, 99.9);
    DravinGeneric::SetUpRealField(m_fillMaxOverlap, fill.MaxOverlapPercent(), 0.0, 99.9);
    m_surfaceOn = surface.DoToolpath() ? 1 : 0;
    m_surfacePasses.Init(m_params.NumSurfacePasses(), 0, 1000);
    DravinGeneric::SetUpRealField(m_surfaceOverlap, surface.OverlapPercent(), 0.0, 99.9);
    m_leadIn.SetValue(surface.LeadInLength());
    m_leadOut.SetValue(surface.LeadOutLength());
    m_concentric = surface.ConcentricPasses() ? 1 : 0;
    m_reverse = surface.ReverseDirection() ? 1 : 0;
    m_depositionSide = surface.DoIDDeposition() ? 1 : 0;
    // With fill on, the strategy is shown as 1 whatever is stored. MapToParam then stores that, so
    // a stored 0 becomes 1 and does not come back when fill is switched off.
    m_surfaceStrategy = m_fillOn == 1 ? 1 : m_params.m_surfaceStrategy;
    EnableSurfaceStrategyRbs(m_surfaceOn == 1 && m_fillOn != 1 ? 1 : 0);
    UpdateData(FALSE);
}

void UniformRotaryPassesPropPage::MapToParam()
{
    UpdateData(TRUE);
    UniformRotaryToolpathParams& fill = m_params.GetDepositionParams();
    UniformRotaryToolpathParams& surface = m_params.GetSurfaceParams();
    fill.SetDoToolpath(m_fillOn == 1);
    fill.SetOverlapPercent(m_fillOverlap.GetValue(), false);
    fill.SetMaxOverlapPercent(m_fillMaxOverlap.GetValue(), false);
    surface.SetDoToolpath(m_surfaceOn == 1);
    m_params.SetNumSurfacePasses(m_surfacePasses.GetValue());
    m_params.m_surfaceStrategy = m_surfaceStrategy;
    surface.SetOverlapPercent(m_surfaceOverlap.GetValue(), false);
    surface.SetLeadInLength(m_leadIn.GetValue());
    surface.SetLeadOutLength(m_leadOut.GetValue());
    // The page has one pair of lead fields, so the fill set gets the same lengths as the surface
    // set.
    fill.SetLeadInLength(m_leadIn.GetValue());
    fill.SetLeadOutLength(m_leadOut.GetValue());
    for (UniformRotaryToolpathParams* set : {&surface, &fill})
    {
        set->SetConcentricPasses(m_concentric == 1);
        set->SetReverseDirection(m_reverse == 1);
        set->SetDoIDDeposition(m_depositionSide == 1);
    }
}

// Besides the buttons, this rewrites the page's controls from their fields, so text typed but not
// yet read is lost unless UpdateData(TRUE) came first.
void UniformRotaryPassesPropPage::EnableSurfaceStrategyRbs(int enable)
{
    EnableRotaryItem(*this, kFirstStrategyRadio, enable != 0);
    EnableRotaryItem(*this, kSecondStrategyRadio, enable != 0);
    UpdateData(FALSE);
}

void UniformRotaryPassesPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}

BOOL UniformRotaryPassesPropPage::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        UpdateData(TRUE);
        return TRUE;
    }
    return CMFCPropertyPage::PreTranslateMessage(message);
}

// Brings enabled controls, strategy and picture in line with the two checks. The strategy can be
// chosen only with surface on and fill off; with both on it is 1 and its buttons are greyed.
// Nothing is stored here.
void UniformRotaryPassesPropPage::OnBnClickedPassKindCb()
{
    UpdateData(TRUE);
    bool const fill = m_fillOn == 1;
    bool const surface = m_surfaceOn == 1;
    EnableRotaryItem(*this, kFillOverlapEdit, fill);
    EnableRotaryItem(*this, kFillMaxOverlapEdit, fill);
    if (fill)
        m_surfaceStrategy = 1;
    EnableRotaryItem(*this, kSurfacePassesEdit, surface);
    EnableRotaryItem(*this, kSurfaceOverlapEdit, surface);
    // Both on gives 18239, fill alone 18241, surface alone 18240, neither the blank picture.
    ShowPicture(fill && surface ? 18239 : fill ? 18241 : surface ? 18240 : kRotaryBlankPicture);
    EnableRotaryItem(*this, kFirstStrategyRadio, surface && !fill);
    EnableRotaryItem(*this, kSecondStrategyRadio, surface && !fill);
    UpdateData(FALSE);
}

// Index 1 is the inside diameter. The choice stays in the field until MapToParam.
void UniformRotaryPassesPropPage::OnBnClickedDepositionSideRb()
{
    UpdateData(TRUE);
    ShowPicture(m_depositionSide == 1 ? 18308 : 18307);
}

void UniformRotaryPassesPropPage::OnBnClickedReverseDirectionCb()
{
    UpdateData(TRUE);
    ShowPicture(m_reverse == 1 ? 18258 : 18259);
    UpdateData(FALSE);
}

void UniformRotaryPassesPropPage::OnBnClickedConcentricPassesCb()
{
    UpdateData(TRUE);
    // This choice has no picture of its own, so an earlier one is cleared.
    ShowPicture(kRotaryBlankPicture);
    UpdateData(FALSE);
}

void UniformRotaryPassesPropPage::OnBnClickedSurfaceStrategyRb()
{
    UpdateData(TRUE);
    ShowPicture(m_surfaceStrategy == 1 ? 18270 : 18269);
    MapToParam();
    UpdateData(FALSE);
}

void UniformRotaryPassesPropPage::OnEnSetFocusSurfacePassesEd()
{
    UpdateData(TRUE);
    UpdateData(FALSE);
}

void UniformRotaryPassesPropPage::OnEnKillFocusSurfacePassesEd()
{
    UpdateData(TRUE);
}

void UniformRotaryPassesPropPage::OnEnSetFocusOverlapEd()
{
    ShowPicture(18236);
}

void UniformRotaryPassesPropPage::OnEnKillFocusSurfaceOverlapEd()
{
    MapToParam();
}

void UniformRotaryPassesPropPage::OnEnKillFocusFillOverlapEd()
{
    UpdateData(TRUE);
    MapToParam();
}

void UniformRotaryPassesPropPage::OnEnSetFocusLeadInEd()
{
    ShowPicture(18028);
}

void UniformRotaryPassesPropPage::OnEnSetFocusLeadOutEd()
{
    ShowPicture(18029);
}

// Either lead edit stores both leads, in the surface set and in the fill set.
void UniformRotaryPassesPropPage::OnEnKillFocusLeadEd()
{
    MapToParam();
}

namespace DravinGeneric
{
// The six axis pictures are numbered in a row: axis 0 gives 18288 and axis 5 gives 18293. A value
// outside 0 to 5 gives the blank picture.
UINT RotaryAxisPicture(int axis)
{
    return axis >= 0 && axis <= 5 ? static_cast<UINT>(18288 + axis) : kRotaryBlankPicture;
}

// Picks by sign alone: 0 gives 18158, 2 gives 18157, -2 gives 18154. The test for zero is exact,
// so even 0.001 counts as positive.
UINT ContourOffsetPicture(double offset)
{
    if (offset == 0.0)
        return 18158;
    return offset > 0.0 ? 18157 : 18154;
}
} // namespace DravinGeneric

// The layer-height entry for gaining the focus takes the place of ToolpathPropPage's. Losing the
// focus is still handled by the base entry, which reaches this page's MapToParam because that is
// virtual.
IMPLEMENT_DYNAMIC(UniformRotaryToolpathPropPage, ToolpathPropPage)

BEGIN_MESSAGE_MAP(UniformRotaryToolpathPropPage, ToolpathPropPage)
ON_EN_SETFOCUS(kContourOffsetEdit, &UniformRotaryToolpathPropPage::OnEnSetFocusContourOffsetEd)
ON_EN_KILLFOCUS(kContourOffsetEdit, &UniformRotaryToolpathPropPage::OnEnKillFocusContourOffsetEd)
ON_CBN_SELCHANGE(kAxisOfRotationDropDown, &UniformRotaryToolpathPropPage::OnCbnSelchangeAxisOfRotationDd)
ON_EN_SETFOCUS(ToolpathPropPage::kLayerHeightEdit, &UniformRotaryToolpathPropPage::OnEnSetFocusRotaryLayerHeightEd)
ON_EN_SETFOCUS(kMinTiltEdit, &UniformRotaryToolpathPropPage::OnEnSetFocusTiltEd)
ON_EN_SETFOCUS(kMaxTiltEdit, &UniformRotaryToolpathPropPage::OnEnSetFocusTiltEd)
ON_EN_KILLFOCUS(kMinTiltEdit, &UniformRotaryToolpathPropPage::OnEnKillFocusRotaryEd)
ON_EN_KILLFOCUS(kMaxTiltEdit, &UniformRotaryToolpathPropPage::OnEnKillFocusRotaryEd)
ON_EN_KILLFOCUS(kWorkOffsetEdit, &UniformRotaryToolpathPropPage::OnEnKillFocusRotaryEd)
ON_EN_KILLFOCUS(kLayerDwellEdit, &UniformRotaryToolpathPropPage::OnEnKillFocusRotaryEd)
END_MESSAGE_MAP()

UniformRotaryToolpathPropPage::UniformRotaryToolpathPropPage(int templateId, MCAMOp& op,
                                                             UniformRotaryEngineParams& params)
    : DravinGeneric::UniformRotaryAxisSection(op, params), ToolpathPropPage(templateId, op, params, m_axisSection),
      m_rotaryParams(params)
{
}

// ToolpathPropPage keeps only the address of m_axisSection, so the section has to live as long as
// the page that uses it.
UniformRotaryToolpathPropPage::~UniformRotaryToolpathPropPage() = default;

void UniformRotaryToolpathPropPage::DoDataExchange(CDataExchange* exchange)
{
    // The base exchange also covers the axis section, which it knows as its plane section, unless
    // m_noPlaneSection is set.
    ToolpathPropPage::DoDataExchange(exchange);
    DDX_Control(exchange, 18149, m_contourOffsetUnits);
    DDX_ProcessEditReal(exchange, kContourOffsetEdit, m_contourOffset);
    DDX_ProcessEditReal(exchange, kMinTiltEdit, m_minToolTilt);
    DDX_ProcessEditReal(exchange, kMaxTiltEdit, m_maxToolTilt);
    DDX_ProcessEditInt(exchange, kWorkOffsetEdit, m_workOffset);
    DDX_ProcessEditReal(exchange, kLayerDwellEdit, m_layerDwellTime);
    DDX_Control(exchange, kRetractRuleDropDown, m_retractRule);
}

// The rules are prepared ahead of the base set-up and listed after it, when its exchange has bound
// the drop-down. The map is ordered by key, so the rules come as 0, 1, 3.
BOOL UniformRotaryToolpathPropPage::OnInitDialog()
{
    ToolpathPropPage::LoadRetractRules();
    m_retractRules.clear();
    for (auto const& [rule, text] : m_retractRuleTexts)
        m_retractRules.push_back(rule);
    ToolpathPropPage::OnInitDialog();
    SetRetractControl();
    MapToDlg();
    return TRUE;
}

void UniformRotaryToolpathPropPage::MapToDlg()
{
    ToolpathPropPage::MapToDlg();
    DravinGeneric::SetLengthUnitsText(m_contourOffsetUnits);
    DravinGeneric::PaintLabelBackgrounds(m_contourOffsetUnits, {&m_contourOffsetUnits});
    DravinGeneric::SetUpRealField(m_contourOffset, m_rotaryParams.ContourOffset(), -1e38, 1e38);
    DravinGeneric::SetUpRealField(m_minToolTilt, m_rotaryParams.MinToolTiltDegrees(), 0.0, 180.0);
    DravinGeneric::SetUpRealField(m_maxToolTilt, m_rotaryParams.MaxToolTiltDegrees(), 0.0, 180.0);
    m_workOffset.Init(m_rotaryParams.WorkOffset(), 0, std::numeric_limits<int32_t>::max());
    DravinGeneric::SetUpRealField(m_layerDwellTime, m_rotaryParams.LayerDwellTime(), 0.0, 1e38);
    // The base mapping has already shown the page, but before these fields were set, so they need
    // another write.
    UpdateData(FALSE);
}

// The base page's focus-loss and radio handlers and its OnKillActive call this override. The base
// part caps the approach and stores the common values first; the rotary values follow from fields
// already read.
void UniformRotaryToolpathPropPage::MapToParam()
{
    UpdateData(TRUE);
    ToolpathPropPage::MapToParam();
    // Stores the section here too, which also covers a page with m_noPlaneSection set, where the
    // base skips it.
    m_axisSection.MapToParams();
    m_rotaryParams.SetContourOffset(m_contourOffset.GetValue());
    m_rotaryParams.SetMinToolTiltDegrees(m_minToolTilt.GetValue());
    m_rotaryParams.SetMaxToolTiltDegrees(m_maxToolTilt.GetValue());
    // A negative work offset leaves the stored one unchanged.
    if (m_workOffset.GetValue() >= 0)
        m_rotaryParams.SetWorkOffset(m_workOffset.GetValue());
    m_rotaryParams.SetLayerDwellTime(m_layerDwellTime.GetValue());
    // The base MapToParam does not store the retract rule.
    SetRetractParam();
}

void UniformRotaryToolpathPropPage::OnOK()
{
    MapToParam();
    MapToParam();
    CMFCPropertyPage::OnOK();
}

BOOL UniformRotaryToolpathPropPage::PreTranslateMessage(MSG* message)
{
    // Return in the contour offset edit stores the page and updates the picture; in other controls
    // the base only reads the fields. The test of message->hwnd keeps a null window from matching
    // a missing edit.
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN && message->hwnd &&
        message->hwnd == ::GetDlgItem(m_hWnd, kContourOffsetEdit))
    {
        OnEnKillFocusContourOffsetEd();
        return TRUE;
    }
    return ToolpathPropPage::PreTranslateMessage(message);
}

void UniformRotaryToolpathPropPage::OnEnSetFocusContourOffsetEd()
{
    ShowPicture(DravinGeneric::ContourOffsetPicture(m_rotaryParams.ContourOffset()));
}

void UniformRotaryToolpathPropPage::OnEnKillFocusContourOffsetEd()
{
    // Stored first, so that the picture follows the new sign: changing 2 to -2 switches 18157 to
    // 18154.
    MapToParam();
    ShowPicture(DravinGeneric::ContourOffsetPicture(m_rotaryParams.ContourOffset()));
}

void UniformRotaryToolpathPropPage::OnCbnSelchangeAxisOfRotationDd()
{
    // The section's axis is asked for only after this has read the new selection.
    MapToParam();
    ShowPicture(DravinGeneric::RotaryAxisPicture(static_cast<int>(m_axisSection.GetRotaryAxis())));
}

// Shows 18174 in place of the base page's layer-height picture, 18040.
void UniformRotaryToolpathPropPage::OnEnSetFocusRotaryLayerHeightEd()
{
    ShowPicture(18174);
}

void UniformRotaryToolpathPropPage::OnEnSetFocusTiltEd()
{
    ShowPicture(kRotaryBlankPicture);
}

// Shared by the tilt, work offset and layer dwell edits; stores the whole page.
void UniformRotaryToolpathPropPage::OnEnKillFocusRotaryEd()
{
    MapToParam();
}
