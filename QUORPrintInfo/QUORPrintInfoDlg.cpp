/*
 * Runs the dialog from the stored choices to the saved ones. OnInitDialog reads the state, fills
 * the lists and shows a first result; after that the change handlers lead to
 * ComputeValuesAndUpdate, which reads the controls afresh, asks m_estimates for the sums and
 * rewrites the labels. m_busy holds back the operation list's notifications while the code itself
 * changes that list. OnOK copies the selections into the state and writes the file.
 */
#include "QUORPrintInfo/QUORPrintInfoDlg.h"

#include "QUORPrintInfo/MaterialDensityDlg.h"
#include "QUORPrintInfo/QUORPrintInfoResources.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Globals.h"
#include "platform/ui/WinUser.h"
#include "platform/win/Help.h"
#include "platform/win/KeyState.h"

#include <cwchar>

BEGIN_MESSAGE_MAP(QUORPrintInfoDlg, MCDialog)
ON_NOTIFY(LVN_ITEMCHANGED, QUORPrintInfoDlg::IDC_OPERATIONS, &QUORPrintInfoDlg::OnLvnItemchangedOpLc)
ON_CBN_SELCHANGE(QUORPrintInfoDlg::IDC_MASS_UNIT, &QUORPrintInfoDlg::OnCbnSelchangeMassDd)
ON_CBN_SELCHANGE(QUORPrintInfoDlg::IDC_LENGTH_UNIT, &QUORPrintInfoDlg::OnCbnSelchangeLengthDd)
ON_CBN_SELCHANGE(QUORPrintInfoDlg::IDC_MATERIAL, &QUORPrintInfoDlg::OnSelectionChangedMaterial)
ON_BN_CLICKED(QUORPrintInfoDlg::IDC_EDIT_MATERIALS, &QUORPrintInfoDlg::OnBnClickedEditMaterials)
ON_COMMAND(QUORPrintInfoDlg::ID_HELP_COMMAND, &QUORPrintInfoDlg::OnHelpCommand)
END_MESSAGE_MAP()

QUORPrintInfoDlg::QUORPrintInfoDlg(CWnd* parent) : MCDialog(IDD, parent)
{
    // List positions, not MassUnits keys: in kMassUnitListKeys position 1 is key 0 (kg) and
    // position 3 is key 3 (oz). ReadParams replaces the value when the dialog opens.
    currentMassUnit = IsMetric() ? 1 : 3;
}

void QUORPrintInfoDlg::DoDataExchange(CDataExchange* exchange)
{
    MCDialog::DoDataExchange(exchange);
    DDX_Control(exchange, IDC_OPERATIONS, m_operations);
    DDX_Control(exchange, IDC_MASS_UNIT, m_massUnit);
    DDX_Control(exchange, IDC_LENGTH_UNIT, m_lengthUnit);
    DDX_Control(exchange, IDC_MATERIAL, m_material);
    DDX_Control(exchange, IDC_MASS, m_mass);
    DDX_Control(exchange, IDC_TOTAL_LENGTH, m_totalLength);
    DDX_Control(exchange, IDC_PRINTING_LENGTH, m_printingLength);
    DDX_Control(exchange, IDC_NON_PRINTING_LENGTH, m_nonPrintingLength);
    DDX_Control(exchange, IDC_DENSITY, m_density);
}

BOOL QUORPrintInfoDlg::OnInitDialog()
{
    // The base call comes first because it attaches the control members through DoDataExchange;
    // the calls below need them.
    MCDialog::OnInitDialog();
    m_busy = true;
    // Must precede the list calls: it supplies state.material and the currentMassUnit that
    // InitMassComboBox selects.
    ReadParams();
    LoadMaterialsList(state.material);
    m_operations.Init();
    m_operations.Fill(false);
    // Item -1 addresses every row, so the dialog opens with no operation selected and its first
    // figures are sums over nothing.
    m_operations.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    m_operations.SetSelectionMark(-1);
    InitMassComboBox();
    m_material.SetCurSel(state.material);
    UpdateData(FALSE);
    ComputeValuesAndUpdate();
    m_busy = false;
    return TRUE;
}

void QUORPrintInfoDlg::InitMassComboBox()
{
    m_massUnit.ResetContent();
    for (std::int32_t key : kMassUnitListKeys)
    {
        // The item data carries the key, so the unit is later found without relying on the row:
        // row 1 holds key 0.
        int const row = m_massUnit.AddString(QUORPrintInfoString(MassUnits().at(key).textId).c_str());
        m_massUnit.SetItemData(row, static_cast<DWORD_PTR>(key));
    }
    m_massUnit.SetCurSel(currentMassUnit);
}

void QUORPrintInfoDlg::ReadParams()
{
    ReadPrintInfoState(PrintInfoStatePath(), state);
    currentMassUnit = IsMetric() ? state.metricUnit : state.inchUnit;
}

void QUORPrintInfoDlg::WriteParams()
{
    // Works on a copy, so `state` keeps its material. With nothing selected GetCurSel gives -1,
    // which ReadPrintInfoState turns into 0 next time.
    PrintInfoState written = state;
    int const material = m_material.GetCurSel();
    written.material = material;
    WritePrintInfoState(PrintInfoStatePath(), written);
}

