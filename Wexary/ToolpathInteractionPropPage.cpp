/*
 * Turns clicks, typed numbers and picked points into edit operations that the controller executes
 * on the selected moves. A typical handler pulls the controls into the members with
 * UpdateData(TRUE), passes an operation to Execute and then calls Refresh, which rebuilds the
 * shown state from the controller. The page therefore holds little state of its own: the checks
 * mirror the controller's two component sets, and the edits show the last selected move.
 * Operations that select, translate or insert pass through WithComponents, so enabled components
 * travel with them.
 */
#include "Wexary/ToolpathInteractionPropPage.h"

#include "Wexary/EditOperation.h"
#include "Wexary/GCodeMovementEntry.h"
#include "Wexary/WexaryController.h"
#include "Wexary/WexaryPropSheet.h"
#include "Wexary/WexaryResources.h"
#include "platform/host/sdk/Events.h"
#include "platform/host/sdk/Selection.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/SuspendWindow.h"
#include "platform/win/KeyState.h"

#include <cmath>
#include <cstdio>

namespace
{
using Page = ToolpathInteractionPropPage;

// One row for a bitmap button. DoDataExchange and OnInitDialog pair the rows with their own button
// arrays by index, so the row order and both arrays must change together: index 4, for instance,
// has to stay the insert button in all three.
struct BitmapButtonImages
{
    int id;
    UINT bitmap;
    UINT tip; // 0: no tool tip
};
// The insert button's bitmap follows the mode (after at first).
constexpr BitmapButtonImages kInteractionBitmaps[] = {
    {Page::IDC_PICK, 117, 26},      {Page::IDC_SELECT_ALL, 115, 24}, {Page::IDC_CLEAR, 116, 23},
    {Page::IDC_TRANSLATE, 112, 19}, {Page::IDC_INSERT, 113, 18},     {Page::IDC_DELETE, 109, 20},
    {Page::IDC_UNDO, 107, 21},      {Page::IDC_REDO, 108, 22},       {Page::IDC_REMOVE_DWELL, 109, 0},
};

// The axis number is the index into these four arrays: 0 is X or I, 1 is Y or J, 2 is Z or K.
constexpr int kPositionEdits[3] = {Page::IDC_X, Page::IDC_Y, Page::IDC_Z};
constexpr int kToolVectorEdits[3] = {Page::IDC_I, Page::IDC_J, Page::IDC_K};
constexpr int kPositionChecks[3] = {Page::IDC_CHECK_X, Page::IDC_CHECK_Y, Page::IDC_CHECK_Z};
constexpr int kToolVectorChecks[3] = {Page::IDC_CHECK_I, Page::IDC_CHECK_J, Page::IDC_CHECK_K};
// Smallest difference that counts as a new value when an edit is left; a smaller one executes
// nothing.
constexpr double kValueChange = 1e-8;
// Given to Init as the bound of an open side, since the range needs a number at both ends.
constexpr double kNoLimit = 1e38;

// Selection order is kept, so back() is the last move in the selection. Entries that are not moves
// drop out, so the result can be empty while the selection is not.
std::vector<GCodeMovementEntry*> SelectedMovesOf(WexaryController const& controller)
{
    std::vector<GCodeMovementEntry*> moves;
    for (GCodeEntry* entry : controller.GetSelection())
        if (auto* move = dynamic_cast<GCodeMovementEntry*>(entry))
            moves.push_back(move);
    return moves;
}

// Anything but 0 or 1 falls through to z, so callers keep the axis within 0 to 2.
double AxisOf(VectorEnt const& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Gives the fallback when the move is null, has no trailing entry or is trailed by an entry that
// is not a dwell.
double TrailingDwell(GCodeMovementEntry const* move, double otherwise)
{
    if (auto const* dwell = move ? dynamic_cast<DwellEntry const*>(move->GetTrailingEntry()) : nullptr)
        return dwell->GetTime();
    return otherwise;
}

// Both operations take the same component set; the flag alone decides whether it applies to the
// tool vector or to the position.
std::unique_ptr<EditOperation> MakeComponentUpdate(bool toolVector, UpdateComponents const& values)
{
    if (toolVector)
        return std::make_unique<GUIUpdateToolVectorValues>(values);
    return std::make_unique<GUIUpdatePositionValues>(values);
}
} // namespace

// The edits are bound to the loss of focus and not to each keystroke, so a half-typed number is
// not applied.
BEGIN_MESSAGE_MAP(ToolpathInteractionPropPage, CMFCPropertyPage)
ON_BN_CLICKED(ToolpathInteractionPropPage::IDC_PICK, &ToolpathInteractionPropPage::OnPickMoves)
ON_BN_CLICKED(ToolpathInteractionPropPage::IDC_SELECT_ALL, &ToolpathInteractionPropPage::OnSelectAll)
ON_BN_CLICKED(ToolpathInteractionPropPage::IDC_CLEAR, &ToolpathInteractionPropPage::OnClearSelection)
ON_BN_CLICKED(ToolpathInteractionPropPage::IDC_TRANSLATE, &ToolpathInteractionPropPage::OnTranslate)
ON_BN_CLICKED(ToolpathInteractionPropPage::IDC_INSERT, &ToolpathInteractionPropPage::OnInsert)
ON_BN_CLICKED(ToolpathInteractionPropPage::IDC_INSERT_BEFORE, &ToolpathInteractionPropPage::OnInsertMode)
ON_BN_CLICKED(ToolpathInteractionPropPage::IDC_DELETE, &ToolpathInteractionPropPage::OnDelete)
ON_BN_CLICKED(ToolpathInteractionPropPage::IDC_UNDO, &ToolpathInteractionPropPage::OnUndo)
ON_BN_CLICKED(ToolpathInteractionPropPage::IDC_REDO, &ToolpathInteractionPropPage::OnRedo)
ON_BN_CLICKED(ToolpathInteractionPropPage::IDC_ADD_DWELL, &ToolpathInteractionPropPage::OnAddDwell)
ON_BN_CLICKED(ToolpathInteractionPropPage::IDC_REMOVE_DWELL, &ToolpathInteractionPropPage::OnRemoveDwells)
ON_EN_KILLFOCUS(ToolpathInteractionPropPage::IDC_DWELL, &ToolpathInteractionPropPage::OnDwellKillFocus)
ON_BN_CLICKED(ToolpathInteractionPropPage::IDC_CHECK_X, &ToolpathInteractionPropPage::OnPositionCheckX)
ON_BN_CLICKED(ToolpathInteractionPropPage::IDC_CHECK_Y, &ToolpathInteractionPropPage::OnPositionCheckY)
ON_BN_CLICKED(ToolpathInteractionPropPage::IDC_CHECK_Z, &ToolpathInteractionPropPage::OnPositionCheckZ)
ON_BN_CLICKED(ToolpathInteractionPropPage::IDC_CHECK_I, &ToolpathInteractionPropPage::OnToolVectorCheckI)
ON_BN_CLICKED(ToolpathInteractionPropPage::IDC_CHECK_J, &ToolpathInteractionPropPage::OnToolVectorCheckJ)
ON_BN_CLICKED(ToolpathInteractionPropPage::IDC_CHECK_K, &ToolpathInteractionPropPage::OnToolVectorCheckK)
ON_EN_KILLFOCUS(ToolpathInteractionPropPage::IDC_X, &ToolpathInteractionPropPage::OnPositionKillFocusX)
ON_EN_KILLFOCUS(ToolpathInteractionPropPage::IDC_Y, &ToolpathInteractionPropPage::OnPositionKillFocusY)
ON_EN_KILLFOCUS(ToolpathInteractionPropPage::IDC_Z, &ToolpathInteractionPropPage::OnPositionKillFocusZ)
ON_EN_KILLFOCUS(ToolpathInteractionPropPage::IDC_I, &ToolpathInteractionPropPage::OnToolVectorKillFocusI)
ON_EN_KILLFOCUS(ToolpathInteractionPropPage::IDC_J, &ToolpathInteractionPropPage::OnToolVectorKillFocusJ)
ON_EN_KILLFOCUS(ToolpathInteractionPropPage::IDC_K, &ToolpathInteractionPropPage::OnToolVectorKillFocusK)
ON_COMMAND(9, &ToolpathInteractionPropPage::OnHelp)
ON_COMMAND(ID_HELP, &ToolpathInteractionPropPage::OnHelp)
END_MESSAGE_MAP()

ToolpathInteractionPropPage::ToolpathInteractionPropPage(WexaryController* controller, WexaryPropSheet* sheet)
    : CMFCPropertyPage(TemplateId), m_controller(controller), m_sheet(sheet)
{
}

ToolpathInteractionPropPage::~ToolpathInteractionPropPage() = default;

// Runs in both directions: UpdateData(TRUE) reads the controls into the members, UpdateData(FALSE)
// writes the members back. Refresh ends with the second, so a handler that skipped the first would
// lose what the user had just typed or checked.
void ToolpathInteractionPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    UIBitmapButton* const bitmapButtons[] = {&m_pick,   &m_selectAll, &m_clear, &m_translate,  &m_insert,
                                             &m_delete, &m_undo,      &m_redo,  &m_removeDwell};
    for (std::size_t i = 0; i < std::size(bitmapButtons); ++i)
        DDX_Control(exchange, kInteractionBitmaps[i].id, *bitmapButtons[i]);
    DDX_Control(exchange, IDC_ADD_DWELL, m_addDwell);
    DDX_Control(exchange, IDC_COUNT, m_count);
    DDX_ProcessEditReal(exchange, IDC_DWELL, m_dwell);
    for (int axis = 0; axis < 3; ++axis)
    {
        DDX_ProcessEditReal(exchange, kPositionEdits[axis], m_position[axis]);
        DDX_ProcessEditReal(exchange, kToolVectorEdits[axis], m_toolVector[axis]);
        DDX_Check(exchange, kPositionChecks[axis], m_positionChecks[axis]);
        DDX_Check(exchange, kToolVectorChecks[axis], m_toolVectorChecks[axis]);
    }
    DDX_Check(exchange, IDC_INSERT_BEFORE, m_insertBefore);
}

