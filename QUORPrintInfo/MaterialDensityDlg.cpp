/*
 * Edits a vector of materials through a list control and two edit fields. OnInitDialog reads the
 * file into m_entries, the button handlers change that vector and set m_modified, and
 * FillMaterialList rebuilds the rows from it, so that row i shows m_entries[i]. Selecting a row
 * copies its entry into the fields. Changes stay in memory until OnOK writes the vector back.
 */
#include "QUORPrintInfo/MaterialDensityDlg.h"

#include "QUORPrintInfo/QUORPrintInfoResources.h"
#include "platform/host/sdk/Messages.h"
#include "platform/ui/WinUser.h"
#include "platform/win/KeyState.h"

#include <algorithm>
#include <cstdio>

BEGIN_MESSAGE_MAP(MaterialDensityDlg, MCDialog)
ON_BN_CLICKED(MaterialDensityDlg::IDC_ADD, &MaterialDensityDlg::OnBnClickedAddMaterial)
ON_BN_CLICKED(MaterialDensityDlg::IDC_CHANGE, &MaterialDensityDlg::OnBnClickedChangeMaterial)
ON_BN_CLICKED(MaterialDensityDlg::IDC_DELETE, &MaterialDensityDlg::OnBnClickedDeleteMaterial)
ON_NOTIFY(LVN_ITEMCHANGED, MaterialDensityDlg::IDC_MATERIAL_LIST, &MaterialDensityDlg::OnLvnItemchangedMaterialList)
ON_NOTIFY(LVN_COLUMNCLICK, MaterialDensityDlg::IDC_MATERIAL_LIST, &MaterialDensityDlg::OnHdnItemclickMaterialList)
END_MESSAGE_MAP()

namespace
{
void PostUnusableLine()
{
    QUORPrintInfoResourceSwitch const resources;
    post_warning(QUORPrintInfoText::UnusableLine, QUORPrintInfoResourceHandle(), nullptr, false);
}
} // namespace

MaterialDensityDlg::MaterialDensityDlg(bool* modified) : MCDialog(IDD, nullptr), m_callerModified(modified)
{
    m_density.Init(1.0, 1e-5, 1e38, 0);
}

// UpdateData runs this both ways: TRUE reads the density field into m_density, FALSE shows it. The
// name has no value member; handlers go through the m_name control instead.
void MaterialDensityDlg::DoDataExchange(CDataExchange* exchange)
{
    MCDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_MATERIAL_LIST, m_list);
    DDX_ProcessEditReal(exchange, IDC_DENSITY, m_density);
    DDX_Control(exchange, IDC_NAME, m_name);
    DDX_Control(exchange, IDC_CHANGE, m_change);
    DDX_Control(exchange, IDC_ADD, m_add);
}

BOOL MaterialDensityDlg::OnInitDialog()
{
    QUORPrintInfoResourceSwitch const resources;
    MCDialog::OnInitDialog();
    std::filesystem::path const path = MaterialsFilePath();
    std::wstring const folder = path.parent_path().wstring() + L"/";
    wchar_t label[4096];
    std::swprintf(label, 4096, L"File name: %ls%ls", folder.c_str(), path.filename().wstring().c_str());
    if (CWnd* fileName = GetDlgItem(IDC_FILE_NAME))
        fileName->SetWindowText(label);
    // Lines and repeated pairs that the reader drops do not enter m_entries, so the next save
    // leaves them out of the file.
    m_entries = ReadMaterialsForEditor(path, &PostUnusableLine);

    RECT rect{};
    m_list.GetClientRect(&rect);
    int const width = rect.right - rect.left;
    m_list.InsertColumn(0, QUORPrintInfoString(QUORPrintInfoText::DensityColumn).c_str(), LVCFMT_LEFT, width * 25 / 100);
    m_list.InsertColumn(1, QUORPrintInfoString(QUORPrintInfoText::NameColumn).c_str(), LVCFMT_LEFT, width * 74 / 100);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    FillMaterialList();
    m_density.Init(1.0, 1e-5, 1e38, 0);
    m_name.SetWindowText(L"");
    m_change.EnableWindow(FALSE);
    m_add.EnableWindow(TRUE);
    UpdateData(FALSE);
    return TRUE;
}

std::wstring MaterialDensityDlg::EditedName() const
{
    return m_name.GetWindowText().substr(0, kNameLength);
}

// Rebuilds the rows from m_entries and selects the first. It has to run after a change to the
// vector, since handlers use the row number as an index into it. m_busy makes
// OnLvnItemchangedMaterialList return early for the notifications raised here, so the fields are
// not overwritten with the first entry.
void MaterialDensityDlg::FillMaterialList()
{
    m_busy = true;
    m_list.DeleteAllItems();
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        wchar_t density[64];
        std::swprintf(density, 64, L"%f", m_entries[i].density);
        int const row = m_list.InsertItem(static_cast<int>(i), density);
        m_list.SetItemText(row, 1, m_entries[i].name.c_str());
        m_list.SetItemData(row, static_cast<DWORD_PTR>(i));
    }
    if (!m_entries.empty())
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_busy = false;
}

