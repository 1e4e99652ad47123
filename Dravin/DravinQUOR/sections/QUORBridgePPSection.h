#pragma once
// The bridges between linked passes of a large-format outline toolpath: the bridge radius (a percentage of
// the bead), its extension, the corner output reduction, the bridge speed or the passes' own, the minimum
// pass length and closed passes. The ids are the page's; any further labels and units stay on the page.
#include "Dravin/DravinGeneric/sections/PPSection.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MCNumbers.h"
#include "platform/ui/UILabel.h"

class QUOROutlineToolpathParams;

struct QUORBridgeControlIds
{
    int bridgeRadius;
    int bridgeRadiusLabel;
    int bridgeExtension;
    int bridgeExtensionLabel;
    int cornerReduction;
    int bridgeSpeedCheck;
    int bridgeSpeed;
    int minPassLength;
    int minPassLengthUnits;
    int closePassesCheck;
};

class QUORBridgePPSection : public PPSection
{
public:
    QUORBridgePPSection(QUOROutlineToolpathParams& params, QUORBridgeControlIds const& ids);

    void MapToDialog() override;
    void MapToParams() override;
    void DoDataExchange(CDataExchange* exchange) override;

    // The bridge edits and the speed box take part only while passes alternate and are linked; the bridge
    // speed also needs its own speed, not the passes'.
    void EnableLinkingControls(bool linked);
    void EnableBridgeSpeed(bool linked);
    bool OwnBridgeSpeed(bool linked) const { return linked && m_bridgeSpeedEqual != BST_CHECKED; }

    // The stored bridge speed, shown again when the passes' speed is no longer used.
    void RememberBridgeSpeed();
    // The passes' speed while the box is ticked, the remembered bridge speed otherwise.
    void ShowBridgeSpeed();

    UILabel& BridgeRadiusLabel() { return m_bridgeRadiusLabel; }
    UILabel& BridgeExtensionLabel() { return m_bridgeExtensionLabel; }
    UILabel& MinPassLengthUnits() { return m_minPassLengthUnits; }

protected:
    QUOROutlineToolpathParams* m_params;
    QUORBridgeControlIds m_ids;
    MCReal m_bridgeRadius;
    UILabel m_bridgeRadiusLabel;
    MCReal m_bridgeExtension;
    UILabel m_bridgeExtensionLabel;
    MCReal m_cornerReduction;
    int m_bridgeSpeedEqual = 0;
    CButton m_bridgeSpeedEqualCheck;
    MCReal m_bridgeSpeed;
    double m_rememberedBridgeSpeed = 0.0;
    MCReal m_minPassLength;
    UILabel m_minPassLengthUnits;
    int m_closePasses = 0;
};
