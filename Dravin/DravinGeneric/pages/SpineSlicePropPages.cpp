/*
 * Runs the boundary, geometry and toolpath pages of the spine slice. The boundary page holds the
 * inner and outer choice in two flags, which every click flips and then pushes to the check boxes,
 * the dependent controls and the parameters. The geometry page hands part selection and
 * tessellation to its section object and looks after the spine-guide chains itself, rereading
 * their count from the operation after a change. The toolpath page reuses the planar page on the
 * spine parameters, with the plane section turned off.
 */
#include "Dravin/DravinGeneric/pages/SpineSlicePropPages.h"

#include "Baskel/Params/SpineSliceEngineParams.h"
#include "Baskel/Strategies/BoundaryToolpathParams.h"
#include "Baskel/Strategies/SpiralToolpathParams.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "platform/host/sdk/Chains.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/win/KeyState.h"

namespace
{
constexpr int kOuterBoundaryCheck = 18489;
constexpr int kInnerBoundaryCheck = 18488;
constexpr int kSpineSpiralCheck = 32775;
constexpr int kSpineInsideOutCheck = 18273;
constexpr int kSpineStartStopEdit = 18275;
constexpr UINT kSpiralNeedsBothBoundariesWarning = 327;
constexpr int kSpineCountLabel = 18427;
constexpr int kSelectSpineButton = 18421;
constexpr int kDeleteSpineButton = 18426;
constexpr UINT kSpineBlankPicture = 18024;

// Looks the control up by id and does nothing if the dialog has no such control, so a page
// template may leave it out.
void EnableSpineItem(CWnd& page, int id, bool enable)
{
    if (HWND item = ::GetDlgItem(page.m_hWnd, id))
        ::EnableWindow(item, enable ? TRUE : FALSE);
}
} // namespace

IMPLEMENT_DYNAMIC(SpineSliceBoundaryPassesPropPage, SliceBoundaryPassesPropPage)

BEGIN_MESSAGE_MAP(SpineSliceBoundaryPassesPropPage, SliceBoundaryPassesPropPage)
ON_BN_CLICKED(kOuterBoundaryCheck, &SpineSliceBoundaryPassesPropPage::OnBnClickedOuterCb)
ON_BN_CLICKED(kInnerBoundaryCheck, &SpineSliceBoundaryPassesPropPage::OnBnClickedInnerCb)
ON_BN_CLICKED(kSpineSpiralCheck, &SpineSliceBoundaryPassesPropPage::OnBnClickedSpineSpiralCb)
ON_BN_CLICKED(kSpineInsideOutCheck, &SpineSliceBoundaryPassesPropPage::OnBnClickedSpineInsideOutCb)
END_MESSAGE_MAP()

SpineSliceBoundaryPassesPropPage::SpineSliceBoundaryPassesPropPage(int templateId, BoundaryToolpathParams& boundary,
                                                                   SpiralToolpathParams& spiral,
                                                                   ThinWallToolpathParams&)
    : SliceBoundaryPassesPropPage(templateId, boundary, spiral)
{
}

SpineSliceBoundaryPassesPropPage::~SpineSliceBoundaryPassesPropPage() = default;

void SpineSliceBoundaryPassesPropPage::DoDataExchange(CDataExchange* exchange)
{
    SliceBoundaryPassesPropPage::DoDataExchange(exchange);
    DDX_Control(exchange, kOuterBoundaryCheck, m_outerCheck);
    DDX_Control(exchange, kInnerBoundaryCheck, m_innerCheck);
}

// If the shared initialisation fails, the page reports FALSE and draws no pattern. The pattern
// argument is 1 when at least one boundary is chosen, otherwise 0.
BOOL SpineSliceBoundaryPassesPropPage::OnInitDialog()
{
    if (!SliceBoundaryPassesPropPage::OnInitDialog())
        return FALSE;
    ShowBoundaryPattern(AnyBoundary() ? 1 : 0);
    return TRUE;
}

BOOL SpineSliceBoundaryPassesPropPage::OnKillActive()
{
    // Bypasses SliceBoundaryPassesPropPage. The MFC version runs UpdateData(TRUE) and keeps the
    // page active if that fails.
    return CMFCPropertyPage::OnKillActive();
}

