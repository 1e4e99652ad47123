#pragma once
// The number of raft layers laid one layer height apart (0 to 100).
#include "Dravin/DravinGeneric/sections/PPSection.h"
#include "platform/ui/MCNumbers.h"

class QUORRaftableParams;

class QUORRaftPPSection : public PPSection
{
public:
    explicit QUORRaftPPSection(QUORRaftableParams& params);

    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    void MapToDialog() override;
    void MapToParams() override;
    void DoDataExchange(CDataExchange* exchange) override;
    // The edit is always enabled.
    void EnableControls() override;

protected:
    QUORRaftableParams* m_params;
    MCInt m_uncompressedLayers;
};
