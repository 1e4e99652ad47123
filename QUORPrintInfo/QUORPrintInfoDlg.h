/*
 * Declares a dialog whose controls are the source of the current choices, while `state` holds what
 * is loaded from and saved to the state file. The handlers share one recomputation, backed by an
 * estimate cache that lives as long as the dialog object.
 */
#pragma once
// The print information dialog: mass and path lengths of the selected additive operations for a material.
#include "QUORPrintInfo/MaterialChoice.h"
#include "QUORPrintInfo/PrintEstimate.h"

#include "Dravin/DravinGeneric/dialogs/AMOpListCtrl.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/MCDialog.h"
#include "platform/ui/UILabel.h"

#include <string>

class QUORPrintInfoDlg : public MCDialog
{
public:
    static constexpr UINT IDD = 29000;
    // These ids must match the controls of template IDD, since DoDataExchange and the message map
    // find the controls by them.
    enum ControlId : int
    {
        IDC_MATERIAL = 1002,
        IDC_EDIT_MATERIALS = 1004,
        IDC_DENSITY = 1006,
        IDC_MASS = 18008,
        IDC_TOTAL_LENGTH = 18009,
        IDC_MASS_UNIT = 18010,
        IDC_LENGTH_UNIT = 18011,
        IDC_OPERATIONS = 18013,
        IDC_NON_PRINTING_LENGTH = 18014,
        IDC_PRINTING_LENGTH = 18015,
        ID_HELP_COMMAND = 9,
    };

    explicit QUORPrintInfoDlg(CWnd* parent);

    void ComputeValuesAndUpdate();
    void SetLengthText(double value, UILabel& label);
    void InitMassComboBox();
    void ReadParams();
    void WriteParams();
    void LoadMaterialsList(int position);
    double GetMaterialDensity() const;
    void SelectAllOperations();
    static std::wstring GetHelpFilePath();

    afx_msg void OnLvnItemchangedOpLc(NMHDR* header, LRESULT* result);
    afx_msg void OnCbnSelchangeMassDd();
    afx_msg void OnCbnSelchangeLengthDd();
    afx_msg void OnSelectionChangedMaterial();
    afx_msg void OnBnClickedEditMaterials();
    afx_msg void OnHelpCommand();

    // Filled by ReadParams on opening and brought up to date with the unit and material selections
    // in OnOK, not on each change.
    PrintInfoState state;
    // The list position to select at start, not a MassUnits key; later selections are read from
    // the combo box.
    int currentMassUnit = 1;
    OperationEstimates const& Estimates() const { return m_estimates; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL PreTranslateMessage(MSG* message) override;
    void OnOK() override;

private:
    // Belongs to this object, so a new dialog parses its operations afresh.
    OperationEstimates m_estimates;
    MaterialChoice m_materials;
    AMOpListCtrl m_operations;
    CComboBox m_massUnit;
    CComboBox m_lengthUnit;
    CComboBox m_material;
    UILabel m_mass;
    UILabel m_totalLength;
    UILabel m_printingLength;
    UILabel m_nonPrintingLength;
    UILabel m_density;
    // True while code changes the operation list; OnLvnItemchangedOpLc then skips the
    // recomputation.
    bool m_busy = false;

    DECLARE_MESSAGE_MAP()
};
