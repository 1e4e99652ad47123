/*
 * Shows the option bits of the shared TivuDebugger as check boxes and writes them back on OK.
 * Tables drive it: row i of kDebugChecks belongs to m_checks[i] and row i of kDebugSwatches to
 * m_swatches[i], so the exchange, the loading and the saving all go by the same index. MapToDlg
 * reads the bits when the page opens; MapToParam clears the words and builds them again from the
 * boxes. A new switch needs a row and a higher kCheckCount, and one in a new word also needs an
 * entry in kDebugWords.
 */
#include "Dravin/DravinGeneric/pages/DebuggerPropPage.h"

#include "platform/win/KeyState.h"

#include <optional>

namespace
{
using DebugWord = uint32_t TivuDebugger::*;

// A check box: its control, the switch word of its group and the bits it stands for.
struct DebugCheck
{
    int id;
    // A pointer to member, so that one loop can reach a different word of the debugger for each
    // row.
    DebugWord word;
    // May hold several bits. The box shows as checked when at least one of them is set, and a
    // checked box sets them all.
    uint32_t bits;
};

// The first two rows overlap the four after them. Box 18472 alone saves 8 in m_slicerOptions; with
// 18460 checked too the word becomes 2 | 8 | 32 = 42.
constexpr DebugCheck kDebugChecks[] = {
    {18460, &TivuDebugger::m_slicerOptions, 2 | 8 | 32}, // every "good" output
    {18469, &TivuDebugger::m_slicerOptions, 1 | 4 | 16}, // every "failed" output
    {18470, &TivuDebugger::m_slicerOptions, 32},
    {18471, &TivuDebugger::m_slicerOptions, 16},
    {18472, &TivuDebugger::m_slicerOptions, 8},
    {18473, &TivuDebugger::m_slicerOptions, 4},
    {18528, &TivuDebugger::m_toolpathGenerationOptions, 2},
    {18462, &TivuDebugger::m_thinWallOptions, 1},
    {18465, &TivuDebugger::m_thinWallOptions, 2},
    {18463, &TivuDebugger::m_thinWallOptions, 4},
    {18464, &TivuDebugger::m_thinWallOptions, 8},
    {18522, &TivuDebugger::m_thinWallOptions, 16},
    {18466, &TivuDebugger::m_boundaryOptions, 1},
    {18474, &TivuDebugger::m_boundaryOptions, 2},
    {18475, &TivuDebugger::m_boundaryOptions, 4},
    {18476, &TivuDebugger::m_boundaryOptions, 8},
    {18477, &TivuDebugger::m_boundaryOptions, 16},
    {18478, &TivuDebugger::m_boundaryOptions, 32},
    {18520, &TivuDebugger::m_boundaryOptions, 64},
    {18485, &TivuDebugger::m_fillOptions, 1},
    {18486, &TivuDebugger::m_fillOptions, 2},
    {18480, &TivuDebugger::m_fillOptions, 4},
    {18481, &TivuDebugger::m_fillOptions, 16},
    {18484, &TivuDebugger::m_fillOptions, 8},
    {18482, &TivuDebugger::m_fillOptions, 1024},
    {18483, &TivuDebugger::m_fillOptions, 32},
    {18487, &TivuDebugger::m_fillOptions, 128},
    {18489, &TivuDebugger::m_fillOptions, 64},
    {18490, &TivuDebugger::m_fillOptions, 256},
    {18488, &TivuDebugger::m_fillOptions, 512},
    {18511, &TivuDebugger::m_voidOptions, 1},
    {18513, &TivuDebugger::m_voidOptions, 2},
    {18515, &TivuDebugger::m_voidOptions, 4},
    {18518, &TivuDebugger::m_voidOptions, 8},
    {18467, &TivuDebugger::m_surfaceOutlineOptions, 1},
    {18468, &TivuDebugger::m_toolpathInterfaceOptions, 1},
    {18479, &TivuDebugger::m_toolpathInterfaceOptions, 2},
    {18491, &TivuDebugger::m_toolpathInterfaceOptions, 4},
    {18555, &TivuDebugger::m_radialOptions, 1},
    {18556, &TivuDebugger::m_radialOptions, 2},
    {18519, &TivuDebugger::m_researchOptions, 1},
};
// The loops run to kCheckCount, so a row added or removed without changing that number stops the
// build instead of leaving table and m_checks out of step.
static_assert(std::size(kDebugChecks) == DebuggerPropPage::kCheckCount);

// The words that MapToParam sets to zero before saving. Each word used in kDebugChecks must be
// listed, since the saving only adds bits and a switch turned off would otherwise stay on.
constexpr DebugWord kDebugWords[] = {
    &TivuDebugger::m_slicerOptions,         &TivuDebugger::m_toolpathGenerationOptions,
    &TivuDebugger::m_thinWallOptions,       &TivuDebugger::m_boundaryOptions,
    &TivuDebugger::m_surfaceOutlineOptions, &TivuDebugger::m_toolpathInterfaceOptions,
    &TivuDebugger::m_fillOptions,           &TivuDebugger::m_voidOptions,
    &TivuDebugger::m_radialOptions,         &TivuDebugger::m_researchOptions,
};
// A bit of m_researchOptions, not of m_voidOptions. It has no row in kDebugChecks: MapToDlg keeps
// it in m_voidOptimization, and MapToParam puts it back after the words are cleared.
constexpr uint32_t kVoidOptimization = 2;

// The colour of each swatch beside its switch; none keeps the host's default.
struct DebugSwatch
{
    int id;
    std::optional<COLORREF> colour;
};
DebugSwatch const kDebugSwatches[] = {
    {18529, RGB(10, 10, 10)},   {18523, RGB(204, 0, 0)},     {18524, RGB(162, 0, 0)},
    {18525, RGB(204, 82, 0)},   {18526, RGB(172, 115, 57)},  {18527, RGB(255, 0, 255)},
    {18505, RGB(172, 115, 57)}, {18506, RGB(128, 128, 128)}, {18507, RGB(128, 128, 128)},
    {18508, RGB(204, 82, 0)},   {18509, RGB(255, 102, 0)},   {18510, RGB(255, 0, 255)},
    {18521, RGB(102, 153, 51)}, {18492, RGB(172, 115, 57)},  {18493, RGB(0, 255, 255)},
    {18494, RGB(255, 102, 0)},  {18495, RGB(0, 102, 0)},     {18496, RGB(153, 153, 255)},
    {18497, RGB(204, 0, 0)},    {18502, RGB(75, 0, 130)},    {18512, RGB(152, 95, 37)},
    {18514, RGB(255, 102, 0)},  {18516, RGB(255, 255, 0)},   {18503, RGB(255, 255, 0)},
    {18498, std::nullopt},      {18499, std::nullopt},       {18500, std::nullopt},
    {18501, std::nullopt},      {18517, std::nullopt},       {18504, std::nullopt},
};
// Guards the swatch table in the same way, as its loops run to kSwatchCount.
static_assert(std::size(kDebugSwatches) == DebuggerPropPage::kSwatchCount);
} // namespace

