/*
 * Lets the user pick an operation's tool from the machine group or import one from a library. The
 * current choice lives in the operation's tool assembly: MapToDlg rebuilds the list and the name
 * label around it, and a new selection is written to it and then stored by MapToParam.
 * m_toolChanged links the steps: a different selection or an import raises it, and MapToParam
 * copies the tool's data into the operation and clears it. Leaving the page stores a change that
 * is still pending.
 */
#include "Dravin/DravinGeneric/pages/ToolPropPage.h"

#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/dialogs/ToolImportDlg.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "platform/host/sdk/Tools.h"
#include "platform/win/KeyState.h"

#include <algorithm>

namespace
{
// Gives an assembly the same row form that the list uses, so SameTool compares like with like.
// ToolsOf expects shared pointers, hence the temporary copy; an assembly that yields no row gives
// a placeholder.
AMTool MainToolRow(Cnc::Tool::TlAssembly const& assembly)
{
    std::vector<AMTool> const rows = AMToolListCtrl::ToolsOf({std::make_shared<Cnc::Tool::TlAssembly>(assembly)}, false);
    return rows.empty() ? AMTool(true) : rows.front();
}
} // namespace

BEGIN_MESSAGE_MAP(ToolPropPage, CMFCPropertyPage)
ON_BN_CLICKED(ToolPropPage::LibraryButtonId, &ToolPropPage::OnBnClickedToolLibrary)
ON_NOTIFY(LVN_ITEMCHANGED, ToolPropPage::ListId, &ToolPropPage::OnLvnItemChangedToolList)
ON_NOTIFY(LVN_COLUMNCLICK, ToolPropPage::ListId, &ToolPropPage::OnLvnColumnClickToolList)
END_MESSAGE_MAP()

ToolPropPage::ToolPropPage(MCAMOp& op, std::vector<std::shared_ptr<ControllerParams>> controllers,
                           ToolpathEngineParams& params, UINT templateId)
    : CMFCPropertyPage(templateId), m_op(&op), m_controllers(std::move(controllers)), m_params(&params)
{
    m_op->SetToolSlot(m_op->GetOpToolInfo().slot);
    m_op->BuildListOfOpTools();
}

ToolPropPage::~ToolPropPage() = default;

BOOL ToolPropPage::OnInitDialog()
{
    DravinGeneric::ResourceSwitch const resources;
    CMFCPropertyPage::OnInitDialog();
    m_list.Init();
    MCToolManager const* manager = m_op->ToolManager();
    // The operation's tool is looked up in the machine group by slot. A null result makes MapToDlg
    // take the group's first tool when there is one.
    m_op->SetToolAssembly(
        manager ? manager->FindTool(ToolSource::machineGroup, ToolEquivalency::slot, &m_op->GetOpToolInfo()) : nullptr);
    DravinGeneric::PaintLabelBackgrounds(*this, {&m_toolName});
    MapToDlg();
    return TRUE;
}

void ToolPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    DDX_Control(exchange, ListId, m_list);
    DDX_Control(exchange, NameLabelId, m_toolName);
}

void ToolPropPage::MapToDlg()
{
    MCToolManager* manager = m_op->ToolManager();
    if (manager)
        manager->LoadMachineGroupTools();
    std::vector<AMTool> const tools =
        manager ? AMToolListCtrl::ToolsOf(manager->MachineGroupTools(), false) : std::vector<AMTool>{};
    // A null manager also gives an empty list, so past this point the manager exists and the group
    // has a first tool.
    if (tools.empty())
    {
        UpdateData(FALSE);
        return;
    }
    if (!m_op->ToolAssembly())
        m_op->SetToolAssembly(manager->MachineGroupTools().front());
    AMTool const current = MainToolRow(*m_op->ToolAssembly());
    auto const found = std::find_if(tools.begin(), tools.end(),
                                    [&](AMTool const& tool) { return AMToolListCtrl::SameTool(tool, current); });
    // A match at the third entry gives 2, and a tool that is not listed gives 0. Both are valid
    // rows because the list is not empty here.
    int const index = found == tools.end() ? 0 : static_cast<int>(found - tools.begin());
    m_list.Fill(tools, index);
    m_toolName.SetText(tools[static_cast<std::size_t>(index)].name.GetString());
    UpdateData(FALSE);
}

