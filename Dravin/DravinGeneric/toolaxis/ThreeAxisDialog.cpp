/*
 * Edits a fixed tool direction that can be given as a vector, as rotation angles, by a plane or by
 * a picked line or arc. MapToDlg loads the members from the params, UpdateData moves them to and
 * from the controls, and MapToParam stores them back. Vector and angles describe one direction, so
 * after an edit UpdateControls takes one side as the source and recalculates the other. A plane or
 * a pick writes the vector first and derives the angles from it. m_method and m_rotationAxis
 * decide which controls are enabled and must be current before EnableDisableControls is called.
 */
#include "Dravin/DravinGeneric/toolaxis/ThreeAxisDialog.h"

#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/toolaxis/ToolAxisAngles.h"
#include "Dravin/DravinGeneric/toolaxis/ToolAxisResourceIds.h"
#include "platform/win/KeyState.h"
#include "MCTivu/PlanesAndViews.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Selection.h"
#include "platform/ui/CString.h"
#include "platform/ui/SuspendWindow.h"

#include <cmath>

using namespace toolaxisres;

namespace
{
// Passed to Set as both bounds, negative and positive, so that no practical angle or vector
// component is limited.
constexpr double kNoLimit = 1e38;

VectorEnt ToVector(P3D const& p)
{
    return VectorEnt(p.x, p.y, p.z);
}
} // namespace

// The two radio buttons share a handler, and so do the edits of each group of three, because the
// recalculation reads the whole group whichever member changed.
BEGIN_MESSAGE_MAP(ThreeAxisDialog, CDialog)
ON_CBN_SELCHANGE(kMethodCombo, &ThreeAxisDialog::OnCbnSelchangeSelectionMethod)
ON_CBN_SELCHANGE(kPlanesCombo, &ThreeAxisDialog::OnCbnSelchangePlanes)
ON_BN_CLICKED(kRotateAboutX, &ThreeAxisDialog::OnBnClickedRotationAxis)
ON_BN_CLICKED(kRotateAboutY, &ThreeAxisDialog::OnBnClickedRotationAxis)
ON_EN_KILLFOCUS(kAngleA, &ThreeAxisDialog::OnEnKillfocusAngle)
ON_EN_KILLFOCUS(kAngleB, &ThreeAxisDialog::OnEnKillfocusAngle)
ON_EN_KILLFOCUS(kAngleC, &ThreeAxisDialog::OnEnKillfocusAngle)
ON_EN_KILLFOCUS(kVectorX, &ThreeAxisDialog::OnEnKillfocusVector)
ON_EN_KILLFOCUS(kVectorY, &ThreeAxisDialog::OnEnKillfocusVector)
ON_EN_KILLFOCUS(kVectorZ, &ThreeAxisDialog::OnEnKillfocusVector)
ON_BN_CLICKED(kGeometryButton, &ThreeAxisDialog::OnBnClickedGeometrySelectionPb)
END_MESSAGE_MAP()

ThreeAxisDialog::ThreeAxisDialog(ThreeAxisParams& params, UIPNGImage& picture)
    : CDialog(kThreeAxisTemplate), m_params(&params), m_picture(&picture)
{
}

// The base call comes first because its data exchange attaches the combo boxes, which cannot be
// filled before that. MapToDlg comes last because it searches the filled plane list for the entry
// to select.
BOOL ThreeAxisDialog::OnInitDialog()
{
    DravinGeneric::ResourceSwitch const resources;
    CDialog::OnInitDialog();
    InitSelectionMethodDD();
    m_planes.FillPlanes(Cnc::Globals::Planes::GetPlanes());
    MapToDlg();
    return TRUE;
}

void ThreeAxisDialog::DoDataExchange(CDataExchange* exchange)
{
    DravinGeneric::ResourceSwitch const resources;
    CDialog::DoDataExchange(exchange);
    DDX_Control(exchange, kMethodCombo, m_methodCombo);
    // Stored as an index: 0 for the X button, 1 for the next button of the group, which the other
    // methods read as B about Y.
    DDX_Radio(exchange, kRotateAboutX, m_rotationAxis);
    DDX_ProcessEditReal(exchange, kAngleA, m_angleA);
    DDX_ProcessEditReal(exchange, kAngleB, m_angleB);
    DDX_ProcessEditReal(exchange, kAngleC, m_angleC);
    DDX_ProcessEditReal(exchange, kVectorX, m_vectorX);
    DDX_ProcessEditReal(exchange, kVectorY, m_vectorY);
    DDX_ProcessEditReal(exchange, kVectorZ, m_vectorZ);
    DDX_Control(exchange, kPlanesCombo, m_planes);
    DDX_Control(exchange, kGeometryButton, m_geometryButton);
}

