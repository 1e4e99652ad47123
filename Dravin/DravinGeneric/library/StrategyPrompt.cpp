/*
 * Runs a dialog in which a template is picked from the list or named in the edit field. Both ways
 * end in the chosen name: a selection change stores it and copies it to the edit, and a change of
 * the edit stores the edit's text. The name is thus current at any time, and OnOK has nothing left
 * to read. Deleting works on the unpacked file, the row and the archive entry in turn.
 */
#include "Dravin/DravinGeneric/library/StrategyPrompt.h"

#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/library/TemplateArchive.h"
#include "platform/win/FileSystem.h"
#include "platform/win/KeyState.h"

#include <filesystem>

namespace
{
constexpr int kPromptList = 18602;
constexpr int kPromptNameEdit = 18609;
constexpr int kPromptNameLabel = 18614;
constexpr int kPromptDeleteButton = 3;
constexpr unsigned kPickTitle = 296;
constexpr unsigned kNamingTitle = 297;
} // namespace

BEGIN_MESSAGE_MAP(StrategyPrompt, MCDialog)
ON_NOTIFY(LVN_ITEMCHANGED, kPromptList, &StrategyPrompt::OnLvnItemChangedStrategyLc)
ON_EN_CHANGE(kPromptNameEdit, &StrategyPrompt::OnIdcEditChange)
ON_BN_CLICKED(kPromptDeleteButton, &StrategyPrompt::OnBnClickedDeleteStrategy)
END_MESSAGE_MAP()

StrategyPrompt::StrategyPrompt(MCAMOp& op, OperationType family, ToolpathOperation kind, bool pickOnly, CWnd* parent)
    : MCDialog(TemplateId, parent), m_op(op), m_family(family), m_kind(kind), m_pickOnly(pickOnly)
{
}

StrategyPrompt::~StrategyPrompt() = default;

INT_PTR StrategyPrompt::DoModal()
{
    // Lives until the dialog has closed, since the base call returns only then.
    DravinGeneric::ResourceSwitch const resources;
    return MCDialog::DoModal();
}

BOOL StrategyPrompt::OnInitDialog()
{
    DravinGeneric::ResourceSwitch const resources;
    // The base class comes first: its data exchange binds the list and the edit to their controls,
    // which the lines below use.
    MCDialog::OnInitDialog();
    m_list.InitColumns();
    m_list.Fill(m_op, m_family, m_kind);
    m_chosenName = m_list.SelectedName();
    m_nameEdit.SetWindowText(m_chosenName.c_str());
    if (m_pickOnly)
    {
        if (CWnd* label = GetDlgItem(kPromptNameLabel))
            label->ShowWindow(SW_HIDE);
        // Hidden but still there, because the selection handler goes on writing to it.
        m_nameEdit.ShowWindow(SW_HIDE);
    }
    CString title;
    title.LoadString(m_pickOnly ? kPickTitle : kNamingTitle);
    SetWindowText(title);
    UpdateData(TRUE);
    return TRUE;
}

void StrategyPrompt::DoDataExchange(CDataExchange* exchange)
{
    MCDialog::DoDataExchange(exchange);
    DDX_Control(exchange, kPromptList, m_list);
    DDX_Control(exchange, kPromptNameEdit, m_nameEdit);
    DDX_Control(exchange, kPromptDeleteButton, m_deleteButton);
}

void StrategyPrompt::MapToDlg()
{
    // Only runs DoDataExchange, which binds controls and moves no values.
    UpdateData(TRUE);
}

void StrategyPrompt::OnIdcEditChange()
{
    m_chosenName = m_nameEdit.GetWindowText();
}

void StrategyPrompt::OnLvnItemChangedStrategyLc(NMHDR*, LRESULT* result)
{
    // Moving the selection can report the row that loses it before the one that gains it. In
    // between no row is selected and the name is empty; the test keeps that from blanking the
    // edit.
    m_chosenName = m_list.SelectedName();
    if (!m_chosenName.empty())
    {
        m_nameEdit.SetWindowText(m_chosenName.c_str());
        m_deleteButton.EnableWindow(TRUE);
    }
    *result = 0;
}

void StrategyPrompt::OnBnClickedDeleteStrategy()
{
    // Both names are built before the row goes, as they come from the selection. The archive entry
    // carries the family and kind prefix, the unpacked file does not.
    std::wstring const fileName = m_list.SelectedName() + L".xml";
    std::wstring const entryName = std::wstring(m_op.TemplatePrefix(m_family, m_kind).GetString()) + fileName;
    std::error_code ignored;
    std::filesystem::remove(winstub::ToPath(std::wstring(m_op.TemplateFolderPath().GetString()) + L"/" + fileName),
                            ignored);
    POSITION position = m_list.GetFirstSelectedItemPosition();
    if (position)
        m_list.DeleteItem(m_list.GetNextSelectedItem(position));
    // The row now first becomes the selection, and the notification this sends brings the chosen
    // name and the edit in line with it.
    m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    std::wstring const archive = m_op.TemplateArchivePath().GetString();
    // RemoveFileFromZip takes its pointers by reference, so it needs named variables, and the
    // strings behind them have to live through the call.
    wchar_t const* entry = entryName.c_str();
    wchar_t const* archiveText = archive.c_str();
    RemoveFileFromZip(entry, archiveText);
}

// Returning TRUE swallows the key before the dialog's default handling can turn Enter into OK or
// Escape into Cancel.
BOOL StrategyPrompt::PreTranslateMessage(MSG* message)
{
    // The dialog closes only through its buttons.
    if (message->message == WM_KEYDOWN && (message->wParam == VK_RETURN || message->wParam == VK_ESCAPE))
        return TRUE;
    return MCDialog::PreTranslateMessage(message);
}

void StrategyPrompt::OnOK()
{
    MCDialog::OnOK();
}
