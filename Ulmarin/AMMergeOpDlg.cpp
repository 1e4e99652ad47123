/*
 * Lets the user move operations between an available list and a merge list and set two Z limits.
 * OnInitDialog splits the candidates by the ids already chosen, the button handlers move rows from
 * one list to the other, and OnOK copies the result into the caller's parameters. The limits live
 * in members that UpdateData synchronizes with the controls, so handlers must load them before
 * testing them. The limits are checked when an edit loses the focus or Enter is pressed in it.
 */
#include "Ulmarin/AMMergeOpDlg.h"

#include "Ulmarin/ConcurrentCHookOp.h"
#include "Ulmarin/UlmarinResources.h"

#include "MCTivu/HostDatabase.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/HostTypes.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Operations.h"
#include "platform/win/Help.h"
#include "platform/win/KeyState.h"

#include <algorithm>
#include <string>

BEGIN_MESSAGE_MAP(AMMergeOpDlg, MCDialog)
ON_BN_CLICKED(AMMergeOpDlg::IDC_ADD_TO_MERGE, &AMMergeOpDlg::OnAddToMerge)
ON_BN_CLICKED(AMMergeOpDlg::IDC_REMOVE_FROM_MERGE, &AMMergeOpDlg::OnRemoveFromMerge)
ON_BN_CLICKED(AMMergeOpDlg::IDC_APPLY_Z_LIMITS, &AMMergeOpDlg::OnApplyZLimits)
ON_EN_KILLFOCUS(AMMergeOpDlg::IDC_UPPER_Z, &AMMergeOpDlg::OnUpperZKillFocus)
ON_EN_KILLFOCUS(AMMergeOpDlg::IDC_LOWER_Z, &AMMergeOpDlg::OnLowerZKillFocus)
ON_COMMAND(AMMergeOpDlg::ID_HELP_COMMAND, &AMMergeOpDlg::OnHelp)
ON_COMMAND(AMMergeOpDlg::IDC_HELP_BUTTON, &AMMergeOpDlg::OnHelp)
END_MESSAGE_MAP()

AMMergeOpDlg::AMMergeOpDlg(ConcurrentOpParams& params)
    : MCDialog(TemplateId, nullptr), m_applyZLimits(params.applyZLimits ? BST_CHECKED : BST_UNCHECKED),
      m_params(&params)
{
}

// Besides moving values, this attaches the control members to their windows. Tooltips, columns and
// rows can be set only once that has happened.
void AMMergeOpDlg::DoDataExchange(CDataExchange* exchange)
{
    MCDialog::DoDataExchange(exchange);
    DDX_MCReal(exchange, IDC_UPPER_Z, m_upperZ);
    DDX_MCReal(exchange, IDC_LOWER_Z, m_lowerZ);
    DDX_Check(exchange, IDC_APPLY_Z_LIMITS, m_applyZLimits);
    DDX_Control(exchange, IDC_UPPER_LABEL, m_upperLabel);
    DDX_Control(exchange, IDC_LOWER_LABEL, m_lowerLabel);
    DDX_Control(exchange, IDC_AVAILABLE_LIST, m_availableList);
    DDX_Control(exchange, IDC_MERGE_LIST, m_mergeList);
    DDX_Control(exchange, IDC_ADD_TO_MERGE, m_addButton);
    DDX_Control(exchange, IDC_REMOVE_FROM_MERGE, m_removeButton);
}

BOOL AMMergeOpDlg::OnInitDialog()
{
    // Must come first: the calls below work on controls attached during the base initialization.
    MCDialog::OnInitDialog();
    m_addButton.SetTooltip(L"Add selected operations to merge list");
    m_removeButton.SetTooltip(L"Remove selected operations to merge list");

    // Candidates: the family's add-in operations at their places in the host's list; merged operations
    // are owned by this add-in and so never among them.
    std::vector<AMOpListCtrl::PositionId> candidates;
    Cnc::Tool::TpPartOpList& list = OpList();
    // Positions are i + 1 to agree with the numbering each AMOpListCtrl builds for itself; the
    // lists translate rows back to ids through that numbering.
    for (int i = 0; i < list.GetSize(); ++i)
    {
        operation const* op = list.GetAt(i);
        if (op && op->op_type == 16 && ToWide(op->ownerName).find(L"Dravin") != std::wstring::npos)
            candidates.emplace_back(i + 1, op->op_idn);
    }
    std::vector<int32_t> const& chosen = m_params->opIds;

    m_availableList.InitColumns();
    std::vector<AMOpListCtrl::PositionId> available;
    // Walks the candidates, so the available list starts in host order.
    for (auto const& candidate : candidates)
        if (std::find(chosen.begin(), chosen.end(), candidate.second) == chosen.end())
            available.push_back(candidate);
    m_availableList.Fill(available, true);

    m_mergeList.InitColumns();
    std::vector<AMOpListCtrl::PositionId> merged;
    // Walks the chosen ids instead, to keep the stored merge order. With candidates 10, 20, 30 at
    // positions 1, 2, 3 and chosen ids 30, 10, the merge list shows 3, 1 and the available list 2.
    // A chosen id that is no longer a candidate gets no row, and so is dropped from the parameters
    // on OK.
    for (int32_t id : chosen)
    {
        auto const at = std::find_if(candidates.begin(), candidates.end(),
                                     [&](AMOpListCtrl::PositionId const& c) { return c.second == id; });
        if (at != candidates.end())
            merged.push_back(*at);
    }
    m_mergeList.Fill(merged, true);

    m_applyZLimits = m_params->applyZLimits ? BST_CHECKED : BST_UNCHECKED;
    m_upperZ.Set(m_params->upperZ, -1e38, 1e38);
    m_lowerZ.Set(m_params->lowerZ, -1e38, 1e38);
    // Shows the values set above; without it the controls would not reflect the parameters.
    UpdateData(FALSE);
    EnableLimits();
    return TRUE;
}

