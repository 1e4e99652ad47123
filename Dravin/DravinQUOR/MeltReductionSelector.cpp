/*
 * Carries the melt reduction between the process parameters and two controls of a page.
 * MapToDialog fills the list, attaching to each row the pass number it stands for, and MapToParams
 * reads that number back from the selected row. It therefore relies on MapToDialog having run
 * first. The share is a fraction in the parameters and a percentage on the page, so 0.25 shows as
 * 25.
 */
#include "Dravin/DravinQUOR/MeltReductionSelector.h"

#include "Baskel/QUORCore/Params/QUORProcessParams.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "Dravin/DravinQUOR/QUORSharedStrings.h"
#include "Dravin/DravinQUOR/SectionTooltips.h"
#include "platform/ui/CString.h"
#include "platform/ui/MCNumbers.h"

#include <cmath>
#include <cstdint>

namespace
{
struct MeltReductionEntry
{
    UINT text;
    int32_t minReducedPassNum; // -1: no reduction
};
constexpr MeltReductionEntry kMeltReductionEntries[] = {
    {DravinQUOR::IDS_MELT_NO_REDUCTION, -1}, {DravinQUOR::IDS_MELT_FROM_PASS_1, 1},
    {DravinQUOR::IDS_MELT_FROM_PASS_2, 2},   {DravinQUOR::IDS_MELT_FROM_PASS_3, 3},
    {DravinQUOR::IDS_MELT_FROM_PASS_4, 4},
};
} // namespace

MeltReductionSelector::MeltReductionSelector(QUORProcessParams* params, CComboBox* passes, MCReal* percentage,
                                             CToolTipCtrl* tooltip)
    : m_params(params), m_passes(passes), m_percentage(percentage), m_tooltip(tooltip)
{
}

void MeltReductionSelector::AddToolTip(CWnd* page)
{
    DravinQUOR::SetUpSectionTooltips(*m_tooltip, page, {{m_percentage, DravinQUOR::IDS_MELT_PERCENTAGE_TIP}});
}

void MeltReductionSelector::MapToDialog()
{
    DravinGeneric::ResourceSwitch library;
    m_passes->ResetContent();
    // A stored pass number not in the table, such as 7, leaves row 0 selected, which means no
    // reduction.
    int selected = 0;
    for (MeltReductionEntry const& entry : kMeltReductionEntries)
    {
        CString text;
        text.LoadString(entry.text);
        int const row = m_passes->AddString(text.GetString());
        // Widening through intptr_t keeps the sign, so -1 comes back as -1 in MapToParams.
        m_passes->SetItemData(row, static_cast<DWORD_PTR>(static_cast<intptr_t>(entry.minReducedPassNum)));
        if (entry.minReducedPassNum == m_params->minReducedPassNum)
            selected = row;
    }
    m_passes->SetCurSel(selected);
    // Rounding hides floating-point residue, and also any finer share: 0.154 shows as 15.
    DravinGeneric::SetUpRealField(*m_percentage, std::round(m_params->GetMeltOverlapOutputReduction() * 100.0), 0.0,
                                  100.0);
}

void MeltReductionSelector::MapToParams()
{
    m_params->SetMeltOverlapOutputReduction(m_percentage->GetValue() / 100.0);
    int const selected = m_passes->GetCurSel();
    m_params->minReducedPassNum =
        selected < 0 ? -1 : static_cast<int>(static_cast<intptr_t>(m_passes->GetItemData(selected)));
}
