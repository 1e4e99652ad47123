/*
 * Connects selection buttons to an operation: a handler changes the operation's selections
 * directly, then recounts them into a label. MapToParams therefore carries no selections, only the
 * surface tolerance and the kind of drive geometry. Work in the graphics window runs inside a
 * HostInteraction scope, which the selecting handlers close before they refresh the count. Each
 * section holds plain pointers to the operation, the parent window and, where it has them, the
 * parameters, so these must outlive it. Controls have to be bound by DoDataExchange before
 * OnInitDialog gives the buttons their bitmaps.
 */
#include "Dravin/DravinGeneric/sections/SelectionSections.h"

#include "Baskel/Params/ExactOverlapEngineParams.h"
#include "Baskel/Params/SlicerParams.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "platform/host/sdk/Chains.h"
#include "platform/host/sdk/Globals.h"
#include "platform/ui/UIPNGImage.h"

using DravinGeneric::HostInteraction;
using DravinGeneric::PaintLabelBackgrounds;
using DravinGeneric::ShowCount;

namespace
{
// The one purpose the sliced geometry section selects, counts and shows; its delete button clears
// more than this.
constexpr GeometryPurpose kPartGeometry = static_cast<GeometryPurpose>(0);
// Kept apart from the part geometry: it is not in the list below, so deleting the sliced geometry
// leaves the drive surfaces selected.
constexpr GeometryPurpose kDriveSurfaces = static_cast<GeometryPurpose>(11);
// The purposes the sliced geometry's delete button clears, in order; 7 stays.
constexpr int32_t kDeletedPurposes[] = {0, 1, 6, 2, 4, 3, 5, 8, 9, 10};

// A null chain list counts as zero, so the label reads "(0)" when nothing of that type is
// selected.
int ChainCount(MCAMOp const& op, MCChainType type)
{
    CHAIN const* chains = op.GetSelectedChains(type);
    return chains ? number_of_chains(chains) : 0;
}
} // namespace

PlanarSlicePPSection::PlanarSlicePPSection(CWnd* parent, MCAMOp& op, SlicerParams& params)
    : m_parent(parent), m_op(&op), m_params(&params)
{
}

void PlanarSlicePPSection::DoDataExchange(CDataExchange* exchange)
{
    DDX_Control(exchange, 18319, m_count);
    DDX_Control(exchange, 18318, m_select);
    DDX_Control(exchange, 18321, m_delete);
    DDX_Control(exchange, 18320, m_show);
    DDX_ProcessEditReal(exchange, 18415, m_tolerance);
    DDX_Control(exchange, 18416, m_toleranceUnits);
}

BOOL PlanarSlicePPSection::OnInitDialog(UIPNGImage* picture, CWnd* parent)
{
    PPSection::OnInitDialog(picture, parent);
    // Needs both buttons bound to their windows, which DoDataExchange does.
    DravinGeneric::SetUpSelectionButtons(m_select, m_delete);
    return TRUE;
}

void PlanarSlicePPSection::MapToDialog()
{
    SetEntityCount();
    // The upper bound follows the host's units, 25 in metric and 1 in inch, while the lower bound
    // of 1e-8 is the same number in both and keeps zero out of the range.
    DravinGeneric::SetUpRealField(m_tolerance, m_params->SurfaceTolerance(), 1e-8, IsMetric() ? 25.0 : 1.0);
    DravinGeneric::SetLengthUnitsText(m_toleranceUnits);
    PaintLabelBackgrounds(m_toleranceUnits, {&m_toleranceUnits, &m_count});
}

// The tolerance is the one value held back until the page stores its fields; selections have
// already changed the operation by then.
void PlanarSlicePPSection::MapToParams()
{
    m_params->SetSurfaceTolerance(m_tolerance.GetValue());
}

void PlanarSlicePPSection::SetEntityCount()
{
    ShowCount(m_count, m_op->SelectedEntities().CountEntities(kPartGeometry));
}

void PlanarSlicePPSection::OnBnClickedSelectEntsBtn()
{
    {
        // The inner block ends the suspension before the count is refreshed, so the label is
        // updated on a resumed page.
        HostInteraction suspended(m_parent);
        m_op->SelectSliceableEntities(kPartGeometry);
    }
    SetEntityCount();
}

void PlanarSlicePPSection::OnBnClickedDeleteEntsBtn()
{
    // Purpose 0, the one the label counts, is among those cleared, so the count has to be taken
    // again afterwards.
    for (int32_t purpose : kDeletedPurposes)
        m_op->SelectedEntities().DeleteEntities(static_cast<GeometryPurpose>(purpose));
    SetEntityCount();
}

