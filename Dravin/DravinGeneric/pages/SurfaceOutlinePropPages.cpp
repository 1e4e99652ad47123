/*
 * Connects the surface-outline operation's parameters with its four property pages. Where a page
 * has values of its own, MapToDlg copies them into members for an exchange towards the controls,
 * and MapToParam exchanges from the controls before storing. Much is left to the base pages; added
 * here are the outline direction, the reversal of alternate layers and the handling of retract
 * rules. The process and toolpath pages keep references to the parameter object, which therefore
 * has to outlive them.
 */
#include "Dravin/DravinGeneric/pages/SurfaceOutlinePropPages.h"

#include "Baskel/Params/SurfaceOutlineEngineParams.h"
#include "Baskel/Strategies/OutlineToolpathParams.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "platform/win/KeyState.h"

namespace
{
constexpr int kOutlineDirectionRadio = 18464;
constexpr int kReverseAlternateLayersCheck = 18286;
constexpr UINT kOutlineBlankPicture = 18024;
} // namespace

IMPLEMENT_DYNAMIC(SurfaceOutlineGeometryPropPage, SliceGeometryPropPage)

SurfaceOutlineGeometryPropPage::SurfaceOutlineGeometryPropPage(CWnd* parent, int templateId, MCAMOp& op,
                                                               SurfaceOutlineEngineParams& params)
    : SliceGeometryPropPage(parent, static_cast<UINT>(templateId), op, params)
{
}

SurfaceOutlineGeometryPropPage::~SurfaceOutlineGeometryPropPage() = default;

void SurfaceOutlineGeometryPropPage::MapToDlg()
{
    SliceGeometryPropPage::MapToDlg();
    UpdateData(FALSE);
}

// The page takes in the typed text before the section's handler runs, so that handler works with
// the new value. The upper and lower edits share one section handler.
void SurfaceOutlineGeometryPropPage::OnEnKillFocusUpperZEd()
{
    UpdateData(TRUE);
    m_zLimitsSection.OnEnKillFocusZEd();
}

void SurfaceOutlineGeometryPropPage::OnEnKillFocusLowerZEd()
{
    UpdateData(TRUE);
    m_zLimitsSection.OnEnKillFocusZEd();
}

void SurfaceOutlineGeometryPropPage::OnSliceFullPart()
{
    m_zLimitsSection.OnBnClickedSliceFullPartCb();
}

void SurfaceOutlineGeometryPropPage::OnEnSetFocusUpperZEd()
{
    m_zLimitsSection.OnEnSetFocusUpperZEd();
}

void SurfaceOutlineGeometryPropPage::OnEnSetFocusLowerZEd()
{
    m_zLimitsSection.OnEnSetFocusLowerZEd();
}

IMPLEMENT_DYNAMIC(SurfaceOutlinePassesPropPage, CMFCPropertyPage)

BEGIN_MESSAGE_MAP(SurfaceOutlinePassesPropPage, OutlinePassesPropPage)
END_MESSAGE_MAP()

SurfaceOutlinePassesPropPage::SurfaceOutlinePassesPropPage(int templateId, OutlineToolpathParams& params)
    : OutlinePassesPropPage(static_cast<UINT>(templateId), params),
      m_direction(static_cast<int>(params.ToolpathDirection()) != 0 ? 1 : 0)
{
}

SurfaceOutlinePassesPropPage::~SurfaceOutlinePassesPropPage() = default;

void SurfaceOutlinePassesPropPage::DoDataExchange(CDataExchange* exchange)
{
    OutlinePassesPropPage::DoDataExchange(exchange);
    // DDX_Radio numbers the group's buttons from the first one: 0 is stored as clockwise and 1 as
    // counter-clockwise, so the button order in the template has to match.
    DDX_Radio(exchange, kOutlineDirectionRadio, m_direction);
}

void SurfaceOutlinePassesPropPage::MapToDlg()
{
    OutlinePassesPropPage::MapToDlg();
    // Shown at the next exchange towards the controls.
    m_direction = static_cast<int>(m_params.ToolpathDirection()) != 0 ? 1 : 0;
}

void SurfaceOutlinePassesPropPage::MapToParam()
{
    // Without this exchange m_direction could still hold the value last mapped, and a button just
    // clicked would be lost.
    UpdateData(TRUE);
    OutlinePassesPropPage::MapToParam();
    m_params.SetToolpathDirection(m_direction != 0 ? ProfileDirection::CounterClockwise : ProfileDirection::Clockwise);
}

BOOL SurfaceOutlinePassesPropPage::PreTranslateMessage(MSG* message)
{
    // Escape is swallowed so that it cannot cancel the sheet; other keys, Enter included, are left
    // to the outline page.
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    return OutlinePassesPropPage::PreTranslateMessage(message);
}

IMPLEMENT_DYNAMIC(SurfaceOutlineProcessPropPage, CMFCPropertyPage)

