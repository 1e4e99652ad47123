#pragma once
// The toolpath start of a large-format operation: the counts of its start lines and start points with their
// select and clear buttons, the seam guide's avoidance offset and the limit of its leader seek (a ticked box
// limits it). The section selects and clears the chains for its page; the page then shows its own data.
#include "Dravin/DravinGeneric/binding/MCChains.h"
#include "Dravin/DravinGeneric/sections/PPSection.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/UIButtons.h"
#include "platform/ui/UILabel.h"

class CDialog;
class MCAMOp;
class QUORSeamGuidableParams;

class QUORToolpathStartPPSection : public PPSection
{
public:
    QUORToolpathStartPPSection(CWnd* parentSheet, MCAMOp& op, QUORSeamGuidableParams& params);

    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    void MapToDialog() override;
    void MapToParams() override;
    // The box's state is not exchanged: only the click handler and MapToDialog change it.
    void DoDataExchange(CDataExchange* exchange) override;

    void UpdateChainCountLabels();
    void OnBnClickedLeaderSeekLimitCb();
    // The user chains with `sheet` out of the way; the counts follow.
    void SelectStartChains(MCChainType type, CWnd* sheet);
    void ClearStartChains(MCChainType type);
    // The same for a page's buttons: the page shows its data again after.
    void SelectStartChainsFor(CDialog& page, MCChainType type, CWnd* sheet);
    void ClearStartChainsFor(CDialog& page, MCChainType type);

    // What the page selects chains with.
    CWnd* ParentSheet() const { return m_parentSheet; }
    MCAMOp& Op() const { return *m_op; }

protected:
    void EnableLimit();

    CWnd* m_parentSheet;
    QUORSeamGuidableParams* m_params;
    MCAMOp* m_op;
    UILabel m_startLineCount;
    UIBitmapButton m_startLineSelect;
    UIBitmapButton m_startLineClear;
    UILabel m_startPointCount;
    UIBitmapButton m_startPointSelect;
    UIBitmapButton m_startPointClear;
    MCReal m_seamOffset;
    int m_limitLeaderSeek = 0;
    CButton m_limitLeaderSeekCheck;
    MCReal m_leaderSeekLimit;
    UILabel m_leaderSeekLimitUnits;
};

// Only the two chain groups of the toolpath start; no page holds one.
class StartChainPPSection : public PPSection
{
public:
    StartChainPPSection() = default;

    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    void MapToDialog() override;
    void MapToParams() override;
    void DoDataExchange(CDataExchange* exchange) override;

protected:
    UILabel m_startLineCount;
    UIBitmapButton m_startLineSelect;
    UIBitmapButton m_startLineClear;
    UILabel m_startPointCount;
    UIBitmapButton m_startPointSelect;
    UIBitmapButton m_startPointClear;
};
