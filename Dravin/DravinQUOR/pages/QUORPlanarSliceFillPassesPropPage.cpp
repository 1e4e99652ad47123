/*
 * Adapts the generic fill page to the large-format parameters by adding styles to the drop-down,
 * tool tips for the overlap controls and another settings dialog. The drop-down's key table is
 * filled before the base initializes, and the selected entry is turned back into parameters by
 * MapFillStyleToParam. A spiral is not a fill style here: it is a flag in the spiral parameters,
 * switched on by its own entry and off by any other selection.
 */
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceFillPassesPropPage.h"

#include "Baskel/QUORCore/Params/QUORBoundaryToolpathParams.h"
#include "Baskel/QUORCore/Params/QUORFillToolpathParams.h"
#include "Baskel/QUORCore/Params/QUORSpiralToolpathParams.h"
#include "Dravin/DravinGeneric/pages/FillPageRules.h"
#include "Dravin/DravinQUOR/QUORResources.h"
#include "Dravin/DravinQUOR/pages/PageKeys.h"
#include "Dravin/DravinQUOR/pages/QUORFillStyleDialog.h"
#include "Dravin/DravinQUOR/pages/QUORPassPageIds.h"

using namespace DravinQUOR;

namespace
{
constexpr int kFillSettingsButton = DravinGeneric::FillIds::kStyleButton;
constexpr int kFillSpiralInsideOut = DravinGeneric::FillIds::kInsideOut;
// Kept below 32767, the longest display time a Windows tool tip accepts.
constexpr int kFillTipAutoPopMs = 24464;
} // namespace

IMPLEMENT_DYNAMIC(QUORPlanarSliceFillPassesPropPage, FillPassesPropPage)

BEGIN_MESSAGE_MAP(QUORPlanarSliceFillPassesPropPage, FillPassesPropPage)
ON_BN_CLICKED(kFillSettingsButton, &QUORPlanarSliceFillPassesPropPage::OnBnClickedFillSettingsButton)
ON_BN_CLICKED(kFillSpiralInsideOut, &QUORPlanarSliceFillPassesPropPage::OnBnClickedSpiralInsideOutCb)
END_MESSAGE_MAP()

QUORPlanarSliceFillPassesPropPage::QUORPlanarSliceFillPassesPropPage(QUORFillToolpathParams& fill,
                                                                     QUORBoundaryToolpathParams& boundary,
                                                                     QUORSpiralToolpathParams& spiral, MCAMOp& op)
    : FillPassesPropPage(AddInTemplate(kFillPassesPageTemplate).id, fill, spiral, op), m_quorFill(fill),
      m_quorBoundary(boundary), m_quorSpiral(spiral)
{
}

QUORPlanarSliceFillPassesPropPage::~QUORPlanarSliceFillPassesPropPage() = default;

void QUORPlanarSliceFillPassesPropPage::DoDataExchange(CDataExchange* exchange)
{
    FillPassesPropPage::DoDataExchange(exchange);
}

void QUORPlanarSliceFillPassesPropPage::InitDropDown()
{
    FillPassesPropPage::InitDropDown();
    m_keyTable[5] = kLocalConstOvlpString;
    // A stored variable-bead style gets an entry of its own: matching none, it would select the first entry
    // and OK would store one-way fill in its place.
    if (m_quorFill.Style() == FillStyle::VariableBeadZZRegions)
        m_keyTable[6] = kVariableBeadRegionsString;
}

// The base reports where it put the spiral entry. Its item data can be a plain 0 because
// MapFillStyleToParam recognizes the entry by position, before any item data is read.
int QUORPlanarSliceFillPassesPropPage::SetFillStyle()
{
    int const spiralIndex = FillPassesPropPage::SetFillStyle();
    m_fillStyleCombo.SetItemData(spiralIndex, 0);
    return spiralIndex;
}

void QUORPlanarSliceFillPassesPropPage::MapFillStyleToParam()
{
    int const selection = m_fillStyleCombo.GetCurSel();
    // The test for a valid selection matters when nothing is selected: GetCurSel then gives -1,
    // which would match a spiral index of -1 and switch the spiral on. With the spiral chosen, the
    // stored fill style is left untouched.
    if (selection >= 0 && selection == m_spiralIndex)
    {
        m_quorSpiral.SetDoToolpath(true);
        return;
    }
    // Comes before the check for an empty selection, so having nothing selected also turns the
    // spiral off while the fill style stays as it was.
    m_quorSpiral.SetDoToolpath(false);
    if (selection < 0)
        return;
    int const key = static_cast<int>(m_fillStyleCombo.GetItemData(selection));
    // The key is combined with the rapid-link and region flags, so the stored style depends on
    // more than the entry. If no style results, the old one remains.
    if (auto style = DravinGeneric::StoredFillStyle(key, m_linkWithRapids, m_useRegions, true))
        m_quorFill.SetStyle(*style);
}

BOOL QUORPlanarSliceFillPassesPropPage::OnInitDialog()
{
    InitDropDown();
    if (BOOL const result = FillPassesPropPage::OnInitDialog(); !result)
        return result;
    // The flag prevents a second creation and is set only on success, so PreTranslateMessage never
    // relays to a tool tip that has no window.
    if (!m_toolTipCreated && m_toolTip.Create(this))
    {
        m_toolTipCreated = true;
        m_toolTip.SetMaxTipWidth(400);
        m_toolTip.SetDelayTime(TTDT_AUTOPOP, kFillTipAutoPopMs);
        {
            // The tips are given as string ids, so the add-in's resources have to be current while
            // they are registered. The inner braces end that before the page goes on.
            ResourceSwitch resources;
            m_toolTip.AddTool(&m_endOverlap, kBoundaryOverlapTipString);
            m_toolTip.AddTool(&m_sideOverlap, kBoundaryOverlapTipString);
            m_toolTip.AddTool(&m_overlapWarning, kBoundaryOverlapTipString);
        }
        m_toolTip.Activate(TRUE);
    }
    MapToDlg();
    return TRUE;
}

BOOL QUORPlanarSliceFillPassesPropPage::PreTranslateMessage(MSG* message)
{
    // A tool tip control needs to see the mouse messages to know when to appear, so they are
    // relayed before any key is swallowed.
    if (m_toolTipCreated)
        m_toolTip.RelayEvent(message);
    if (IsKeyDown(message, VK_ESCAPE))
        return TRUE;
    return FillPassesPropPage::PreTranslateMessage(message);
}

void QUORPlanarSliceFillPassesPropPage::MapToParam()
{
    UpdateData(TRUE);
    FillPassesPropPage::MapToParam();
}

void QUORPlanarSliceFillPassesPropPage::MapToDlg()
{
    FillPassesPropPage::MapToDlg();
    UpdateData(FALSE);
}

void QUORPlanarSliceFillPassesPropPage::OnBnClickedFillSettingsButton()
{
    QUORFillStyleDialog dialog(m_quorFill, m_quorBoundary, GetParent());
    // Stays in force for the whole modal run, since the dialog's resources are loaded inside
    // DoModal.
    ResourceSwitch resources;
    dialog.DoModal();
}

void QUORPlanarSliceFillPassesPropPage::OnBnClickedSpiralInsideOutCb()
{
    MapToParam();
}
