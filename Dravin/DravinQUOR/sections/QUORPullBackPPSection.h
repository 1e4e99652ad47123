#pragma once
// The pull-back of pass ends: its switches, extensions, lengths and corner angle, and the count of the
// operation's suppression volumes. The two overlapping edits depend on avoiding existing beads alone, the
// other edits and the dependent boxes on the pull-back itself.
#include "Dravin/DravinGeneric/sections/PPSection.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/UIButtons.h"
#include "platform/ui/UILabel.h"

class MCAMOp;
class QUORPullBackableParams;

class QUORPullBackPPSection : public PPSection
{
public:
    QUORPullBackPPSection(MCAMOp& op, QUORPullBackableParams& params);

    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    void MapToDialog() override;
    void MapToParams() override;
    void DoDataExchange(CDataExchange* exchange) override;
    // By the check states as last read.
    void EnableControls() override;
    // The five edits from the stored, validated values.
    virtual void MapEditsToDialog();

    // Typed values go through the setters before the edits show the stored values again: re-showing alone
    // would put back what was there before and lose a value left with Tab.
    void StoreAndShowEdits();

    // "(n)" with n the suppression volumes: each is two chains, a cross-section and a spine.
    void UpdateSuppressionVolumeCount();
    // The user chains with `parent` out of the way; the count follows.
    void SelectSuppressionVolumes(CWnd* parent);
    void ClearSuppressionVolumes();
    MCAMOp& Op() const { return *m_op; }

protected:
    void SetUpButtons();

    QUORPullBackableParams* m_params;
    MCAMOp* m_op;
    MCReal m_extension;
    MCReal m_ovlpExtension;
    UILabel m_extensionUnits;
    MCReal m_length;
    MCReal m_ovlpLength;
    UILabel m_lengthUnits;
    MCReal m_angle;
    UILabel m_angleLabel;
    int m_doPullBack = 0;
    int m_useSuppressionVolumes = 0;
    int m_addPullBackCode = 0;
    CButton m_addPullBackCodeCheck;
    int m_avoidExistingBeads = 0;
    CButton m_avoidExistingBeadsCheck;
    UILabel m_count;
    UIBitmapButton m_select;
    UIBitmapButton m_clear;
};
