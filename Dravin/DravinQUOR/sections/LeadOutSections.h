#pragma once
// The sections of the large-format lead-out settings: the initial lead-out, the lead-out direction, the Z
// ramp and the reversed lead-out. Each edit is enabled by its section's check box; the page that holds a
// section writes it back and applies that rule again (UpdateEnables) when the box is clicked.
#include "Dravin/DravinGeneric/sections/PPSection.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/UILabel.h"

class InitialLeadOutableParams;
class LeadOutDirectionableParams;
class LeadOutReversableParams;
class LeadOutZRampableParams;

class InitialLeadOutablePPSection : public PPSection
{
public:
    explicit InitialLeadOutablePPSection(InitialLeadOutableParams& params);

    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    void MapToDialog() override;
    void MapToParams() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void DoDataExchange(CDataExchange* exchange) override;
    // The distance edit by the stored flag.
    void UpdateEnables();

protected:
    InitialLeadOutableParams* m_params;
    MCReal m_distance;
    int m_check = 0;
    UILabel m_distanceUnits;
};

class LeadOutDirectionablePPSection : public PPSection
{
public:
    explicit LeadOutDirectionablePPSection(LeadOutDirectionableParams& params);

    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    void MapToDialog() override;
    // The flag only for a ticked box (state 1); the angle as typed.
    void MapToParams() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void DoDataExchange(CDataExchange* exchange) override;
    void UpdateEnables();

protected:
    LeadOutDirectionableParams* m_params;
    MCReal m_angle;
    int m_check = 0;
};

class LeadOutZRampablePPSection : public PPSection
{
public:
    explicit LeadOutZRampablePPSection(LeadOutZRampableParams& params);

    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    void MapToDialog() override;
    void MapToParams() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void DoDataExchange(CDataExchange* exchange) override;
    void UpdateEnables();

protected:
    LeadOutZRampableParams* m_params;
    MCReal m_distance;
    MCReal m_height;
    int m_check = 0;
    UILabel m_distanceUnits;
    UILabel m_heightUnits;
};

// No page holds one; it is complete all the same.
class LeadOutReversablePPSection : public PPSection
{
public:
    explicit LeadOutReversablePPSection(LeadOutReversableParams& params);

    BOOL OnInitDialog(UIPNGImage* picture, CWnd* parent) override;
    void MapToDialog() override;
    void MapToParams() override;
    BOOL PreTranslateMessage(MSG* message) override;
    void DoDataExchange(CDataExchange* exchange) override;
    void UpdateEnables();

protected:
    LeadOutReversableParams* m_params;
    MCReal m_distance;
    int m_check = 0;
};