void SpineSliceBoundaryPassesPropPage::MapToDlg()
{
    // Splits one enum value into two flags: both sets the two of them, outer sets m_outer alone,
    // inner sets m_inner alone, and any other value leaves both boxes clear. The exchange attaches
    // the check boxes but doesn't transfer their state, so it is set by hand here.
    auto const passes = m_boundary.InnerOuterBoundaryPasses();
    m_outer = passes == InnerOuterBoundaryType::both || passes == InnerOuterBoundaryType::outer;
    m_inner = passes == InnerOuterBoundaryType::both || passes == InnerOuterBoundaryType::inner;
    m_outerCheck.SetCheck(m_outer ? BST_CHECKED : BST_UNCHECKED);
    m_innerCheck.SetCheck(m_inner ? BST_CHECKED : BST_UNCHECKED);
    SliceBoundaryPassesPropPage::MapToDlg();
    // After the shared mapping, which loads the same-direction state the direction buttons depend on.
    EnableCtrls(AnyBoundary() ? 1 : 0);
}

void SpineSliceBoundaryPassesPropPage::MapToParam()
{
    SliceBoundaryPassesPropPage::MapToParam();
    // Takes the inner flag first, then the outer one. Both are bool, so swapped arguments would
    // compile unnoticed.
    m_boundary.SetInnerOuterBoundaryPasses(m_inner, m_outer);
}

// With the spiral on and not allowed, the user is warned and the spiral is switched off, stored
// and shown again. With the spiral already off there is no warning, and the check box is just
// enabled or disabled.
void SpineSliceBoundaryPassesPropPage::EnableSpiralCtrl(bool allow)
{
    if (m_spiralState && !allow)
    {
        post_warning(static_cast<int>(kSpiralNeedsBothBoundariesWarning), DravinGeneric::GetChookResourceHandle(),
                     GetParent(), false);
        // Cleared before the two mappings below, so that they run with the spiral already off.
        m_spiralState = false;
        EnableSpineItem(*this, kSpineSpiralCheck, false);
        MapToParam();
        MapToDlg();
        return;
    }
    EnableSpineItem(*this, kSpineSpiralCheck, allow);
}

void SpineSliceBoundaryPassesPropPage::OnBnClickedOuterCb()
{
    // The flag is the state that counts and the check box is made to follow it, so the flag has to
    // be flipped before SetCheck.
    m_outer = !m_outer;
    m_outerCheck.SetCheck(m_outer ? BST_CHECKED : BST_UNCHECKED);
    OnBoundaryChosen();
}

void SpineSliceBoundaryPassesPropPage::OnBnClickedInnerCb()
{
    m_inner = !m_inner;
    m_innerCheck.SetCheck(m_inner ? BST_CHECKED : BST_UNCHECKED);
    OnBoundaryChosen();
}

// Example: inner and outer are on with a spiral, and inner is cleared. AnyBoundary is still true,
// so the general controls and the start/stop field stay enabled, but both is false, so
// EnableSpiralCtrl warns and drops the spiral. The pattern is then drawn for 1. Clearing outer as
// well passes 0 and disables the start/stop field.
void SpineSliceBoundaryPassesPropPage::OnBoundaryChosen()
{
    EnableCtrls(AnyBoundary() ? 1 : 0);
    EnableSpineItem(*this, kSpineStartStopEdit, AnyBoundary());
    bool const both = m_inner && m_outer;
    EnableBothBoundaryCtrls(both);
    EnableSpiralCtrl(both);
    // Follows EnableSpiralCtrl, so the spiral has already been settled when the page is stored.
    MapToParam();
    ShowBoundaryPattern(AnyBoundary() ? 1 : 0);
}

void SpineSliceBoundaryPassesPropPage::OnBnClickedSpineSpiralCb()
{
    // Unlike the boundary boxes, this handler doesn't call MapToParam itself; the new state waits
    // in the member and just the pattern is redrawn.
    m_spiralState = !m_spiralState;
    m_spiralCheck.SetCheck(m_spiralState ? BST_CHECKED : BST_UNCHECKED);
    ShowBoundaryPattern(AnyBoundary() ? 1 : 0);
}

void SpineSliceBoundaryPassesPropPage::OnBnClickedSpineInsideOutCb()
{
    m_insideOut = !m_insideOut;
    m_insideOutCheck.SetCheck(m_insideOut ? BST_CHECKED : BST_UNCHECKED);
    ShowBoundaryPattern(AnyBoundary() ? 1 : 0);
}

IMPLEMENT_DYNAMIC(SpineSliceGeometryPropPage, CMFCPropertyPage)

// The buttons' handlers, not their overloads taking a purpose.
using SpineButtonHandler = void (SpineSliceGeometryPropPage::*)();