void ToolPropPage::OnLvnItemChangedToolList(NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto const* change = reinterpret_cast<NMLISTVIEW const*>(header);
    // Filling the list raises this notification too, and acting on it would change the operation's
    // tool without a choice by the user.
    if (m_list.IsFilling() || !change)
        return;
    // A row losing its selection is no choice.
    if ((change->uNewState & LVIS_SELECTED) == 0 || (change->uOldState & LVIS_SELECTED) != 0)
        return;
    AMTool const* tool = m_list.ToolOfRow(change->iItem);
    MCToolManager const* manager = m_op->ToolManager();
    if (!tool || !manager || manager->MachineGroupTools().empty())
        return;
    auto const& group = manager->MachineGroupTools();
    // Assemblies without a main tool are passed over, which also lets the name be read from the
    // match below without a null test.
    auto const match = std::find_if(group.begin(), group.end(), [&](auto const& assembly) {
        return assembly->GetMainTool() && AMToolListCtrl::SameTool(MainToolRow(*assembly), *tool);
    });
    if (match == group.end())
        return;
    // Read before the new assembly is set, or the tool would be compared with itself. Picking the
    // same tool again does not raise m_toolChanged, nor does it clear a change still pending.
    auto const previous = m_op->ToolAssembly();
    bool const changed = !previous || !AMToolListCtrl::SameTool(MainToolRow(*previous), *tool);
    m_op->SetToolAssembly(*match);
    m_toolName.SetText((*match)->GetMainTool()->GetName());
    if (changed)
        m_toolChanged = true;
    MapToParam();
}

void ToolPropPage::OnLvnColumnClickToolList(NMHDR* header, LRESULT* result)
{
    m_sortColumn = reinterpret_cast<NMLISTVIEW const*>(header)->iSubItem;
    m_list.SortByColumn(m_sortColumn, m_sortDirections, m_comparators);
    *result = 0;
}

void ToolPropPage::MapToParam()
{
    UpdateData(TRUE);
    auto const current = m_op->ToolAssembly();
    // Without a main tool nothing is stored, and m_toolChanged stays as it is for a later call.
    if (!current || !current->GetMainTool())
        return;
    m_params->SetToolName(CString(current->GetMainTool()->GetName()));
    // The tool's data replaces the operation's only after a change, so values that differ from the
    // tool's own survive an ordinary store.
    if (m_toolChanged)
    {
        m_op->GetOpToolInfo() = current->GetMainTool()->GetOpToolInfo();
        m_toolChanged = false;
    }
}

void ToolPropPage::OnBnClickedToolLibrary()
{
    // Building the library list moves the operation's current tool to a library tool: a cancelled or
    // refused import gets the page's choice back.
    auto const current = m_op->ToolAssembly();
    auto const imported = m_op->ImportedToolAssembly();
    // Cleared so that an assembly found after the dialog comes from this run and not from an
    // earlier import.
    m_op->SetImportedToolAssembly(nullptr);
    ToolImportDlg dialog(*m_op, GetParent());
    INT_PTR const answer = dialog.DoModal();
    auto const added = m_op->ImportedToolAssembly();
    if (answer == IDOK && added)
    {
        m_op->SetToolSlot(added->GetSlot());
        m_toolChanged = true;
        m_op->BuildListOfOpTools();
        MapToDlg();
        return;
    }
    // With nothing imported this time, the earlier import is put back along with the current tool.
    if (!added)
        m_op->SetImportedToolAssembly(imported);
    m_op->SetToolAssembly(current);
}

BOOL ToolPropPage::OnSetActive()
{
    MapToDlg();
    return CMFCPropertyPage::OnSetActive();
}

BOOL ToolPropPage::OnKillActive()
{
    // An import raises the flag and MapToDlg only shows the tool, so leaving the page has to store
    // it.
    if (m_toolChanged)
        MapToParam();
    return CMFCPropertyPage::OnKillActive();
}

void ToolPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}

BOOL ToolPropPage::PreTranslateMessage(MSG* message)
{
    // Enter is used up here and Escape below, so neither key closes the sheet from this page.
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        UpdateData(TRUE);
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    return CMFCPropertyPage::PreTranslateMessage(message);
}
