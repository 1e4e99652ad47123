/*
 * Backs a property page that edits four real values and one count held in a WAParameterEntry. A
 * single table ties each real edit control to its token and range, and the data exchange,
 * start-up, display and apply steps use it with the same index as m_reals. ShowParameterEntry
 * copies an entry's fields into the members and then into the controls. The way back runs through
 * ApplyReal and ApplyCount, when an edit loses focus or the page is left. IsOwnEntry and
 * SetOwnField hold the parts that depend on the entry's concrete type.
 */
#include "Wexary/WAParameterEntryPropPage.h"

#include "Wexary/ParameterEntry.h"
#include "Wexary/WexaryResources.h"
#include "platform/ui/DeviceContext.h"

namespace
{
// A row holds the control id, the token, the lower and the upper bound, and its position is the
// field number. Field 2, for example, is control 18028 with token 5, and the message map sends
// that control to OnRealKillFocus2, which applies field 2. Reordering rows without the map and
// handlers would store a value under the wrong token.
ParameterRealField const kWireArcFields[WAParameterEntryPropPage::RealFieldCount] = {
    {18230, 3, 0.0, 1e38}, {18228, 4, 0.0, 1e38}, {18028, 5, 0.0, 1e38}, {18449, 6, 0.0, 1e38}};
constexpr int kWireArcUnitsLabel = 18233;
constexpr int kWireArcFeedUnitsLabel = 18447;
} // namespace

BEGIN_MESSAGE_MAP(WAParameterEntryPropPage, ParameterEntryPropPage)
ON_EN_KILLFOCUS(18230, &WAParameterEntryPropPage::OnRealKillFocus0)
ON_EN_KILLFOCUS(18228, &WAParameterEntryPropPage::OnRealKillFocus1)
ON_EN_KILLFOCUS(18028, &WAParameterEntryPropPage::OnRealKillFocus2)
ON_EN_KILLFOCUS(18449, &WAParameterEntryPropPage::OnRealKillFocus3)
ON_EN_KILLFOCUS(WAParameterEntryPropPage::CountEditId, &WAParameterEntryPropPage::OnCountKillFocus)
END_MESSAGE_MAP()

WAParameterEntryPropPage::WAParameterEntryPropPage(WexaryPropSheet* sheet, WexaryController* controller)
    : ParameterEntryPropPage(sheet, controller, TemplateId)
{
}

void WAParameterEntryPropPage::DoDataExchange(CDataExchange* exchange)
{
    ParameterEntryPropPage::DoDataExchange(exchange);
    for (int i = 0; i < RealFieldCount; ++i)
        DDX_ProcessEditReal(exchange, kWireArcFields[i].controlId, m_reals[i]);
    DDX_ProcessEditInt(exchange, CountEditId, m_count);
    DDX_Control(exchange, kWireArcUnitsLabel, m_lengthUnits);
    DDX_Control(exchange, kWireArcFeedUnitsLabel, m_feedRateUnits);
}

BOOL WAParameterEntryPropPage::OnInitDialog()
{
    ParameterEntryPropPage::OnInitDialog();
    Wexary::SetWexaryUnitsText(&m_lengthUnits, Wexary::IDS_UNITS_METRIC, Wexary::IDS_UNITS_INCH);
    Wexary::SetWexaryUnitsText(&m_feedRateUnits, Wexary::IDS_FEED_UNITS_METRIC, Wexary::IDS_FEED_UNITS_INCH);
    if (CWnd* parent = GetParent())
    {
        // The device context is borrowed only to read the parent's background colour for the two
        // labels, and has to be released on the same window.
        CDC* context = parent->GetDC();
        m_lengthUnits.SetBackgroundColor(context->GetBkColor());
        m_feedRateUnits.SetBackgroundColor(context->GetBkColor());
        parent->ReleaseDC(context);
    }
    // The ranges and zero start values must be set before UpdateData(FALSE) below, which copies
    // the members into the controls.
    for (int i = 0; i < RealFieldCount; ++i)
        m_reals[i].Init(0.0, kWireArcFields[i].lower, kWireArcFields[i].upper, 0);
    m_count.Init(0, 0, 2147483647);
    EnableControls(false);
    UpdateData(FALSE);
    return FALSE;
}

void WAParameterEntryPropPage::EnableControls(bool enable)
{
    EnableOwnControls(kWireArcFields, {CountEditId}, enable);
}

void WAParameterEntryPropPage::ShowParameterEntry(ParameterEntry* entry)
{
    if (!ShowOwnControls(kWireArcFields, {CountEditId}))
        return;
    // A null entry or one of another type fails the cast; the members then keep their earlier
    // values, and those are what UpdateData shows.
    if (auto* wireArc = dynamic_cast<WAParameterEntry*>(entry))
    {
        for (int i = 0; i < RealFieldCount; ++i)
            m_reals[i].SetValue(wireArc->GetField(kWireArcFields[i].token));
        m_count.SetValue(static_cast<int32_t>(wireArc->GetField(WAParameterEntry::CountToken)));
    }
    UpdateData(FALSE);
}

BOOL WAParameterEntryPropPage::OnSetActive()
{
    ParameterEntryPropPage::OnSetActive();
    return ActivateOwnEntryOf<WAParameterEntry>();
}

bool WAParameterEntryPropPage::IsOwnEntry(ParameterEntry const* entry) const
{
    return dynamic_cast<WAParameterEntry const*>(entry) != nullptr;
}

// The cast is unchecked, so an entry passed here must be one that IsOwnEntry accepts.
void WAParameterEntryPropPage::SetOwnField(ParameterEntry& entry, int token, double value)
{
    static_cast<WAParameterEntry&>(entry).SetField(token, value);
}

void WAParameterEntryPropPage::ApplyReal(int field)
{
    ApplyOwnField(m_reals[field], kWireArcFields[field].token);
}

void WAParameterEntryPropPage::ApplyCount()
{
    ApplyOwnField(m_count, WAParameterEntry::CountToken);
}

void WAParameterEntryPropPage::OnRealKillFocus0()
{
    ApplyReal(0);
}

void WAParameterEntryPropPage::OnRealKillFocus1()
{
    ApplyReal(1);
}

void WAParameterEntryPropPage::OnRealKillFocus2()
{
    ApplyReal(2);
}

void WAParameterEntryPropPage::OnRealKillFocus3()
{
    ApplyReal(3);
}

void WAParameterEntryPropPage::OnCountKillFocus()
{
    ApplyCount();
}

// Returning TRUE lets the page be left. While m_refusingActivation is set, that happens without
// applying anything; otherwise all five values are applied, so none depends on its kill-focus
// message having arrived first.
BOOL WAParameterEntryPropPage::OnKillActive()
{
    if (m_refusingActivation)
        return TRUE;
    // The feed goes to the feed moves as the base does it.
    ParameterEntryPropPage::OnKillActive();
    for (int i = 0; i < RealFieldCount; ++i)
        ApplyReal(i);
    ApplyCount();
    return TRUE;
}

void WAParameterEntryPropPage::OnOK()
{
    AcceptOwnEntries();
}