void ThreeAxisDialog::InitSelectionMethodDD()
{
    DravinGeneric::ResourceSwitch const resources;
    m_methodNames = {{0, kPlaneMethodText}, {1, kLineMethodText}, {2, kArcMethodText}};
    m_methodCombo.ResetContent();
    // Row 0 stays selected when the params hold a method outside 0 to 2.
    int selected = 0;
    for (int method = 0; method < 3; ++method)
    {
        CString text;
        text.LoadString(m_methodNames[method]);
        // In a sorted list the row need not equal the method number, so the number travels as item
        // data and SelectedMethod reads it from there.
        int const row = m_methodCombo.AddString(static_cast<wchar_t const*>(text));
        m_methodCombo.SetItemData(row, static_cast<DWORD_PTR>(method));
        if (method == static_cast<int>(m_params->ToolVectorSelectionMethod()))
            selected = row;
    }
    m_methodCombo.SetCurSel(selected);
}

void ThreeAxisDialog::MapToDlg()
{
    m_method = static_cast<int>(m_params->ToolVectorSelectionMethod());
    m_rotationAxis = m_params->useRotAngleB ? 1 : 0;
    m_angleA.Set(m_params->rotAngles.x, -kNoLimit, kNoLimit);
    m_angleB.Set(m_params->rotAngles.y, -kNoLimit, kNoLimit);
    m_angleC.Set(m_params->rotAngles.z, -kNoLimit, kNoLimit);
    m_vectorX.Set(m_params->toolVector.x, -kNoLimit, kNoLimit);
    m_vectorY.Set(m_params->toolVector.y, -kNoLimit, kNoLimit);
    m_vectorZ.Set(m_params->toolVector.z, -kNoLimit, kNoLimit);
    // The plane list is set directly through the control, while the values above reach the screen
    // with the UpdateData(FALSE) at the end.
    SetSelectPlanesDD();
    EnableDisableControls(m_method == 0, m_rotationAxis != 0);
    UpdateData(FALSE);
}

// Selects the list entry for the stored plane matrix: an exact match at the origin first, then the
// closest plane. The selection stays as it was when neither is found or the plane's ID is not in
// the list.
void ThreeAxisDialog::SetSelectPlanesDD()
{
    ThreeAxisParams::Matrix3 const& m = m_params->ToolVectorPlane();
    Matrix33 const rows{{P3D{m(0, 0), m(0, 1), m(0, 2)}, P3D{m(1, 0), m(1, 1), m(1, 2)},
                         P3D{m(2, 0), m(2, 1), m(2, 2)}}};
    MastercamPlanes& planes = Cnc::Globals::Planes::GetPlanes();
    PlanePoint const origin(P3D{0, 0, 0});
    PlaneBase* found = planes.FindPlane(0, rows, origin, 0);
    if (!found)
    {
        double deviation = 0.0;
        found = planes.FindClosestMatchingPlane(rows, origin, 0, 0, deviation);
    }
    if (!found)
        return;
    Plane plane;
    if (!GetPlaneFromId(found->GetID(), plane))
        return;
    m_planes.SetDrawOnSelect(false);
    std::vector<PlaneID> const ids = m_planes.GetPlaneIDs();
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == plane.GetID())
            m_planes.SelectIndex(static_cast<int>(i));
}

// A and B exclude each other, as do the plane list and the pick button. C and the vector edits are
// not touched, since they apply in both cases.
void ThreeAxisDialog::EnableDisableControls(bool planeMode, bool useB)
{
    m_angleA.EnableWindow(!useB);
    m_angleB.EnableWindow(useB);
    m_geometryButton.EnableWindow(!planeMode);
    m_planes.EnableWindow(planeMode);
}