// An id without a control on the dialog is passed over, so callers need no test of their own.
void ToolpathInteractionPropPage::Enable(int id, bool enable)
{
    if (CWnd* control = GetDlgItem(id))
        control->EnableWindow(enable ? TRUE : FALSE);
}

bool ToolpathInteractionPropPage::IsEnabled(int id) const
{
    CWnd const* control = GetDlgItem(id);
    return control && control->IsWindowEnabled();
}

// Returns the edit itself and not a copy, so the value read through it changes after
// UpdateData(TRUE).
MCReal& ToolpathInteractionPropPage::ValueEdit(bool toolVector, int axis)
{
    return toolVector ? m_toolVector[axis] : m_position[axis];
}

int& ToolpathInteractionPropPage::CheckValue(bool toolVector, int axis)
{
    return toolVector ? m_toolVectorChecks[axis] : m_positionChecks[axis];
}

BOOL ToolpathInteractionPropPage::OnInitDialog()
{
    // Lives to the end of the function, so the dialog setup, the bitmaps and the tips are all
    // handled while it is in force.
    Wexary::ResourceSwitch const resources;
    // Comes before the rest because its data exchange attaches the member controls used below.
    CMFCPropertyPage::OnInitDialog();
    SetEditRanges();
    for (int id : {1028, 1023, 1029, 1024, 1030, 1022, 1043, 1044, 1045, 1046})
        if (CWnd* control = GetDlgItem(id))
            control->ShowWindow(SW_SHOW);
    // The six edits have consecutive ids, 1025 to 1030, so a plain range covers them.
    for (int id = IDC_X; id <= IDC_K; ++id)
        Enable(id, false);
    // The check ids run from 1019 to 1024 but not in axis order: K is 1022 and J is the highest at
    // 1024. Ending the range at J therefore takes in K as well.
    for (int id = IDC_CHECK_X; id <= IDC_CHECK_J; ++id)
        Enable(id, false);
    for (int id : {IDC_ADD_DWELL, IDC_REMOVE_DWELL, IDC_DWELL})
        Enable(id, false);
    UIBitmapButton* const bitmapButtons[] = {&m_pick,   &m_selectAll, &m_clear, &m_translate,  &m_insert,
                                             &m_delete, &m_undo,      &m_redo,  &m_removeDwell};
    for (std::size_t i = 0; i < std::size(bitmapButtons); ++i)
    {
        bitmapButtons[i]->SetTransparent(BitmapKeyColour);
        bitmapButtons[i]->SetBitmap(kInteractionBitmaps[i].bitmap, Wexary::ResourceHandle());
    }
    // These start disabled; the Refresh on activation enables what the selection and the history
    // permit.
    for (int id : {IDC_INSERT_BEFORE, IDC_INSERT, IDC_TRANSLATE, IDC_UNDO, IDC_REDO, IDC_DELETE})
        Enable(id, false);
    // The count label takes over the parent's background colour so that it blends in. The device
    // context is borrowed and has to be released after the colour is read.
    if (CWnd* parent = GetParent())
    {
        CDC* context = parent->GetDC();
        m_count.SetBackgroundColor(context->GetBkColor());
        parent->ReleaseDC(context);
    }
    if (m_toolTips.Create(m_translate.GetParent()))
    {
        m_toolTips.SetMaxTipWidth(400);
        m_toolTips.SetDelayTime(TTDT_AUTOPOP, 24464);
        // A tip of 0 leaves out the remove-dwell button.
        for (std::size_t i = 0; i < std::size(bitmapButtons); ++i)
            if (kInteractionBitmaps[i].tip)
                m_toolTips.AddTool(bitmapButtons[i], kInteractionBitmaps[i].tip);
        m_toolTips.Activate(TRUE);
    }
    return TRUE;
}

