/*
 * Binds one property page to two parameter objects, the boundary passes and the spiral. MapToDlg
 * loads both into members and controls, and MapToParam reads the controls and writes them back;
 * loading happens when the page opens or becomes active, storing when it is left, confirmed or a
 * field loses focus. The spiral, inside-out and by-depth states live in bool members that the
 * click handlers flip, while the numbers, the same-direction box and the direction buttons travel
 * through the data exchange. Derived pages change how a direction maps to the two buttons by
 * overriding a pair of virtual functions that the shared mapping calls.
 */
#include "Dravin/DravinGeneric/pages/SliceBoundaryPassesPropPages.h"

#include "Baskel/Strategies/BoundaryToolpathParams.h"
#include "Baskel/Strategies/SpiralToolpathParams.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/win/KeyState.h"

#include <algorithm>

namespace
{
constexpr int kSpiralCheck = 32775;
constexpr int kSameDirectionCheck = 32779;
constexpr int kInsideOutCheck = 18273;
constexpr int kOrderByDepthCheck = 18689;
constexpr int kBeadsEdit = 18259;
constexpr int kOverlapEdit = 18260;
constexpr int kMaxOverlapEdit = 18274;
constexpr int kStartStopEdit = 18275;
constexpr int kFirstDirectionRadio = 18475;
constexpr int kSecondDirectionRadio = 18476;
constexpr UINT kSpiralNeedsPassesWarning = 327;
constexpr UINT kBlankPicture = 18024;

int CheckOf(bool on)
{
    return on ? BST_CHECKED : BST_UNCHECKED;
}

// An id that is not in the page's template yields no window and is passed over, so callers can
// list controls without checking for them first.
void EnableItem(CWnd& page, int id, bool enable)
{
    if (HWND item = ::GetDlgItem(page.m_hWnd, id))
        ::EnableWindow(item, enable ? TRUE : FALSE);
}
} // namespace

IMPLEMENT_DYNAMIC(SliceBoundaryPassesPropPage, CMFCPropertyPage)

BEGIN_MESSAGE_MAP(SliceBoundaryPassesPropPage, CMFCPropertyPage)
ON_BN_CLICKED(kSpiralCheck, &SliceBoundaryPassesPropPage::OnBnClickedSpiralCb)
ON_BN_CLICKED(kInsideOutCheck, &SliceBoundaryPassesPropPage::OnBnClickedInsideOutCb)
ON_BN_CLICKED(kOrderByDepthCheck, &SliceBoundaryPassesPropPage::OnBnClickedOrderByDepthCb)
ON_BN_CLICKED(kSameDirectionCheck, &SliceBoundaryPassesPropPage::OnBnClickedSameDirectionCb)
ON_BN_CLICKED(kFirstDirectionRadio, &SliceBoundaryPassesPropPage::OnBnClickedDirectionRb)
ON_BN_CLICKED(kSecondDirectionRadio, &SliceBoundaryPassesPropPage::OnBnClickedDirectionRb)
ON_EN_KILLFOCUS(kBeadsEdit, &SliceBoundaryPassesPropPage::OnEnKillFocusPassEd)
ON_EN_KILLFOCUS(kStartStopEdit, &SliceBoundaryPassesPropPage::OnEnKillFocusPassEd)
ON_EN_KILLFOCUS(18276, &SliceBoundaryPassesPropPage::OnEnKillFocusPassEd)
ON_EN_KILLFOCUS(18277, &SliceBoundaryPassesPropPage::OnEnKillFocusPassEd)
ON_EN_KILLFOCUS(kOverlapEdit, &SliceBoundaryPassesPropPage::OnEnKillFocusOverlapEd)
ON_EN_KILLFOCUS(kMaxOverlapEdit, &SliceBoundaryPassesPropPage::OnEnKillFocusOverlapEd)
ON_EN_SETFOCUS(kBeadsEdit, &SliceBoundaryPassesPropPage::OnEnSetFocusBeadsEd)
ON_EN_SETFOCUS(kOverlapEdit, &SliceBoundaryPassesPropPage::OnEnSetFocusOverlapEd)
ON_EN_SETFOCUS(kMaxOverlapEdit, &SliceBoundaryPassesPropPage::OnEnSetFocusOverlapEd)
ON_EN_SETFOCUS(kStartStopEdit, &SliceBoundaryPassesPropPage::OnEnSetFocusStartStopEd)
ON_EN_SETFOCUS(18276, &SliceBoundaryPassesPropPage::OnEnSetFocusLeadInEd)
ON_EN_SETFOCUS(18277, &SliceBoundaryPassesPropPage::OnEnSetFocusLeadOutEd)
END_MESSAGE_MAP()