void ThreeAxisDialog::ShowAxisPicture()
{
    DravinGeneric::ResourceSwitch const resources;
    m_picture->SetImage(m_rotationAxis != 0 ? kPictureAboutY : kPictureAboutX);
}

// Reading the controls first matters: the conversion works on the members, and the
// UpdateData(FALSE) after it would otherwise overwrite newly typed text with old values. The
// params are not changed here.
void ThreeAxisDialog::UpdateControls(bool fromVector)
{
    UpdateData(TRUE);
    if (fromVector)
        UpdateRotAnglesFromToolVector();
    else
        UpdateToolVectorFromRotAngles();
    UpdateData(FALSE);
    ShowAxisPicture();
}

// The result has length 1 because it is the turned vertical, so a longer vector typed earlier is
// replaced by its unit form.
void ThreeAxisDialog::UpdateToolVectorFromRotAngles()
{
    VectorEnt const v = ToolVectorFromRotAngles({m_angleA.GetValue(), m_angleB.GetValue(), m_angleC.GetValue()},
                                                m_rotationAxis != 0);
    m_vectorX.SetValue(v.x);
    m_vectorY.SetValue(v.y);
    m_vectorZ.SetValue(v.z);
}

// The angle of the inactive tilt axis comes back as 0, so whatever its edit held is lost.
void ThreeAxisDialog::UpdateRotAnglesFromToolVector()
{
    RotAngles const angles = RotAnglesFromToolVector(
        VectorEnt(m_vectorX.GetValue(), m_vectorY.GetValue(), m_vectorZ.GetValue()), m_rotationAxis != 0);
    m_angleA.SetValue(angles.a);
    m_angleB.SetValue(angles.b);
    m_angleC.SetValue(angles.c);
}

void ThreeAxisDialog::SetToolVectorFromPlane()
{
    UpdateData(TRUE);
    Plane plane;
    if (GetPlaneFromId(m_planes.GetSelectedPlaneID(), plane))
    {
        // Row 2 of the plane matrix is its Z axis, which becomes the tool vector.
        VectorEnt const z = ToVector(plane.GetMatrix33()[2]);
        m_vectorX.SetValue(z.x);
        m_vectorY.SetValue(z.y);
        m_vectorZ.SetValue(z.z);
        UpdateRotAnglesFromToolVector();
    }
    // Has to precede MapToParam, which begins by reading the controls and would otherwise fetch
    // the old vector again.
    UpdateData(FALSE);
    MapToParam();
}

int ThreeAxisDialog::SelectedMethod() const
{
    int const row = m_methodCombo.GetCurSel();
    return row < 0 ? m_method : static_cast<int>(m_methodCombo.GetItemData(row));
}

// Method, axis choice, angles and vector are stored before the plane is looked up, so without a
// valid plane they are still saved and the stored matrix stays unchanged.
void ThreeAxisDialog::MapToParam()
{
    UpdateData(TRUE);
    m_params->SetToolVectorSelectionMethod(SelectedMethod());
    m_params->useRotAngleB = m_rotationAxis != 0;
    m_params->rotAngles = VectorEnt(m_angleA.GetValue(), m_angleB.GetValue(), m_angleC.GetValue());
    m_params->toolVector = VectorEnt(m_vectorX.GetValue(), m_vectorY.GetValue(), m_vectorZ.GetValue());
    Plane plane;
    if (!GetPlaneFromId(m_planes.GetSelectedPlaneID(), plane))
        return;
    Matrix33 const& rows = plane.GetMatrix33();
    ThreeAxisParams::Matrix3 m;
    for (int r = 0; r < 3; ++r)
    {
        double const values[] = {rows[r].x, rows[r].y, rows[r].z};
        // Components within tol of zero are stored as exactly 0.0, the others unchanged.
        for (int c = 0; c < 3; ++c)
            m(r, c) = std::fabs(values[c]) <= tol ? 0.0 : values[c];
    }
    m_params->SetToolVectorPlane(m);
}

// Choosing the plane method takes over the vector of the selected plane at once; the line and arc
// methods leave the vector alone until something is picked.
void ThreeAxisDialog::OnCbnSelchangeSelectionMethod()
{
    UpdateData(TRUE);
    m_method = SelectedMethod();
    EnableDisableControls(m_method == 0, m_rotationAxis != 0);
    if (m_method == 0)
        SetToolVectorFromPlane();
}