// SetEditRanges has to come first: it resets the edits to start values, and Refresh then puts the
// selected move's values over them. Both run on activation because the selection may have changed
// while another page was in front.
BOOL ToolpathInteractionPropPage::OnSetActive()
{
    CMFCPropertyPage::OnSetActive();
    SetEditRanges();
    Refresh();
    return TRUE;
}

void ToolpathInteractionPropPage::SetEditRanges()
{
    std::vector<GCodeMovementEntry*> const moves = SelectedMovesOf(*m_controller);
    // The dwell starts at the last move's own time, or at 0.001 without one, which is also the
    // lower bound.
    m_dwell.Init(TrailingDwell(moves.empty() ? nullptr : moves.back(), 0.001), 0.001, kNoLimit, 0);
    LimitBox const& box = m_controller->GetLimitBox();
    for (int axis = 0; axis < 3; ++axis)
    {
        if (box.IsActive())
        {
            double const lower = AxisOf(box.Min(), axis);
            double const upper = AxisOf(box.Max(), axis);
            // The mask has one bit per axis: a mask of 5 limits X (1) and Z (4) and leaves Y (2)
            // open. The start value is the box centre even on an open axis, which is why both
            // corners are read regardless of the mask.
            bool const limited = (box.Mask() & (1 << axis)) != 0;
            m_position[axis].Init((lower + upper) / 2.0, limited ? lower : -kNoLimit,
                                  limited ? upper : kNoLimit, 0);
        }
        else
            m_position[axis].Init(0.0, -kNoLimit, kNoLimit, 0);
        // The limit box bounds positions only; tool-vector components have an open range.
        m_toolVector[axis].Init(0.0, -kNoLimit, kNoLimit, 0);
    }
}

