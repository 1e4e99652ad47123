/*
 * Connects the boundary pass controls to the boundary and spiral parameters and keeps the enabled
 * states and the picture in step with them. MapToDlg loads the page and MapToParam stores it. The
 * master switch, the close-passes box and leaving the length field store the whole page at once.
 * The spiral, inside-out, order-by-depth and holes handlers change only members and the picture,
 * and their choices wait for the next MapToParam. The enabled states depend on the master switch
 * and the spiral state together, so the order of the calls that set them matters.
 */
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceBoundaryPassesPropPage.h"

#include "Baskel/QUORCore/Params/QUORBoundaryToolpathParams.h"
#include "Baskel/QUORCore/Params/QUORSpiralToolpathParams.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/pages/QUORPassPageIds.h"

using namespace DravinQUOR;

namespace
{
// The base page's controls this page switches itself.
constexpr int kBasePassSpiralCheck = 32775;
constexpr int kBasePassOrderByDepthCheck = 18689;
constexpr int kBasePassFirstDirectionRadio = 18475;
constexpr int kBasePassSecondDirectionRadio = 18476;

int BoundaryCheckOf(bool on)
{
    return on ? BST_CHECKED : BST_UNCHECKED;
}

// Looks the window up by id on each call, so it also works for base controls that have no member
// here. An id that the dialog does not contain is passed over silently.
void EnableBoundaryItem(CWnd& page, int id, bool enable)
{
    if (HWND item = ::GetDlgItem(page.m_hWnd, id))
        ::EnableWindow(item, enable ? TRUE : FALSE);
}
} // namespace

// MFC searches the message map below before the base's map, so clicks on the spiral, inside-out
// and order-by-depth boxes end in this class. The base's handlers for them do not run unless they
// are called explicitly.
IMPLEMENT_DYNAMIC(QUORPlanarSliceBoundaryPassesPropPage, PlanarSliceBoundaryPassesPropPage)

BEGIN_MESSAGE_MAP(QUORPlanarSliceBoundaryPassesPropPage, PlanarSliceBoundaryPassesPropPage)
ON_BN_CLICKED(kBoundarySwitchCheck, &QUORPlanarSliceBoundaryPassesPropPage::OnBnClickedBoundarySwitchCb)
ON_BN_CLICKED(kBasePassSpiralCheck, &QUORPlanarSliceBoundaryPassesPropPage::OnBnClickedQUORSpiralCb)
ON_BN_CLICKED(18273, &QUORPlanarSliceBoundaryPassesPropPage::OnBnClickedQUORInsideOutCb)
ON_BN_CLICKED(kBasePassOrderByDepthCheck, &QUORPlanarSliceBoundaryPassesPropPage::OnBnClickedQUOROrderByDepthCb)
ON_BN_CLICKED(kHolesCreatePassesCheck, &QUORPlanarSliceBoundaryPassesPropPage::OnBnClickedHolesCreatePassesCb)
ON_BN_CLICKED(kClosePassesCheck, &QUORPlanarSliceBoundaryPassesPropPage::OnBnClickedClosePassesCb)
ON_EN_SETFOCUS(kBoundaryMinPassLength, &QUORPlanarSliceBoundaryPassesPropPage::OnEnSetFocusMinPassLengthEd)
ON_EN_KILLFOCUS(kBoundaryMinPassLength, &QUORPlanarSliceBoundaryPassesPropPage::OnEnKillFocusMinPassLengthEd)
END_MESSAGE_MAP()

QUORPlanarSliceBoundaryPassesPropPage::QUORPlanarSliceBoundaryPassesPropPage(QUORBoundaryToolpathParams& boundary,
                                                                             QUORSpiralToolpathParams& spiral)
    : PlanarSliceBoundaryPassesPropPage(static_cast<int>(AddInTemplate(kBoundaryPassesPageTemplate).id), boundary,
                                        spiral),
      m_quorBoundary(boundary), m_quorSpiral(spiral)
{
}

QUORPlanarSliceBoundaryPassesPropPage::~QUORPlanarSliceBoundaryPassesPropPage() = default;

void QUORPlanarSliceBoundaryPassesPropPage::DoDataExchange(CDataExchange* exchange)
{
    PlanarSliceBoundaryPassesPropPage::DoDataExchange(exchange);
    DDX_Check(exchange, kBoundarySwitchCheck, m_boundarySwitch);
    DDX_ProcessEditReal(exchange, kBoundaryMinPassLength, m_minPassLength);
    DDX_Control(exchange, kBoundaryMinPassLengthUnits, m_minPassLengthUnits);
    // Only the button is bound, not its state, so UpdateData leaves m_holesCreatePasses alone.
    // That member changes in MapToDlg and in the click handler, which must set the check mark
    // themselves.
    DDX_Control(exchange, kHolesCreatePassesCheck, m_holesCreatePassesCheck);
    DDX_Check(exchange, kClosePassesCheck, m_closePasses);
    DDX_Control(exchange, kClosePassesCheck, m_closePassesCheck);
}

