#pragma once
// The raft built under the part before its first layer: how many raft layers and which raft (hatch, offset
// or none), with a section of its own for each raft kind. The hatch raft's dimple layer may be sized by the
// user and started at a point picked in the host's graphics window.
#include "Dravin/DravinGeneric/sections/PPSection.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/UIButtons.h"
#include "platform/ui/UILabel.h"

#include <cstdint>

class HatchRaftToolpathParams;
class OffsetRaftToolpathParams;
class RaftableParams;

class DRAVINGENERIC_EXPORT DimpleOffsetRaftPPSection : public PPSection
{
public:
    explicit DimpleOffsetRaftPPSection(OffsetRaftToolpathParams& params);

    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    void MapToDialog() override;
    // Inner passes are never built from this section: they are written as 0.
    void MapToParams() override;
    // Outer field enabled, inner field disabled.
    void Enable();
    void Disable();
    int GetNumOuterBeads() const { return m_outer.GetValue(); }
    void OnEnKillfocusOffsetOuterOffsetEd() { MapToParams(); }
    void OnEnKillfocusOffsetInnerOffsetEd() { MapToParams(); }

protected:
    MCInt m_outer;
    MCInt m_inner;
    OffsetRaftToolpathParams* m_params;
};

class DRAVINGENERIC_EXPORT DimpleHatchRaftPPSection : public PPSection
{
public:
    DimpleHatchRaftPPSection(CWnd* parent, HatchRaftToolpathParams& params);

    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    void MapToDialog() override;
    void MapToParams() override;
    void Enable();
    void Disable();
    // The page has stored the check boxes.
    void OnBnClickedUserDefinedCb();
    // Picks the start point in the host; a picked point is shown in the start fields at once, so the page's
    // next store keeps it.
    void OnBnClickedStartingLocationPb();
    bool IsTrimChecked() const { return m_trim == 1; }
    void OnEnKillFocusHatchEd() { MapToParams(); }

protected:
    void EnableUserDefinedControls();

    MCReal m_patchSize;
    UILabel m_patchUnits;
    MCReal m_patchOverlap;
    MCReal m_startAngle;
    int32_t m_trim = 0;
    CButton m_trimCheck;
    int32_t m_minimizePatches = 0;
    CButton m_minimizePatchesCheck;
    int32_t m_userDefined = 0;
    CButton m_userDefinedCheck;
    MCReal m_width;
    MCReal m_height;
    UILabel m_sizeUnits;
    MCReal m_startX;
    MCReal m_startY;
    UIBitmapButton m_startButton;
    CWnd* m_parent;
    HatchRaftToolpathParams* m_params;
};

class DRAVINGENERIC_EXPORT RaftPPSection : public PPSection
{
public:
    // Raft kinds, as the radio group's state.
    static constexpr int32_t kHatchRaft = 0;
    static constexpr int32_t kOffsetRaft = 1;
    static constexpr int32_t kNoRaft = 2;

    RaftPPSection(CWnd* parent, RaftableParams& params);

    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    void MapToDialog() override;
    void MapToParams() override;
    // The kind the parameters build: hatch when its raft is on (whatever the offset raft's is), else offset
    // when that is on, else none.
    int32_t GetRaftLayerType() const;

    void OnBnClickedLayers1Rb();
    void OnBnClickedLayers2Rb();
    void OnBnClickedLayers3Rb();
    void ShowHatchImage();
    void OnSetFocusNumLayersEd();
    void OnKillFocusNumLayersEd() { MapToParams(); }

    DimpleOffsetRaftPPSection& OffsetSection() { return m_offset; }
    DimpleHatchRaftPPSection& HatchSection() { return m_hatch; }

protected:
    void ShowRaftImage(UINT pictureId);

    DimpleOffsetRaftPPSection m_offset;
    DimpleHatchRaftPPSection m_hatch;
    MCInt m_layers;
    RaftableParams* m_params;
    int32_t m_raftKind = kNoRaft;
};