// Asks for the selection anew on entry and keeps no move pointers between calls, since the
// operation just executed may have removed or replaced moves.
void ToolpathInteractionPropPage::Refresh()
{
    std::vector<GCodeMovementEntry*> const moves = SelectedMovesOf(*m_controller);
    bool const any = !moves.empty();
    wchar_t count[32];
    // Other entries in the selection are not counted: three moves show (3), none shows (0).
    std::swprintf(count, 32, L"(%zu)", moves.size());
    m_count.SetText(count);
    Enable(IDC_ADD_DWELL, true);
    Enable(IDC_REMOVE_DWELL, false);

    if (any)
    {
        // With several moves selected the edits show the last one, and the others may hold
        // different values.
        GCodeMovementEntry const* last = moves.back();
        VectorEnt const position = last->GetPosition();
        VectorEnt const vector = last->GetToolVector();
        for (int axis = 0; axis < 3; ++axis)
        {
            m_position[axis].SetValue(AxisOf(position, axis));
            m_toolVector[axis].SetValue(AxisOf(vector, axis));
        }
        // A move without a trailing entry leaves the dwell edit alone, so a time typed for a later
        // add survives. A trailing entry that is not a dwell has the same result, through the
        // fallback.
        if (last->GetTrailingEntry())
            m_dwell.SetValue(TrailingDwell(last, m_dwell.GetValue()));
    }
    else
    {
        LimitBox const& box = m_controller->GetLimitBox();
        for (int axis = 0; axis < 3; ++axis)
        {
            // With no move selected a box from -10 to 30 shows its centre, 10, and an inactive box
            // shows 0.
            m_position[axis].SetValue(
                box.IsActive() ? (AxisOf(box.Min(), axis) + AxisOf(box.Max(), axis)) / 2.0 : 0.0);
            m_toolVector[axis].SetValue(0.0);
        }
    }

    for (int axis = 0; axis < 3; ++axis)
    {
        // Taken from the controller and not from the last click, so a check whose operation was
        // not executed returns to its earlier state.
        m_positionChecks[axis] = m_controller->m_positionComponents.c[axis].enabled ? 1 : 0;
        m_toolVectorChecks[axis] = m_controller->m_toolVectorComponents.c[axis].enabled ? 1 : 0;
    }

    Enable(IDC_DWELL, any);
    for (int axis = 0; axis < 3; ++axis)
    {
        Enable(kPositionChecks[axis], any);
        Enable(kToolVectorChecks[axis], any);
        // An edit opens only while its check is set and a move is selected.
        Enable(kPositionEdits[axis], any && m_positionChecks[axis]);
        Enable(kToolVectorEdits[axis], any && m_toolVectorChecks[axis]);
    }

    // Inserting needs a single move to attach to, so none or several selected disable it.
    if (moves.size() == 1)
    {
        int const kind = moves.front()->GetKind();
        bool const known = kind == 10 || kind == 20 || kind == 30 || kind == 40 || kind == 50 || kind == 60;
        if (known)
        {
            // Kind 30 accepts insertion only before it, kind 50 only after it, and the other four
            // listed kinds accept both. For a kind 30 move with the mode check clear,
            // m_insertBefore is 0 and the insert button is disabled, while the check itself stays
            // enabled so that the user can switch the mode.
            bool insert = true;
            if (kind == 30)
                insert = m_insertBefore != 0;
            else if (kind == 50)
                insert = m_insertBefore == 0;
            Enable(IDC_INSERT, insert);
            Enable(IDC_INSERT_BEFORE, true);
        }
    }
    else
    {
        Enable(IDC_INSERT, false);
        Enable(IDC_INSERT_BEFORE, false);
    }

    Enable(IDC_TRANSLATE, any);
    Enable(IDC_CLEAR, any);
    Enable(IDC_DELETE, any && !m_controller->SelectionBlocksDeletion());
    // The two dwell buttons are tested separately, so both are enabled when some selected moves
    // have a dwell and others lack one.
    Enable(IDC_ADD_DWELL, m_controller->AnySelectedLacksDwell());
    Enable(IDC_REMOVE_DWELL, m_controller->AnySelectedHasDwell());
    Enable(IDC_UNDO, m_controller->UndoCount() > 0);
    Enable(IDC_REDO, m_controller->RedoCount() > 0);
    // Has to stay last: the check values set above are plain ints and reach the screen only
    // through this exchange.
    UpdateData(FALSE);
}

