/*
 * Shows the values of a laser comment in eight real edits, a count edit and a level box, and
 * applies changes to the entries of the selected moves. One table row ties a real edit's control
 * to its field token and range; the same index picks the row, the member and the kill-focus
 * handler, so these must stay in step. Values come in through ShowParameterEntry and go out singly
 * as an edit loses focus or a level is picked, or all together when the page is left.
 */
#include "Wexary/LaserParameterEntryPropPage.h"

#include "Wexary/ParameterEntry.h"
#include "Wexary/WexaryResources.h"
#include "platform/host/sdk/Globals.h"
#include "platform/ui/DeviceContext.h"

#include <algorithm>
#include <cstdio>

namespace
{
// The laser comment's real fields and their edits (the level has the combo box, the count its own edit).
ParameterRealField const kLaserFields[LaserParameterEntryPropPage::RealFieldCount] = {
    {18042, 2, 0.0, 1e38}, {18041, 3, -1.0, 1e38}, {18022, 5, 0.0, 1e38}, {18025, 6, 0.0, 1e38},
    {18162, 7, 0.0, 1e38}, {18256, 8, 0.0, 1e38},  {18257, 9, 0.0, 1e38}, {18259, 10, 0.0, 1e38},
};
constexpr int kLaserUnitLabels[2] = {18027, 18371};
} // namespace

BEGIN_MESSAGE_MAP(LaserParameterEntryPropPage, ParameterEntryPropPage)
ON_EN_KILLFOCUS(18042, &LaserParameterEntryPropPage::OnRealKillFocus0)
ON_EN_KILLFOCUS(18041, &LaserParameterEntryPropPage::OnRealKillFocus1)
ON_EN_KILLFOCUS(18022, &LaserParameterEntryPropPage::OnRealKillFocus2)
ON_EN_KILLFOCUS(18025, &LaserParameterEntryPropPage::OnRealKillFocus3)
ON_EN_KILLFOCUS(18162, &LaserParameterEntryPropPage::OnRealKillFocus4)
ON_EN_KILLFOCUS(18256, &LaserParameterEntryPropPage::OnRealKillFocus5)
ON_EN_KILLFOCUS(18257, &LaserParameterEntryPropPage::OnRealKillFocus6)
ON_EN_KILLFOCUS(18259, &LaserParameterEntryPropPage::OnRealKillFocus7)
ON_EN_KILLFOCUS(LaserParameterEntryPropPage::CountEditId, &LaserParameterEntryPropPage::OnCountKillFocus)
ON_CBN_SELCHANGE(LaserParameterEntryPropPage::LevelComboId, &LaserParameterEntryPropPage::OnLevelChanged)
END_MESSAGE_MAP()

LaserParameterEntryPropPage::LaserParameterEntryPropPage(WexaryPropSheet* sheet, WexaryController* controller)
    : ParameterEntryPropPage(sheet, controller, TemplateId)
{
}

void LaserParameterEntryPropPage::DoDataExchange(CDataExchange* exchange)
{
    ParameterEntryPropPage::DoDataExchange(exchange);
    for (int i = 0; i < RealFieldCount; ++i)
        DDX_ProcessEditReal(exchange, kLaserFields[i].controlId, m_reals[i]);
    DDX_ProcessEditInt(exchange, CountEditId, m_count);
    DDX_Control(exchange, LevelComboId, m_level);
    for (int i = 0; i < 2; ++i)
        DDX_Control(exchange, kLaserUnitLabels[i], m_units[i]);
}

BOOL LaserParameterEntryPropPage::OnInitDialog()
{
    ParameterEntryPropPage::OnInitDialog();
    // Stays at zero when there is no parent window to ask.
    COLORREF background = 0;
    if (CWnd* parent = GetParent())
    {
        CDC* context = parent->GetDC();
        background = context->GetBkColor();
        parent->ReleaseDC(context);
    }
    for (UILabel& label : m_units)
    {
        Wexary::SetWexaryUnitsText(&label, Wexary::IDS_UNITS_METRIC, Wexary::IDS_UNITS_INCH);
        label.SetBackgroundColor(background);
    }
    // The negative lower bound in the table is only a mark for this replacement; the other seven
    // rows start at 0.
    for (int i = 0; i < RealFieldCount; ++i)
    {
        // The second value must lie above zero: its edit starts at the host's tolerance.
        double const lower = kLaserFields[i].lower < 0.0 ? tol : kLaserFields[i].lower;
        m_reals[i].Init(0.0, lower, kLaserFields[i].upper, 0);
    }
    m_count.Init(0, 0, 2147483647);
    m_level.ResetContent();
    // Row n must hold level n + 1: ShowParameterEntry and ApplyLevel convert between the two by
    // adding or taking away one.
    for (int level = 1; level <= 10; ++level)
    {
        wchar_t text[8];
        std::swprintf(text, 8, L"%d", level);
        m_level.AddString(text);
    }
    EnableControls(false);
    UpdateData(FALSE);
    return FALSE;
}