SliceBoundaryPassesPropPage::SliceBoundaryPassesPropPage(int templateId, BoundaryToolpathParams& boundary,
                                                         SpiralToolpathParams& spiral)
    : CMFCPropertyPage(static_cast<UINT>(templateId)), OverlapTextSetable(IsMetric()), m_templateId(templateId),
      m_boundary(boundary), m_spiral(spiral), m_spiralState(spiral.DoToolpath()),
      m_sameDirection(boundary.MakePassesSameDirection() ? 1 : 0), m_insideOut(boundary.InsideOutPasses()),
      m_orderByDepth(boundary.OrderByDepth())
{
}

SliceBoundaryPassesPropPage::~SliceBoundaryPassesPropPage() = default;

// The inside-out, by-depth and spiral boxes are only attached here, not read. UpdateData(TRUE)
// therefore leaves their bool members alone, and any code that changes one of those members must
// also call SetCheck.
void SliceBoundaryPassesPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    DDX_Control(exchange, kInsideOutCheck, m_insideOutCheck);
    DDX_Control(exchange, kOrderByDepthCheck, m_orderByDepthCheck);
    DDX_ProcessEditInt(exchange, kBeadsEdit, m_beads);
    DDX_ProcessEditReal(exchange, kOverlapEdit, m_overlap);
    DDX_ProcessEditReal(exchange, kMaxOverlapEdit, m_maxOverlap);
    DDX_ProcessEditReal(exchange, kStartStopEdit, m_startStopOverlap);
    DDX_Control(exchange, 18373, m_overlapText);
    DDX_Control(exchange, 18380, m_maxOverlapText);
    DDX_Control(exchange, kSpiralCheck, m_spiralCheck);
    DDX_Check(exchange, kSameDirectionCheck, m_sameDirection);
    DDX_Control(exchange, kSameDirectionCheck, m_sameDirectionCheck);
    // Names only the first button of the group; m_direction is the index of the checked one, 0 or
    // 1, so the two buttons must stay adjacent in the template's order.
    DDX_Radio(exchange, kFirstDirectionRadio, m_direction);
    DDX_Control(exchange, 18316, m_picture);
}

BOOL SliceBoundaryPassesPropPage::OnInitDialog()
{
    // The base call runs the first data exchange, which attaches the control members. Labels,
    // picture and tips below need those windows.
    if (!CMFCPropertyPage::OnInitDialog())
        return FALSE;
    DravinGeneric::PaintLabelBackgrounds(m_overlapText, {&m_overlapText, &m_maxOverlapText});
    ShowPicture(kBlankPicture);
    // Creation is tried only while no tip window exists. If it fails, the flag stays false and the
    // page opens without tips.
    if (!m_toolTip.IsCreated() && !m_toolTipCreated && m_toolTip.Create(this))
    {
        m_toolTipCreated = true;
        m_toolTip.SetMaxTipWidth(400);
        // The delay is in milliseconds, so a tip stays up for about 24 seconds.
        m_toolTip.SetDelayTime(TTDT_AUTOPOP, 24464);
    }
    if (m_toolTipCreated)
    {
        {
            // The texts are given as resource ids, so the switch has to be alive while the tools
            // are added; the inner block ends it right afterwards.
            DravinGeneric::ResourceSwitch library;
            m_toolTip.AddTool(&m_insideOutCheck, 146u);
            m_toolTip.AddTool(&m_sameDirectionCheck, 178u);
            m_toolTip.AddTool(&m_orderByDepthCheck, 180u);
        }
        m_toolTip.Activate(TRUE);
    }
    MapToDlg();
    return TRUE;
}