BOOL ToolpathInteractionPropPage::PreTranslateMessage(MSG* message)
{
    // Enter in a value edit applies the value just as leaving the field would. Returning TRUE
    // consumes the key, so it doesn't also press the dialog's default button; Enter in other
    // controls goes on to the base.
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        if (message->hwnd == m_dwell.GetSafeHwnd())
        {
            OnDwellKillFocus();
            return TRUE;
        }
        for (int axis = 0; axis < 3; ++axis)
        {
            if (message->hwnd == m_position[axis].GetSafeHwnd())
            {
                ComponentValueLeft(false, axis);
                return TRUE;
            }
            if (message->hwnd == m_toolVector[axis].GetSafeHwnd())
            {
                ComponentValueLeft(true, axis);
                return TRUE;
            }
        }
    }
    // Escape is consumed here, since the usual dialog handling would take it as a cancel.
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    // The tip control learns of mouse movement over the buttons only through messages relayed to
    // it.
    m_toolTips.RelayEvent(message);
    return CMFCPropertyPage::PreTranslateMessage(message);
}

// Takes over the operation and returns either the same object or a combination that owns it, so
// the caller has one thing to execute in both cases. A single enabled component in either set is
// enough for the combination.
std::unique_ptr<EditOperation>
ToolpathInteractionPropPage::WithComponents(std::unique_ptr<EditOperation> operation) const
{
    if (m_controller->m_positionComponents.AnyEnabled() || m_controller->m_toolVectorComponents.AnyEnabled())
        return std::make_unique<NCIComboOperation>(std::move(operation));
    return operation;
}

