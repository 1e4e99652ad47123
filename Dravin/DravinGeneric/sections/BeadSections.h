#pragma once
// Small sections over one parameter mix-in each: the bead width, the lead-in and lead-out lengths, the
// corner-start avoidance of several parameter objects at once, and the seam-avoidance offset.
#include "Dravin/DravinGeneric/sections/PPSection.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/UILabel.h"

#include <cstdint>
#include <vector>

class BeadParams;
class CornerStartAvoidableParams;
class LeadableParams;
class SeamAvoidableParams;

class DRAVINGENERIC_EXPORT BeadDimensionsPPSection : public PPSection
{
public:
    explicit BeadDimensionsPPSection(BeadParams& params);

    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    void MapToDialog() override;
    // Only a width above 0 is stored.
    void MapToParams() override;

    void OnEnKillFocusWidthEd();
    void OnEnKillFocusHeightEd();
    void OnEnSetFocusWidthEd();
    void OnEnSetFocusHeightEd();

protected:
    BeadParams* m_params;
    MCReal m_width;
    UILabel m_widthUnits;
    // Kept for the add-ins' pages; never bound.
    MCReal m_height;
    UILabel m_heightUnits;
};

// Active only when both units labels lie on the hosting page; an inactive section does nothing.
class DRAVINGENERIC_EXPORT LeadablePPSection : public PPSection
{
public:
    explicit LeadablePPSection(LeadableParams& params);

    // Binds each control the hosting dialog has.
    void DoDataExchange(CDataExchange* exchange) override;
    // Maps to the dialog; keeps no picture.
    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    void MapToDialog() override;
    void MapToParams() override;
    void EnableControls() override;
    void DisableControls() override;

    bool IsActive() const;

protected:
    LeadableParams* m_params;
    MCReal m_leadOut;
    MCReal m_leadIn;
    UILabel m_leadInUnits;
    UILabel m_leadOutUnits;
};

class DRAVINGENERIC_EXPORT CornerStartPPSection : public PPSection
{
public:
    CornerStartPPSection() = default;

    // Another parameter object the one check box controls.
    void AddParam(CornerStartAvoidableParams& params);
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    // The first object's flag, when there is one.
    void MapToDialog() override;
    void MapToParams() override;
    void OnBnClickedAvoidCornerStartCb();

protected:
    int32_t m_check = 0;
    std::vector<CornerStartAvoidableParams*> m_params;
};

class DRAVINGENERIC_EXPORT SeamAvoidancePPSection : public PPSection
{
public:
    explicit SeamAvoidancePPSection(SeamAvoidableParams& params);

    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    void MapToDialog() override;
    void MapToParams() override;
    void OnEnSetFocusSeamOffsetEd();
    void OnEnKillFocusSeamOffsetEd();

protected:
    SeamAvoidableParams* m_params;
    MCReal m_offset;
    UILabel m_offsetUnits;
};