void SliceBoundaryPassesPropPage::ShowPicture(UINT pictureId)
{
    DravinGeneric::ResourceSwitch library;
    m_picture.SetImage(pictureId);
}

// Sets only the member. The buttons show it after the next UpdateData(FALSE), which MapToDlg makes
// as its last step.
void SliceBoundaryPassesPropPage::SetPassDirectionControl()
{
    m_direction = static_cast<int>(m_boundary.Direction()) != 0 ? 1 : 0;
}

void SliceBoundaryPassesPropPage::SetPassDirectionParam()
{
    m_boundary.SetDirection(m_direction != 0 ? ProfileDirection::CounterClockwise : ProfileDirection::Clockwise);
}

// The parameters are the source for everything here, so edits that MapToParam has not yet stored
// are lost. Callers that react to an edit store first and load second.
void SliceBoundaryPassesPropPage::MapToDlg()
{
    m_insideOut = m_boundary.InsideOutPasses();
    m_insideOutCheck.SetCheck(CheckOf(m_insideOut));
    m_orderByDepth = m_boundary.OrderByDepth();
    m_orderByDepthCheck.SetCheck(CheckOf(m_orderByDepth));
    m_beads.Init(m_boundary.NumBeads(), 1, 1000);
    DravinGeneric::SetUpRealField(m_overlap, m_boundary.OverlapPercent(), 0.0, 99.9);
    DravinGeneric::SetUpRealField(m_maxOverlap, m_boundary.MaxOverlapPercent(), 0.0, 99.9);
    // Unlike the two overlaps above, this range reaches below zero.
    DravinGeneric::SetUpRealField(m_startStopOverlap, m_boundary.GetStartStopOverlapPercent(), -1000.0, 99.9);
    m_sameDirection = m_boundary.MakePassesSameDirection() ? 1 : 0;
    m_sameDirectionCheck.SetCheck(CheckOf(m_sameDirection != 0));
    SetPassDirectionControl();
    m_spiralState = m_spiral.DoToolpath();
    m_spiralCheck.SetCheck(CheckOf(m_spiralState));
    double const bead = m_boundary.BeadWidth();
    // The field holds a percentage and the text maker takes a fraction: an overlap of 25 is passed
    // as 0.25 together with the bead width. The fields must be loaded before this point, since the
    // labels are built from them.
    m_overlapText.SetLabelText(MakeOverlapText(bead, m_overlap.GetValue() / 100.0).GetString());
    m_maxOverlapText.SetLabelText(MakeOverlapText(bead, m_maxOverlap.GetValue() / 100.0).GetString());
    UpdateData(FALSE);
}

// Reads the controls first, so that the numbers, the same-direction state and the direction index
// are current before they are written. The three bool states come from their members as they
// stand.
void SliceBoundaryPassesPropPage::MapToParam()
{
    UpdateData(TRUE);
    m_boundary.SetNumBeads(m_beads.GetValue());
    m_boundary.SetOverlapPercent(m_overlap.GetValue(), false);
    m_boundary.SetStartStopOverlapPercent(m_startStopOverlap.GetValue(), false);
    // The maximum is never stored below the overlap itself: with an overlap of 60 and a maximum of
    // 40, 60 is stored as the maximum. The field goes on showing 40 until MapToDlg runs.
    m_boundary.SetMaxOverlapPercent(std::max(m_maxOverlap.GetValue(), m_overlap.GetValue()), false);
    m_boundary.SetInsideOutPasses(m_insideOut);
    // Inside-out and same-direction are kept in both parameter objects and must be written as
    // pairs, or the spiral and the passes would disagree. The by-depth order and the direction go
    // to the boundary alone.
    m_spiral.makePassesInsideOut = m_insideOut;
    m_boundary.SetOrderByDepth(m_orderByDepth);
    m_spiral.SetDoToolpath(m_spiralState);
    m_boundary.SetMakePassesSameDirection(m_sameDirection == 1);
    m_spiral.makePassesSameDirection = m_sameDirection == 1;
    SetPassDirectionParam();
}

