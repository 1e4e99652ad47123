/*
 * Edits the angle limits of a FiveAxisLimitsParams in place, for three planes and a cone. Control
 * ids, pictures and m_limits are all indexed by the Plane enum, so the exchange, loading and
 * enabling are loops over XZ to Cone. MapToDlg fills m_limits and the controls; MapToParam reads
 * them back after a box is clicked, when an edit loses focus and on OK. m_shownPicture records the
 * limits picture on display, which lets a cleared box decide whether that picture has to change.
 */
#include "Dravin/DravinGeneric/pages/LimitsPropPage.h"

#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "platform/win/KeyState.h"

namespace
{
constexpr UINT kLimitsNeutralPicture = 18024;
constexpr UINT kLimitsAxesPicture = 18282;

// Ties the controls of one limit to its picture; the row number is the Plane value.
struct LimitsPlaneControls
{
    int check;
    int minimum;
    int maximum;
    UINT picture; // 0: the cone has none
};
// The rows must stay in the order of the Plane enum (XZ, YZ, XY, Cone), because they are picked by
// index and never searched.
constexpr LimitsPlaneControls kLimitsControls[] = {
    {LimitsPropPage::kXZCheck, LimitsPropPage::kXZMin, LimitsPropPage::kXZMax, 18281},
    {LimitsPropPage::kYZCheck, LimitsPropPage::kYZMin, LimitsPropPage::kYZMax, 18283},
    {LimitsPropPage::kXYCheck, LimitsPropPage::kXYMin, LimitsPropPage::kXYMax, 18284},
    {LimitsPropPage::kConeCheck, LimitsPropPage::kConeMin, LimitsPropPage::kConeMax, 0},
};
} // namespace

BEGIN_MESSAGE_MAP(LimitsPropPage, CMFCPropertyPage)
ON_BN_CLICKED(LimitsPropPage::kXZCheck, &LimitsPropPage::OnBnClickedXZ)
ON_BN_CLICKED(LimitsPropPage::kYZCheck, &LimitsPropPage::OnBnClickedYZ)
ON_BN_CLICKED(LimitsPropPage::kXYCheck, &LimitsPropPage::OnBnClickedXY)
ON_BN_CLICKED(LimitsPropPage::kConeCheck, &LimitsPropPage::OnBnClickedCone)
ON_EN_SETFOCUS(LimitsPropPage::kXZMin, &LimitsPropPage::OnEnSetfocusXZ)
ON_EN_SETFOCUS(LimitsPropPage::kXZMax, &LimitsPropPage::OnEnSetfocusXZ)
ON_EN_SETFOCUS(LimitsPropPage::kYZMin, &LimitsPropPage::OnEnSetfocusYZ)
ON_EN_SETFOCUS(LimitsPropPage::kYZMax, &LimitsPropPage::OnEnSetfocusYZ)
ON_EN_SETFOCUS(LimitsPropPage::kXYMin, &LimitsPropPage::OnEnSetfocusXY)
ON_EN_SETFOCUS(LimitsPropPage::kXYMax, &LimitsPropPage::OnEnSetfocusXY)
ON_EN_KILLFOCUS(LimitsPropPage::kXZMin, &LimitsPropPage::OnEnKillfocusEdit)
ON_EN_KILLFOCUS(LimitsPropPage::kXZMax, &LimitsPropPage::OnEnKillfocusEdit)
ON_EN_KILLFOCUS(LimitsPropPage::kYZMin, &LimitsPropPage::OnEnKillfocusEdit)
ON_EN_KILLFOCUS(LimitsPropPage::kYZMax, &LimitsPropPage::OnEnKillfocusEdit)
ON_EN_KILLFOCUS(LimitsPropPage::kXYMin, &LimitsPropPage::OnEnKillfocusEdit)
ON_EN_KILLFOCUS(LimitsPropPage::kXYMax, &LimitsPropPage::OnEnKillfocusEdit)
ON_EN_KILLFOCUS(LimitsPropPage::kConeMin, &LimitsPropPage::OnEnKillfocusEdit)
ON_EN_KILLFOCUS(LimitsPropPage::kConeMax, &LimitsPropPage::OnEnKillfocusEdit)
END_MESSAGE_MAP()

LimitsPropPage::LimitsPropPage(FiveAxisLimitsParams& params) : CMFCPropertyPage(kTemplate), m_params(params)
{
}

void LimitsPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    for (int plane = XZ; plane <= Cone; ++plane)
    {
        DDX_Check(exchange, kLimitsControls[plane].check, m_limits[plane].check);
        DDX_ProcessEditReal(exchange, kLimitsControls[plane].minimum, m_limits[plane].minimum);
        DDX_ProcessEditReal(exchange, kLimitsControls[plane].maximum, m_limits[plane].maximum);
    }
    DDX_Control(exchange, kStaticPicture, m_staticPicture);
    DDX_Control(exchange, kLimitsPicture, m_limitsPicture);
}

void LimitsPropPage::MapToDlg()
{
    // These three arrays follow the Plane order too; swapping two entries in one of them would
    // load a limit with another plane's values.
    bool const flags[] = {m_params.xzLimit, m_params.yzLimit, m_params.xyLimit, m_params.conicalLimit};
    double const minima[] = {m_params.XZMin(), m_params.YZMin(), m_params.XYMin(), m_params.ConicalMin()};
    double const maxima[] = {m_params.XZMax(), m_params.YZMax(), m_params.XYMax(), m_params.ConicalMax()};
    for (int plane = XZ; plane <= Cone; ++plane)
    {
        m_limits[plane].check = flags[plane] ? BST_CHECKED : BST_UNCHECKED;
        // Both ends of a range accept 0 to 360 on their own; nothing here compares the minimum
        // with the maximum.
        DravinGeneric::SetUpRealField(m_limits[plane].minimum, minima[plane], 0.0, 360.0);
        DravinGeneric::SetUpRealField(m_limits[plane].maximum, maxima[plane], 0.0, 360.0);
    }
    UpdateData(FALSE);
}

