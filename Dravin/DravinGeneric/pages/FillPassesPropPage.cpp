/*
 * Connects the fill page's messages and virtual operations to FillPageRules, instantiated for this
 * page, which takes the page by reference and, as its friend, works on its protected members.
 * MapToDlg loads the page from the parameter objects and MapToParam stores it back. The page is
 * loaded on activation and stored on Enter, when an edit field loses focus, on a direction click
 * and on OK, so edits reach the parameters while the sheet is still open.
 */
#include "Dravin/DravinGeneric/pages/FillPassesPropPage.h"

#include "platform/win/KeyState.h"

#include "Dravin/DravinGeneric/pages/FillPageRules.h"
#include "platform/host/sdk/Globals.h"

using FillPassesRules = DravinGeneric::FillPageRules<FillPassesPropPage>;
namespace FillPassesIds = DravinGeneric::FillIds;

// Gives the class run-time type information but no creation by class, since the constructor needs
// its parameter objects.
IMPLEMENT_DYNAMIC(FillPassesPropPage, CMFCPropertyPage)

BEGIN_MESSAGE_MAP(FillPassesPropPage, CMFCPropertyPage)
ON_BN_CLICKED(18024, &FillPassesPropPage::OnBnClickedFillOnCb)
ON_CBN_SELCHANGE(18287, &FillPassesPropPage::OnCbnSelchangeFillStyleCombo)
ON_BN_CLICKED(18289, &FillPassesPropPage::OnBnClickedLinkWithRapidsCb)
ON_BN_CLICKED(18290, &FillPassesPropPage::OnBnClickedUseRegionsCb)
ON_BN_CLICKED(18273, &FillPassesPropPage::OnBnClickedInsideOutCb)
ON_BN_CLICKED(32776, &FillPassesPropPage::OnBnClickedSameDirectionCb)
ON_BN_CLICKED(32777, &FillPassesPropPage::OnBnClickedDirectionRb)
ON_BN_CLICKED(32778, &FillPassesPropPage::OnBnClickedDirectionRb)
ON_EN_KILLFOCUS(18291, &FillPassesPropPage::OnEnKillfocusOverlapEd)
ON_EN_KILLFOCUS(18293, &FillPassesPropPage::OnEnKillfocusOverlapEd)
ON_EN_KILLFOCUS(18294, &FillPassesPropPage::OnEnKillfocusOverlapEd)
ON_EN_KILLFOCUS(18295, &FillPassesPropPage::OnEnKillfocusOverlapEd)
ON_EN_KILLFOCUS(18292, &FillPassesPropPage::OnEnKillfocusUpdateParams)
ON_EN_KILLFOCUS(18296, &FillPassesPropPage::OnEnKillfocusUpdateParams)
ON_EN_KILLFOCUS(18297, &FillPassesPropPage::OnEnKillfocusUpdateParams)
ON_EN_KILLFOCUS(18298, &FillPassesPropPage::OnEnKillfocusUpdateParams)
ON_EN_KILLFOCUS(18276, &FillPassesPropPage::OnEnKillfocusUpdateParams)
ON_EN_KILLFOCUS(18277, &FillPassesPropPage::OnEnKillfocusUpdateParams)
ON_EN_SETFOCUS(18291, &FillPassesPropPage::OnEnSetfocusOverlapEd)
ON_EN_SETFOCUS(18293, &FillPassesPropPage::OnEnSetfocusOverlapEd)
ON_EN_SETFOCUS(18292, &FillPassesPropPage::OnEnSetfocusSpacingEd)
ON_EN_SETFOCUS(18294, &FillPassesPropPage::OnEnSetfocusEndOverlapEd)
ON_EN_SETFOCUS(18295, &FillPassesPropPage::OnEnSetfocusSideOverlapEd)
ON_EN_SETFOCUS(18296, &FillPassesPropPage::OnEnSetfocusAngleEd)
ON_EN_SETFOCUS(18297, &FillPassesPropPage::OnEnSetfocusDeltaAngleEd)
ON_EN_SETFOCUS(18298, &FillPassesPropPage::OnEnSetfocusMinFillLengthEd)
ON_EN_SETFOCUS(18276, &FillPassesPropPage::OnEnSetfocusLeadInEd)
ON_EN_SETFOCUS(18277, &FillPassesPropPage::OnEnSetfocusLeadOutEd)
END_MESSAGE_MAP()

