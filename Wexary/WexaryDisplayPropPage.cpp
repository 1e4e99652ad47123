/*
 * Runs a property page with the display switches, the list of layers to work on and the six edits
 * of the limit box. The switch, layer and box handlers copy the page's state into the controller
 * and then ask it to refresh the preview. The controller's m_selectedLayers follows the list's
 * selection, which is also how the first layer gets chosen at start-up. The box can be typed or
 * picked in the graphics window, and in both cases the edits are refilled from the controller's
 * box. OK and Cancel do not close anything here but post an end request to the editor.
 */
#include "Wexary/WexaryDisplayPropPage.h"

#include "Wexary/GCodeMovementEntry.h"
#include "Wexary/WexaryController.h"
#include "Wexary/WexaryPropSheet.h"
#include "Wexary/WexaryResources.h"
#include "platform/host/sdk/Selection.h"
#include "platform/ui/SuspendWindow.h"
#include "platform/win/KeyState.h"

#include <algorithm>
#include <cstdio>

namespace
{
using DisplayPage = WexaryDisplayPropPage;
// The order matches m_box: indices 0 to 2 are the minimum X, Y and Z, and 3 to 5 the maximum.
// SetBoxFromEdits and ShowBoxInEdits rely on it.
constexpr int kBoxEdits[6] = {DisplayPage::IDC_MIN_X, DisplayPage::IDC_MIN_Y, DisplayPage::IDC_MIN_Z,
                              DisplayPage::IDC_MAX_X, DisplayPage::IDC_MAX_Y, DisplayPage::IDC_MAX_Z};

// Gives the first layer with that number, or null when none has it.
NCILayer* LayerNumbered(WexaryController& controller, int number)
{
    for (auto const& layer : controller.Document().Layers())
        if (layer->number == number)
            return layer.get();
    return nullptr;
}
} // namespace

BEGIN_MESSAGE_MAP(WexaryDisplayPropPage, CMFCPropertyPage)
ON_BN_CLICKED(WexaryDisplayPropPage::IDC_SHOW_ARROWS, &WexaryDisplayPropPage::OnShowSwitch)
ON_BN_CLICKED(WexaryDisplayPropPage::IDC_SHOW_TOOL_VECTORS, &WexaryDisplayPropPage::OnShowSwitch)
ON_BN_CLICKED(WexaryDisplayPropPage::IDC_SHOW_RAPIDS, &WexaryDisplayPropPage::OnShowSwitch)
ON_BN_CLICKED(WexaryDisplayPropPage::IDC_LIMIT_BOX, &WexaryDisplayPropPage::OnLimitBoxCheck)
ON_BN_CLICKED(WexaryDisplayPropPage::IDC_PICK_BOX, &WexaryDisplayPropPage::OnPickBox)
ON_EN_KILLFOCUS(WexaryDisplayPropPage::IDC_MIN_X, &WexaryDisplayPropPage::OnBoxEditLeft)
ON_EN_KILLFOCUS(WexaryDisplayPropPage::IDC_MIN_Y, &WexaryDisplayPropPage::OnBoxEditLeft)
ON_EN_KILLFOCUS(WexaryDisplayPropPage::IDC_MIN_Z, &WexaryDisplayPropPage::OnBoxEditLeft)
ON_EN_KILLFOCUS(WexaryDisplayPropPage::IDC_MAX_X, &WexaryDisplayPropPage::OnBoxEditLeft)
ON_EN_KILLFOCUS(WexaryDisplayPropPage::IDC_MAX_Y, &WexaryDisplayPropPage::OnBoxEditLeft)
ON_EN_KILLFOCUS(WexaryDisplayPropPage::IDC_MAX_Z, &WexaryDisplayPropPage::OnBoxEditLeft)
ON_NOTIFY(LVN_ITEMCHANGED, WexaryDisplayPropPage::IDC_LAYERS, &WexaryDisplayPropPage::OnLayerChanged)
ON_COMMAND(9, &WexaryDisplayPropPage::OnHelp)
ON_COMMAND(ID_HELP, &WexaryDisplayPropPage::OnHelp)
END_MESSAGE_MAP()

WexaryDisplayPropPage::WexaryDisplayPropPage(WexaryPropSheet* sheet, WexaryController* controller,
                                             bool showArrows, bool showToolVectors, bool showRapids)
    : CMFCPropertyPage(TemplateId), m_sheet(sheet), m_controller(controller),
      m_showArrows(showArrows ? 1 : 0), m_showToolVectors(showToolVectors ? 1 : 0),
      m_showRapids(showRapids ? 1 : 0), m_layers(controller)
{
}

void WexaryDisplayPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    DDX_Check(exchange, IDC_SHOW_ARROWS, m_showArrows);
    DDX_Check(exchange, IDC_SHOW_TOOL_VECTORS, m_showToolVectors);
    DDX_Check(exchange, IDC_SHOW_RAPIDS, m_showRapids);
    DDX_Check(exchange, IDC_LIMIT_BOX, m_limitBoxOn);
    DDX_Control(exchange, IDC_LAYERS, m_layers);
    DDX_Control(exchange, IDC_PICK_BOX, m_pickBox);
    for (int i = 0; i < 6; ++i)
        DDX_ProcessEditReal(exchange, kBoxEdits[i], m_box[i]);
}

BOOL WexaryDisplayPropPage::OnInitDialog()
{
    // The base call runs the first data exchange, which attaches m_layers and m_pickBox to their
    // windows. The list cannot be used before it.
    CMFCPropertyPage::OnInitDialog();
    RECT list{};
    m_layers.GetClientRect(&list);
    int const width = list.right - list.left;
    std::wstring const layerHeading = Wexary::LoadWexaryString(Wexary::IDS_LAYER_COLUMN);
    std::wstring const movesHeading = Wexary::LoadWexaryString(Wexary::IDS_MOVES_COLUMN);
    // The columns take 40 and 45 percent of the list's width: a list 200 pixels wide gets 80 and
    // 90.
    m_layers.InsertColumn(0, layerHeading.c_str(), LVCFMT_LEFT, static_cast<int>(0.4 * width));
    m_layers.InsertColumn(1, movesHeading.c_str(), LVCFMT_LEFT, static_cast<int>(0.45 * width));
    m_layers.SetExtendedStyle(m_layers.GetExtendedStyle() | LVS_EX_FULLROWSELECT);

    // The edits start as a box from 0 to 1 on each axis, which is what switching the limit box on
    // uses if nothing else has been typed or picked.
    for (int i = 0; i < 6; ++i)
        m_box[i].Init(i < 3 ? 0.0 : 1.0, -1e38, 1e38, 0);
    for (int id : {IDC_SHOW_TOOL_VECTORS, IDC_SHOW_RAPIDS})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_SHOW);
    EnableBoxControls(m_limitBoxOn != 0);
    FillLayers();
    UpdateData(FALSE);
    m_layers.SetFocus();
    // FALSE tells the dialog manager that the focus has been set already, so it stays on the list.
    return FALSE;
}

// Layers without moves get no row, so a row index is not a layer index. With layers 1, 2 and 3
// where 2 has no moves, layer 3 sits in row 1; the layer number stored as item data leads back to
// the right layer.
void WexaryDisplayPropPage::FillLayers()
{
    m_controller->m_selectedLayers.clear();
    m_layers.DeleteAllItems();
    int row = 0;
    for (auto const& layer : m_controller->Document().Layers())
    {
        std::size_t const moves = std::count_if(
            layer->entries.begin(), layer->entries.end(),
            [](auto const& e) { return dynamic_cast<GCodeMovementEntry const*>(e.get()) != nullptr; });
        if (moves == 0)
            continue;
        wchar_t number[32];
        std::swprintf(number, 32, L"%d", layer->number);
        m_layers.InsertItem(row, number);
        m_layers.SetItemText(row, 1, std::to_wstring(moves).c_str());
        m_layers.SetItemData(row, static_cast<DWORD_PTR>(layer->number));
        ++row;
    }
    // Setting this state makes the list send LVN_ITEMCHANGED, and OnLayerChanged then fills
    // m_selectedLayers, emptied above. With no rows it stays empty.
    if (row > 0)
        m_layers.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// When a row gains the focus, the chosen layers are rebuilt from the whole list, so they come in
// row order rather than click order. When a row merely loses its selection, just its layer is
// taken out. Other changes do nothing and so cost no refresh.
void WexaryDisplayPropPage::OnLayerChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto const* change = reinterpret_cast<NMLISTVIEW const*>(header);
    // A negative item index does not name a single row, so there is no item data to read for it.
    if (!(change->uChanged & LVIF_STATE) || change->iItem < 0)
        return;
    if (change->uNewState & LVIS_FOCUSED)
    {
        m_controller->m_selectedLayers.clear();
        for (int row = 0; row < m_layers.GetItemCount(); ++row)
            if (m_layers.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED)
                if (NCILayer* layer =
                        LayerNumbered(*m_controller, static_cast<int>(m_layers.GetItemData(row))))
                    m_controller->m_selectedLayers.push_back(layer);
        m_controller->RefreshPreview();
    }
    else if ((change->uOldState & LVIS_SELECTED) && !(change->uNewState & LVIS_SELECTED))
    {
        NCILayer* layer = LayerNumbered(*m_controller, static_cast<int>(m_layers.GetItemData(change->iItem)));
        std::erase(m_controller->m_selectedLayers, layer);
        m_controller->RefreshPreview();
    }
}