SurfaceOutlineProcessPropPage::SurfaceOutlineProcessPropPage(int templateId, SurfaceOutlineEngineParams& params)
    : CMFCPropertyPage(static_cast<UINT>(templateId)), m_params(params)
{
}

SurfaceOutlineProcessPropPage::~SurfaceOutlineProcessPropPage() = default;

// Nothing is exchanged at this level, so UpdateData in the two mapping methods takes effect
// through a derived page's override.
void SurfaceOutlineProcessPropPage::DoDataExchange(CDataExchange*) {}

BOOL SurfaceOutlineProcessPropPage::OnInitDialog()
{
    CMFCPropertyPage::OnInitDialog();
    // A virtual call: a derived page's mapping runs here, after the base has made the first
    // exchange.
    MapToDlg();
    return TRUE;
}

void SurfaceOutlineProcessPropPage::MapToDlg()
{
    UpdateData(FALSE);
}

void SurfaceOutlineProcessPropPage::MapToParam()
{
    UpdateData(TRUE);
}

void SurfaceOutlineProcessPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}

BOOL SurfaceOutlineProcessPropPage::PreTranslateMessage(MSG* message)
{
    // Enter stores the page's values at once and leaves the sheet open.
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        MapToParam();
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    return CMFCPropertyPage::PreTranslateMessage(message);
}

IMPLEMENT_DYNAMIC(SurfaceOutlineToolpathPropPage, ToolpathPropPage)

BEGIN_MESSAGE_MAP(SurfaceOutlineToolpathPropPage, ToolpathPropPage)
ON_BN_CLICKED(kReverseAlternateLayersCheck, &SurfaceOutlineToolpathPropPage::OnBnClickedReverseCb)
ON_EN_KILLFOCUS(18166, &SurfaceOutlineToolpathPropPage::OnEnKillFocusExchangeEd)
END_MESSAGE_MAP()

SurfaceOutlineToolpathPropPage::SurfaceOutlineToolpathPropPage(int templateId, MCAMOp& op,
                                                               SurfaceOutlineEngineParams& params,
                                                               PlanePPSection& plane)
    : ToolpathPropPage(templateId, op, params, plane), m_surfaceParams(params)
{
}

SurfaceOutlineToolpathPropPage::~SurfaceOutlineToolpathPropPage() = default;

void SurfaceOutlineToolpathPropPage::DoDataExchange(CDataExchange* exchange)
{
    DDX_Check(exchange, kReverseAlternateLayersCheck, m_reverse);
    DDX_Control(exchange, kRetractRuleDropDown, m_retractRule);
    ToolpathPropPage::DoDataExchange(exchange);
}

BOOL SurfaceOutlineToolpathPropPage::OnInitDialog()
{
    // The rules are copied in the order of their texts, so equal positions belong together, and
    // clearing first keeps a second run from doubling them. All this precedes the base
    // initialisation and SetRetractControl, so the rules are ready when those run.
    ToolpathPropPage::LoadRetractRules();
    m_retractRules.clear();
    for (auto const& [rule, text] : m_retractRuleTexts)
        m_retractRules.push_back(rule);
    ToolpathPropPage::OnInitDialog();
    // Needs the drop-down attached to its window, which DDX_Control does in the exchange during
    // the base initialisation.
    SetRetractControl();
    MapToDlg();
    return TRUE;
}

void SurfaceOutlineToolpathPropPage::MapToDlg()
{
    ToolpathPropPage::MapToDlg();
    // DDX_Check works on an int, so the flag becomes 1 or 0 here and is turned back in MapToParam.
    m_reverse = m_surfaceParams.reverseAlternatingLayerDir ? 1 : 0;
    UpdateData(FALSE);
}

void SurfaceOutlineToolpathPropPage::MapToParam()
{
    UpdateData(TRUE);
    m_surfaceParams.reverseAlternatingLayerDir = m_reverse != 0;
    SetRetractParam();
    ToolpathPropPage::MapToParam();
}

void SurfaceOutlineToolpathPropPage::OnOK()
{
    MapToParam();
    MapToParam();
    CMFCPropertyPage::OnOK();
}

void SurfaceOutlineToolpathPropPage::OnBnClickedReverseCb()
{
    // Until this exchange m_reverse holds the state before the click. The picture follows the new
    // state, 18250 when checked and 18251 when cleared; the parameter itself is written by
    // MapToParam.
    UpdateData(TRUE);
    ShowPicture(m_reverse == 1 ? 18250 : 18251);
}

void SurfaceOutlineToolpathPropPage::OnEnKillFocusExchangeEd()
{
    UpdateData(TRUE);
}

void SurfaceOutlineToolpathPropPage::OnEnSetfocusExtraTopLayersEd()
{
    ShowPicture(kOutlineBlankPicture);
    UpdateData(FALSE);
}

void SurfaceOutlineToolpathPropPage::BlankImage()
{
    ShowPicture(kOutlineBlankPicture);
    // Writes the members over the controls, so typed text has to be exchanged before this call to
    // be kept.
    UpdateData(FALSE);
}
