/*
 * Runs the modeless layer viewer over the host's levels. A constructor collects the layer levels
 * and records the main level and the visible levels; OnInitDialog then hides those levels and
 * MapToDlg fills the controls. From there the list's selection drives visibility, while the two
 * level fields rebuild the list and prune the selection. OnOK and OnCancel put host state back and
 * post an event, leaving the window for its owner to destroy. The level vector is shared with the
 * list by reference and stays in descending order, so its back is the lowest layer and its front
 * the highest.
 */
#include "Glorin/GlorinViewerDlg.h"

#include "Glorin/GlorinResources.h"
#include "Glorin/STLSavingDlg.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Levels.h"
#include "platform/host/sdk/Messages.h"
#include "platform/win/Help.h"
#include "platform/win/KeyState.h"

#include <algorithm>
#include <functional>

BEGIN_MESSAGE_MAP(GlorinViewerDlg, MCDialog)
ON_BN_CLICKED(GlorinViewerDlg::IDC_VIEW_ALL, &GlorinViewerDlg::OnBnClickedViewalllayersCb)
ON_BN_CLICKED(GlorinViewerDlg::IDC_KEEP, &GlorinViewerDlg::OnBnClickedSaveToDbCb)
ON_EN_KILLFOCUS(GlorinViewerDlg::IDC_START_LEVEL, &GlorinViewerDlg::OnEnKillfocusStartLevelEd)
ON_EN_KILLFOCUS(GlorinViewerDlg::IDC_END_LEVEL, &GlorinViewerDlg::OnEnKillfocusEndLevelEd)
ON_COMMAND(GlorinViewerDlg::ID_HELP_COMMAND, &GlorinViewerDlg::OnHelpCommand)
ON_NOTIFY(NM_CLICK, GlorinViewerDlg::IDC_LAYER_LIST, &GlorinViewerDlg::OnLayerListClick)
END_MESSAGE_MAP()

namespace
{
constexpr std::uint32_t kMeshMask = 0x100000;
constexpr std::uint32_t kAllEntitiesMask = 0x7fffff;
constexpr int kNeverTakenLevel = 1234569;

std::vector<int> HostVisibleLevels()
{
    int32_t count = 0;
    // The call without a buffer obtains the count that sizes the vector for the second call.
    get_visible_levels(&count, nullptr);
    std::vector<int32_t> levels(static_cast<std::size_t>(std::max(count, 0)));
    get_visible_levels(&count, levels.data());
    return {levels.begin(), levels.end()};
}

bool Holds(std::vector<int> const& list, int value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}
} // namespace

// Takes the levels first to last, both included, as layers and selects them all; with last below
// first there are none. The host's state is recorded here because OnInitDialog changes it.
GlorinViewerDlg::GlorinViewerDlg(int first, int last, CWnd* parent) : MCDialog(IDD, parent)
{
    mainLevelAtStart = main_level;
    lowestLevel = first;
    highestLevel = last;
    for (int g = first; g <= last; ++g)
    {
        levels.push_back(g);
        selectedLevels.push_back(g);
    }
    std::sort(levels.begin(), levels.end(), std::greater<>());
    visibleAtStart = HostVisibleLevels();
}

GlorinViewerDlg::GlorinViewerDlg(CWnd* parent) : MCDialog(IDD, parent)
{
    mainLevelAtStart = main_level;
    showKeep = false;
    GetActiveAndVisibleLevels();
}

