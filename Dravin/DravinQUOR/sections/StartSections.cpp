/*
 * Shows where toolpaths start and lets the user change it. The chains belong to the operation:
 * selecting or clearing acts on it at once and then recounts, without waiting for MapToParams. The
 * seam offset and leader seek limit instead travel through MapToDialog, the fields and
 * MapToParams. A second, smaller section shares the helpers that bind and set up the six chain
 * controls.
 */
#include "Dravin/DravinQUOR/sections/StartSections.h"

#include "platform/ui/Dialog.h"

#include "Baskel/QUORCore/Params/QUORSeamGuidableParams.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"
#include "Dravin/DravinQUOR/QUORControlIds.h"
#include "Dravin/DravinQUOR/QUORResources.h"

using namespace DravinQUOR;

namespace
{
// Refers to a section's six chain controls, so passing it by value copies no control. The line and
// point groups have the same types in the same order; a brace list with the groups swapped would
// still compile and bind the wrong controls.
struct StartChainControls
{
    UILabel& lineCount;
    UIBitmapButton& lineSelect;
    UIBitmapButton& lineClear;
    UILabel& pointCount;
    UIBitmapButton& pointSelect;
    UIBitmapButton& pointClear;
};

void ExchangeStartChainControls(CDataExchange* exchange, StartChainControls controls)
{
    DDX_Control(exchange, kStartLineCount, controls.lineCount);
    DDX_Control(exchange, kStartLineSelect, controls.lineSelect);
    DDX_Control(exchange, kStartLineClear, controls.lineClear);
    DDX_Control(exchange, kStartPointCount, controls.pointCount);
    DDX_Control(exchange, kStartPointSelect, controls.pointSelect);
    DDX_Control(exchange, kStartPointClear, controls.pointClear);
}

void SetUpStartChainButtons(StartChainControls controls)
{
    DravinGeneric::SetUpSelectionButtons(controls.lineSelect, controls.lineClear);
    DravinGeneric::SetUpSelectionButtons(controls.pointSelect, controls.pointClear);
}
} // namespace

QUORToolpathStartPPSection::QUORToolpathStartPPSection(CWnd* parentSheet, MCAMOp& op, QUORSeamGuidableParams& params)
    : m_parentSheet(parentSheet), m_params(&params), m_op(&op)
{
}

BOOL QUORToolpathStartPPSection::OnInitDialog(UIPNGImage* picture, CWnd*)
{
    BOOL const result = PPSection::OnInitDialog(picture, nullptr);
    // The counts come from the operation, not the parameters, so they are filled here and after
    // each selection or clearing rather than in MapToDialog.
    UpdateChainCountLabels();
    SetUpStartChainButtons({m_startLineCount, m_startLineSelect, m_startLineClear, m_startPointCount,
                            m_startPointSelect, m_startPointClear});
    return result;
}

void QUORToolpathStartPPSection::MapToDialog()
{
    DravinGeneric::ResourceSwitch library;
    DravinGeneric::PaintLabelBackgrounds(m_startLineCount,
                                         {&m_startLineCount, &m_startPointCount, &m_leaderSeekLimitUnits});
    DravinGeneric::SetLengthUnitsText(m_leaderSeekLimitUnits);
    DravinGeneric::SetUpRealField(m_seamOffset, m_params->GetSeamAvoidanceOffset(), 0.0, 1e38);
    DravinGeneric::SetUpRealField(m_leaderSeekLimit, m_params->GetLeaderSeekLimit(), 0.0, 1e38);
    // The box means the opposite of the stored flag: an infinite seek gives 0, an unticked box and
    // a disabled limit; a finite one gives 1, a ticked box and an enabled limit.
    m_limitLeaderSeek = m_params->GetDoInfiniteLeaderSeek() ? 0 : 1;
    m_limitLeaderSeekCheck.SetCheck(m_limitLeaderSeek ? BST_CHECKED : BST_UNCHECKED);
    EnableLimit();
}