void LimitsPropPage::MapToParam()
{
    // Has to come first, as everything below reads the members this call fills from the controls.
    UpdateData(TRUE);
    m_params.conicalLimit = m_limits[Cone].check != 0;
    m_params.SetConicalMin(m_limits[Cone].minimum.GetValue());
    m_params.SetConicalMax(m_limits[Cone].maximum.GetValue());
    m_params.xzLimit = m_limits[XZ].check != 0;
    m_params.SetXZMin(m_limits[XZ].minimum.GetValue());
    m_params.SetXZMax(m_limits[XZ].maximum.GetValue());
    m_params.yzLimit = m_limits[YZ].check != 0;
    m_params.SetYZMin(m_limits[YZ].minimum.GetValue());
    m_params.SetYZMax(m_limits[YZ].maximum.GetValue());
    m_params.xyLimit = m_limits[XY].check != 0;
    m_params.SetXYMin(m_limits[XY].minimum.GetValue());
    m_params.SetXYMax(m_limits[XY].maximum.GetValue());
}

void LimitsPropPage::ShowLimitsPicture(UINT id)
{
    DravinGeneric::ResourceSwitch const resources;
    m_limitsPicture.SetImage(id);
    // Recorded with every change of the limits picture, since PlaneClicked compares against it.
    // Setting the image elsewhere without this would leave the two out of step.
    m_shownPicture = id;
}

void LimitsPropPage::SetAxialLimitsImageCtrl()
{
    // Stops before Cone, whose picture id is 0. The first checked plane wins: with YZ and XY both
    // checked, YZ's 18283 is shown.
    for (int plane = XZ; plane < Cone; ++plane)
        if (m_limits[plane].check == BST_CHECKED)
        {
            ShowLimitsPicture(kLimitsControls[plane].picture);
            return;
        }
    ShowLimitsPicture(kLimitsNeutralPicture);
}

void LimitsPropPage::EnableEdits(Plane plane)
{
    bool const enable = m_limits[plane].check == BST_CHECKED;
    // Works on window handles by id and skips a control that the template does not have.
    for (int id : {kLimitsControls[plane].minimum, kLimitsControls[plane].maximum})
        if (HWND const edit = ::GetDlgItem(m_hWnd, id))
            ::EnableWindow(edit, enable);
}

BOOL LimitsPropPage::OnInitDialog()
{
    BOOL const result = CMFCPropertyPage::OnInitDialog();
    // Fills the check states that the picture choice and EnableEdits below depend on, so it must
    // run before them.
    MapToDlg();
    {
        // The block ends this resource switch before SetAxialLimitsImageCtrl, which sets up its
        // own through ShowLimitsPicture.
        DravinGeneric::ResourceSwitch const resources;
        m_staticPicture.SetImage(kLimitsAxesPicture);
    }
    SetAxialLimitsImageCtrl();
    for (int plane = XZ; plane <= Cone; ++plane)
        EnableEdits(static_cast<Plane>(plane));
    return result;
}

BOOL LimitsPropPage::OnSetActive()
{
    MapToDlg();
    return CMFCPropertyPage::OnSetActive();
}

void LimitsPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}

BOOL LimitsPropPage::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        // Enter refreshes the members only; the parameters are written when the edit loses focus
        // or on OK.
        UpdateData(TRUE);
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    return CMFCPropertyPage::PreTranslateMessage(message);
}

// Shared by the four boxes. The first exchange brings in the new check state, which decides the
// enabling and the picture. Clearing a box changes the picture only if that plane's is on display:
// with XZ and XY checked and XY's 18284 showing, clearing XY falls back to XZ's 18281, but if
// another picture is showing it stays.
void LimitsPropPage::PlaneClicked(Plane plane)
{
    UpdateData(TRUE);
    EnableEdits(plane);
    // The cone's id of 0 skips the whole block, so clicking its box leaves the picture alone.
    if (UINT const picture = kLimitsControls[plane].picture)
    {
        if (m_limits[plane].check == BST_CHECKED)
            ShowLimitsPicture(picture);
        else if (m_shownPicture == picture)
            SetAxialLimitsImageCtrl();
    }
    // Stores the new state at once, so the parameters do not have to wait for an edit to lose
    // focus.
    MapToParam();
}

void LimitsPropPage::OnBnClickedXZ()
{
    PlaneClicked(XZ);
}

void LimitsPropPage::OnBnClickedYZ()
{
    PlaneClicked(YZ);
}

void LimitsPropPage::OnBnClickedXY()
{
    PlaneClicked(XY);
}

void LimitsPropPage::OnBnClickedCone()
{
    PlaneClicked(Cone);
}

// Focus on either end of the range brings up the plane's picture. The cone's edits have no such
// handler, so the picture stays as it was while they are edited.
void LimitsPropPage::OnEnSetfocusXZ()
{
    ShowLimitsPicture(kLimitsControls[XZ].picture);
}

void LimitsPropPage::OnEnSetfocusYZ()
{
    ShowLimitsPicture(kLimitsControls[YZ].picture);
}

void LimitsPropPage::OnEnSetfocusXY()
{
    ShowLimitsPicture(kLimitsControls[XY].picture);
}

void LimitsPropPage::OnEnKillfocusEdit()
{
    MapToParam();
}
