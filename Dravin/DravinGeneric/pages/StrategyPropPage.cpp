/*
 * Exchanges an operation's parameters with stored strategy templates and switches between the
 * libraries that hold them. The constructor prepares the library object and its folder, and
 * opening the page fills the template list and the library drop-down. Loading runs from the
 * library to the selected template, then to the operation, its tool and finally the controller
 * settings. Saving puts the template into the archive first and then saves the library.
 */
#include "Dravin/DravinGeneric/pages/StrategyPropPage.h"

#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/library/SaveStrategyLibraryDlg.h"
#include "Dravin/DravinGeneric/library/StrategyPrompt.h"
#include "platform/ui/Dialog.h"
#include "platform/win/FileNameCleanup.h"
#include "platform/win/FileSystem.h"
#include "platform/win/KeyState.h"

namespace
{
constexpr int kTemplateList = 18602;
constexpr int kLibraryCombo = 18607;
constexpr int kSaveLibraryButton = 18605;
constexpr int kLoadStrategyButton = 18591;
constexpr int kSaveStrategyButton = 18592;
constexpr unsigned kLoadedText = 206;
constexpr unsigned kLoadedCaption = 207;
constexpr unsigned kNotLoadedText = 209;
} // namespace

BEGIN_MESSAGE_MAP(StrategyPropPage, CMFCPropertyPage)
ON_NOTIFY(LVN_ITEMCHANGED, kTemplateList, &StrategyPropPage::OnLvnItemChangedStrategyLc)
ON_CBN_SELCHANGE(kLibraryCombo, &StrategyPropPage::OnCbnSelchangeStrategyLibDd)
ON_BN_CLICKED(kSaveLibraryButton, &StrategyPropPage::OnBnClickedSaveStrategyLibrary)
ON_BN_CLICKED(kLoadStrategyButton, &StrategyPropPage::OnBnClickedLoadStrategy)
ON_BN_CLICKED(kSaveStrategyButton, &StrategyPropPage::OnBnClickedSaveStrategy)
END_MESSAGE_MAP()

StrategyPropPage::StrategyPropPage(MCAMOp& op, std::vector<std::shared_ptr<ControllerParams>> controllers,
                                   OperationType family, ToolpathOperation kind, UINT templateId)
    : CMFCPropertyPage(templateId), m_op(&op), m_controllers(std::move(controllers)), m_family(family), m_kind(kind)
{
    m_library = std::make_unique<StrategyLibrary>(op.TemplateArchivePath(), op.GetOrvexDir() + L"Strategies/");
    if (!winstub::PathIsDirectory(m_library->Folder().GetString()))
        winstub::CreateDirectory(m_library->Folder().GetString());
    m_library->LoadActive();
}

StrategyPropPage::~StrategyPropPage() = default;

BOOL StrategyPropPage::OnInitDialog()
{
    DravinGeneric::ResourceSwitch const resources;
    // The base call makes the first data exchange, which attaches m_list and m_libraryCombo to
    // their windows; MapToDlg works on both, so it cannot run earlier.
    CMFCPropertyPage::OnInitDialog();
    MapToDlg();
    return TRUE;
}

void StrategyPropPage::DoDataExchange(CDataExchange* exchange)
{
    DravinGeneric::ResourceSwitch const resources;
    CMFCPropertyPage::DoDataExchange(exchange);
    DDX_Control(exchange, kTemplateList, m_list);
    DDX_Control(exchange, kLibraryCombo, m_libraryCombo);
}

void StrategyPropPage::MapToDlg()
{
    DravinGeneric::ResourceSwitch const resources;
    m_list.InitColumns();
    m_list.Fill(*m_op, m_family, m_kind);
    InitStrategyLibDd();
}

// The controller settings are held by shared pointers, so their other holders see what is written
// here.
void StrategyPropPage::MapToParam()
{
    m_op->MapToolInfoFromStrategy(m_controllers);
}