void LaserParameterEntryPropPage::EnableControls(bool enable)
{
    EnableOwnControls(kLaserFields, {CountEditId, LevelComboId}, enable);
}

void LaserParameterEntryPropPage::ShowParameterEntry(ParameterEntry* entry)
{
    if (!ShowOwnControls(kLaserFields, {CountEditId, LevelComboId}))
        return;
    // An entry of another kind, or null, leaves the members with their earlier values, and those
    // are what is shown.
    if (auto* laser = dynamic_cast<LaserParameterEntry*>(entry))
    {
        for (int i = 0; i < RealFieldCount; ++i)
            m_reals[i].SetValue(laser->GetField(kLaserFields[i].token));
        m_count.SetValue(static_cast<int32_t>(laser->GetField(LaserParameterEntry::CountToken)));
        int const level = static_cast<int>(laser->GetField(LaserParameterEntry::LevelToken));
        // A level outside 1 to 10 is shown as the nearest row: level 0 gives -1 and so row 0,
        // level 12 gives 11 and so row 9.
        m_level.SetCurSel(std::clamp(level - 1, 0, 9));
    }
    UpdateData(FALSE);
}

BOOL LaserParameterEntryPropPage::OnSetActive()
{
    ParameterEntryPropPage::OnSetActive();
    // The answer comes from the search for a laser entry; the base page's own result is not used.
    return ActivateOwnEntryOf<LaserParameterEntry>();
}

bool LaserParameterEntryPropPage::IsOwnEntry(ParameterEntry const* entry) const
{
    // Null also gives false.
    return dynamic_cast<LaserParameterEntry const*>(entry) != nullptr;
}

void LaserParameterEntryPropPage::SetOwnField(ParameterEntry& entry, int token, double value)
{
    // The cast is unchecked, so the entry must be one that IsOwnEntry accepts.
    static_cast<LaserParameterEntry&>(entry).SetField(token, value);
}

void LaserParameterEntryPropPage::ApplyReal(int field)
{
    // One index serves both arrays, so the value and its token belong to the same table row.
    ApplyOwnField(m_reals[field], kLaserFields[field].token);
}

void LaserParameterEntryPropPage::ApplyCount()
{
    ApplyOwnField(m_count, LaserParameterEntry::CountToken);
}

void LaserParameterEntryPropPage::ApplyLevel()
{
    int const selection = m_level.GetCurSel();
    // With no row selected GetCurSel gives a negative number and nothing is applied; otherwise row
    // 0 is stored as level 1.
    if (CanApplyFields() && selection >= 0 && selection <= 9)
        ApplyToOwnEntries(LaserParameterEntry::LevelToken, selection + 1);
}

void LaserParameterEntryPropPage::ApplyAll()
{
    for (int i = 0; i < RealFieldCount; ++i)
        ApplyReal(i);
    ApplyCount();
    ApplyLevel();
}

// A kill-focus handler gets no argument that tells which edit it serves, so each real edit has its
// own. The digit must match both the control in the message map and the row in the table.
void LaserParameterEntryPropPage::OnRealKillFocus0()
{
    ApplyReal(0);
}

void LaserParameterEntryPropPage::OnRealKillFocus1()
{
    ApplyReal(1);
}

void LaserParameterEntryPropPage::OnRealKillFocus2()
{
    ApplyReal(2);
}

void LaserParameterEntryPropPage::OnRealKillFocus3()
{
    ApplyReal(3);
}

void LaserParameterEntryPropPage::OnRealKillFocus4()
{
    ApplyReal(4);
}

void LaserParameterEntryPropPage::OnRealKillFocus5()
{
    ApplyReal(5);
}

void LaserParameterEntryPropPage::OnRealKillFocus6()
{
    ApplyReal(6);
}

void LaserParameterEntryPropPage::OnRealKillFocus7()
{
    ApplyReal(7);
}

void LaserParameterEntryPropPage::OnCountKillFocus()
{
    ApplyCount();
}

void LaserParameterEntryPropPage::OnLevelChanged()
{
    ApplyLevel();
}

BOOL LaserParameterEntryPropPage::OnKillActive()
{
    // Leaving is allowed either way; with no moves selected, or while the page is refusing
    // activation, there is nothing to apply.
    if (m_refusingActivation || SelectedMoves().empty())
        return TRUE;
    ParameterEntryPropPage::OnKillActive();
    // Applies every field, not just the one edited last, since the page may be left before an edit
    // has lost the focus.
    ApplyAll();
    return TRUE;
}

void LaserParameterEntryPropPage::OnOK()
{
    AcceptOwnEntries();
}