// Works from the member, not the check box, so the member has to be current when this is called.
void AMMergeOpDlg::EnableLimits()
{
    BOOL const enable = m_applyZLimits != BST_UNCHECKED;
    m_upperZ.EnableWindow(enable);
    m_lowerZ.EnableWindow(enable);
    m_upperLabel.EnableWindow(enable);
    m_lowerLabel.EnableWindow(enable);
}

void AMMergeOpDlg::OnAddToMerge()
{
    // The ids are taken before the rows go, because the selection disappears with them.
    std::vector<int32_t> const ids = m_availableList.GetSelectedOpIds();
    m_availableList.RemoveOps(ids);
    // Appends, so the order in which operations are added becomes the merge order; operations
    // added together keep host order among themselves.
    m_mergeList.AddOps(ids, false);
}

void AMMergeOpDlg::OnRemoveFromMerge()
{
    std::vector<int32_t> const ids = m_mergeList.GetSelectedOpIds();
    m_mergeList.RemoveOps(ids);
    // Rebuilds, so a returned operation goes back to its host-order place instead of the end.
    m_availableList.AddOps(ids, true);
}

void AMMergeOpDlg::OnApplyZLimits()
{
    // Loads the new check state first; EnableLimits would otherwise act on the old one.
    UpdateData(TRUE);
    EnableLimits();
}

void AMMergeOpDlg::CheckLimits(MCReal& edited, int message)
{
    if (m_warning)
        return;
    // Must be read before UpdateData overwrites the member with the typed text, as it is the value
    // to fall back to.
    double const previous = edited.GetValue();
    UpdateData(TRUE);
    // Equal limits pass. With lower 0 and upper 10, typing -5 as the upper limit gives 0 > -5, so
    // the warning appears and the upper limit returns to 10.
    if (!(m_lowerZ.GetValue() > m_upperZ.GetValue()))
        return;
    // The message takes the focus; the flag keeps that from running the check again.
    m_warning = true;
    Ulmarin::PostUlmarinWarning(message);
    m_warning = false;
    // Only the edit being left is reverted; the other limit keeps its value.
    edited.SetValue(previous);
    UpdateData(FALSE);
}

void AMMergeOpDlg::OnUpperZKillFocus()
{
    CheckLimits(m_upperZ, Ulmarin::IDS_UPPER_BELOW_LOWER);
}

void AMMergeOpDlg::OnLowerZKillFocus()
{
    CheckLimits(m_lowerZ, Ulmarin::IDS_LOWER_ABOVE_UPPER);
}

BOOL AMMergeOpDlg::PreTranslateMessage(MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == static_cast<WPARAM>(VK_RETURN))
    {
        HWND const focus = ::GetFocus();
        // The null test matters because GetSafeHwnd is null for an edit without a window and would
        // then match a missing focus.
        if (focus && focus == m_upperZ.GetSafeHwnd())
            OnUpperZKillFocus();
        else if (focus && focus == m_lowerZ.GetSafeHwnd())
            OnLowerZKillFocus();
        // Enter is swallowed whichever control has the focus, so it cannot trigger a default
        // button.
        return TRUE;
    }
    return MCDialog::PreTranslateMessage(message);
}

void AMMergeOpDlg::OnOK()
{
    UpdateData(TRUE);
    // Ids come in row order, which is the order kept in the parameters.
    std::vector<int32_t> ids = m_mergeList.GetAllOpIds();
    // The stored area holds 743 ids; a longer list would be kept cut while its count says more, and the
    // operation could never be read again.
    if (ids.size() > MergeArea::IdCapacity)
    {
        post_warning(L"%s",
                     (L"A merged operation holds at most " + std::to_wstring(MergeArea::IdCapacity) +
                      L" operations; remove some from the merge list.")
                         .c_str(),
                     nullptr, false);
        // Returning without the base call keeps the dialog open, and the parameters are still
        // untouched at this point.
        return;
    }
    // Written only after the capacity check, so a refused OK changes nothing.
    m_params->applyZLimits = m_applyZLimits != BST_UNCHECKED;
    m_params->upperZ = m_upperZ.GetValue();
    m_params->lowerZ = m_lowerZ.GetValue();
    m_params->opIds = std::move(ids);
    MCDialog::OnOK();
}

void AMMergeOpDlg::OnHelp()
{
    std::wstring const file = hostsdk::AddInFolder() + L"Orvex/QUOR_AM_Z_Layer_Merge.chm";
    HtmlHelpW(nullptr, file.c_str(), HH_DISPLAY_TOPIC, 0);
}

namespace Ulmarin
{
bool EditInMergeDialog(ConcurrentOpParams& params)
{
    // The dialog keeps a pointer to params, which must outlive the modal run. On any result but
    // IDOK they are as they were.
    AMMergeOpDlg dialog(params);
    return dialog.DoModal() == IDOK;
}
} // namespace Ulmarin