void SliceBoundaryPassesPropPage::EnableDisablePPSections(bool) {}

// The spiral box is left out on purpose of this list's reach: the planar page governs it through
// EnableSpiralCtrl.
void SliceBoundaryPassesPropPage::EnableCtrls(int enable)
{
    bool const on = enable != 0;
    for (int id : {kBeadsEdit, kOverlapEdit, kMaxOverlapEdit, kStartStopEdit, kInsideOutCheck, kOrderByDepthCheck,
                   kSameDirectionCheck})
        EnableItem(*this, id, on);
    SetPassDirectionControl();
    // The direction buttons need both conditions. With the fields enabled but same-direction off,
    // they stay grey.
    bool const directions = m_sameDirection != 0 && on;
    EnableItem(*this, kFirstDirectionRadio, directions);
    EnableItem(*this, kSecondDirectionRadio, directions);
    EnableDisablePPSections(enable == 1);
}

// Chooses from the members rather than the parameters, so a click can be previewed before it is
// stored. Spiral on with inside-out off, for example, gives 18202.
void SliceBoundaryPassesPropPage::ShowBoundaryPattern(int show)
{
    UINT picture = kBlankPicture;
    if (show != 0)
    {
        if (m_spiralState)
            picture = m_insideOut ? 18203 : 18202;
        else
            picture = m_insideOut ? 18201 : 18200;
    }
    ShowPicture(picture);
    UpdateData(FALSE);
}

void SliceBoundaryPassesPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}

BOOL SliceBoundaryPassesPropPage::OnSetActive()
{
    // Reloads on each activation, so changes made to the parameters while another page was showing
    // appear here.
    MapToDlg();
    return CMFCPropertyPage::OnSetActive();
}

BOOL SliceBoundaryPassesPropPage::OnKillActive()
{
    MapToParam();
    CMFCPropertyPage::OnKillActive();
    return TRUE;
}

// Enter is consumed so that it does not press the sheet's default button. In most fields it only
// reads the controls into the members, and the parameters follow when the field loses focus.
BOOL SliceBoundaryPassesPropPage::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        UpdateData(TRUE);
        // The two overlap fields are stored and reloaded at once, which refreshes the distance
        // labels and a maximum that was raised. The null test matters because GetDlgItem returns
        // null for an absent control, which would otherwise equal a message without a window.
        if (message->hwnd && (message->hwnd == ::GetDlgItem(m_hWnd, kOverlapEdit) ||
                              message->hwnd == ::GetDlgItem(m_hWnd, kMaxOverlapEdit)))
        {
            MapToParam();
            MapToDlg();
        }
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    return CMFCPropertyPage::PreTranslateMessage(message);
}

// Flips the member and makes the box follow it. The spiral parameters are untouched until the next
// MapToParam, for instance when the page is left.
void SliceBoundaryPassesPropPage::OnBnClickedSpiralCb()
{
    m_spiralState = !m_spiralState;
    m_spiralCheck.SetCheck(CheckOf(m_spiralState));
    ShowBoundaryPattern(1);
}

void SliceBoundaryPassesPropPage::OnBnClickedInsideOutCb()
{
    m_insideOut = !m_insideOut;
    m_insideOutCheck.SetCheck(CheckOf(m_insideOut));
    ShowBoundaryPattern(1);
}

