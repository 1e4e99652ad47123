#pragma once
// The large-format line's parameter page: the value and strategy word of the large-format comment of the
// chosen move, shown only; the feed is the one thing it changes.
#include "Wexary/ParameterEntryPropPage.h"

class QUORParameterEntryPropPage : public ParameterEntryPropPage
{
public:
    static constexpr UINT TemplateId = 18503;
    static constexpr int ValueLabelId = 18506;
    static constexpr int StrategyLabelId = 18507;

    QUORParameterEntryPropPage(WexaryPropSheet* sheet, WexaryController* controller);

    void ShowParameterEntry(ParameterEntry* entry) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

private:
    UILabel m_value;
    UILabel m_strategy;
};