// The first pass collects the distinct levels of mesh entities, the second the lowest and highest
// level of any entity, which bound the two level fields. Meshes on 5 and 9 with a line on 20 give
// levels 9, 5, a range of 5 to 20 and level 5 as the selection.
void GlorinViewerDlg::GetActiveAndVisibleLevels()
{
    DB_LIST_ENT* entry = Cnc::Globals::Database::DbStart();
    ent e{};
    for (bool first = true; get_raw_ent(first, &entry, e, kMeshMask, 0); first = false)
    {
        if (e.level != kNeverTakenLevel && !Holds(levels, e.level))
            levels.push_back(e.level);
    }
    bool any = false;
    for (bool first = true; get_raw_ent(first, &entry, e, kAllEntitiesMask, 0); first = false)
    {
        lowestLevel = any ? std::min(lowestLevel, e.level) : e.level;
        highestLevel = any ? std::max(highestLevel, e.level) : e.level;
        any = true;
    }
    if (!any)
        lowestLevel = highestLevel = 0;
    visibleAtStart = HostVisibleLevels();
    std::sort(levels.begin(), levels.end(), std::greater<>());
    if (!levels.empty())
        selectedLevels = {levels.back()};
}

// The level numbers go into their edit objects before the transfer to the controls and are taken
// out after the transfer back; in another order the fields or the members would hold stale values.
void GlorinViewerDlg::DoDataExchange(CDataExchange* exchange)
{
    MCDialog::DoDataExchange(exchange);
    if (!exchange->m_bSaveAndValidate)
    {
        m_start.SetValue(startLevel);
        m_end.SetValue(endLevel);
    }
    DDX_ProcessEditInt(exchange, IDC_START_LEVEL, m_start);
    DDX_ProcessEditInt(exchange, IDC_END_LEVEL, m_end);
    DDX_Control(exchange, IDC_LAYER_LIST, m_list);
    DDX_Control(exchange, IDC_VIEW_ALL, m_viewAll);
    DDX_Check(exchange, IDC_RESTORE, restoreVisibility);
    DDX_Check(exchange, IDC_KEEP, keepMeshes);
    DDX_Control(exchange, IDC_KEEP, m_keep);
    if (exchange->m_bSaveAndValidate)
    {
        startLevel = m_start.GetValue();
        endLevel = m_end.GetValue();
    }
}

void GlorinViewerDlg::ShowAllVisibleState()
{
    m_viewAll.SetCheck(allVisible ? BST_CHECKED : BST_UNCHECKED);
}

void GlorinViewerDlg::MapToDlg()
{
    startLevel = levels.empty() ? lowestLevel : levels.back();
    endLevel = levels.empty() ? highestLevel : levels.front();
    m_start.Init(startLevel, lowestLevel, highestLevel);
    m_end.Init(endLevel, lowestLevel, highestLevel);
    ShowAllVisibleState();
    // Fill rebuilds the rows and so loses their selection, which is why the selection is applied
    // afterwards.
    m_list.Fill(startLevel, endLevel);
    if (selectedLevels.empty())
        selectedLevels = {startLevel};
    if (allVisible)
        m_list.SetAllLayersToBeVisible();
    else
        m_list.SetSelectedLayers(selectedLevels);
    UpdateData(FALSE);
}

BOOL GlorinViewerDlg::OnInitDialog()
{
    // The selection is saved across the base call, so that a change made to it while the controls
    // are being set up does not last.
    std::vector<int> const selected = selectedLevels;
    MCDialog::OnInitDialog();
    selectedLevels = selected;
    m_keep.ShowWindow(showKeep ? SW_SHOW : SW_HIDE);
    // The main level moves one above the highest, for example to 21 when that is 20, and stays
    // there until OnOK or OnCancel puts the old one back.
    SetMainLevel(highestLevel + 1);
    // Hiding comes before MapToDlg, which may turn layer levels on; the other way round, layers
    // visible at the start would be switched off again.
    for (int level : visibleAtStart)
        set_level_visible(level, false);
    m_list.Init();
    MapToDlg();
    UpdateData(FALSE);
    UpdateLevelsManager();
    m_list.SetFocus();
    UpdateData(FALSE);
    // FALSE tells the dialog manager that the focus has already been set, so it keeps it on the
    // list.
    return FALSE;
}

