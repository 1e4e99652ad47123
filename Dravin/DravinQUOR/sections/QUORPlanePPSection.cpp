/*
 * Offers four build planes and keeps the operation's plane, the engine's build plane and the
 * host's construction plane in step. Each row carries a host plane id as item data, which
 * MapToParams reads back. The tilted plane has no fixed id, so it is looked up by orientation and
 * created when needed.
 */
#include "Dravin/DravinQUOR/sections/QUORPlanePPSection.h"

#include "Baskel/Params/ToolpathEngineParams.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/QUORStrings.h"
#include "MCTivu/PlanesAndViews.h"
#include "platform/host/sdk/Planes.h"
#include "platform/ui/CString.h"

#include <cmath>
#include <numbers>

namespace
{
struct BuildPlaneEntry
{
    UINT text;
    PlaneID fixedId; // 0: the tilted plane
};
// MapToDialog selects rows by position, so this order must match its entry numbers 0 to 3.
constexpr BuildPlaneEntry kBuildPlaneEntries[] = {
    {DravinQUOR::IDS_PLANE_TOP, 1},
    {DravinQUOR::IDS_PLANE_RIGHT, 5},
    {DravinQUOR::IDS_PLANE_LEFT, 6},
    {DravinQUOR::IDS_PLANE_TILTED, 0},
};

CString AddInText(UINT id)
{
    DravinQUOR::ResourceSwitch resources;
    CString text;
    text.LoadString(id);
    return text;
}
} // namespace

PlaneID FindOrAddTiltedPlane()
{
    // Both are about 0.7071, which makes Y and Z unit vectors at right angles; Z points up and
    // towards negative X.
    double const c = std::cos(std::numbers::pi / 4.0);
    double const s = std::sin(std::numbers::pi / 4.0);
    Matrix33 matrix;
    matrix.SetX(P3D{0.0, -1.0, 0.0});
    matrix.SetY(P3D{c, 0.0, s});
    matrix.SetZ(P3D{-c, 0.0, s});
    MastercamPlanes& planes = Cnc::Globals::Planes::GetPlanes();
    PlaneID id = planes.Find(2, matrix, false);
    // An id of 0 means no match. The new id is read from the plane only after Add.
    if (id == 0)
    {
        Plane plane(matrix, 0);
        plane.SetName(AddInText(DravinQUOR::IDS_PLANE_TILTED).GetString());
        planes.Add(plane, true);
        id = plane.GetID();
    }
    return id;
}

QUORPlanePPSection::QUORPlanePPSection(MCAMOp& op, ToolpathEngineParams& params) : PlanePPSection(op, params) {}

BOOL QUORPlanePPSection::OnInitDialog(UIPNGImage* picture, CWnd*)
{
    BOOL const result = PlanePPSection::OnInitDialog(picture, nullptr);
    PlaneID const tilted = FindOrAddTiltedPlane();
    // Drops any rows the base has put in, so that row numbers start at 0.
    m_planes.ResetContent();
    for (BuildPlaneEntry const& entry : kBuildPlaneEntries)
    {
        int const row = m_planes.AddString(AddInText(entry.text).GetString());
        m_planes.SetItemData(row, static_cast<DWORD_PTR>(entry.fixedId ? entry.fixedId : tilted));
    }
    return result;
}

void QUORPlanePPSection::MapToDialog()
{
    DravinGeneric::ResourceSwitch library;
    // Must come before PlaneId is read, as it sets the operation's plane from the build plane.
    SetPlaneIDFromBuildPlane();
    Plane plane;
    if (GetPlaneFromId(m_op->PlaneId(), plane))
    {
        PlaneID const n = plane.GetID();
        int entry = 0;
        if (n == 5)
            entry = 1;
        else if (n == 6)
            entry = 2;
        else if (n == FindOrAddTiltedPlane())
            entry = 3;
        m_planes.SetCurSel(entry);
        // Uses the plane's real id, not the id of the selected row.
        SetSystemCplane(n);
    }
    PaintLabelBackground();
}

void QUORPlanePPSection::MapToParams()
{
    int const selected = m_planes.GetCurSel();
    if (selected < 0)
        return;
    // The operation's plane is set first because GetPlane on the next line is read from the
    // operation.
    m_op->SetPlaneId(static_cast<int32_t>(m_planes.GetItemData(selected)));
    m_params->SetBuildPlane(m_op->GetPlane());
}
