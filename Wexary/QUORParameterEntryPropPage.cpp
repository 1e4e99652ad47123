/*
 * Puts the value and strategy text of the current entry into two labels that the user can't edit.
 * Activation runs the base first, then asks about differing feeds, and fills the labels only once
 * the shown values are accepted.
 */
#include "Wexary/QUORParameterEntryPropPage.h"

#include "Wexary/ParameterEntry.h"
#include "Wexary/WexaryResources.h"

QUORParameterEntryPropPage::QUORParameterEntryPropPage(WexaryPropSheet* sheet, WexaryController* controller)
    : ParameterEntryPropPage(sheet, controller, TemplateId)
{
}

void QUORParameterEntryPropPage::DoDataExchange(CDataExchange* exchange)
{
    ParameterEntryPropPage::DoDataExchange(exchange);
    DDX_Control(exchange, ValueLabelId, m_value);
    DDX_Control(exchange, StrategyLabelId, m_strategy);
}

BOOL QUORParameterEntryPropPage::OnInitDialog()
{
    ParameterEntryPropPage::OnInitDialog();
    return FALSE;
}

void QUORParameterEntryPropPage::ShowParameterEntry(ParameterEntry* entry)
{
    // No fields of its own: only the feed edit.
    if (!ShowOwnControls({}, {}))
        return;
    // A null entry and one of another kind both give null here, so the labels are blanked and
    // don't keep the text of an earlier entry.
    auto* largeFormat = dynamic_cast<QUORParameterEntry*>(entry);
    m_value.SetText(largeFormat ? FormatParameterReal(largeFormat->GetValue()) : std::wstring());
    m_strategy.SetText(largeFormat ? largeFormat->GetStrategy() : std::wstring());
    UpdateData(FALSE);
}

BOOL QUORParameterEntryPropPage::OnSetActive()
{
    ParameterEntryPropPage::OnSetActive();
    if (SelectedMoves().empty() || !m_parameterEntry)
        return TRUE;
    // The large-format comments are not compared: only the feeds must agree.
    if (!ConfirmShownValues(true))
        return FALSE;
    ShowParameterEntry(m_parameterEntry);
    return TRUE;
}

void QUORParameterEntryPropPage::OnOK()
{
    // Leaving is run before the end is posted, as on a change of page.
    OnKillActive();
    Wexary::PostEditorEnd(Wexary::kEndWriteBack);
}
