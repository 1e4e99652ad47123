#pragma once
// The rafts page of the planar-slice sheets: the raft section (kind, layers, offset and hatch rafts) over the
// operation's raft parameters. Every notification goes to the section and is then applied, so the raft
// parameters are current while the page is open.
#include "Dravin/DravinGeneric/DravinGenericExport.h"
#include "Dravin/DravinGeneric/sections/RaftSections.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UIPNGImage.h"

class RaftableParams;

class DRAVINGENERIC_EXPORT RaftsPropPage : public CMFCPropertyPage
{
    DECLARE_DYNAMIC(RaftsPropPage)

public:
    static constexpr UINT TemplateId = 18556;

    // The page's template is the library's, whichever module is in force.
    RaftsPropPage(CWnd* parent, RaftableParams& params);
    ~RaftsPropPage() override;

    BOOL OnInitDialog() override;
    // Enter writes the raft parameters and keeps the sheet open; Escape is taken.
    BOOL PreTranslateMessage(MSG* message) override;
    void MapToParam();
    void MapToDlg();

    void OnBnClickedHatchRaftRb();
    void OnBnClickedOffsetRaftRb();
    void OnBnClickedNoRaftRb();
    void OnEnSetfocusNumLayersEd();
    void OnEnKillfocusNumLayersEd();
    void OnEnKillfocusHatchEd();
    void OnBnClickedUserDefinedCb();
    void OnBnClickedStartingLocationPb();
    void OnBnClickedTrimCb();
    void OnBnClickedMinimizePatchesCb();
    void OnEnKillfocusOffsetEd();
    // Reached by no message of this page.
    void OnEnKillfocusUpdateControls();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    // Stores the controls and writes the raft section.
    void Apply();

    UIPNGImage m_picture;
    RaftPPSection m_raftSection;

    DECLARE_MESSAGE_MAP()
};