// No picture is chosen here, because the pattern depends only on the spiral and inside-out states.
void SliceBoundaryPassesPropPage::OnBnClickedOrderByDepthCb()
{
    m_orderByDepth = !m_orderByDepth;
    m_orderByDepthCheck.SetCheck(CheckOf(m_orderByDepth));
}

void SliceBoundaryPassesPropPage::OnBnClickedSameDirectionCb()
{
    // The flip decides at once whether the direction buttons are enabled. MapToParam then reads
    // the box again through the exchange, so the value stored is the box's own and the two must
    // agree.
    m_sameDirection = m_sameDirection != 0 ? 0 : 1;
    EnableItem(*this, kFirstDirectionRadio, m_sameDirection != 0);
    EnableItem(*this, kSecondDirectionRadio, m_sameDirection != 0);
    MapToParam();
}

void SliceBoundaryPassesPropPage::OnBnClickedDirectionRb()
{
    MapToParam();
}

void SliceBoundaryPassesPropPage::OnEnKillFocusPassEd()
{
    MapToParam();
}

// Storing may raise the maximum, and both distance labels depend on these fields, so the page is
// reloaded as well. The handler for the other fields only stores.
void SliceBoundaryPassesPropPage::OnEnKillFocusOverlapEd()
{
    MapToParam();
    MapToDlg();
}

// UpdateData(FALSE) rewrites every exchanged field from its member. Typed text survives because
// the field being left gets its kill-focus notification first, and that handler has already read
// the controls.
void SliceBoundaryPassesPropPage::OnEnSetFocusBeadsEd()
{
    ShowPicture(kBlankPicture);
    UpdateData(FALSE);
}

void SliceBoundaryPassesPropPage::OnEnSetFocusOverlapEd()
{
    ShowPicture(18026);
    UpdateData(FALSE);
}

void SliceBoundaryPassesPropPage::OnEnSetFocusStartStopEd()
{
    ShowPicture(18054);
    UpdateData(FALSE);
}

void SliceBoundaryPassesPropPage::OnEnSetFocusLeadInEd()
{
    ShowPicture(18028);
    UpdateData(FALSE);
}

void SliceBoundaryPassesPropPage::OnEnSetFocusLeadOutEd()
{
    ShowPicture(18029);
    UpdateData(FALSE);
}

IMPLEMENT_DYNAMIC(PlanarSliceBoundaryPassesPropPage, SliceBoundaryPassesPropPage)

void PlanarSliceBoundaryPassesPropPage::EnableSpiralCtrl(int enable)
{
    // Only a spiral that is still on leads to the warning. A second call with 0 finds the state
    // already cleared and just disables the box.
    if (m_spiralState && enable == 0)
    {
        post_warning(static_cast<int>(kSpiralNeedsPassesWarning), DravinGeneric::GetChookResourceHandle(),
                     GetParent(), false);
        // Must be cleared before MapToParam, which writes this member to the spiral parameters;
        // MapToDlg then clears the box from the stored value.
        m_spiralState = false;
        EnableItem(*this, kSpiralCheck, false);
        MapToParam();
        MapToDlg();
        return;
    }
    EnableItem(*this, kSpiralCheck, enable != 0);
}

IMPLEMENT_DYNAMIC(RadialSliceBoundaryPassesPropPage, SliceBoundaryPassesPropPage)

void RadialSliceBoundaryPassesPropPage::SetPassDirectionControl()
{
    // The mirror of the base mapping. This function and SetPassDirectionParam must be changed
    // together, or a direction would flip each time the page is stored and reloaded.
    m_direction = static_cast<int>(m_boundary.Direction()) == 1 ? 0 : 1;
}

void RadialSliceBoundaryPassesPropPage::SetPassDirectionParam()
{
    // Index 1 is stored as clockwise, where the base page stores it as counterclockwise.
    m_boundary.SetDirection(m_direction == 1 ? ProfileDirection::Clockwise : ProfileDirection::CounterClockwise);
}
