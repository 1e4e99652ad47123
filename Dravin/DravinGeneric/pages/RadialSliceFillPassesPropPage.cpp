/*
 * Connects a fill passes page to the shared rules in FillPageRules, which work directly on this
 * page's members. Most handlers only pass the page on to those rules; the page itself keeps the
 * spiral direction mapping, the units labels and the Enter and Escape handling. Values go from the
 * parameters to the controls in MapToDlg, which runs on each activation, and back in MapToParam,
 * which runs on OK and from several handlers. Both parameter objects are held by reference and
 * must outlive the page.
 */
#include "Dravin/DravinGeneric/pages/RadialSliceFillPassesPropPage.h"

#include "platform/win/KeyState.h"

#include "Dravin/DravinGeneric/pages/FillPageRules.h"
#include "MCTivu/DialogHelpers.h"
#include "platform/host/sdk/Globals.h"

using RadialFillRules = DravinGeneric::FillPageRules<RadialSliceFillPassesPropPage>;

// Leaving a field has two outcomes in the table below. Fields 18291, 18293, 18294 and 18295 store
// the parameters and reload the page, while 18292, 18296 to 18298, 18276 and 18277 only store
// them. A new edit field needs a kill-focus entry here, or its text waits for some other event to
// store it.
IMPLEMENT_DYNAMIC(RadialSliceFillPassesPropPage, CMFCPropertyPage)

BEGIN_MESSAGE_MAP(RadialSliceFillPassesPropPage, CMFCPropertyPage)
ON_BN_CLICKED(18024, &RadialSliceFillPassesPropPage::OnBnClickedFillOnCb)
ON_CBN_SELCHANGE(18287, &RadialSliceFillPassesPropPage::OnCbnSelchangeFillStyleCombo)
ON_BN_CLICKED(18289, &RadialSliceFillPassesPropPage::OnBnClickedLinkWithRapidsCb)
ON_BN_CLICKED(18290, &RadialSliceFillPassesPropPage::OnBnClickedUseRegionsCb)
ON_BN_CLICKED(18273, &RadialSliceFillPassesPropPage::OnBnClickedInsideOutCb)
ON_BN_CLICKED(32776, &RadialSliceFillPassesPropPage::OnBnClickedSameDirectionCb)
ON_BN_CLICKED(32777, &RadialSliceFillPassesPropPage::OnBnClickedDirectionRb)
ON_BN_CLICKED(32778, &RadialSliceFillPassesPropPage::OnBnClickedDirectionRb)
ON_EN_KILLFOCUS(18291, &RadialSliceFillPassesPropPage::OnEnKillfocusOverlapEd)
ON_EN_KILLFOCUS(18293, &RadialSliceFillPassesPropPage::OnEnKillfocusOverlapEd)
ON_EN_KILLFOCUS(18294, &RadialSliceFillPassesPropPage::OnEnKillfocusOverlapEd)
ON_EN_KILLFOCUS(18295, &RadialSliceFillPassesPropPage::OnEnKillfocusOverlapEd)
ON_EN_KILLFOCUS(18292, &RadialSliceFillPassesPropPage::OnEnKillfocusUpdateParams)
ON_EN_KILLFOCUS(18296, &RadialSliceFillPassesPropPage::OnEnKillfocusUpdateParams)
ON_EN_KILLFOCUS(18297, &RadialSliceFillPassesPropPage::OnEnKillfocusUpdateParams)
ON_EN_KILLFOCUS(18298, &RadialSliceFillPassesPropPage::OnEnKillfocusUpdateParams)
ON_EN_KILLFOCUS(18276, &RadialSliceFillPassesPropPage::OnEnKillfocusUpdateParams)
ON_EN_KILLFOCUS(18277, &RadialSliceFillPassesPropPage::OnEnKillfocusUpdateParams)
ON_EN_SETFOCUS(18291, &RadialSliceFillPassesPropPage::OnEnSetfocusOverlapEd)
ON_EN_SETFOCUS(18293, &RadialSliceFillPassesPropPage::OnEnSetfocusOverlapEd)
ON_EN_SETFOCUS(18292, &RadialSliceFillPassesPropPage::OnEnSetfocusSpacingEd)
ON_EN_SETFOCUS(18294, &RadialSliceFillPassesPropPage::OnEnSetfocusEndOverlapEd)
ON_EN_SETFOCUS(18295, &RadialSliceFillPassesPropPage::OnEnSetfocusSideOverlapEd)
ON_EN_SETFOCUS(18296, &RadialSliceFillPassesPropPage::OnEnSetfocusAngleEd)
ON_EN_SETFOCUS(18297, &RadialSliceFillPassesPropPage::OnEnSetfocusDeltaAngleEd)
ON_EN_SETFOCUS(18298, &RadialSliceFillPassesPropPage::OnEnSetfocusMinFillLengthEd)
ON_EN_SETFOCUS(18276, &RadialSliceFillPassesPropPage::OnEnSetfocusLeadInEd)
ON_EN_SETFOCUS(18277, &RadialSliceFillPassesPropPage::OnEnSetfocusLeadOutEd)
END_MESSAGE_MAP()