FillPassesPropPage::FillPassesPropPage(UINT templateId, FillToolpathParams& fill, SpiralToolpathParams& spiral,
                                       MCAMOp& op)
    : CMFCPropertyPage(templateId), OverlapTextSetable(IsMetric()), m_fillParams(fill), m_spiralParams(spiral),
      m_op(op), m_idd(templateId)
{
}

// The fill, the spiral and the operation are held by reference: the page frees none of them, and
// they must outlive it.
FillPassesPropPage::~FillPassesPropPage() = default;

void FillPassesPropPage::InitDropDown()
{
    FillPassesRules::InitKeyTable(*this);
}

int FillPassesPropPage::SetFillStyle()
{
    return FillPassesRules::SetFillStyle(*this);
}

void FillPassesPropPage::MapFillStyleToParam()
{
    FillPassesRules::MapFillStyleToParam(*this, true);
}

void FillPassesPropPage::SetSpiralDirectionControl()
{
    // Anything but CounterClockwise gives state 0, the clockwise button.
    m_direction = m_spiralParams.Direction() == ProfileDirection::CounterClockwise ? 1 : 0;
}

void FillPassesPropPage::SetSpiralDirectionParam()
{
    // Only state 1 stores CounterClockwise. State 0, and also -1, MFC's value for a radio group
    // with nothing checked, stores Clockwise.
    m_spiralParams.SetDirection(m_direction == 1 ? ProfileDirection::CounterClockwise : ProfileDirection::Clockwise);
}

void FillPassesPropPage::EnableDisablePPSections(bool) {}

bool FillPassesPropPage::BoundaryOverlapParamsAreOK() const
{
    return FillPassesRules::BoundaryOverlapParamsAreOK(*this);
}

void FillPassesPropPage::InitAllOverlapEditControls()
{
    FillPassesRules::InitAllOverlapEditControls(*this);
}

void FillPassesPropPage::SetFillStylePageElements()
{
    FillPassesRules::SetFillStylePageElements(*this);
}

void FillPassesPropPage::MapToDlg()
{
    // The switch box is set first, so the shared step that loads the rest runs with the box
    // already up to date.
    m_fillOnCb.SetCheck(DravinGeneric::CheckOf(m_fillParams.DoToolpath()));
    FillPassesRules::MapToDlgAfterFillSwitch(*this);
}

void FillPassesPropPage::MapToParam()
{
    FillPassesRules::MapToParam(*this);
}

void FillPassesPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    // MFC uses this one function for both directions; the exchange object says whether values go
    // to the controls or come from them.
    FillPassesRules::DoDataExchange(*this, exchange);
}

BOOL FillPassesPropPage::OnInitDialog()
{
    // Must come before the base call, which runs the first data exchange. The control windows are
    // not yet attached here, so an override should prepare data only.
    InitDropDown();
    if (BOOL const result = CMFCPropertyPage::OnInitDialog(); !result)
        return result;
    // The unit labels are written only after the base call has succeeded and the exchange has run.
    DravinGeneric::SetLengthUnitsText(m_units);
    DravinGeneric::SetLengthUnitsText(m_unitsSecond);
    FillPassesRules::FinishInitDialog(*this);
    return TRUE;
}

BOOL FillPassesPropPage::OnSetActive()
{
    // Loads before the base call because MFC's OnSetActive, on every activation after the first,
    // copies the members to the controls; in the other order it would show old values.
    MapToDlg();
    return CMFCPropertyPage::OnSetActive();
}

void FillPassesPropPage::OnOK()
{
    // MFC's default OnApply calls OnOK, so this store also happens on Apply.
    MapToParam();
    CMFCPropertyPage::OnOK();
}

