/*
 * Lets the user pick one tool from a library and hands it to the operation. The MCAMOp, held by
 * pointer and not owned, supplies the library path, the tool list and the tool manager. Opening
 * the dialog and switching libraries both rebuild the operation's list first and then refresh the
 * rows through MapToDlg and the OK button through EnableOk. OnOK looks the chosen slot up again in
 * the library before it changes the machine group.
 */
#include "Dravin/DravinGeneric/dialogs/ToolImportDlg.h"

#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "platform/host/sdk/Groups.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Tools.h"

#include <memory>

namespace
{
constexpr int kWarningToolInGroup = 269;
} // namespace

BEGIN_MESSAGE_MAP(ToolImportDlg, MCDialog)
ON_BN_CLICKED(ToolImportDlg::LibraryButtonId, &ToolImportDlg::OnBnClickedToolLibrary)
ON_NOTIFY(LVN_ITEMCHANGED, ToolImportDlg::ListId, &ToolImportDlg::OnLvnItemChangedToolList)
ON_NOTIFY(NM_DBLCLK, ToolImportDlg::ListId, &ToolImportDlg::OnNMDblclkToolList)
ON_NOTIFY(LVN_COLUMNCLICK, ToolImportDlg::ListId, &ToolImportDlg::OnLvnColumnClickToolList)
END_MESSAGE_MAP()

ToolImportDlg::ToolImportDlg(MCAMOp& op, CWnd* parent) : MCDialog(TemplateId, parent), m_op(&op) {}

ToolImportDlg::~ToolImportDlg() = default;

INT_PTR ToolImportDlg::DoModal()
{
    DravinGeneric::ResourceSwitch const resources;
    return MCDialog::DoModal();
}

BOOL ToolImportDlg::OnInitDialog()
{
    DravinGeneric::ResourceSwitch const resources;
    // Attaches m_list through DoDataExchange, so it has to come before Init and the filling of the
    // rows.
    MCDialog::OnInitDialog();
    // Warns of an empty library itself.
    m_op->BuildListOfLibTools();
    m_list.Init();
    MapToDlg();
    EnableOk();
    return TRUE;
}

void ToolImportDlg::DoDataExchange(CDataExchange* exchange)
{
    MCDialog::DoDataExchange(exchange);
    DDX_Control(exchange, ListId, m_list);
    DDX_Control(exchange, LibraryButtonId, m_libraryButton);
}

void ToolImportDlg::MapToDlg()
{
    SetWindowText(m_op->ToolLibraryPath().c_str());
    std::vector<AMTool> tools;
    // Without a tool manager the tools stay empty and no row is filled in.
    if (MCToolManager const* manager = m_op->ToolManager())
        tools = AMToolListCtrl::ToolsOf(manager->LibraryTools(), true);
    if (!tools.empty())
        m_list.Fill(tools, 0);
    UpdateData(FALSE);
}

// Asks the list for its present selection, so it must be called again after each change to the
// rows or the selection.
void ToolImportDlg::EnableOk()
{
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(m_list.IsAnyItemSelected() ? TRUE : FALSE);
}

void ToolImportDlg::OnBnClickedToolLibrary()
{
    // A copy for the browser to change, so that cancelling leaves the operation's path and list as
    // they were.
    std::wstring path = m_op->ToolLibraryPath();
    if (!Cnc::Tool::ToolLibrarySystem::BrowseForToolLibraryToOpen(path))
        return;
    // The active machine group and the operation both take the new path, and the list is rebuilt
    // before MapToDlg reads it.
    SetToolLibrary(OMgetActiveMachineGroup(false), path, true);
    m_op->SetToolLibraryPath(path);
    m_op->BuildListOfLibTools();
    MapToDlg();
    EnableOk();
}

void ToolImportDlg::OnLvnItemChangedToolList(NMHDR* header, LRESULT* result)
{
    // The notification also arrives when a row loses its selection, so the button follows the
    // list's state and not the event.
    EnableOk();
    auto const* change = reinterpret_cast<NMLISTVIEW const*>(header);
    // Filling the list raises this notification too; the test keeps those rows from passing for
    // the user's choice.
    if (!m_list.IsFilling())
        if (AMTool const* tool = m_list.ToolOfRow(change->iItem))
            m_selectedSlot = tool->slotNumber;
    UpdateData(TRUE);
    *result = 0;
}

void ToolImportDlg::OnNMDblclkToolList(NMHDR*, LRESULT* result)
{
    // Does not pass through the OK button, so its disabled state gives no protection here and OnOK
    // checks the selection itself.
    OnOK();
    *result = 0;
}

void ToolImportDlg::OnLvnColumnClickToolList(NMHDR* header, LRESULT* result)
{
    // For a column click, iSubItem carries the index of the clicked header.
    m_sortColumn = reinterpret_cast<NMLISTVIEW const*>(header)->iSubItem;
    m_list.SortByColumn(m_sortColumn, m_sortDirections, m_comparators);
    *result = 0;
}

void ToolImportDlg::OnOK()
{
    long const slot = m_list.GetSelectedToolSlotNumber();
    MCToolManager const* manager = m_op->ToolManager();
    // With no slot chosen or no manager the dialog ends as cancelled, so the caller does not take
    // it for an import.
    if (slot == 0 || !manager)
        return EndDialog(IDCANCEL);
    auto key = std::make_unique<op_tool_info>();
    // The slot is the only field filled in, since the lookup compares by slot alone.
    key->slot = static_cast<int32_t>(slot);
    auto const libraryTool = manager->FindTool(ToolSource::library, ToolEquivalency::slot, key.get());
    if (!libraryTool || !libraryTool->GetMainTool())
        return EndDialog(IDCANCEL);
    op_tool_info const info = libraryTool->GetMainTool()->GetOpToolInfo();
    // The group is searched by number, diameter and name, as a slot only has meaning within its
    // library. A match brings a warning and leaves the imported assembly unset, yet the dialog
    // still closes with OK.
    if (manager->FindTool(ToolSource::machineGroup, ToolEquivalency::numberDiameterName, &info))
        post_warning(kWarningToolInGroup, DravinGeneric::GetChookResourceHandle(), GetParent(), false);
    else
        m_op->SetImportedToolAssembly(manager->AddToMachineGroup(*libraryTool));
    MCDialog::OnOK();
}
