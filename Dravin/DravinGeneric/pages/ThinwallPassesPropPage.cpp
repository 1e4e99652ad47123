/*
 * Runs the thin-wall passes page: a section object handles the thin-wall settings, and the page
 * adds two overlap percentages and the help picture. One exchange moves the fields of both, and
 * MapToDlg and MapToParam each map the section first and the page second. When a click changes
 * settings, the section works on its fields, then the page shows the result and stores it.
 * Entering an edit can change the picture, and leaving it stores what was typed. The page reaches
 * the parameter object through the section.
 */
#include "Dravin/DravinGeneric/pages/ThinwallPassesPropPage.h"

#include "Baskel/Strategies/ThinWall/ThinWallToolpathParams.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "platform/host/sdk/Globals.h"
#include "platform/win/KeyState.h"

namespace
{
constexpr int kThinOverlapEdit = 18260;
constexpr int kThinStartStopEdit = 18275;
constexpr UINT kThinBlankPicture = 18024;

void EnableThinItem(CWnd& page, int id, bool enable)
{
    // An id that the template does not contain gives a null handle and is passed over.
    if (HWND item = ::GetDlgItem(page.m_hWnd, id))
        ::EnableWindow(item, enable ? TRUE : FALSE);
}
} // namespace

IMPLEMENT_DYNAMIC(ThinwallPassesPropPage, CMFCPropertyPage)

BEGIN_MESSAGE_MAP(ThinwallPassesPropPage, CMFCPropertyPage)
ON_BN_CLICKED(18278, &ThinwallPassesPropPage::OnBnClickedDoThinWallCb)
ON_BN_CLICKED(18284, &ThinwallPassesPropPage::OnBnClickedAutocalcCb)
ON_BN_CLICKED(18285, &ThinwallPassesPropPage::OnBnClickedEqlToBwCb)
ON_BN_CLICKED(18463, &ThinwallPassesPropPage::OnBnClickedZigZagCb)
ON_EN_SETFOCUS(kThinOverlapEdit, &ThinwallPassesPropPage::OnEnSetFocusOverlapEd)
ON_EN_KILLFOCUS(kThinOverlapEdit, &ThinwallPassesPropPage::OnEnKillFocusOverlapEd)
ON_EN_SETFOCUS(kThinStartStopEdit, &ThinwallPassesPropPage::OnEnSetFocusStartStopEd)
ON_EN_SETFOCUS(18276, &ThinwallPassesPropPage::OnEnSetFocusLeadInEd)
ON_EN_SETFOCUS(18277, &ThinwallPassesPropPage::OnEnSetFocusLeadOutEd)
ON_EN_SETFOCUS(18401, &ThinwallPassesPropPage::OnEnSetFocusWallThicknessEd)
ON_EN_SETFOCUS(18280, &ThinwallPassesPropPage::OnEnSetFocusSinglePassEd)
ON_EN_SETFOCUS(18281, &ThinwallPassesPropPage::OnEnSetFocusWallDeviationEd)
ON_EN_SETFOCUS(18282, &ThinwallPassesPropPage::OnEnSetFocusStitchDistanceEd)
ON_EN_SETFOCUS(18283, &ThinwallPassesPropPage::OnEnSetFocusIntersectionDistanceEd)
ON_EN_SETFOCUS(18389, &ThinwallPassesPropPage::OnEnSetFocusExtensionDistEd)
ON_EN_KILLFOCUS(kThinStartStopEdit, &ThinwallPassesPropPage::OnEnKillFocusStoringEd)
ON_EN_KILLFOCUS(18276, &ThinwallPassesPropPage::OnEnKillFocusStoringEd)
ON_EN_KILLFOCUS(18277, &ThinwallPassesPropPage::OnEnKillFocusStoringEd)
ON_EN_KILLFOCUS(18401, &ThinwallPassesPropPage::OnEnKillFocusStoringEd)
ON_EN_KILLFOCUS(18281, &ThinwallPassesPropPage::OnEnKillFocusStoringEd)
ON_EN_KILLFOCUS(18282, &ThinwallPassesPropPage::OnEnKillFocusStoringEd)
ON_EN_KILLFOCUS(18283, &ThinwallPassesPropPage::OnEnKillFocusStoringEd)
ON_EN_KILLFOCUS(18389, &ThinwallPassesPropPage::OnEnKillFocusStoringEd)
ON_EN_KILLFOCUS(18280, &ThinwallPassesPropPage::OnEnKillFocusSinglePassEd)
END_MESSAGE_MAP()

