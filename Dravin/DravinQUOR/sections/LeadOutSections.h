#pragma once
// The sections of the large-format lead-out settings: the initial lead-out, the lead-out direction, the Z
// ramp and the reversed lead-out. Each edit is enabled by its section's check box; the page that holds a
// section writes it back and applies that rule again (UpdateEnables) when the box is clicked. Tooltips are
// made only when OnInitDialog is given a parent window; the messages the page sees are relayed to them.
#include "Dravin/DravinGeneric/sections/PPSection.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/ToolTipCtrl.h"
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
    CToolTipCtrl const& Tooltip() const { return m_tooltip; }

protected:
    InitialLeadOutableParams* m_params;
    CToolTipCtrl m_tooltip;
    MCReal m_distance;
    CButton m_checkBox;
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
    CToolTipCtrl const& Tooltip() const { return m_tooltip; }

protected:
    LeadOutDirectionableParams* m_params;
    CToolTipCtrl m_tooltip;
    MCReal m_angle;
    CButton m_checkBox;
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
    CToolTipCtrl const& Tooltip() const { return m_tooltip; }

protected:
    LeadOutZRampableParams* m_params;
    CToolTipCtrl m_tooltip;
    MCReal m_distance;
    MCReal m_height;
    CButton m_checkBox;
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
    CToolTipCtrl const& Tooltip() const { return m_tooltip; }

protected:
    LeadOutReversableParams* m_params;
    CToolTipCtrl m_tooltip;
    MCReal m_distance;
    CButton m_checkBox;
    int m_check = 0;
};