DebuggerPropPage::DebuggerPropPage() : CMFCPropertyPage(kTemplate), m_debugger(&TivuDebugger::Instance()) {}

// Runs in both directions: UpdateData(FALSE) sends m_checks to the boxes and UpdateData(TRUE)
// fetches them. The swatches are only bound to their controls.
void DebuggerPropPage::DoDataExchange(CDataExchange* exchange)
{
    CMFCPropertyPage::DoDataExchange(exchange);
    for (std::size_t i = 0; i < kCheckCount; ++i)
        DDX_Check(exchange, kDebugChecks[i].id, m_checks[i]);
    for (std::size_t i = 0; i < kSwatchCount; ++i)
        DDX_Control(exchange, kDebugSwatches[i].id, m_swatches[i]);
}

BOOL DebuggerPropPage::OnInitDialog()
{
    // Binds the swatches through DoDataExchange, so the colours can be set only after it.
    CMFCPropertyPage::OnInitDialog();
    for (std::size_t i = 0; i < kSwatchCount; ++i)
        if (kDebugSwatches[i].colour)
            m_swatches[i].SetBackgroundColor(*kDebugSwatches[i].colour);
    MapToDlg();
    return TRUE;
}

// With m_thinWallOptions at 5, the boxes for bits 1 and 4 (18462 and 18463) come up checked and
// those for 2, 8 and 16 unchecked.
void DebuggerPropPage::MapToDlg()
{
    for (std::size_t i = 0; i < kCheckCount; ++i)
        m_checks[i] =
            (m_debugger->*kDebugChecks[i].word & kDebugChecks[i].bits) != 0 ? BST_CHECKED : BST_UNCHECKED;
    m_voidOptimization = (m_debugger->m_researchOptions & kVoidOptimization) != 0 ? 1 : 0;
    UpdateData(FALSE);
}

// The order matters: fetch the boxes, zero the words, then add the bits of each checked box. A bit
// with neither a box nor m_voidOptimization behind it ends up as 0.
void DebuggerPropPage::MapToParam()
{
    UpdateData(TRUE);
    for (DebugWord word : kDebugWords)
        m_debugger->*word = 0;
    for (std::size_t i = 0; i < kCheckCount; ++i)
        if (m_checks[i] == BST_CHECKED)
            m_debugger->*kDebugChecks[i].word |= kDebugChecks[i].bits;
    if (m_voidOptimization == 1)
        m_debugger->m_researchOptions |= kVoidOptimization;
}

void DebuggerPropPage::OnOK()
{
    MapToParam();
    CMFCPropertyPage::OnOK();
}

BOOL DebuggerPropPage::PreTranslateMessage(MSG* message)
{
    // Enter brings the boxes into m_checks but leaves the debugger's words alone until OK. Enter
    // and Escape both end here and do not reach the base class.
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    {
        UpdateData(TRUE);
        return TRUE;
    }
    if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
        return TRUE;
    return CMFCPropertyPage::PreTranslateMessage(message);
}