void ThreeAxisDialog::OnCbnSelchangePlanes()
{
    SetToolVectorFromPlane();
    UpdateControls(true);
}

// The angles are the source here, so the vector is not kept: with A 30, B 0 and C 0, switching to
// B gives (0, 0, 1). Enabling follows UpdateControls because that call reads the new radio state.
void ThreeAxisDialog::OnBnClickedRotationAxis()
{
    UpdateControls(false);
    EnableDisableControls(m_method == 0, m_rotationAxis != 0);
}

void ThreeAxisDialog::OnEnKillfocusAngle()
{
    UpdateControls(false);
}

// Runs whenever the focus leaves a vector edit, even with nothing changed, so typed angles can be
// replaced by their equivalent pair.
void ThreeAxisDialog::OnEnKillfocusVector()
{
    UpdateControls(true);
}

void ThreeAxisDialog::OnBnClickedGeometrySelectionPb()
{
    if (m_method != 1 && m_method != 2)
        return;
    bool const line = m_method == 1;
    uint32_t const mask = line ? EntKind::Line : EntKind::Arc;
    CString prompt;
    {
        // The switch object lives just for the string load and is gone before the host's selection
        // starts.
        DravinGeneric::ResourceSwitch const resources;
        prompt.LoadString(line ? kLinePromptText : kArcPromptText);
    }
    CWnd* parent = GetParent();
    AfxSuspendWindow(parent ? parent->GetParent() : nullptr, 0, 6, nullptr);
    double position = 0.0;
    bool picked = false;
    ent const entity = select_ent(static_cast<wchar_t const*>(prompt), mask, select_color, position, picked);
    clearprompt();
    set_clr_sel_bits(0, 4, 0, 5, mask, true, false);
    // Resuming comes before the test of picked, so a cancelled pick brings the window back too.
    AfxResumeWindow(0, 9);
    if (!picked)
        return;

    VectorEnt v;
    if (entity.kind == EntKind::Line)
    {
        // A position above 0.5 lies nearer e2. With e1 (0, 0, 0) and e2 (0, 0, 10), a pick at 0.8
        // gives (0, 0, -1).
        VectorEnt const e1 = ToVector(entity.u.li.e1);
        VectorEnt const e2 = ToVector(entity.u.li.e2);
        // From the picked end towards the other one.
        v = (position > 0.5 ? e1 - e2 : e2 - e1).Normalized();
    }
    else if (entity.kind == EntKind::Arc)
    {
        matrix_33 m{};
        // Row 2 of the arc's view matrix is the normal of the plane the arc lies in.
        if (get_view_matrix(entity.u.ar.view, m))
            v = VectorEnt(m.m[2][0], m.m[2][1], m.m[2][2]);
    }
    UpdateData(TRUE);
    m_vectorX.SetValue(v.x);
    m_vectorY.SetValue(v.y);
    m_vectorZ.SetValue(v.z);
    // Writes the vector to the edits first, since UpdateControls reads them back before deriving
    // the angles.
    UpdateData(FALSE);
    UpdateControls(true);
}

// Enter applies the edit that has the focus instead of reaching the default button, and Escape is
// swallowed so that it cannot close this child dialog. With the focus outside the vector edits,
// the angles are the source.
BOOL ThreeAxisDialog::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        HWND const focus = ::GetFocus();
        bool const inVector = focus && (focus == m_vectorX.m_hWnd || focus == m_vectorY.m_hWnd ||
                                        focus == m_vectorZ.m_hWnd);
        UpdateControls(inVector);
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    return CDialog::PreTranslateMessage(message);
}

void ThreeAxisDialog::OnOK()
{
    // The params are filled while the controls still exist, before the base call ends the dialog.
    MapToParam();
    CDialog::OnOK();
}

void ThreeAxisDialog::MoveToForeground()
{
    ShowWindow(SW_SHOW);
    ShowAxisPicture();
}

// The picture belongs to the hosting page and outlasts the hiding of this dialog, so it is set
// back to the neutral image here.
void ThreeAxisDialog::MoveToBackground()
{
    {
        DravinGeneric::ResourceSwitch const resources;
        m_picture->SetImage(kNeutralPicture);
    }
    ShowWindow(SW_HIDE);
}