BEGIN_MESSAGE_MAP(SpineSliceGeometryPropPage, CMFCPropertyPage)
ON_BN_CLICKED(18318, static_cast<SpineButtonHandler>(&SpineSliceGeometryPropPage::OnBnClickedSelectEntsBtn))
ON_BN_CLICKED(18321, static_cast<SpineButtonHandler>(&SpineSliceGeometryPropPage::OnBnClickedDeleteEntsBtn))
ON_BN_CLICKED(18320, &SpineSliceGeometryPropPage::OnBnClickedShowEntsBtn)
ON_BN_CLICKED(kSelectSpineButton, &SpineSliceGeometryPropPage::OnBnClickedSelectSpineBtn)
ON_BN_CLICKED(kDeleteSpineButton, &SpineSliceGeometryPropPage::OnBnClickedDeleteSpineBtn)
ON_EN_SETFOCUS(18415, &SpineSliceGeometryPropPage::OnEnSetFocusTessellationEd)
ON_EN_KILLFOCUS(18415, &SpineSliceGeometryPropPage::OnEnKillFocusTessellationEd)
END_MESSAGE_MAP()

SpineSliceGeometryPropPage::SpineSliceGeometryPropPage(CWnd* parent, int templateId, MCAMOp& op,
                                                       SpineSliceEngineParams& params)
    : CMFCPropertyPage(static_cast<UINT>(templateId)), m_parent(parent), m_op(op), m_params(params),
      m_section(parent, op, params)
{
}

SpineSliceGeometryPropPage::~SpineSliceGeometryPropPage() = default;

void SpineSliceGeometryPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    // The section moves its own controls through the same exchange object, so one UpdateData call
    // on the page covers both.
    m_section.DoDataExchange(exchange);
    DDX_Control(exchange, kSelectSpineButton, m_selectSpine);
    DDX_Control(exchange, kDeleteSpineButton, m_deleteSpine);
    DDX_Control(exchange, 18316, m_picture);
    DDX_Control(exchange, kSpineCountLabel, m_spineCount);
}

BOOL SpineSliceGeometryPropPage::OnInitDialog()
{
    // First, because the MFC initialisation runs the exchange that attaches the count label, the
    // buttons and the picture used below.
    CMFCPropertyPage::OnInitDialog();
    SetSpineGuideCount();
    DravinGeneric::SetUpSelectionButtons(m_selectSpine, m_deleteSpine);
    m_section.OnInitDialog(&m_picture, nullptr);
    ShowPicture(kSpineBlankPicture);
    MapToDlg();
    if (m_toolTip.Create(this))
    {
        // Set only once the tooltip window exists; PreTranslateMessage checks it before relaying
        // messages.
        m_toolTipCreated = true;
        // Setting a maximum width, in pixels, also lets a long tip wrap onto several lines.
        m_toolTip.SetMaxTipWidth(400);
        // In milliseconds, so a tip stays up for about 24 seconds.
        m_toolTip.SetDelayTime(TTDT_AUTOPOP, 24464);
        m_toolTip.Activate(TRUE);
    }
    return TRUE;
}

void SpineSliceGeometryPropPage::ShowPicture(UINT pictureId)
{
    // In scope while the image is set, so that the picture id is looked up under the switched
    // resources.
    DravinGeneric::ResourceSwitch library;
    m_picture.SetImage(pictureId);
}

void SpineSliceGeometryPropPage::MapToDlg()
{
    DravinGeneric::PaintLabelBackgrounds(m_spineCount, {&m_spineCount});
    // Before UpdateData(FALSE), so that the values the section loads are the ones shown.
    m_section.MapToDialog();
    UpdateData(FALSE);
}

void SpineSliceGeometryPropPage::MapToParam()
{
    // Before the section stores, since it would otherwise work from the values of the previous
    // exchange.
    UpdateData(TRUE);
    m_section.MapToParams();
}

void SpineSliceGeometryPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}

void SpineSliceGeometryPropPage::SetSpineGuideCount()
{
    CHAIN const* chains = m_op.GetSelectedChains(MCChainType::spineGuide);
    // An operation without spine guides may return null for the chains; that is shown as 0 and
    // number_of_chains isn't called.
    DravinGeneric::ShowCount(m_spineCount, chains ? number_of_chains(chains) : 0);
}

void SpineSliceGeometryPropPage::SetEntityCount()
{
    SetSpineGuideCount();
}