void PlanarSlicePPSection::OnBnClickedDeleteEntsSldBtn()
{
    // Works by the operation's id and leaves the count label as it is.
    m_op->SelectedEntities().DeleteTpEntsFromOp(static_cast<int32_t>(m_op->OperationId()), true);
}

void PlanarSlicePPSection::OnBnClickedShowEntsBtn()
{
    // Showing changes no selection, so no recount follows and the suspension can last to the end
    // of the method.
    HostInteraction suspended(m_parent);
    m_op->ShowSelectedEntities(kPartGeometry);
}

void PlanarSlicePPSection::OnEnSetFocusTessellationToleranceEd()
{
    // The picture id belongs to the library's resources, so the switch has to be in scope when
    // SetImage runs.
    DravinGeneric::ResourceSwitch library;
    SetImage(18177);
}

ContainmentChainPPSection::ContainmentChainPPSection(CWnd* parent, MCAMOp& op) : m_parent(parent), m_op(&op) {}

void ContainmentChainPPSection::DoDataExchange(CDataExchange* exchange)
{
    DDX_Control(exchange, 18419, m_count);
    DDX_Control(exchange, 18417, m_select);
    DDX_Control(exchange, 18418, m_delete);
}

BOOL ContainmentChainPPSection::OnInitDialog(UIPNGImage* picture, CWnd* parent)
{
    PPSection::OnInitDialog(picture, parent);
    // The count is filled here and after each select or delete; MapToDialog only paints the label,
    // so a change made elsewhere does not show through it.
    SetContainmentCount();
    DravinGeneric::SetUpSelectionButtons(m_select, m_delete);
    return TRUE;
}

void ContainmentChainPPSection::MapToDialog()
{
    PaintLabelBackgrounds(m_count, {&m_count});
}

// Nothing to store: the containment chains are already in the operation when a button handler
// returns.
void ContainmentChainPPSection::MapToParams() {}

void ContainmentChainPPSection::SetContainmentCount()
{
    ShowCount(m_count, ChainCount(*m_op, MCChainType::containment));
}

void ContainmentChainPPSection::OnBnClickedSelectChainsBtn()
{
    {
        HostInteraction suspended(m_parent);
        m_op->SelectChainsOfType(MCChainType::containment);
    }
    SetContainmentCount();
}

void ContainmentChainPPSection::OnBnClickedDeleteChainsBtn()
{
    // Deletes every chain of this type at once; the recount then reads the operation again instead
    // of assuming zero.
    m_op->DeleteChainsOfType(MCChainType::containment);
    SetContainmentCount();
}

ToolpathStartPPSection::ToolpathStartPPSection(CWnd* parent, MCAMOp& op) : m_parent(parent), m_op(&op) {}

void ToolpathStartPPSection::DoDataExchange(CDataExchange* exchange)
{
    DDX_Control(exchange, 18422, m_count);
    DDX_Control(exchange, 18159, m_select);
    DDX_Control(exchange, 18162, m_delete);
}

BOOL ToolpathStartPPSection::OnInitDialog(UIPNGImage* picture, CWnd* parent)
{
    PPSection::OnInitDialog(picture, parent);
    // As with the containment chains, the count comes from the operation itself and the section
    // keeps no copy of it.
    SetEntityCount();
    DravinGeneric::SetUpSelectionButtons(m_select, m_delete);
    return TRUE;
}

void ToolpathStartPPSection::MapToDialog()
{
    PaintLabelBackgrounds(m_count, {&m_count});
}

// Empty because the start points are kept as a chain set of the operation, not as a parameter.
void ToolpathStartPPSection::MapToParams() {}

void ToolpathStartPPSection::SetEntityCount()
{
    ShowCount(m_count, ChainCount(*m_op, MCChainType::startPoints));
}

void ToolpathStartPPSection::OnEnClickedSelectStartIndicatorBn()
{
    {
        HostInteraction suspended(m_parent);
        // Start points are selected as chains of their own type, so the containment and drive
        // chains are counted separately from them.
        m_op->SelectChainsOfType(MCChainType::startPoints);
    }
    SetEntityCount();
}

void ToolpathStartPPSection::OnEnClickedDeleteStartIndicatorBn()
{
    m_op->DeleteChainsOfType(MCChainType::startPoints);
    SetEntityCount();
}

