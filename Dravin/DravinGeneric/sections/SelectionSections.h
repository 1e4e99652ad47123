#pragma once
// The sections that pick, count, show and delete an operation's geometry in the host's graphics window
// while the sheet stays open: the sliced geometry with its tessellation tolerance, the containment chains,
// the start points and the drive geometry (chains or surfaces) of the exact-overlap operation. The
// selections live in the operation's entity set and chain sets.
#include "Dravin/DravinGeneric/sections/PPSection.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/UIButtons.h"
#include "platform/ui/UILabel.h"

#include <cstdint>

class ExactOverlapEngineParams;
class MCAMOp;
class SlicerParams;

class DRAVINGENERIC_EXPORT PlanarSlicePPSection : public PPSection
{
public:
    PlanarSlicePPSection(CWnd* parent, MCAMOp& op, SlicerParams& params);

    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    void MapToDialog() override;
    void MapToParams() override;

    void SetEntityCount();
    void OnBnClickedSelectEntsBtn();
    // Every purpose but 7.
    void OnBnClickedDeleteEntsBtn();
    // Removes the operation's toolpath-entity associations from the host.
    void OnBnClickedDeleteEntsSldBtn();
    void OnBnClickedShowEntsBtn();
    void OnEnSetFocusTessellationToleranceEd();
    // The label that shows the count of the part geometry.
    UILabel& EntityCountLabel() { return m_count; }

protected:
    CWnd* m_parent;
    MCAMOp* m_op;
    SlicerParams* m_params;
    UILabel m_count;
    UIBitmapButton m_select;
    UIBitmapButton m_delete;
    UIButton m_show;
    MCReal m_tolerance;
    UILabel m_toleranceUnits;
};

class DRAVINGENERIC_EXPORT ContainmentChainPPSection : public PPSection
{
public:
    ContainmentChainPPSection(CWnd* parent, MCAMOp& op);

    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    void MapToDialog() override;
    void MapToParams() override;

    void SetContainmentCount();
    void OnBnClickedSelectChainsBtn();
    void OnBnClickedDeleteChainsBtn();

protected:
    CWnd* m_parent;
    MCAMOp* m_op;
    UILabel m_count;
    UIBitmapButton m_select;
    UIBitmapButton m_delete;
};

class DRAVINGENERIC_EXPORT ToolpathStartPPSection : public PPSection
{
public:
    ToolpathStartPPSection(CWnd* parent, MCAMOp& op);

    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    void MapToDialog() override;
    void MapToParams() override;

    void SetEntityCount();
    void OnEnClickedSelectStartIndicatorBn();
    void OnEnClickedDeleteStartIndicatorBn();

protected:
    CWnd* m_parent;
    MCAMOp* m_op;
    UILabel m_count;
    UIBitmapButton m_select;
    UIBitmapButton m_delete;
};

class DRAVINGENERIC_EXPORT DriveChainPPSection : public PPSection
{
public:
    DriveChainPPSection(CWnd* parent, MCAMOp& op, ExactOverlapEngineParams& params);

    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    void MapToDialog() override;
    void MapToParams() override;

    void SetDriveChainCount();
    // The page has stored the radio state: it applies, and the selection of the other kind is dropped.
    void OnBnClickedDriveGeoChainRb(UIPNGImage* picture);
    void OnBnClickedDriveGeoSurfaceRb(UIPNGImage* picture);
    void OnBnClickedSelectChainsBtn();
    void OnBnClickedDeleteChainsBtn();
    void OnBnClickedShowDriveChainsBtn();

protected:
    void ApplyDriveGeometryChoice(UIPNGImage* picture);

    CWnd* m_parent;
    MCAMOp* m_op;
    ExactOverlapEngineParams* m_params;
    int32_t m_driveGeometry = 0; // 0 chains, 1 surfaces
    UILabel m_count;
    UIBitmapButton m_select;
    UIBitmapButton m_delete;
    CButton m_show;
};
