/*
 * Declares a page that keeps one member for each value: eight reals, a count and a level box. The
 * base page supplies the selection and the applying of a field; this class tells it through
 * IsOwnEntry and SetOwnField which entries are its own and how to store a value in them.
 */
#pragma once
// The laser line's parameter page: the ten values of the laser comments of the selected moves.
#include "Wexary/ParameterEntryPropPage.h"
#include "platform/ui/UICombobox.h"

class LaserParameterEntry;

class LaserParameterEntryPropPage : public ParameterEntryPropPage
{
public:
    static constexpr UINT TemplateId = 18005;
    static constexpr int LevelComboId = 18250;
    static constexpr int CountEditId = 18232;
    // Sizes both the member array and the field table; a change also needs a kill-focus handler
    // and a message map line for the new edit.
    static constexpr int RealFieldCount = 8;

    LaserParameterEntryPropPage(WexaryPropSheet* sheet, WexaryController* controller);

    void ShowParameterEntry(ParameterEntry* entry) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    bool IsOwnEntry(ParameterEntry const* entry) const override;
    void SetOwnField(ParameterEntry& entry, int token, double value) override;

private:
    afx_msg void OnRealKillFocus0();
    afx_msg void OnRealKillFocus1();
    afx_msg void OnRealKillFocus2();
    afx_msg void OnRealKillFocus3();
    afx_msg void OnRealKillFocus4();
    afx_msg void OnRealKillFocus5();
    afx_msg void OnRealKillFocus6();
    afx_msg void OnRealKillFocus7();
    afx_msg void OnCountKillFocus();
    afx_msg void OnLevelChanged();
    void ApplyReal(int field);
    void ApplyCount();
    void ApplyLevel();
    void ApplyAll();
    void EnableControls(bool enable);

    MCReal m_reals[RealFieldCount];
    MCInt m_count;
    UICombobox m_level;
    UILabel m_units[2];

    DECLARE_MESSAGE_MAP()
};