DriveChainPPSection::DriveChainPPSection(CWnd* parent, MCAMOp& op, ExactOverlapEngineParams& params)
    : m_parent(parent), m_op(&op), m_params(&params)
{
}

void DriveChainPPSection::DoDataExchange(CDataExchange* exchange)
{
    // DDX_Radio works on an int reference, so the int32_t member goes through a local. The id is
    // that of the group's first button, and the value is the position in the group: 0 for chains,
    // 1 for surfaces.
    int radio = m_driveGeometry;
    DDX_Radio(exchange, 18721, radio);
    m_driveGeometry = radio;
    DDX_Control(exchange, 18710, m_count);
    DDX_Control(exchange, 18711, m_select);
    DDX_Control(exchange, 18712, m_delete);
    DDX_Control(exchange, 18723, m_show);
}

BOOL DriveChainPPSection::OnInitDialog(UIPNGImage* picture, CWnd* parent)
{
    PPSection::OnInitDialog(picture, parent);
    // Has to come before the count: it loads m_driveGeometry, which decides whether surfaces or
    // chains are counted.
    MapToDialog();
    SetDriveChainCount();
    DravinGeneric::SetUpSelectionButtons(m_select, m_delete);
    return TRUE;
}

void DriveChainPPSection::MapToDialog()
{
    PaintLabelBackgrounds(m_count, {&m_count});
    // Any stored type other than chain is taken as surfaces, and MapToParams would write it back
    // as surface.
    m_driveGeometry = m_params->driveGeometryType != DriveGeoType::chain ? 1 : 0;
    // Showing works on the drive surfaces only, so the button is off while chains are chosen.
    m_show.EnableWindow(m_driveGeometry != 0);
}

void DriveChainPPSection::MapToParams()
{
    m_params->driveGeometryType = m_driveGeometry != 0 ? DriveGeoType::surface : DriveGeoType::chain;
}

void DriveChainPPSection::SetDriveChainCount()
{
    ShowCount(m_count, m_driveGeometry != 0 ? m_op->SelectedEntities().CountEntities(kDriveSurfaces)
                                            : ChainCount(*m_op, MCChainType::drive));
}

void DriveChainPPSection::ApplyDriveGeometryChoice(UIPNGImage* picture)
{
    // The choice must reach the parameters first, because MapToDialog at the end loads
    // m_driveGeometry from them and would otherwise bring back the old kind.
    MapToParams();
    // Without a picture only the image change is skipped; the choice still takes effect.
    if (picture)
    {
        DravinGeneric::ResourceSwitch library;
        picture->SetImage(18024);
    }
    // Only one kind of drive geometry stays selected: choosing chains (0) drops the surfaces,
    // choosing surfaces (1) drops the chains. Going back therefore does not restore the earlier
    // selection.
    if (m_driveGeometry == 0)
        m_op->SelectedEntities().DeleteEntities(kDriveSurfaces);
    else
        m_op->DeleteChainsOfType(MCChainType::drive);
    SetDriveChainCount();
    MapToDialog();
}

void DriveChainPPSection::OnBnClickedDriveGeoChainRb(UIPNGImage* picture)
{
    // Both radio handlers make the same call, since m_driveGeometry, not the handler, tells which
    // button is chosen.
    ApplyDriveGeometryChoice(picture);
}

void DriveChainPPSection::OnBnClickedDriveGeoSurfaceRb(UIPNGImage* picture)
{
    ApplyDriveGeometryChoice(picture);
}

void DriveChainPPSection::OnBnClickedSelectChainsBtn()
{
    {
        HostInteraction suspended(m_parent);
        // The stored kind picks the selection method; the recount below tests the same member, so
        // the number shown is of the kind just selected.
        if (m_driveGeometry != 0)
            m_op->SelectGeometry(kDriveSurfaces, m_parent, &m_count);
        else
            m_op->SelectChainsOfType(MCChainType::drive);
    }
    SetDriveChainCount();
}

void DriveChainPPSection::OnBnClickedDeleteChainsBtn()
{
    // Deletes the chosen kind only; the other one was dropped when the choice was made.
    if (m_driveGeometry != 0)
        m_op->SelectedEntities().DeleteEntities(kDriveSurfaces);
    else
        m_op->DeleteChainsOfType(MCChainType::drive);
    SetDriveChainCount();
}

void DriveChainPPSection::OnBnClickedShowDriveChainsBtn()
{
    HostInteraction suspended(m_parent);
    m_op->ShowSelectedEntities(kDriveSurfaces);
}
