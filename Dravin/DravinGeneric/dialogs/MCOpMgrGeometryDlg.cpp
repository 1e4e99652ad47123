/*
 * Lets the user pick, show and delete the part entities and containment chains of the one
 * operation it owns. The button handlers act on that operation at once and then refresh the count
 * they affect, so no edits are held back in the dialog. OK additionally writes the entity
 * associations to the database. SetOperation is expected before the dialog runs; without an
 * operation both counts are 0 and the buttons do nothing.
 */
#include "Dravin/DravinGeneric/dialogs/MCOpMgrGeometryDlg.h"

#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "platform/win/KeyState.h"

IMPLEMENT_DYNAMIC(MCOpMgrGeometryDlg, MCDialog)

BEGIN_MESSAGE_MAP(MCOpMgrGeometryDlg, MCDialog)
ON_BN_CLICKED(MCOpMgrGeometryDlg::kShowEntities, &MCOpMgrGeometryDlg::OnBnClickedShowEntities)
ON_BN_CLICKED(MCOpMgrGeometryDlg::kDeleteEntities, &MCOpMgrGeometryDlg::OnBnClickedDeleteEntities)
ON_BN_CLICKED(MCOpMgrGeometryDlg::kSelectEntities, &MCOpMgrGeometryDlg::OnBnClickedSelectEntities)
ON_BN_CLICKED(MCOpMgrGeometryDlg::kSelectContainment, &MCOpMgrGeometryDlg::OnBnClickedSelectContainment)
ON_BN_CLICKED(MCOpMgrGeometryDlg::kDeleteContainment, &MCOpMgrGeometryDlg::OnBnClickedDeleteContainment)
END_MESSAGE_MAP()

MCOpMgrGeometryDlg::MCOpMgrGeometryDlg(CWnd* parent) : MCDialog(kTemplate, parent) {}

MCOpMgrGeometryDlg::~MCOpMgrGeometryDlg() = default;

// Binds the control members to their windows. The count and button members can be used only after
// the first exchange.
void MCOpMgrGeometryDlg::DoDataExchange(CDataExchange* exchange)
{
    DravinGeneric::ResourceSwitch const resources;
    MCDialog::DoDataExchange(exchange);
    DDX_Control(exchange, kEntityCount, m_entityCount);
    DDX_Control(exchange, kSelectEntities, m_selectEntities);
    DDX_Control(exchange, kDeleteEntities, m_deleteEntities);
    DDX_Control(exchange, kShowEntities, m_showEntities);
    DDX_Control(exchange, kContainmentCount, m_containmentCount);
    DDX_Control(exchange, kSelectContainment, m_selectContainment);
    DDX_Control(exchange, kDeleteContainment, m_deleteContainment);
}

BOOL MCOpMgrGeometryDlg::OnInitDialog()
{
    // The base call runs the first data exchange, which attaches the controls used below, so it
    // has to come first.
    if (!MCDialog::OnInitDialog())
        return FALSE;
    DravinGeneric::SetUpSelectionButtons(m_selectEntities, m_deleteEntities);
    DravinGeneric::SetUpSelectionButtons(m_selectContainment, m_deleteContainment);
    SetEntityCount();
    SetContainmentCount();
    return TRUE;
}

// The geometry the buttons beside the count select and delete: the operation's part entities.
void MCOpMgrGeometryDlg::SetEntityCount()
{
    // Only entities of the part purpose are counted, the same purpose that the select, show and
    // delete handlers pass.
    DravinGeneric::ShowCount(
        m_entityCount, m_operation ? m_operation->SelectedEntities().CountEntities(GeometryPurposePart) : 0);
}

void MCOpMgrGeometryDlg::SetContainmentCount()
{
    DravinGeneric::ShowCount(m_containmentCount,
                             m_operation ? m_operation->GetChainCountOfType(MCChainType::containment) : 0);
}

// Both counts are read afresh from the operation, so this can be called whenever it has changed
// outside the handlers.
void MCOpMgrGeometryDlg::MapToDlg()
{
    SetEntityCount();
    SetContainmentCount();
}

// Writes only the entity associations. Leaving the dialog without OK skips this call but does not
// undo what the handlers have done to the operation object.
void MCOpMgrGeometryDlg::MapToParam()
{
    if (m_operation)
        m_operation->UpdateEntityAssociationsInDatabase();
}

void MCOpMgrGeometryDlg::OnOK()
{
    // Runs before the base closes the dialog, while the operation is still held.
    MapToParam();
    MCDialog::OnOK();
}

BOOL MCOpMgrGeometryDlg::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        // Enter only stores the entries and goes no further, so it cannot trigger the default
        // button and close the dialog. Escape is swallowed below for the same reason.
        UpdateData(TRUE);
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    return MCDialog::PreTranslateMessage(message);
}

void MCOpMgrGeometryDlg::OnBnClickedShowEntities()
{
    if (!m_operation)
        return;
    // Lives until the handler returns and so covers the whole display of the entities.
    DravinGeneric::HostInteraction const suspended(this);
    m_operation->ShowSelectedEntities(GeometryPurposePart);
}

void MCOpMgrGeometryDlg::OnBnClickedDeleteEntities()
{
    if (!m_operation)
        return;
    MCEntityManager& entities = m_operation->SelectedEntities();
    // Two steps are needed: the first addresses the operation by its id, the second removes the
    // part entities from the manager, which is where SetEntityCount reads its number.
    entities.DeleteTpEntsFromOp(static_cast<int32_t>(m_operation->OperationId()), true);
    entities.DeleteEntities(GeometryPurposePart);
    SetEntityCount();
}

void MCOpMgrGeometryDlg::OnBnClickedSelectEntities()
{
    if (!m_operation)
        return;
    {
        // The inner block ends this object's life before the count is written, so the label is
        // updated after the host interaction is over.
        DravinGeneric::HostInteraction const suspended(this);
        m_operation->SelectSliceableEntities(GeometryPurposePart);
    }
    SetEntityCount();
}

void MCOpMgrGeometryDlg::OnBnClickedSelectContainment()
{
    if (!m_operation)
        return;
    {
        // Scoped as in the entity selection: the interaction ends first, then the chains are
        // counted again.
        DravinGeneric::HostInteraction const suspended(this);
        m_operation->SelectChainsOfType(MCChainType::containment);
    }
    SetContainmentCount();
}

// Deletes what the select button beside it selects: the containment chains.
void MCOpMgrGeometryDlg::OnBnClickedDeleteContainment()
{
    if (!m_operation)
        return;
    // Needs no host interaction, since nothing is picked. All containment chains go at once,
    // without a question to the user.
    m_operation->DeleteChainsOfType(MCChainType::containment);
    SetContainmentCount();
}