void GlorinViewerDlg::OnNMClickLayerLc()
{
    OnNMSetfocusLayerLc();
}

void GlorinViewerDlg::OnLayerListClick(NMHDR*, LRESULT* result)
{
    OnNMClickLayerLc();
    *result = 0;
}

void GlorinViewerDlg::OnNMSetfocusLayerLc()
{
    if (!m_list.GetSafeHwnd())
        return;
    // Reads the controls first, because the UpdateData(FALSE) at the end would otherwise overwrite
    // pending input with old member values.
    UpdateData(TRUE);
    m_list.GetSelectedLayers(selectedLevels);
    m_list.UpdateWhichLayersAreVisible();
    // Compared with the rows shown and not with all layers: three selected of three listed counts
    // as all visible even when the range hides others.
    allVisible = static_cast<int>(selectedLevels.size()) >= m_list.GetItemCount();
    ShowAllVisibleState();
    UpdateData(FALSE);
}

void GlorinViewerDlg::OnNMKillfocusLayerLc()
{
    if (!m_list.GetSafeHwnd())
        return;
    m_list.GetSelectedLayers(selectedLevels);
    UpdateLevelsManager();
}

void GlorinViewerDlg::OnBnClickedViewalllayersCb()
{
    // The member leads and the check box follows it; the box's own state is not read.
    allVisible = !allVisible;
    ShowAllVisibleState();
    if (allVisible)
        m_list.SetAllLayersToBeVisible();
    else
        m_list.SetAllLayersToBeInvisible();
    UpdateData(FALSE);
}

void GlorinViewerDlg::OnBnClickedSaveToDbCb()
{
    // Takes over the keep box at once, so that a later UpdateData(FALSE) does not set it back.
    UpdateData(TRUE);
}

void GlorinViewerDlg::OnEnKillfocusStartLevelEd()
{
    int const old = startLevel;
    // Read while the old rows still exist, since Fill below deletes them.
    m_list.GetSelectedLayers(selectedLevels);
    UpdateData(TRUE);
    // Also ends the repeat call that comes when SetFocus below takes the focus from this field, as
    // the member and the field agree by then.
    if (startLevel == old)
        return;
    int const entered = startLevel;
    if (endLevel < startLevel)
    {
        post_warning(GlorinText::StartAboveEnd, GlorinResourceHandle(), GetParent(), false);
        startLevel = endLevel;
    }
    // Pruning goes by the number typed, not the corrected one. With a range of 3 to 9 and 12
    // typed, the start falls back to 9 but all selected levels below 12 are dropped.
    std::erase_if(selectedLevels, [&](int level) { return level < entered; });
    m_list.Fill(startLevel, endLevel);
    m_list.SetSelectedLayers(selectedLevels);
    UpdateData(FALSE);
    m_list.SetFocus();
    // Carries the pruned selection over to the host, which also hides the levels that have left
    // the list.
    OnNMSetfocusLayerLc();
    UpdateLevelsManager();
}

// Mirrors the start field's handler: a typed end below the start is set to the start, and selected
// levels above the typed end are dropped.
void GlorinViewerDlg::OnEnKillfocusEndLevelEd()
{
    int const old = endLevel;
    m_list.GetSelectedLayers(selectedLevels);
    UpdateData(TRUE);
    if (endLevel == old)
        return;
    int const entered = endLevel;
    if (endLevel < startLevel)
    {
        post_warning(GlorinText::StartAboveEnd, GlorinResourceHandle(), GetParent(), false);
        endLevel = startLevel;
    }
    std::erase_if(selectedLevels, [&](int level) { return level > entered; });
    m_list.Fill(startLevel, endLevel);
    m_list.SetSelectedLayers(selectedLevels);
    // The corrected number must be in the field before the focus moves, or the handler would run
    // again on the old text.
    UpdateData(FALSE);
    m_list.SetFocus();
    OnNMSetfocusLayerLc();
    UpdateLevelsManager();
}