void ToolpathInteractionPropPage::OnPickMoves()
{
    UpdateData(TRUE);
    // Suspends the sheet while the user picks. The matching resume stands before the test of the
    // result, so it runs after a cancelled pick too.
    AfxSuspendWindow(m_sheet, 1, 6, nullptr);
    std::vector<GCodeMovementEntry*> const picked = m_controller->PickMoves();
    AfxResumeWindow(1, 9);
    // Nothing picked (the user cancelled) leaves the selection as it is.
    if (!picked.empty())
        m_controller->Execute(WithComponents(
            std::make_unique<NCISelection>(std::vector<GCodeEntry*>(picked.begin(), picked.end()))));
    Refresh();
}

void ToolpathInteractionPropPage::OnSelectAll()
{
    UpdateData(TRUE);
    m_controller->Execute(WithComponents(std::make_unique<NCISelectAll>()));
    Refresh();
}

void ToolpathInteractionPropPage::OnClearSelection()
{
    UpdateData(TRUE);
    // Goes without WithComponents: once the selection is cleared there are no moves for the
    // components to be written into.
    m_controller->Execute(std::make_unique<NCIClearSelection>());
    Refresh();
}

void ToolpathInteractionPropPage::OnTranslate()
{
    UpdateData(TRUE);
    AfxSuspendWindow(m_sheet, 1, 6, nullptr);
    // Asks the two points; a translation leaving the limit box is refused with warning 30.
    if (std::unique_ptr<EditOperation> translation = m_controller->MakeTranslation())
        m_controller->Execute(WithComponents(std::move(translation)));
    // Reached with or without a translation, so the prompt, the sheet and the page are restored
    // even when nothing was executed.
    clearprompt();
    AfxResumeWindow(1, 9);
    Refresh();
}