BOOL QUORPlanarSliceBoundaryPassesPropPage::OnInitDialog()
{
    PlanarSliceBoundaryPassesPropPage::OnInitDialog();
    DravinGeneric::SetLengthUnitsText(m_minPassLengthUnits);
    DravinGeneric::PaintLabelBackgrounds(m_minPassLengthUnits, {&m_minPassLengthUnits});
    MapToDlg();
    return TRUE;
}

void QUORPlanarSliceBoundaryPassesPropPage::MapToParam()
{
    // The controls have to be read first, since both the base's store and the lines below work
    // from the members. The base goes before this page's own setters, so where both write the same
    // boundary setting the value set here stands.
    UpdateData(TRUE);
    PlanarSliceBoundaryPassesPropPage::MapToParam();
    bool const on = m_boundarySwitch == BST_CHECKED;
    // One switch drives both the inner and the outer passes: checked stores (true, true),
    // unchecked (false, false). A mixed state cannot be stored from this page.
    m_quorBoundary.SetInnerOuterBoundaryPasses(on, on);
    m_quorBoundary.SetClosePasses(m_closePasses == BST_CHECKED);
    m_quorBoundary.SetMinimumPassLength(m_minPassLength.GetValue());
    m_quorBoundary.SetHolesCreatePasses(m_holesCreatePasses);
    // Zero is stored as clockwise and any other value as counterclockwise.
    m_quorBoundary.SetDirection(m_direction != 0 ? ProfileDirection::CounterClockwise : ProfileDirection::Clockwise);
}

void QUORPlanarSliceBoundaryPassesPropPage::MapToDlg()
{
    PlanarSliceBoundaryPassesPropPage::MapToDlg();
    m_boundarySwitch = BoundaryCheckOf(m_quorBoundary.DoToolpath());
    m_closePasses = BoundaryCheckOf(m_quorBoundary.ClosePasses());
    DravinGeneric::SetUpRealField(m_minPassLength, m_quorBoundary.MinimumPassLength(), 0.0, 1e38);
    m_holesCreatePasses = m_quorBoundary.HolesCreatePasses();
    m_holesCreatePassesCheck.SetCheck(BoundaryCheckOf(m_holesCreatePasses));
    // Taken once from the freshly loaded switch and used for all the enabling below, so the
    // controls agree with the parameters rather than with what the dialog showed before.
    bool const on = m_boundarySwitch == BST_CHECKED;
    EnableBoundaryItem(*this, kBasePassSpiralCheck, on);
    // The base controls follow the switch too, so a page opened with the passes off shows only the switch
    // enabled (EnableCtrls ends with EnableDisablePPSections).
    EnableCtrls(on ? 1 : 0);
    // After EnableCtrls, which shows the boundary's own direction and same-direction state.
    m_sameDirection = m_quorBoundary.MakePassesSameDirection() || m_quorSpiral.makePassesSameDirection ? 1 : 0;
    // The direction shown comes from the spiral parameters. Value 1 gives 1 and anything else
    // gives 0, so the member stays within the two radio buttons.
    m_direction = static_cast<int>(m_quorSpiral.Direction()) == 1 ? 1 : 0;
    // The direction can be chosen only when passes are made and all run the same way. With the
    // switch on, the boundary flag false and the spiral flag true, m_sameDirection is 1 and both
    // radios are enabled; with the switch off they are disabled whatever the flags say.
    bool const directions = on && m_sameDirection != 0;
    EnableBoundaryItem(*this, kBasePassFirstDirectionRadio, directions);
    EnableBoundaryItem(*this, kBasePassSecondDirectionRadio, directions);
    // Has to follow the assignments above, including those made after EnableCtrls, or the controls
    // would show stale values. What comes after it changes only enabled states and the picture.
    UpdateData(FALSE);
    EnableSpiralCtrl(on ? 1 : 0);
    EnableBoundaryItem(*this, kClosePassesCheck, on);
    EnableBoundaryItem(*this, kBasePassOrderByDepthCheck, on && !m_spiralState);
    ShowSwitchPicture();
}

// Reached through EnableCtrls, so the length field and the holes box follow the base's controls
// without a separate call. The close-passes box is not covered here: a caller of EnableCtrls has
// to set it as well, as MapToDlg and the switch handler do.
void QUORPlanarSliceBoundaryPassesPropPage::EnableDisablePPSections(bool enable)
{
    PlanarSliceBoundaryPassesPropPage::EnableDisablePPSections(enable);
    EnableBoundaryItem(*this, kBoundaryMinPassLength, enable);
    EnableBoundaryItem(*this, kHolesCreatePassesCheck, enable);
}

// Changes only whether the box can be clicked. Its check mark and m_spiralState are left alone, so
// a spiral choice survives switching the passes off and on again.
void QUORPlanarSliceBoundaryPassesPropPage::EnableSpiralCtrl(int enable)
{
    EnableBoundaryItem(*this, kBasePassSpiralCheck, enable != 0);
}

