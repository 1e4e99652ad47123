/*
 * Moves an operation's build plane, and for the rotary operation its axis, between parameters and
 * drop-downs. On loading, the build plane matrix decides: a host plane is looked up for it, its id
 * goes to the operation, and the selected row and the host's construction plane follow. On
 * storing, the path runs back from the selected row through the operation's plane id to the
 * matrix. The axis section overrides the exchange, initialisation and both mappings without
 * calling the plane versions, so those handle just the axis.
 */
#include "Dravin/DravinGeneric/sections/PlaneSections.h"

#include "Baskel/Params/UniformRotaryEngineParams.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "MCTivu/PlanesAndViews.h"
#include "platform/ui/CString.h"

#include <algorithm>

namespace
{
constexpr int kPlanesDropDown = 273;
constexpr int kPlaneLabel = 18181;
constexpr int kAxisDropDown = 18692;
// Row i of the axis drop-down names kRowAxes[i]; its text is string 320 + i.
constexpr int32_t kRowAxes[6] = {3, 0, 4, 1, 5, 2};
// Row 2 shows string 322 and stands for axis value kRowAxes[2] = 4.
constexpr UINT kFirstAxisString = 320;

PlanesComboBox::PlanesComboBoxPrm PlanesSetUp()
{
    PlanesComboBox::PlanesComboBoxPrm prm;
    prm.first = 0;
    prm.second = 1;
    prm.matrix = Matrix33{};
    prm.third = 4;
    return prm;
}
} // namespace

PlanePPSection::PlanePPSection(MCAMOp& op, ToolpathEngineParams& params)
    : m_params(&params), m_op(&op), m_planes(PlanesSetUp())
{
}

void PlanePPSection::DoDataExchange(CDataExchange* exchange)
{
    DDX_Control(exchange, kPlanesDropDown, m_planes);
    DDX_Control(exchange, kPlaneLabel, m_label);
}

BOOL PlanePPSection::OnInitDialog(UIPNGImage* picture, CWnd* parent)
{
    PPSection::OnInitDialog(picture, parent);
    m_planes.FillPlanes(Cnc::Globals::Planes::GetPlanes());
    return TRUE;
}

void PlanePPSection::MapToDialog()
{
    PaintLabelBackground();
    // Runs before the lookup below because it may change the operation's plane id.
    SetPlaneIDFromBuildPlane();
    Plane plane;
    // An id of 0 or less is looked up as 1; if the lookup fails, the selection and the
    // construction plane stay as they are.
    if (!GetPlaneFromId(std::max(m_op->PlaneId(), 1), plane))
        return;
    m_planes.SetDrawOnSelect(false);
    PlaneID const id = plane.GetID();
    int const rows = static_cast<int>(m_planes.GetPlaneIDs().size());
    for (int row = 0; row < rows; ++row)
        if (m_planes.GetPlaneIdAtIndex(row) == id)
        {
            m_planes.SelectIndex(row);
            break;
        }
    SetSystemCplane(id);
}

void PlanePPSection::MapToParams()
{
    PlaneID const selected = m_planes.GetSelectedPlaneID();
    // With no plane selected the operation keeps its id, and the build plane is still rewritten
    // from that plane.
    if (selected > 0)
        m_op->SetPlaneId(selected);
    // Must follow SetPlaneId, since the orientation is read back from the operation.
    m_params->SetBuildPlane(m_op->GetPlane());
    m_params->SetTPlaneOrigin(VectorEnt(0.0, 0.0, 0.0));
}

void PlanePPSection::SetPlaneIDFromBuildPlane()
{
    auto const& build = m_params->BuildPlane();
    // Rows of the build matrix, not its columns, become the X, Y and Z axes of the plane searched
    // for.
    auto row = [&build](int r) { return P3D{build(r, 0), build(r, 1), build(r, 2)}; };
    Matrix33 matrix;
    matrix.SetX(row(0));
    matrix.SetY(row(1));
    matrix.SetZ(row(2));
    MastercamPlanes& planes = Cnc::Globals::Planes::GetPlanes();
    PlanePoint const origin(P3D{0.0, 0.0, 0.0});
    PlaneBase* found = planes.FindPlane(0, matrix, origin, 0);
    if (!found)
    {
        double unused = 0.0;
        found = planes.FindClosestMatchingPlane(matrix, origin, 0, 0, unused);
    }
    // No match, or one with id 0 or below, leaves the operation's plane id unchanged.
    if (found && found->GetID() > 0)
        m_op->SetPlaneId(found->GetID());
}

void PlanePPSection::PaintLabelBackground()
{
    DravinGeneric::PaintLabelBackgrounds(m_label, {&m_label});
}

void PlanePPSection::EnableControls()
{
    m_planes.EnableWindow(TRUE);
}

void PlanePPSection::DisableControls()
{
    m_planes.EnableWindow(FALSE);
}

void PlanePPSection::OnCbnSelchangeBuildPlaneDd()
{
    SetSystemCplane(m_planes.GetSelectedPlaneID());
}

AxisPlanePPSection::AxisPlanePPSection(MCAMOp& op, UniformRotaryEngineParams& params)
    : PlanePPSection(op, params), m_axisOp(&op), m_rotaryParams(&params)
{
}

void AxisPlanePPSection::DoDataExchange(CDataExchange* exchange)
{
    DDX_Control(exchange, kAxisDropDown, m_axis);
}

BOOL AxisPlanePPSection::OnInitDialog(UIPNGImage*, CWnd*)
{
    FillAxisOfRotationDropDown();
    SetAxisOfRotationDdSelection(m_rotaryParams->RotaryAxis());
    return TRUE;
}

void AxisPlanePPSection::MapToDialog()
{
    SetAxisOfRotationDdSelection(GetRotaryAxis());
}

void AxisPlanePPSection::MapToParams()
{
    MapRotaryAxis();
}

RotaryAxisType AxisPlanePPSection::GetRotaryAxis()
{
    int const row = m_axis.GetCurSel();
    // Covers the -1 that GetCurSel gives for no selection; 3 is the axis of row 0.
    if (row < 0 || row >= 6)
        return static_cast<RotaryAxisType>(3);
    return static_cast<RotaryAxisType>(kRowAxes[row]);
}

void AxisPlanePPSection::FillAxisOfRotationDropDown()
{
    DravinGeneric::ResourceSwitch library;
    m_axis.ResetContent();
    for (UINT i = 0; i < 6; ++i)
    {
        CString text;
        text.LoadString(kFirstAxisString + i);
        m_axis.AddString(text.GetString());
    }
}

void AxisPlanePPSection::SetAxisOfRotationDdSelection(RotaryAxisType axis)
{
    int row = 0;
    // The six values in kRowAxes differ, so one row at most matches: axis 1 gives row 3, while 7
    // matches none and leaves row 0.
    for (int i = 0; i < 6; ++i)
        if (kRowAxes[i] == static_cast<int32_t>(axis))
            row = i;
    m_axis.SetCurSel(row);
}

void AxisPlanePPSection::MapRotaryAxis()
{
    m_rotaryParams->SetRotaryAxis(GetRotaryAxis());
}