RadialSliceFillPassesPropPage::RadialSliceFillPassesPropPage(UINT templateId, FillToolpathParams& fill,
                                                             SpiralToolpathParams& spiral)
    : CMFCPropertyPage(templateId), OverlapTextSetable(IsMetric()), m_fillParams(fill), m_spiralParams(spiral),
      m_idd(templateId)
{
    // Runs in the body because the rules fill members of this page, and these are all constructed
    // by now. No window exists yet, so nothing called from here may rely on a control.
    RadialFillRules::InitKeyTable(*this);
}

RadialSliceFillPassesPropPage::~RadialSliceFillPassesPropPage() = default;

int RadialSliceFillPassesPropPage::SetFillStyle()
{
    return RadialFillRules::SetFillStyle(*this);
}

void RadialSliceFillPassesPropPage::MapFillStyleToParam()
{
    RadialFillRules::MapFillStyleToParam(*this, false);
}

void RadialSliceFillPassesPropPage::SetSpiralDirectionControl()
{
    // Anything but counter-clockwise selects state 1. SetSpiralDirectionParam is the exact inverse
    // for the two named directions, so the pair must be changed together: counter-clockwise loads
    // as 0 and 0 stores counter-clockwise again.
    m_direction = m_spiralParams.Direction() == ProfileDirection::CounterClockwise ? 0 : 1;
}

void RadialSliceFillPassesPropPage::SetSpiralDirectionParam()
{
    // Only state 1 stores clockwise; any other value, including the -1 that MFC gives a radio
    // group with no button selected, stores counter-clockwise.
    m_spiralParams.SetDirection(m_direction == 1 ? ProfileDirection::Clockwise : ProfileDirection::CounterClockwise);
}

void RadialSliceFillPassesPropPage::EnableDisablePPSections(bool) {}

bool RadialSliceFillPassesPropPage::BoundaryOverlapParamsAreOK() const
{
    return RadialFillRules::BoundaryOverlapParamsAreOK(*this);
}

void RadialSliceFillPassesPropPage::InitAllOverlapEditControls()
{
    RadialFillRules::InitAllOverlapEditControls(*this);
}

void RadialSliceFillPassesPropPage::SetFillStylePageElements()
{
    RadialFillRules::SetFillStylePageElements(*this);
}

void RadialSliceFillPassesPropPage::MapToDlg()
{
    // The fill box is set straight from the stored flag, and the labels get their text, before the
    // shared load at the end takes over the rest of the page.
    m_fillOnCb.SetCheck(DravinGeneric::CheckOf(m_fillParams.DoToolpath()));
    HINSTANCE const library = DravinGeneric::GetChookResourceHandle();
    // Both labels take the same pair of strings, so the two always show the same unit. They are
    // set on every load, not just once at creation.
    SetUnitsText(&m_units, DravinGeneric::kMetricLengthString, DravinGeneric::kInchLengthString, library);
    SetUnitsText(&m_unitsSecond, DravinGeneric::kMetricLengthString, DravinGeneric::kInchLengthString, library);
    DravinGeneric::PaintLabelBackgrounds(*this, {&m_units, &m_unitsSecond});
    RadialFillRules::MapToDlgAfterFillSwitch(*this);
}

void RadialSliceFillPassesPropPage::MapToParam()
{
    RadialFillRules::MapToParam(*this);
}

void RadialSliceFillPassesPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    RadialFillRules::DoDataExchange(*this, exchange);
}

BOOL RadialSliceFillPassesPropPage::OnInitDialog()
{
    // When the base call returns zero, that result is passed back and FinishInitDialog is skipped,
    // so the shared set-up runs only after the base has succeeded.
    if (BOOL const result = CMFCPropertyPage::OnInitDialog(); !result)
        return result;
    RadialFillRules::FinishInitDialog(*this);
    return TRUE;
}