ThinwallPassesPropPage::ThinwallPassesPropPage(int templateId, ThinWallToolpathParams& params)
    : CMFCPropertyPage(static_cast<UINT>(templateId)), OverlapTextSetable(IsMetric()), m_templateId(templateId),
      m_section(params)
{
}

ThinwallPassesPropPage::~ThinwallPassesPropPage() = default;

void ThinwallPassesPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    // The section joins the page's own exchange, so a single UpdateData moves the fields of both
    // in the same direction.
    m_section.DoDataExchange(exchange);
    DDX_ProcessEditReal(exchange, kThinOverlapEdit, m_overlap);
    DDX_ProcessEditReal(exchange, kThinStartStopEdit, m_startStopOverlap);
    DDX_Control(exchange, 18316, m_picture);
}

BOOL ThinwallPassesPropPage::OnInitDialog()
{
    if (!CMFCPropertyPage::OnInitDialog())
        return FALSE;
    ShowPicture(kThinBlankPicture);
    // The section gets the address of the page's picture control, so both work on the same one.
    // The base initialisation has already attached it to its window.
    m_section.OnInitDialog(&m_picture, this);
    // The flag is set after a successful Create, so the tip window is not made twice, and a failed
    // Create leaves the page usable without tips.
    if (!m_toolTipCreated && m_toolTip.Create(this))
    {
        m_toolTipCreated = true;
        m_toolTip.SetMaxTipWidth(400);
        m_toolTip.SetDelayTime(TTDT_AUTOPOP, 24464);
        m_toolTip.Activate(TRUE);
    }
    MapToDlg();
    // Follows the mapping, because the section has to hold the stored setting before it is asked
    // whether the overlap edits are usable.
    EnableDisablePPSections(m_section.DoThinWall());
    EnableThinItem(*this, kThinStartStopEdit, m_section.DoThinWall());
    return TRUE;
}

void ThinwallPassesPropPage::ShowPicture(UINT pictureId)
{
    DravinGeneric::ResourceSwitch library;
    m_picture.SetImage(pictureId);
}

void ThinwallPassesPropPage::MapToDlg()
{
    m_section.MapToDialog();
    ThinWallToolpathParams const& params = m_section.Params();
    // The overlap gets the range 0 to 99.9, which keeps out a full 100 percent; the start/stop
    // overlap gets -1000 to 100, so it may be negative.
    DravinGeneric::SetUpRealField(m_overlap, params.OverlapPercent(), 0.0, 99.9);
    DravinGeneric::SetUpRealField(m_startStopOverlap, params.GetStartStopOverlapPercent(), -1000.0, 100.0);
    // Shown first: the closing exchange from the controls would otherwise take back the texts shown before
    // this mapping and lose the stored values.
    UpdateData(FALSE);
    UpdateData(TRUE);
}

void ThinwallPassesPropPage::MapToParam()
{
    UpdateData(TRUE);
    // The section stores first and the page's two overlaps follow, so the values from the page's
    // own edits are the last ones written.
    m_section.MapToParams();
    ThinWallToolpathParams& params = m_section.Params();
    params.SetStartStopOverlapPercent(m_startStopOverlap.GetValue(), false);
    params.SetOverlapPercent(m_overlap.GetValue(), false);
}

void ThinwallPassesPropPage::EnableDisablePPSections(bool enable)
{
    EnableThinItem(*this, kThinOverlapEdit, enable);
    EnableThinItem(*this, kThinStartStopEdit, enable);
}

void ThinwallPassesPropPage::EnableDisableControls()
{
    // The section handles the click first, since the enabling below asks it for the new state.
    m_section.OnBnClickedDoThinWallCb();
    EnableDisablePPSections(m_section.DoThinWall());
    EnableThinItem(*this, kThinStartStopEdit, m_section.DoThinWall());
    // MapToParam starts by reading the controls, so the section's new values have to be shown
    // beforehand, or the old texts would overwrite them.
    UpdateData(FALSE);
    MapToParam();
}

void ThinwallPassesPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}

BOOL ThinwallPassesPropPage::OnSetActive()
{
    // Maps anew at each activation, so parameter changes made on another page in the meantime
    // appear.
    MapToDlg();
    return CMFCPropertyPage::OnSetActive();
}

BOOL ThinwallPassesPropPage::PreTranslateMessage(MSG* message)
{
    // Enter exchanges the values without storing them; they reach the parameters at the next
    // MapToParam. Escape is swallowed and does not cancel the sheet.
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        UpdateData(TRUE);
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    // The section sees the message as well, but its answer is not used: the base page gets the
    // message in either case.
    m_section.PreTranslateMessage(message);
    return CMFCPropertyPage::PreTranslateMessage(message);
}

void ThinwallPassesPropPage::OnBnClickedDoThinWallCb()
{
    EnableDisableControls();
}

void ThinwallPassesPropPage::OnBnClickedAutocalcCb()
{
    m_section.OnBnClickedAutocalcCb();
    // Shown before storing for the same reason as in EnableDisableControls.
    UpdateData(FALSE);
    MapToParam();
}

void ThinwallPassesPropPage::OnBnClickedEqlToBwCb()
{
    m_section.OnBnClickedEqlToBwCb();
    UpdateData(FALSE);
    MapToParam();
}

// The stored zig-zag flag keeps the value it had when the page opened.
void ThinwallPassesPropPage::OnBnClickedZigZagCb() {}

void ThinwallPassesPropPage::OnEnSetFocusOverlapEd()
{
    ShowPicture(18026);
    // Windows reports the lost focus of one edit before the new focus of the next, and every edit
    // with a focus handler in this map also has a kill-focus handler that exchanges. The typed
    // text is therefore in the members before this call rewrites the controls.
    UpdateData(FALSE);
}

void ThinwallPassesPropPage::OnEnKillFocusOverlapEd()
{
    UpdateData(TRUE);
    m_section.Params().SetOverlapPercent(m_overlap.GetValue(), false);
}

void ThinwallPassesPropPage::OnEnSetFocusStartStopEd()
{
    ShowPicture(18054);
    UpdateData(FALSE);
}

void ThinwallPassesPropPage::OnEnSetFocusLeadInEd()
{
    ShowPicture(18028);
    UpdateData(FALSE);
}

void ThinwallPassesPropPage::OnEnSetFocusLeadOutEd()
{
    ShowPicture(18029);
    UpdateData(FALSE);
}

void ThinwallPassesPropPage::OnEnSetFocusWallThicknessEd()
{
    m_section.OnEnSetFocusWallThicknessEd();
    UpdateData(FALSE);
}

void ThinwallPassesPropPage::OnEnSetFocusSinglePassEd()
{
    m_section.OnEnSetFocusSinglePassEd();
    UpdateData(FALSE);
}

void ThinwallPassesPropPage::OnEnSetFocusWallDeviationEd()
{
    m_section.OnEnSetFocusWallDeviationEd();
    UpdateData(FALSE);
}

void ThinwallPassesPropPage::OnEnSetFocusStitchDistanceEd()
{
    m_section.OnEnSetFocusStitchDistanceEd();
    UpdateData(FALSE);
}

void ThinwallPassesPropPage::OnEnSetFocusIntersectionDistanceEd()
{
    m_section.OnEnSetFocusIntersectionDistanceEd();
    UpdateData(FALSE);
}

void ThinwallPassesPropPage::OnEnSetFocusExtensionDistEd()
{
    m_section.OnEnSetFocusExtensionDistEd();
}

// Serves eight edits; leaving one of them stores the whole page, not just that field.
void ThinwallPassesPropPage::OnEnKillFocusStoringEd()
{
    MapToParam();
}

void ThinwallPassesPropPage::OnEnKillFocusSinglePassEd()
{
    // Stored first, so the section's handler runs with the new value already in the parameters.
    MapToParam();
    m_section.OnEnKillFocusSinglePassEd();
}

void ThinwallPassesPropPage::OnEnKillfocusFilteringTolEd()
{
    MapToParam();
}

void ThinwallPassesPropPage::OnEnKillfocusStitchAngleEd()
{
    MapToParam();
}
