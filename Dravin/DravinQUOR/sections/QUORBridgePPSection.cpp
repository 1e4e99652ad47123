/*
 * Moves the bridge settings of an outline toolpath between its parameters and controls whose ids
 * the page supplies. Two values are stored as fractions but shown as percentages, so both mapping
 * methods must use the same factor of 100. The bridge speed edit can show either the bridge's own
 * speed or that of the passes; a remembered copy lets the own speed return when the box is
 * cleared.
 */
#include "Dravin/DravinQUOR/sections/QUORBridgePPSection.h"

#include "Baskel/QUORCore/Params/QUOROutlineToolpathParams.h"
#include "Dravin/DravinGeneric/sections/SectionConventions.h"

using DravinGeneric::SetUpRealField;

QUORBridgePPSection::QUORBridgePPSection(QUOROutlineToolpathParams& params, QUORBridgeControlIds const& ids)
    : m_params(&params), m_ids(ids)
{
}

// The speed box is bound twice: DDX_Check moves its state, while DDX_Control gives the window that
// EnableLinkingControls needs.
void QUORBridgePPSection::DoDataExchange(CDataExchange* exchange)
{
    DDX_ProcessEditReal(exchange, m_ids.bridgeRadius, m_bridgeRadius);
    DDX_Control(exchange, m_ids.bridgeRadiusLabel, m_bridgeRadiusLabel);
    DDX_ProcessEditReal(exchange, m_ids.bridgeExtension, m_bridgeExtension);
    DDX_Control(exchange, m_ids.bridgeExtensionLabel, m_bridgeExtensionLabel);
    DDX_ProcessEditReal(exchange, m_ids.cornerReduction, m_cornerReduction);
    DDX_Check(exchange, m_ids.bridgeSpeedCheck, m_bridgeSpeedEqual);
    DDX_Control(exchange, m_ids.bridgeSpeedCheck, m_bridgeSpeedEqualCheck);
    DDX_ProcessEditReal(exchange, m_ids.bridgeSpeed, m_bridgeSpeed);
    DDX_ProcessEditReal(exchange, m_ids.minPassLength, m_minPassLength);
    DDX_Control(exchange, m_ids.minPassLengthUnits, m_minPassLengthUnits);
    DDX_Check(exchange, m_ids.closePassesCheck, m_closePasses);
}

// A stored radius ratio of 0.25 is shown as 25, with 49 as the upper bound, so the ratio stays
// below one half.
void QUORBridgePPSection::MapToDialog()
{
    QUOROutlineToolpathParams const& params = *m_params;
    m_closePasses = params.closePasses ? BST_CHECKED : BST_UNCHECKED;
    m_bridgeSpeedEqual = params.setBridgeTravelSpeedEqualToPass ? BST_CHECKED : BST_UNCHECKED;
    SetUpRealField(m_bridgeRadius, params.GetBridgeRadiusRatio() * 100.0, 0.0, 49.0);
    SetUpRealField(m_bridgeExtension, params.GetBridgeExtension(), 0.0, 1e38);
    SetUpRealField(m_cornerReduction, params.GetCornerOutputReduction() * 100.0, 0.0, 99.9);
    SetUpRealField(m_bridgeSpeed, params.GetcBridgeProcessParams().TravelSpeed(), 0.0, 1e38);
    SetUpRealField(m_minPassLength, params.MinimumPassLength(), 0.0, 1e38);
}

// Whatever the speed edit shows becomes the bridge speed, even the passes' speed while the box is
// ticked. An entered corner reduction of 15 is stored as 0.15.
void QUORBridgePPSection::MapToParams()
{
    QUOROutlineToolpathParams& params = *m_params;
    params.setBridgeTravelSpeedEqualToPass = m_bridgeSpeedEqual == BST_CHECKED;
    params.closePasses = m_closePasses == BST_CHECKED;
    params.SetBridgeRadius(m_bridgeRadius.GetValue() / 100.0);
    params.SetBridgeExtension(m_bridgeExtension.GetValue());
    params.SetCornerOutputReduction(m_cornerReduction.GetValue() / 100.0);
    params.GetBridgeProcessParams().SetTravelSpeed(m_bridgeSpeed.GetValue());
    params.SetMinimumPassLength(m_minPassLength.GetValue());
}

void QUORBridgePPSection::EnableLinkingControls(bool linked)
{
    for (CWnd* control :
         {static_cast<CWnd*>(&m_bridgeRadius), static_cast<CWnd*>(&m_bridgeExtension),
          static_cast<CWnd*>(&m_cornerReduction), static_cast<CWnd*>(&m_bridgeSpeedEqualCheck)})
        control->EnableWindow(linked);
    EnableBridgeSpeed(linked);
}

// Depends on m_bridgeSpeedEqual, so the box must have been exchanged before this is called.
void QUORBridgePPSection::EnableBridgeSpeed(bool linked)
{
    m_bridgeSpeed.EnableWindow(OwnBridgeSpeed(linked));
}

// Has to run before MapToParams stores a displayed pass speed over the bridge's own, or that speed
// is lost.
void QUORBridgePPSection::RememberBridgeSpeed()
{
    m_rememberedBridgeSpeed = m_params->GetcBridgeProcessParams().TravelSpeed();
}

// Changes the edit only, not the parameters. Until RememberBridgeSpeed has run, an unticked box
// gives the initial 0.0.
void QUORBridgePPSection::ShowBridgeSpeed()
{
    double const shown = m_bridgeSpeedEqual == BST_CHECKED ? m_params->GetcPassProcessParams().TravelSpeed()
                                                           : m_rememberedBridgeSpeed;
    SetUpRealField(m_bridgeSpeed, shown, 0.0, 1e38);
}