void QUORPrintInfoDlg::LoadMaterialsList(int position)
{
    // A position outside the new list falls back to state.material, which the call may also
    // update: a stored -1 becomes 0 when the list has entries.
    m_materials.LoadMaterialsList(m_material, position, state.material);
    UpdateData(FALSE);
}

double QUORPrintInfoDlg::GetMaterialDensity() const
{
    return m_materials.GetMaterialDensity(m_material);
}

void QUORPrintInfoDlg::SetLengthText(double value, UILabel& label)
{
    // Only the suffix depends on the host's unit system; the value is printed without conversion.
    std::wstring const unit = QUORPrintInfoString(IsMetric() ? QUORPrintInfoText::MetricLength
                                                             : QUORPrintInfoText::InchLength);
    wchar_t text[128];
    std::swprintf(text, 128, L"%.1f %ls", value, unit.c_str());
    label.SetText(text);
}

void QUORPrintInfoDlg::ComputeValuesAndUpdate()
{
    // Without a selected unit (row -1) the lookup gives end(): the mass and density labels keep
    // their text while the lengths are still refreshed.
    int const row = m_massUnit.GetCurSel();
    auto const unit = row >= 0 ? MassUnits().find(static_cast<std::int32_t>(m_massUnit.GetItemData(row)))
                               : MassUnits().end();
    std::vector<int32_t> selected;
    m_operations.GetSelectedOps(selected);
    // May parse toolpaths for operations not seen before; an empty selection gives zeros.
    OperationFigures const sum = m_estimates.Sum(selected);
    if (unit != MassUnits().end())
    {
        // Without a material there is no density to weigh by: no mass and no density are shown.
        if (m_material.GetCount() == 0)
        {
            m_mass.SetText(L"");
            m_density.SetText(L"");
        }
        else
        {
            double const density = GetMaterialDensity();
            m_mass.SetText(MassText(MassOf(sum.volume, IsMetric(), density, unit->second)));
            wchar_t text[64];
            // Rounded for display only: a density of 0.001 shows as 0.00, yet the mass above uses
            // the full value.
            std::swprintf(text, 64, L"%.2f g/cm^3", density);
            m_density.SetText(text);
        }
    }
    SetLengthText(sum.totalLength, m_totalLength);
    SetLengthText(sum.printingLength, m_printingLength);
    SetLengthText(sum.nonPrintingLength, m_nonPrintingLength);
}

void QUORPrintInfoDlg::OnLvnItemchangedOpLc(NMHDR*, LRESULT* result)
{
    *result = 0;
    // The list reports each row's change separately, so filling or selecting in code would
    // otherwise recompute for every row.
    if (!m_busy)
        ComputeValuesAndUpdate();
}

void QUORPrintInfoDlg::OnCbnSelchangeMassDd()
{
    ComputeValuesAndUpdate();
}

void QUORPrintInfoDlg::OnCbnSelchangeLengthDd()
{
    ComputeValuesAndUpdate();
}

void QUORPrintInfoDlg::OnSelectionChangedMaterial()
{
    ComputeValuesAndUpdate();
}

void QUORPrintInfoDlg::OnBnClickedEditMaterials()
{
    // Taken before the reload, which refills the combo box and so loses its selection.
    int const position = m_material.GetCurSel();
    bool modified = false;
    {
        // The inner scope destroys the editor before the list is loaded again. Cancel, or OK
        // without a change, leaves the list as it is.
        MaterialDensityDlg editor(&modified);
        if (editor.DoModal() != IDOK || !modified)
            return;
    }
    LoadMaterialsList(position);
    UpdateData(FALSE);
}

void QUORPrintInfoDlg::SelectAllOperations()
{
    // Holds back one recomputation per row, each over a growing selection; the single call at the
    // end covers them all. The flag is not nested: it is cleared here even if a caller had set it.
    m_busy = true;
    for (int row = 0; row < m_operations.GetItemCount(); ++row)
        m_operations.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    m_busy = false;
    ComputeValuesAndUpdate();
}

std::wstring QUORPrintInfoDlg::GetHelpFilePath()
{
    // No separator is inserted, so the prefix has to end with its own.
    return std::wstring(chook_prefix) + L"Orvex/QUOR_Print_Information.chm";
}

void QUORPrintInfoDlg::OnHelpCommand()
{
    HtmlHelpW(m_hWnd, GetHelpFilePath().c_str(), HH_DISPLAY_TOPIC, 0);
}

BOOL QUORPrintInfoDlg::PreTranslateMessage(MSG* message)
{
    // Enter would otherwise press the default button and could close the dialog. Here it only
    // transfers the control data, and TRUE stops further handling.
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        UpdateData(TRUE);
        return TRUE;
    }
    return MCDialog::PreTranslateMessage(message);
}

void QUORPrintInfoDlg::OnOK()
{
    UpdateData(TRUE);
    int const unit = m_massUnit.GetCurSel();
    // Only the position for the current unit system changes, so the choice made under the other
    // system survives in the file.
    if (IsMetric())
        state.metricUnit = unit;
    else
        state.inchUnit = unit;
    state.material = m_material.GetCurSel();
    // Has to run before the base OnOK ends the dialog, as it still reads the material combo box.
    WriteParams();
    MCDialog::OnOK();
}