// Takes keys before the dialog handles them. Return reads the controls into the members and is
// swallowed, so it doesn't press the default button; the parameters are not stored at that point.
// Ctrl with numpad 0 to 3 starts a geometry selection, and whatever is left goes on to MFC.
BOOL SpineSliceGeometryPropPage::PreTranslateMessage(MSG* message)
{
    if (m_toolTipCreated)
        m_toolTip.RelayEvent(message);
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        UpdateData(TRUE);
        return TRUE;
    }
    // GetKeyState is negative while the key is held down. The numpad codes below arrive only with
    // Num Lock on; without it the same keys send navigation codes and fall through to the default
    // case.
    if (message->message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0)
    {
        // Part, support, containment and further geometry.
        int purpose = -1;
        switch (message->wParam)
        {
        case VK_NUMPAD0:
            purpose = 0;
            break;
        case VK_NUMPAD1:
            purpose = 1;
            break;
        case VK_NUMPAD2:
            purpose = 6;
            break;
        case VK_NUMPAD3:
            purpose = 7;
            break;
        default:
            break;
        }
        // -1 marks a key without a shortcut. Ctrl with numpad 2, for example, gives purpose 6,
        // selects that geometry and consumes the key, while Ctrl with another key carries on to
        // the base class.
        if (purpose >= 0)
        {
            m_op.SelectGeometry(static_cast<GeometryPurpose>(purpose), GetParent(), &m_section.EntityCountLabel());
            return TRUE;
        }
    }
    return CMFCPropertyPage::PreTranslateMessage(message);
}

void SpineSliceGeometryPropPage::OnBnClickedSelectEntsBtn(GeometryPurpose)
{
    m_section.OnBnClickedSelectEntsBtn();
}

void SpineSliceGeometryPropPage::OnBnClickedDeleteEntsBtn(GeometryPurpose)
{
    m_section.OnBnClickedDeleteEntsSldBtn();
    m_section.OnBnClickedDeleteEntsBtn();
}

void SpineSliceGeometryPropPage::OnBnClickedSelectEntsBtn()
{
    SetSpineGuideCount();
    m_section.OnBnClickedSelectEntsBtn();
    UpdateData(FALSE);
}

void SpineSliceGeometryPropPage::OnBnClickedDeleteEntsBtn()
{
    m_section.OnBnClickedDeleteEntsSldBtn();
    m_section.OnBnClickedDeleteEntsBtn();
    UpdateData(FALSE);
}

void SpineSliceGeometryPropPage::OnBnClickedShowEntsBtn()
{
    m_section.OnBnClickedShowEntsBtn();
    UpdateData(FALSE);
}

void SpineSliceGeometryPropPage::OnBnClickedSelectSpineBtn()
{
    {
        // Limited to the inner block, so the host interaction has ended before the count is read
        // and the page refreshed.
        DravinGeneric::HostInteraction suspended(GetParent());
        m_op.SelectChainsOfType(MCChainType::spineGuide);
    }
    SetSpineGuideCount();
    UpdateData(FALSE);
}

void SpineSliceGeometryPropPage::OnBnClickedDeleteSpineBtn()
{
    // Frees the chain set and removes the chains' element associations from the operation.
    m_op.DeleteChainsOfType(MCChainType::spineGuide);
    // Read again from the operation instead of being set to 0, so the label shows what is really
    // left.
    SetSpineGuideCount();
    UpdateData(FALSE);
}

void SpineSliceGeometryPropPage::OnEnSetFocusTessellationEd()
{
    m_section.OnEnSetFocusTessellationToleranceEd();
    UpdateData(FALSE);
}

void SpineSliceGeometryPropPage::OnEnKillFocusTessellationEd()
{
    // Leaving the field stores the whole page through the section, not the tolerance alone.
    MapToParam();
}

IMPLEMENT_DYNAMIC(SpineSliceToolpathPropPage, PlanarSliceToolpathPropPage)

BEGIN_MESSAGE_MAP(SpineSliceToolpathPropPage, PlanarSliceToolpathPropPage)
ON_EN_SETFOCUS(ToolpathPropPage::kLayerHeightEdit, &SpineSliceToolpathPropPage::OnEnSetFocusSpineLayerHeightEd)
END_MESSAGE_MAP()

SpineSliceToolpathPropPage::SpineSliceToolpathPropPage(int templateId, MCAMOp& op, SpineSliceEngineParams& params,
                                                       PlanePPSection& plane)
    : PlanarSliceToolpathPropPage(templateId, op, params, plane)
{
    // Set in the constructor, so it is in place before the dialog window exists and the first
    // exchange or initialisation runs. The spine parameters are passed up as planar-slice
    // parameters, so the inherited offset and fill-order code works on the operation's own object.
    m_noPlaneSection = true;
}

SpineSliceToolpathPropPage::~SpineSliceToolpathPropPage() = default;

void SpineSliceToolpathPropPage::OnOK()
{
    MapToParam();
    MapToParam();
    CMFCPropertyPage::OnOK();
}

// MFC searches the most derived message map first, so this handler takes the layer height field's
// focus notification in place of any entry in a base page. Storing on leaving a field is still
// inherited.
void SpineSliceToolpathPropPage::OnEnSetFocusSpineLayerHeightEd()
{
    ShowPicture(18304);
    UpdateData(FALSE);
}