void ToolpathInteractionPropPage::OnInsert()
{
    UpdateData(TRUE);
    AfxSuspendWindow(m_sheet, 1, 6, nullptr);
    std::wstring const prompt = Wexary::LoadWexaryString(Wexary::IDS_INSERT_POINT_PROMPT);
    // Keeps asking for points until get_event returns non-zero or delivers something other than a
    // point. Each accepted point is an Execute of its own.
    for (;;)
    {
        MCEvent event;
        if (get_event(prompt.c_str(), event, MCEventKind::Point, 0) != 0 || event.kind != MCEventKind::Point)
            break;
        VectorEnt const point(event.point.x, event.point.y, event.point.z);
        // A point outside is reported and asked for again; moves inserted earlier in the loop
        // stay.
        if (m_controller->IsOutsideLimitBox(point))
        {
            Wexary::PostWexaryWarning(Wexary::IDW_OUTSIDE_LIMIT_BOX);
            continue;
        }
        // The new move becomes the selection, so the next point chains on from it.
        std::unique_ptr<EditOperation> insertion;
        // Picking A and then B at move P gives P, A, B in after mode but B, A, P in before mode,
        // because B attaches to A and not to P.
        if (m_insertBefore)
            insertion = std::make_unique<NCIInsertBefore>(point);
        else
            insertion = std::make_unique<NCIInsertAfter>(point);
        m_controller->Execute(WithComponents(std::move(insertion)));
    }
    clearprompt();
    AfxResumeWindow(1, 9);
    Refresh();
}

void ToolpathInteractionPropPage::OnInsertMode()
{
    // The check is read first because m_insertBefore chooses the bitmap. The Refresh below is
    // needed as well: for kinds 30 and 50 the mode decides whether the insert button is enabled.
    UpdateData(TRUE);
    m_insert.SetBitmap(m_insertBefore ? InsertBeforeBitmap : InsertAfterBitmap, Wexary::ResourceHandle());
    Refresh();
}

void ToolpathInteractionPropPage::OnDelete()
{
    UpdateData(TRUE);
    m_controller->Execute(std::make_unique<NCIDeletion>());
    Refresh();
}

void ToolpathInteractionPropPage::OnUndo()
{
    UpdateData(TRUE);
    // No operation is built here; the controller steps back in its own history, and Refresh shows
    // the selection and values that result.
    m_controller->Undo();
    Refresh();
}

void ToolpathInteractionPropPage::OnRedo()
{
    UpdateData(TRUE);
    m_controller->Redo();
    Refresh();
}

void ToolpathInteractionPropPage::OnAddDwell()
{
    UpdateData(TRUE);
    // The same operation also changes the time of existing dwells, in OnDwellKillFocus.
    m_controller->Execute(std::make_unique<NCIDwellInsertion>(m_dwell.GetValue()));
    Refresh();
}

void ToolpathInteractionPropPage::OnRemoveDwells()
{
    UpdateData(TRUE);
    m_controller->Execute(std::make_unique<NCIDwellDeletion>());
    Refresh();
}

void ToolpathInteractionPropPage::OnDwellKillFocus()
{
    // Saved before UpdateData(TRUE) overwrites it, or there would be nothing to compare the typed
    // time with.
    double const previous = m_dwell.GetValue();
    UpdateData(TRUE);
    // Leaving the field changes dwells only if the selection has one; otherwise the typed time
    // waits for the add button. Going from 0.5 to 0.75 executes once, and leaving the field again
    // untouched finds no difference and executes nothing.
    if (m_controller->AnySelectedHasDwell() && std::fabs(m_dwell.GetValue() - previous) >= kValueChange)
        m_controller->Execute(std::make_unique<NCIDwellInsertion>(m_dwell.GetValue()));
    Refresh();
}

void ToolpathInteractionPropPage::ComponentChecked(bool toolVector, int axis)
{
    UpdateData(TRUE);
    // A copy, so the controller's own set changes only through an executed operation.
    UpdateComponents values =
        toolVector ? m_controller->m_toolVectorComponents : m_controller->m_positionComponents;
    if (CheckValue(toolVector, axis))
    {
        // The component takes the number standing in its edit. With X already enabled at 5 and 12
        // in the Y edit, checking Y gives a set with X 5 and Y 12 enabled and Z off.
        values.c[axis] = UpdateComponent{ValueEdit(toolVector, axis).GetValue(), true};
        // The combination writes every enabled component, this one included, into the selected moves.
        if (!SelectedMovesOf(*m_controller).empty())
            m_controller->Execute(
                std::make_unique<NCIComboOperation>(MakeComponentUpdate(toolVector, values)));
    }
    else
    {
        // Switching off keeps the stored number and clears only the flag. The update runs without
        // the combination, which is the part that writes into the moves.
        values.c[axis].enabled = false;
        m_controller->Execute(MakeComponentUpdate(toolVector, values));
    }
    Refresh();
}

