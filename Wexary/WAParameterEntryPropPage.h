/*
 * Declares a page that keeps its values in members, between the parameter entry on one side and
 * the edit controls on the other.
 */
#pragma once
// The wire-arc line's parameter page: the four values and the count of the wire-arc comments of the
// selected moves.
#include "Wexary/ParameterEntryPropPage.h"

class WAParameterEntryPropPage : public ParameterEntryPropPage
{
public:
    static constexpr UINT TemplateId = 18515;
    static constexpr int CountEditId = 18232;
    // Sizes both m_reals and the control table in the source file. A fifth value would also need a
    // table row, a kill-focus handler and its message map line.
    static constexpr int RealFieldCount = 4;

    WAParameterEntryPropPage(WexaryPropSheet* sheet, WexaryController* controller);

    void ShowParameterEntry(ParameterEntry* entry) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    bool IsOwnEntry(ParameterEntry const* entry) const override;
    // Takes the value as a double for the count as well as for the reals, and tells them apart by
    // token.
    void SetOwnField(ParameterEntry& entry, int token, double value) override;

private:
    afx_msg void OnRealKillFocus0();
    afx_msg void OnRealKillFocus1();
    afx_msg void OnRealKillFocus2();
    afx_msg void OnRealKillFocus3();
    afx_msg void OnCountKillFocus();
    void ApplyReal(int field);
    void ApplyCount();
    void EnableControls(bool enable);

    MCReal m_reals[RealFieldCount];
    MCInt m_count;
    UILabel m_lengthUnits;
    UILabel m_feedRateUnits;

    DECLARE_MESSAGE_MAP()
};
