/*
 * Lists the unpacked templates in two columns and sorts them on a header click. Fill creates one
 * heap record for each row and stores its address as the row's item data; the sort callbacks get
 * these addresses and read the texts through them. The records therefore have to live as long as
 * the rows that point to them. InitColumns has to run before Fill, because the comment goes into
 * the second column.
 */
#include "Dravin/DravinGeneric/library/StrategyListCtrl.h"

#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"

#include <string>

namespace
{
constexpr unsigned kNameColumnTitle = 294;
constexpr unsigned kCommentColumnTitle = 295;

// Code point order differs from UTF-16 order above U+FFFF (surrogates come before U+E000).
std::u16string Utf16Units(std::wstring const& text)
{
    // U+1F600 leaves a rest of 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 =
    // 0xDE00. It so sorts before U+FF5E, though its code point is higher. Where wchar_t has 16
    // bits the units pass through unchanged.
    std::u16string units;
    units.reserve(text.size());
    for (wchar_t const c : text)
    {
        auto const code = static_cast<char32_t>(c);
        if (code > 0xFFFF)
        {
            char32_t const rest = code - 0x10000;
            units += static_cast<char16_t>(0xD800 + (rest >> 10));
            units += static_cast<char16_t>(0xDC00 + (rest & 0x3FF));
        }
        else
            units += static_cast<char16_t>(code);
    }
    return units;
}

int CompareOrdinal(std::wstring const& a, std::wstring const& b, LPARAM descending)
{
    // compare promises only the sign of its result; reducing it to -1, 0 or 1 keeps the negation
    // from overflowing. The order is case-sensitive, "Z" before "a".
    int const order = Utf16Units(a).compare(Utf16Units(b));
    int const sign = order < 0 ? -1 : (order > 0 ? 1 : 0);
    return descending ? -sign : sign;
}

StrategyListCtrl::Row const& RowOf(LPARAM data)
{
    return *reinterpret_cast<StrategyListCtrl::Row const*>(data);
}
} // namespace

BEGIN_MESSAGE_MAP(StrategyListCtrl, CListCtrl)
ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, &StrategyListCtrl::OnColumnClick)
END_MESSAGE_MAP()

StrategyListCtrl::StrategyListCtrl() = default;

StrategyListCtrl::~StrategyListCtrl() = default;

void StrategyListCtrl::InitColumns()
{
    // Has to stand before the LoadString calls, so that both titles are loaded while it is in
    // place.
    DravinGeneric::ResourceSwitch const resources;
    RECT rect{};
    GetWindowRect(&rect);
    // A control 400 pixels wide gets columns of 172 and 280 pixels, 452 together.
    double const width = rect.right - rect.left;
    CString name;
    name.LoadString(kNameColumnTitle);
    CString comment;
    comment.LoadString(kCommentColumnTitle);
    InsertColumn(0, name, LVCFMT_LEFT, static_cast<int>(width * 0.43));
    // Wider than the rest of the control: the list scrolls sideways.
    InsertColumn(1, comment, LVCFMT_LEFT, static_cast<int>(width * 0.7));
    SetExtendedStyle(LVS_EX_FULLROWSELECT);
}

void StrategyListCtrl::Fill(MCAMOp const& op, OperationType family, ToolpathOperation kind)
{
    // The rows go before their records: the other way round, rows would for a moment carry
    // addresses of freed memory.
    DeleteAllItems();
    m_rows.clear();
    m_rowCounter = 0;
    std::vector<std::wstring> const paths =
        op.StreamOperationTypeToFolder(op.TemplateArchivePath(), family, kind, op.TemplateFolderPath());
    if (paths.empty())
    {
        EnableWindow(FALSE);
        return;
    }
    EnableWindow(TRUE);
    std::vector<std::wstring> const names = ToStrategyNames(op, paths);
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        std::wstring const comment = op.GetComment(paths[i]);
        int const row = InsertItem(m_rowCounter, names[i].c_str());
        SetItemText(row, 1, comment.c_str());
        // Each record is allocated on its own, so its address stays the same when the vector
        // grows. Deleting a row from outside leaves its record here until the next Fill, which
        // does no harm to the other rows.
        m_rows.push_back(std::make_unique<Row>(Row{names[i], comment}));
        SetItemData(row, reinterpret_cast<DWORD_PTR>(m_rows.back().get()));
        ++m_rowCounter;
    }
    // Selecting the row also sends the parent the list's item-changed notification, just as a
    // click would.
    SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
}

std::wstring StrategyListCtrl::SelectedName() const
{
    POSITION position = GetFirstSelectedItemPosition();
    if (!position)
        return {};
    return GetItemText(GetNextSelectedItem(position), 0).GetString();
}

std::vector<std::wstring> StrategyListCtrl::ToStrategyNames(MCAMOp const& op,
                                                            std::vector<std::wstring> const& paths) const
{
    // With the folder "T", the path "T/rough.xml" becomes "rough". Names stay in the order of the
    // paths, which Fill relies on when it pairs them by index.
    std::wstring const folder = std::wstring(op.TemplateFolderPath().GetString()) + L"/";
    std::vector<std::wstring> names;
    for (std::wstring name : paths)
    {
        if (std::size_t const at = name.find(folder); at != std::wstring::npos)
            name.erase(at, folder.size());
        // Only the first ".xml" goes: the file a.xml.b.xml is listed as a.b.xml.
        if (std::size_t const at = name.find(L".xml"); at != std::wstring::npos)
            name.erase(at, 4);
        names.push_back(name);
    }
    return names;
}

int StrategyListCtrl::CompareNames(LPARAM first, LPARAM second, LPARAM descending)
{
    return CompareOrdinal(RowOf(first).name, RowOf(second).name, descending);
}

int StrategyListCtrl::CompareComments(LPARAM first, LPARAM second, LPARAM descending)
{
    return CompareOrdinal(RowOf(first).comment, RowOf(second).comment, descending);
}

void StrategyListCtrl::OnColumnClick(NMHDR* header, LRESULT* result)
{
    int const column = reinterpret_cast<NMLISTVIEW const*>(header)->iSubItem;
    if (column == 0)
    {
        // The message returns only when the sort is done, and its WPARAM reaches the callback as
        // the third argument. As the flags start true, the first click on a column sorts
        // descending and the second ascending. Each column keeps its own direction, and Fill does
        // not reset it.
        SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(m_nameDescending), reinterpret_cast<LPARAM>(&CompareNames));
        m_nameDescending = !m_nameDescending;
    }
    else if (column == 1)
    {
        SendMessage(LVM_SORTITEMS, static_cast<WPARAM>(m_commentDescending),
                    reinterpret_cast<LPARAM>(&CompareComments));
        m_commentDescending = !m_commentDescending;
    }
    *result = 0;
}