BOOL FillPassesPropPage::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        // Enter leaves the focus where it is, so no kill-focus message would store the typed
        // value.
        MapToParam();
        int const focus = ::GetDlgCtrlID(::GetFocus());
        if (focus == FillPassesIds::kOverlap || focus == FillPassesIds::kMaxOverlap || focus == FillPassesIds::kEndOverlap ||
            focus == FillPassesIds::kSideOverlap)
            MapToDlg();
        // The key is consumed whichever control has the focus, before dialog handling can turn it
        // into a press of the default button.
        return TRUE;
    }
    // Escape stores and restores nothing; a half-typed value stays in its field until a later
    // store.
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    return CMFCPropertyPage::PreTranslateMessage(message);
}

void FillPassesPropPage::OnBnClickedFillOnCb()
{
    FillPassesRules::OnFillOnClicked(*this);
}

void FillPassesPropPage::OnCbnSelchangeFillStyleCombo()
{
    FillPassesRules::OnStyleChanged(*this);
}

void FillPassesPropPage::OnBnClickedLinkWithRapidsCb()
{
    FillPassesRules::OnLinkWithRapidsClicked(*this);
}

void FillPassesPropPage::OnBnClickedUseRegionsCb()
{
    FillPassesRules::OnUseRegionsClicked(*this);
}

void FillPassesPropPage::OnBnClickedInsideOutCb()
{
    FillPassesRules::OnInsideOutClicked(*this);
}

void FillPassesPropPage::OnBnClickedSameDirectionCb()
{
    FillPassesRules::OnSameDirectionClicked(*this);
}

void FillPassesPropPage::OnBnClickedDirectionRb()
{
    // Both radio buttons arrive here, and one full store serves either.
    MapToParam();
}

void FillPassesPropPage::OnEnKillfocusOverlapEd()
{
    // Store first, then reload. The overlaps limit one another, so a change to one can alter what
    // the others show; reloading first would overwrite the typed value with the stored one.
    MapToParam();
    MapToDlg();
}

void FillPassesPropPage::OnEnKillfocusUpdateParams()
{
    // Unlike the overlap fields, these are stored without a reload.
    MapToParam();
}

void FillPassesPropPage::OnEnSetfocusOverlapEd()
{
    // Controls 18291 and 18293 share this picture.
    FillPassesRules::OnFocusShowPicture(*this, 18026);
}

void FillPassesPropPage::OnEnSetfocusSpacingEd()
{
    FillPassesRules::OnFocusShowPicture(*this, 18027);
}

void FillPassesPropPage::OnEnSetfocusEndOverlapEd()
{
    FillPassesRules::OnFocusShowPicture(*this, 18025);
}

void FillPassesPropPage::OnEnSetfocusSideOverlapEd()
{
    FillPassesRules::OnFocusShowPicture(*this, 18125);
}

void FillPassesPropPage::OnEnSetfocusAngleEd()
{
    FillPassesRules::OnFocusShowPicture(*this, 18036);
}

void FillPassesPropPage::OnEnSetfocusDeltaAngleEd()
{
    FillPassesRules::OnFocusShowPicture(*this, 18037);
}

void FillPassesPropPage::OnEnSetfocusMinFillLengthEd()
{
    FillPassesRules::OnFocusShowPicture(*this, 18140);
}

void FillPassesPropPage::OnEnSetfocusLeadInEd()
{
    FillPassesRules::OnFocusShowPicture(*this, 18028);
}

void FillPassesPropPage::OnEnSetfocusLeadOutEd()
{
    FillPassesRules::OnFocusShowPicture(*this, 18029);
}

void FillPassesPropPage::OnBnClickedOnewayfillCb()
{
    // Calls the virtual MapToParam, so a derived page's own store runs.
    MapToParam();
}

// Not virtual: a derived page declaring the same name hides it rather than overriding it.
void FillPassesPropPage::HandleFillStylePushButton() {}

void FillPassesPropPage::OnEnSetfocusFillNumBeadsEd()
{
    FillPassesRules::OnFocusShowPicture(*this, 18024);
}