void QUORToolpathStartPPSection::MapToParams()
{
    m_params->SetSeamAvoidanceOffset(m_seamOffset.GetValue());
    // Stored even when the box is unticked, so the number is kept while the seek is infinite.
    m_params->SetLeaderSeekLimit(m_leaderSeekLimit.GetValue());
    m_params->SetDoInfiniteLeaderSeek(m_limitLeaderSeek == 0);
}

void QUORToolpathStartPPSection::DoDataExchange(CDataExchange* exchange)
{
    ResourceSwitch resources;
    ExchangeStartChainControls(exchange, {m_startLineCount, m_startLineSelect, m_startLineClear, m_startPointCount,
                                          m_startPointSelect, m_startPointClear});
    DDX_Control(exchange, kLimitLeaderSeekCheck, m_limitLeaderSeekCheck);
    DDX_Control(exchange, kLeaderSeekLimitUnits, m_leaderSeekLimitUnits);
    DDX_ProcessEditReal(exchange, kSeamGuideOffset, m_seamOffset);
    DDX_ProcessEditReal(exchange, kLeaderSeekLimit, m_leaderSeekLimit);
}

void QUORToolpathStartPPSection::UpdateChainCountLabels()
{
    DravinGeneric::ShowCount(m_startLineCount, m_op->GetChainCountOfType(MCChainType::startLine));
    DravinGeneric::ShowCount(m_startPointCount, m_op->GetChainCountOfType(MCChainType::startPoints));
}

void QUORToolpathStartPPSection::SelectStartChains(MCChainType type, CWnd* sheet)
{
    {
        // The inner block ends the interaction as soon as the selection returns, before the labels
        // are updated.
        DravinGeneric::HostInteraction const suspended(sheet);
        m_op->SelectChainsOfType(type);
    }
    UpdateChainCountLabels();
}

void QUORToolpathStartPPSection::ClearStartChains(MCChainType type)
{
    m_op->DeleteChainsOfType(type);
    UpdateChainCountLabels();
}

void QUORToolpathStartPPSection::SelectStartChainsFor(CDialog& page, MCChainType type, CWnd* sheet)
{
    SelectStartChains(type, sheet);
    // FALSE sends the page's fields to its controls and reads nothing back.
    page.UpdateData(FALSE);
}

void QUORToolpathStartPPSection::ClearStartChainsFor(CDialog& page, MCChainType type)
{
    ClearStartChains(type);
    page.UpdateData(FALSE);
}

void QUORToolpathStartPPSection::OnBnClickedLeaderSeekLimitCb()
{
    // The member is flipped and then pushed to the box; the box itself is not read. From 0, one
    // click gives 1, a tick and an enabled limit, so the handler must run exactly once per click.
    m_limitLeaderSeek = m_limitLeaderSeek ? 0 : 1;
    m_limitLeaderSeekCheck.SetCheck(m_limitLeaderSeek ? BST_CHECKED : BST_UNCHECKED);
    EnableLimit();
}

// Follows the member, not the box, so it must be called after each change to m_limitLeaderSeek.
void QUORToolpathStartPPSection::EnableLimit()
{
    BOOL const limited = m_limitLeaderSeek != 0;
    m_leaderSeekLimit.EnableWindow(limited);
    m_leaderSeekLimitUnits.EnableWindow(limited);
}

BOOL StartChainPPSection::OnInitDialog(UIPNGImage* picture, CWnd*)
{
    BOOL const result = PPSection::OnInitDialog(picture, nullptr);
    // Only the buttons are prepared; this section has no operation to take counts from.
    SetUpStartChainButtons({m_startLineCount, m_startLineSelect, m_startLineClear, m_startPointCount,
                            m_startPointSelect, m_startPointClear});
    return result;
}

// Both mappings are empty because the section holds no parameters, only controls.
void StartChainPPSection::MapToDialog() {}

void StartChainPPSection::MapToParams() {}

void StartChainPPSection::DoDataExchange(CDataExchange* exchange)
{
    ResourceSwitch resources;
    ExchangeStartChainControls(exchange, {m_startLineCount, m_startLineSelect, m_startLineClear, m_startPointCount,
                                          m_startPointSelect, m_startPointClear});
}