// The three check boxes share this handler, so all three states are copied whichever was clicked.
// UpdateData(TRUE) has to come first, as it brings the new states into the members.
void WexaryDisplayPropPage::OnShowSwitch()
{
    UpdateData(TRUE);
    m_controller->SetShowArrows(m_showArrows == 1);
    m_controller->SetShowToolVectors(m_showToolVectors == 1);
    m_controller->SetShowRapids(m_showRapids == 1);
    m_controller->RefreshPreview();
}

void WexaryDisplayPropPage::EnableBoxControls(bool enable)
{
    m_pickBox.EnableWindow(enable ? TRUE : FALSE);
    for (int id : kBoxEdits)
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(enable ? TRUE : FALSE);
}

void WexaryDisplayPropPage::SetBoxFromEdits()
{
    m_controller->GetLimitBox().Set(VectorEnt(m_box[0].GetValue(), m_box[1].GetValue(), m_box[2].GetValue()),
                                    VectorEnt(m_box[3].GetValue(), m_box[4].GetValue(), m_box[5].GetValue()));
}

// Goes through the box's Min and Max instead of the corners given to Set, so the edits show what
// the box really holds.
void WexaryDisplayPropPage::ShowBoxInEdits()
{
    LimitBox const& box = m_controller->GetLimitBox();
    double const values[6] = {box.Min().x, box.Min().y, box.Min().z, box.Max().x, box.Max().y, box.Max().z};
    for (int i = 0; i < 6; ++i)
        m_box[i].SetValue(values[i]);
    UpdateData(FALSE);
}

// Switching on builds the box from the edits; switching off deactivates it but leaves the edits'
// numbers, so switching on again brings the same box back.
void WexaryDisplayPropPage::OnLimitBoxCheck()
{
    UpdateData(TRUE);
    EnableBoxControls(m_limitBoxOn != 0);
    if (m_limitBoxOn)
        SetBoxFromEdits();
    else
        m_controller->GetLimitBox().Deactivate();
    m_controller->RefreshPreview();
}

// The order matters: the typed text is read first, because ShowBoxInEdits overwrites the edits
// with the box's corners.
void WexaryDisplayPropPage::OnBoxEditLeft()
{
    UpdateData(TRUE);
    SetBoxFromEdits();
    ShowBoxInEdits();
    m_controller->RefreshPreview();
}

void WexaryDisplayPropPage::OnPickBox()
{
    // The sheet is put aside so the user can pick in the graphics window. AfxResumeWindow below
    // must be reached whether or not a box was defined.
    AfxSuspendWindow(m_sheet, 1, 6, nullptr);
    bool defined = false;
    {
        Wexary::ResourceSwitch const resources;
        defined = m_controller->DefineLimitBox();
    }
    clearprompt();
    if (defined)
        ShowBoxInEdits();
    AfxResumeWindow(1, 9);
    m_controller->RefreshPreview();
}

// The null test keeps a message without a window from matching an edit that has no window yet,
// whose handle is null too.
bool WexaryDisplayPropPage::IsBoxEdit(HWND window) const
{
    return std::any_of(std::begin(m_box), std::end(m_box),
                       [window](MCReal const& edit) { return window && edit.GetSafeHwnd() == window; });
}

// Enter in a box edit applies the box just as leaving the edit does. Enter and Escape are then
// swallowed, since the dialog's default handling would turn them into OK and Cancel and end the
// editing session.
BOOL WexaryDisplayPropPage::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        if (IsBoxEdit(message->hwnd))
            OnBoxEditLeft();
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    return CMFCPropertyPage::PreTranslateMessage(message);
}

// Asks for the end of the editor with the changes written back; OnCancel posts the same request
// with the cancel code.
void WexaryDisplayPropPage::OnOK()
{
    Wexary::PostEditorEnd(Wexary::kEndWriteBack);
}

void WexaryDisplayPropPage::OnCancel()
{
    Wexary::PostEditorEnd(Wexary::kEndCancel);
}

void WexaryDisplayPropPage::OnHelp()
{
    Wexary::OpenEditorHelp();
}