// Clears before filling, so repeated calls do not double the entries; with no libraries the box
// stays empty and disabled until a later call finds one.
void StrategyPropPage::InitStrategyLibDd()
{
    m_libraryCombo.ResetContent();
    std::vector<CString> names;
    m_library->ListLibraries(names);
    if (names.empty())
    {
        m_libraryCombo.EnableWindow(FALSE);
        return;
    }
    m_libraryCombo.EnableWindow(TRUE);
    FillLibraryNames(m_libraryCombo, names, m_library->Name());
}

void StrategyPropPage::OnCbnSelchangeStrategyLibDd()
{
    DravinGeneric::ResourceSwitch const resources;
    int const row = m_libraryCombo.GetCurSel();
    if (row < 0)
        return;
    // LoadFromLibrary takes no name and works on the one set here, so the order matters.
    m_library->SetName(CString(m_libraryCombo.GetLBText(row)));
    m_library->LoadFromLibrary();
    m_list.Fill(*m_op, m_family, m_kind);
}

void StrategyPropPage::OnBnClickedSaveStrategyLibrary()
{
    DravinGeneric::ResourceSwitch const resources;
    std::vector<CString> names;
    m_library->ListLibraries(names);
    SaveStrategyLibraryDlg dialog(&names, m_library->Name(), this);
    if (dialog.DoModal() != IDOK)
        return;
    CString const name = dialog.Name();
    // The length limit is tested on the typed name, emptiness on the cleaned one; failing either
    // ends the handler before the library is renamed or saved.
    if (name.GetLength() > StrategyLibrary::MaxNameLength)
        return;
    CString const cleaned(winstub::CleanFileName(name.GetString()));
    if (cleaned.IsEmpty())
        return;
    m_library->SetName(cleaned);
    m_library->SaveToLibrary();
    InitStrategyLibDd();
}

void StrategyPropPage::OnBnClickedLoadStrategy()
{
    DravinGeneric::ResourceSwitch const resources;
    m_library->LoadFromLibrary();
    std::wstring const name = m_list.SelectedName();
    if (name.empty())
        return;
    std::wstring const path = std::wstring(m_op->TemplateFolderPath().GetString()) + L"/" + name + L".xml";
    // Kept before the load, which can replace the tool name, since LoadToolFromStrategy is handed
    // the earlier one.
    CString const previousTool = m_op->ToolName();
    // A template that cannot be read leaves the parameters as the reader left them; the tool follows anyway,
    // but the message must not call it loaded.
    bool const loaded = m_op->LoadParameters(path);
    m_op->LoadToolFromStrategy(previousTool);
    MapToParam();
    CString text;
    text.LoadString(loaded ? kLoadedText : kNotLoadedText);
    CString caption;
    caption.LoadString(kLoadedCaption);
    ::MessageBoxW(m_hWnd, text, caption, loaded ? MB_OK : MB_OK | MB_ICONWARNING);
}

void StrategyPropPage::OnBnClickedSaveStrategy()
{
    DravinGeneric::ResourceSwitch const resources;
    StrategyPrompt prompt(*m_op, m_family, m_kind, false, GetParent());
    if (prompt.DoModal() != IDOK)
        return;
    // The template goes into the archive first: a library is a copy of that archive, so saving it
    // earlier would leave the new template out.
    m_op->AddEntryToZip(m_op->TemplateArchivePath().GetString(), m_family, m_kind, prompt.ChosenName());
    m_library->SaveToLibrary();
    m_list.Fill(*m_op, m_family, m_kind);
}

// Selecting a row starts nothing; the load button reads the selection when it is clicked.
void StrategyPropPage::OnLvnItemChangedStrategyLc(NMHDR*, LRESULT* result)
{
    *result = 0;
}

BOOL StrategyPropPage::PreTranslateMessage(MSG* message)
{
    // Enter takes in the typed values and Escape does nothing; passed on, they could press the
    // sheet's default or cancel button and close it.
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        UpdateData(TRUE);
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    return CMFCPropertyPage::PreTranslateMessage(message);
}

void StrategyPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}