void QUORPlanarSliceBoundaryPassesPropPage::ShowPassesPattern()
{
    // Inside out counts 2 and order by depth 1: inside out alone gives 19550 + 2 + 0 = 19552. A
    // spiral replaces this with 19554 or 19555 and ignores the depth order.
    UINT picture = kBoundaryPatternPicture + (m_insideOut ? 2u : 0u) + (m_orderByDepth ? 1u : 0u);
    if (m_spiralState)
        picture = kBoundarySpiralPicture + (m_insideOut ? 1u : 0u);
    // The picture belongs to the add-in, so this object must stay in scope until SetImage has
    // returned.
    ResourceSwitch resources;
    m_picture.SetImage(picture);
}

void QUORPlanarSliceBoundaryPassesPropPage::ShowSwitchPicture()
{
    if (m_boundarySwitch != BST_CHECKED)
    {
        ResourceSwitch resources;
        m_picture.SetImage(kPassPagesDefaultPicture);
        return;
    }
    ShowPassesPattern();
}

void QUORPlanarSliceBoundaryPassesPropPage::OnBnClickedBoundarySwitchCb()
{
    UpdateData(TRUE);
    bool const on = m_boundarySwitch == BST_CHECKED;
    // EnableCtrls re-reads the direction from the boundary; the choice shown is the one to keep.
    int const direction = m_direction;
    // Enables the base's controls and, through EnableDisablePPSections, this page's length field
    // and holes box. The spiral, close-passes and order-by-depth boxes need the separate calls
    // below, in the same combination as in MapToDlg.
    EnableCtrls(on ? 1 : 0);
    m_direction = direction;
    EnableSpiralCtrl(on ? 1 : 0);
    EnableBoundaryItem(*this, kClosePassesCheck, on);
    EnableBoundaryItem(*this, kBasePassOrderByDepthCheck, on && !m_spiralState);
    MapToParam();
    ShowSwitchPicture();
}

void QUORPlanarSliceBoundaryPassesPropPage::OnBnClickedQUORSpiralCb()
{
    // Takes the state from the button instead of flipping the member, so the two cannot drift
    // apart.
    m_spiralState = m_spiralCheck.GetCheck() == BST_CHECKED;
    // The master switch need not be tested here, because the spiral box is itself disabled while
    // the switch is off.
    EnableBoundaryItem(*this, kBasePassOrderByDepthCheck, !m_spiralState);
    if (!m_spiralState)
    {
        m_insideOutCheck.SetCheck(BoundaryCheckOf(m_insideOut));
        m_orderByDepthCheck.SetCheck(BoundaryCheckOf(m_orderByDepth));
    }
    ShowPassesPattern();
}

void QUORPlanarSliceBoundaryPassesPropPage::OnBnClickedQUORInsideOutCb()
{
    // The member is the authority: it is flipped first and the check mark is then set from it.
    // Both boxes are refreshed, so the marks match the picture picked from the same two members.
    m_insideOut = !m_insideOut;
    m_insideOutCheck.SetCheck(BoundaryCheckOf(m_insideOut));
    m_orderByDepthCheck.SetCheck(BoundaryCheckOf(m_orderByDepth));
    ShowPassesPattern();
}

void QUORPlanarSliceBoundaryPassesPropPage::OnBnClickedQUOROrderByDepthCb()
{
    m_orderByDepth = !m_orderByDepth;
    m_insideOutCheck.SetCheck(BoundaryCheckOf(m_insideOut));
    m_orderByDepthCheck.SetCheck(BoundaryCheckOf(m_orderByDepth));
    ShowPassesPattern();
}

void QUORPlanarSliceBoundaryPassesPropPage::OnBnClickedHolesCreatePassesCb()
{
    m_holesCreatePasses = !m_holesCreatePasses;
    m_holesCreatePassesCheck.SetCheck(BoundaryCheckOf(m_holesCreatePasses));
    ResourceSwitch resources;
    m_picture.SetImage(m_holesCreatePasses ? kHolesCreatePassesPicture : kHolesMakeNoPassesPicture);
}

void QUORPlanarSliceBoundaryPassesPropPage::OnBnClickedClosePassesCb()
{
    // No flip is needed as for the holes box: this check is bound by value, and MapToParam starts
    // by reading it into m_closePasses.
    MapToParam();
    ResourceSwitch resources;
    m_picture.SetImage(kPassPagesDefaultPicture);
}

void QUORPlanarSliceBoundaryPassesPropPage::OnEnSetFocusMinPassLengthEd()
{
    ResourceSwitch resources;
    m_picture.SetImage(kPassPagesDefaultPicture);
}

void QUORPlanarSliceBoundaryPassesPropPage::OnEnKillFocusMinPassLengthEd()
{
    MapToParam();
}