void ToolpathInteractionPropPage::ComponentValueLeft(bool toolVector, int axis)
{
    // As with the dwell, the old number has to be taken before the exchange replaces it.
    double const previous = ValueEdit(toolVector, axis).GetValue();
    UpdateData(TRUE);
    double const value = ValueEdit(toolVector, axis).GetValue();
    // From 10 to 10.000000001 the difference is 1e-9, so nothing is executed, whereas 10 to 10.5
    // is. The limit also keeps a mere pass through the field from adding an operation.
    if (std::fabs(value - previous) >= kValueChange)
    {
        UpdateComponents values =
            toolVector ? m_controller->m_toolVectorComponents : m_controller->m_positionComponents;
        // A changed number also enables its component, and the rest of the set is carried along as
        // it was.
        values.c[axis] = UpdateComponent{value, true};
        if (!SelectedMovesOf(*m_controller).empty())
            m_controller->Execute(
                std::make_unique<NCIComboOperation>(MakeComponentUpdate(toolVector, values)));
    }
    Refresh();
}

// Message map handlers for clicks receive no axis, so each of these passes on its fixed flag and
// axis number.
void ToolpathInteractionPropPage::OnPositionCheckX()
{
    ComponentChecked(false, 0);
}

void ToolpathInteractionPropPage::OnPositionCheckY()
{
    ComponentChecked(false, 1);
}

void ToolpathInteractionPropPage::OnPositionCheckZ()
{
    ComponentChecked(false, 2);
}

// The flag true selects the tool-vector set; I, J and K use the same numbers 0 to 2 as X, Y and Z.
void ToolpathInteractionPropPage::OnToolVectorCheckI()
{
    ComponentChecked(true, 0);
}

void ToolpathInteractionPropPage::OnToolVectorCheckJ()
{
    ComponentChecked(true, 1);
}

void ToolpathInteractionPropPage::OnToolVectorCheckK()
{
    ComponentChecked(true, 2);
}

// Enter in the same edit takes the same path, as PreTranslateMessage calls ComponentValueLeft with
// equal arguments.
void ToolpathInteractionPropPage::OnPositionKillFocusX()
{
    ComponentValueLeft(false, 0);
}

void ToolpathInteractionPropPage::OnPositionKillFocusY()
{
    ComponentValueLeft(false, 1);
}

void ToolpathInteractionPropPage::OnPositionKillFocusZ()
{
    ComponentValueLeft(false, 2);
}

void ToolpathInteractionPropPage::OnToolVectorKillFocusI()
{
    ComponentValueLeft(true, 0);
}

void ToolpathInteractionPropPage::OnToolVectorKillFocusJ()
{
    ComponentValueLeft(true, 1);
}

void ToolpathInteractionPropPage::OnToolVectorKillFocusK()
{
    ComponentValueLeft(true, 2);
}

// Has nothing left to apply: changes were executed on the controller as they were made, so only
// the write-back is requested.
void ToolpathInteractionPropPage::OnOK()
{
    Wexary::PostEditorEnd(Wexary::kEndWriteBack);
}

void ToolpathInteractionPropPage::OnCancel()
{
    // No Undo is called for the operations executed so far; the kind of end posted is what sets a
    // cancel apart from an OK.
    Wexary::PostEditorEnd(Wexary::kEndCancel);
    DestroyWindow();
}

// Serves both command 9 and ID_HELP in the message map.
void ToolpathInteractionPropPage::OnHelp()
{
    Wexary::OpenEditorHelp();
}