BOOL RadialSliceFillPassesPropPage::OnSetActive()
{
    // Reloading on each activation shows changes made to the parameters while another page was in
    // front. The controls exist by then, since the sheet creates a page before activating it.
    MapToDlg();
    return CMFCPropertyPage::OnSetActive();
}

void RadialSliceFillPassesPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}

BOOL RadialSliceFillPassesPropPage::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        // The handle is tested first because a control without a window has a null handle, which
        // would otherwise equal the null hwnd of a message posted to the thread.
        if (m_maxOverlap.m_hWnd && message->hwnd == m_maxOverlap.m_hWnd)
        {
            // Storing comes before reloading; the other way round, the text just typed would be
            // replaced by the old value.
            MapToParam();
            MapToDlg();
        }
        else
        {
            // Only the members change here. The parameters follow later, for instance when the
            // field loses focus or on OK.
            UpdateData(TRUE);
        }
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    return CMFCPropertyPage::PreTranslateMessage(message);
}

void RadialSliceFillPassesPropPage::OnBnClickedFillOnCb()
{
    RadialFillRules::OnFillOnClicked(*this);
}

void RadialSliceFillPassesPropPage::OnCbnSelchangeFillStyleCombo()
{
    RadialFillRules::OnStyleChanged(*this);
}

void RadialSliceFillPassesPropPage::OnBnClickedLinkWithRapidsCb()
{
    RadialFillRules::OnLinkWithRapidsClicked(*this);
}

void RadialSliceFillPassesPropPage::OnBnClickedUseRegionsCb()
{
    RadialFillRules::OnUseRegionsClicked(*this);
}

void RadialSliceFillPassesPropPage::OnBnClickedInsideOutCb()
{
    RadialFillRules::OnInsideOutClicked(*this);
}

void RadialSliceFillPassesPropPage::OnBnClickedSameDirectionCb()
{
    RadialFillRules::OnSameDirectionClicked(*this);
}

void RadialSliceFillPassesPropPage::OnBnClickedDirectionRb()
{
    MapToParam();
}

void RadialSliceFillPassesPropPage::OnEnKillfocusOverlapEd()
{
    // Store first, then reload, so the page shows the overlaps as the parameters now hold them.
    MapToParam();
    MapToDlg();
}

void RadialSliceFillPassesPropPage::OnEnKillfocusUpdateParams()
{
    MapToParam();
}

void RadialSliceFillPassesPropPage::OnEnSetfocusOverlapEd()
{
    RadialFillRules::OnFocusShowPicture(*this, 18026);
}

void RadialSliceFillPassesPropPage::OnEnSetfocusSpacingEd()
{
    RadialFillRules::OnFocusShowPicture(*this, 18027);
}

void RadialSliceFillPassesPropPage::OnEnSetfocusEndOverlapEd()
{
    RadialFillRules::OnFocusShowPicture(*this, 18025);
}

void RadialSliceFillPassesPropPage::OnEnSetfocusSideOverlapEd()
{
    RadialFillRules::OnFocusShowPicture(*this, 18125);
}

void RadialSliceFillPassesPropPage::OnEnSetfocusAngleEd()
{
    RadialFillRules::OnFocusShowPicture(*this, 18036);
}

void RadialSliceFillPassesPropPage::OnEnSetfocusDeltaAngleEd()
{
    RadialFillRules::OnFocusShowPicture(*this, 18037);
}

void RadialSliceFillPassesPropPage::OnEnSetfocusMinFillLengthEd()
{
    RadialFillRules::OnFocusShowPicture(*this, 18140);
}

void RadialSliceFillPassesPropPage::OnEnSetfocusLeadInEd()
{
    RadialFillRules::OnFocusShowPicture(*this, 18028);
}

void RadialSliceFillPassesPropPage::OnEnSetfocusLeadOutEd()
{
    RadialFillRules::OnFocusShowPicture(*this, 18029);
}

void RadialSliceFillPassesPropPage::OnBnClickedOnewayfillCb()
{
    MapToParam();
}

void RadialSliceFillPassesPropPage::HandleFillStylePushButton() {}

void RadialSliceFillPassesPropPage::OnEnSetfocusFillNumBeadsEd()
{
    // This 18024 is a picture number; the message table uses the same number as the control id of
    // the fill box, and the two are unrelated.
    RadialFillRules::OnFocusShowPicture(*this, 18024);
}