void MaterialDensityDlg::OnLvnItemchangedMaterialList(NMHDR* header, LRESULT* result)
{
    *result = 0;
    UpdateData(TRUE);
    auto const* change = reinterpret_cast<NMLISTVIEW const*>(header);
    // Acts only on a row going from unselected to selected; focus changes and deselections arrive
    // here too and are passed over.
    if (m_busy || !(change->uNewState & LVIS_SELECTED) || (change->uOldState & LVIS_SELECTED))
        return;
    int const row = change->iItem;
    if (row < 0 || row >= static_cast<int>(m_entries.size()))
        return;
    m_change.EnableWindow(TRUE);
    m_density.Init(m_entries[static_cast<std::size_t>(row)].density, 1e-5, 1e38, 0);
    m_name.SetWindowText(m_entries[static_cast<std::size_t>(row)].name.substr(0, kNameLength).c_str());
    UpdateData(FALSE);
}

void MaterialDensityDlg::OnBnClickedAddMaterial()
{
    UpdateData(TRUE);
    std::wstring const name = EditedName();
    if (name.empty())
        return;
    for (MaterialEntry const& entry : m_entries)
    {
        if (entry.name == name)
        {
            QUORPrintInfoResourceSwitch const resources;
            post_warning(L"%s", L"A identical name already exists in the list.", nullptr, false);
            UpdateData(FALSE);
            return;
        }
    }
    double const density = m_density.GetValue();
    // Both bounds are exclusive: a density of 1e-5 is not added, 2e-5 is.
    if (density > 1e-5 && density < 1e30)
    {
        m_entries.push_back({name, density});
        m_modified = true;
        FillMaterialList();
    }
}

// Replaces the selected entry, but only if the typed name already occurs somewhere in the list.
// With entries A and B, typing C changes nothing; with A selected, typing A and another density
// updates it.
void MaterialDensityDlg::OnBnClickedChangeMaterial()
{
    UpdateData(TRUE);
    std::wstring const name = EditedName();
    if (name.empty())
        return;
    bool const known = std::any_of(m_entries.begin(), m_entries.end(),
                                   [&](MaterialEntry const& entry) { return entry.name == name; });
    if (!known)
        return;
    POSITION position = m_list.GetFirstSelectedItemPosition();
    int const row = position ? m_list.GetNextSelectedItem(position) : -1;
    if (row >= 0 && row < static_cast<int>(m_entries.size()))
    {
        m_entries[static_cast<std::size_t>(row)] = {name, m_density.GetValue()};
        m_modified = true;
        FillMaterialList();
    }
    UpdateData(FALSE);
}

// Goes by the list's selection mark, where OnBnClickedChangeMaterial goes by the selected state. A
// mark of -1 removes nothing and leaves m_modified alone.
void MaterialDensityDlg::OnBnClickedDeleteMaterial()
{
    UpdateData(TRUE);
    int const mark = m_list.GetSelectionMark();
    if (mark >= 0 && mark < static_cast<int>(m_entries.size()))
    {
        m_entries.erase(m_entries.begin() + mark);
        m_modified = true;
        FillMaterialList();
    }
    UpdateData(FALSE);
}

void MaterialDensityDlg::OnHdnItemclickMaterialList(NMHDR* header, LRESULT* result)
{
    *result = 0;
    int const column = reinterpret_cast<NMLISTVIEW const*>(header)->iSubItem;
    // A new column starts ascending and a repeated click flips the order: clicks on 0, 0 and 1
    // give ascending, descending, ascending.
    m_ascending = column != m_sortColumn ? true : !m_ascending;
    m_sortColumn = column;
    SortMaterialList();
}

// Sorts m_entries itself, so a later save writes the new order, but m_modified is left alone:
// sorting by itself causes no write. The marked material is remembered by name because its index
// changes; among equal names the first after the sort is selected.
void MaterialDensityDlg::SortMaterialList()
{
    UpdateData(TRUE);
    int const mark = m_list.GetSelectionMark();
    std::optional<std::wstring> remembered;
    if (mark >= 0 && mark < static_cast<int>(m_entries.size()))
        remembered = m_entries[static_cast<std::size_t>(mark)].name;
    bool const ascending = m_ascending;
    // Descending swaps the operands rather than negating the result, because std::sort needs equal
    // elements to compare false both ways.
    if (m_sortColumn == 0)
        std::sort(m_entries.begin(), m_entries.end(), [&](MaterialEntry const& a, MaterialEntry const& b)
                  { return ascending ? a.density < b.density : b.density < a.density; });
    else if (m_sortColumn == 1)
        std::sort(m_entries.begin(), m_entries.end(), [&](MaterialEntry const& a, MaterialEntry const& b)
                  { return ascending ? a.name < b.name : b.name < a.name; });
    FillMaterialList();
    UpdateData(FALSE);
    if (!remembered)
        return;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        if (m_entries[i].name == *remembered)
        {
            int const row = static_cast<int>(i);
            // Index -1 addresses all rows. Clearing them first makes the next call a real change
            // to selected, even for row 0, which FillMaterialList has just selected, so the
            // handler loads the fields.
            m_list.SetItemState(-1, 0, LVIS_SELECTED);
            m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_list.SetSelectionMark(row);
            m_change.EnableWindow(TRUE);
            break;
        }
    }
}

// Enter takes over the typed density and is consumed here, so it does not press the default button
// and close the dialog.
BOOL MaterialDensityDlg::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        UpdateData(TRUE);
        return TRUE;
    }
    return MCDialog::PreTranslateMessage(message);
}

void MaterialDensityDlg::OnOK()
{
    UpdateData(TRUE);
    if (m_callerModified)
        *m_callerModified = m_modified;
    if (m_modified)
        WriteMaterials(MaterialsFilePath(), m_entries);
    MCDialog::OnOK();
}