BOOL GlorinViewerDlg::PreTranslateMessage(MSG* message)
{
    if (message->message != WM_KEYDOWN)
        return MCDialog::PreTranslateMessage(message);
    // Enter applies the level field that has the focus and is then swallowed, so it does not press
    // the default button and close the viewer. Escape is swallowed for the same reason.
    if (message->wParam == VK_RETURN)
    {
        HWND const focus = ::GetFocus();
        if (focus && focus == m_start.GetSafeHwnd())
            OnEnKillfocusStartLevelEd();
        else if (focus && focus == m_end.GetSafeHwnd())
            OnEnKillfocusEndLevelEd();
        return TRUE;
    }
    if (message->wParam == VK_ESCAPE)
        return TRUE;
    bool const inList = message->hwnd && message->hwnd == m_list.GetSafeHwnd();
    if (inList && (message->wParam == VK_UP || message->wParam == VK_DOWN))
    {
        // GetKeyState is negative while the key is held down.
        MoveSelection(message->wParam == VK_UP ? -1 : 1, GetKeyState(VK_SHIFT) < 0);
        return TRUE;
    }
    return MCDialog::PreTranslateMessage(message);
}

// With rows 2 and 3 of six selected, Down leaves row 4 alone, while Shift and Down give 2, 3 and
// 4. The selected rows are gathered before any change, so a newly selected row does not push the
// selection further.
void GlorinViewerDlg::MoveSelection(int step, bool extend)
{
    UpdateData(TRUE);
    int const rows = m_list.GetItemCount();
    std::vector<int> selectedRows;
    for (int row = 0; row < rows; ++row)
    {
        if (m_list.GetItemState(row, LVIS_SELECTED))
            selectedRows.push_back(row);
    }
    if (selectedRows.empty())
        return;
    auto const select = [&](int row)
    {
        if (row < 0 || row >= rows)
            return;
        m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    };
    if (extend)
    {
        for (int row : selectedRows)
            select(row + step);
    }
    else
    {
        int const target = selectedRows.back() + step;
        // At either end of the list the selection stays as it is instead of being cleared.
        if (target >= 0 && target < rows)
        {
            m_list.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
            select(target);
        }
    }
    UpdateLevelsManager();
}

// Only switches levels on; levels shown since the start are not hidden.
void GlorinViewerDlg::RestoreVisibleAtStart()
{
    for (int level : visibleAtStart)
        set_level_visible(level, true);
}

void GlorinViewerDlg::OnOK()
{
    UpdateData(TRUE);
    if (restoreVisibility)
        RestoreVisibleAtStart();
    if (keepMeshes && !levels.empty())
    {
        // Positions count from 0 at the lowest level, while the vector runs downwards. Levels 9,
        // 6, 3 with only 6 selected give dropped positions 2 and 0, in that order.
        int position = static_cast<int>(levels.size()) - 1;
        for (int level : levels)
        {
            if (!Holds(selectedLevels, level))
                droppedPositions.push_back(position);
            --position;
        }
    }
    SetMainLevel(mainLevelAtStart);
    UpdateLevelsManager();
    // The base OnOK is not called, since this dialog is modeless; the event tells the waiting
    // owner to finish.
    PostGlorinDialogEvent(1);
}

void GlorinViewerDlg::OnCancel()
{
    // Cancelling restores visibility whatever the restore box says, and records no dropped
    // positions.
    RestoreVisibleAtStart();
    SetMainLevel(mainLevelAtStart);
    UpdateLevelsManager();
    PostGlorinDialogEvent(2);
}

void GlorinViewerDlg::OnHelpCommand()
{
    std::wstring const file = std::wstring(chook_prefix) + L"Orvex/QUOR_AM_Glorin_Slice_Viewer.chm";
    HtmlHelpW(m_hWnd, file.c_str(), HH_DISPLAY_TOPIC, 0);
}
