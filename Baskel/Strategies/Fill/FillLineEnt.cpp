/*
 * Decides what a fill or bridge entity keeps when it is copied, assigned or cloned. Fill lines
 * carry along the row and controller that overlap splitting hands to its stretches. A bridge
 * line's clone is rebuilt from the default constructor, while a bridge arc's is a full copy less
 * its controller.
 */
#include "Baskel/Strategies/Fill/FillLineEnt.h"

FillLineEnt::FillLineEnt(LineEnt const& line) : TpLineEntity(line, -1) {}

// Declaring this suppresses the implicit move constructor, so std::move also lands here and resets
// the pass number; assignment keeps it.
FillLineEnt::FillLineEnt(FillLineEnt const& other)
    : TpLineEntity(other), m_overlapping(other.m_overlapping), m_rowNumber(other.m_rowNumber)
{
    m_passNumber = -1;
    m_kind = 1;
}

FillLineEnt& FillLineEnt::operator=(FillLineEnt const& other)
{
    if (this == &other)
        return *this;
    Set(other.StartPt(), other.EndPt());
    m_passNumber = other.m_passNumber;
    m_controller = other.m_controller;
    m_tag = other.m_tag;
    m_kind = other.m_kind;
    m_overlapping = other.m_overlapping;
    m_rowNumber = other.m_rowNumber;
    return *this;
}

FillLineEnt::~FillLineEnt() = default;

std::shared_ptr<ProfileEnt> FillLineEnt::Clone() const
{
    // The pass number is not carried over, so a clone must be numbered again.
    auto clone = std::make_shared<FillLineEnt>();
    // Negative levels and colours are ignored, so those keep the defaults.
    clone->SetLevel(m_level);
    clone->SetColor(m_color);
    clone->Set(StartPt(), EndPt());
    clone->m_controller = m_controller;
    clone->m_tag = m_tag;
    clone->m_overlapping = m_overlapping;
    clone->m_rowNumber = m_rowNumber;
    return clone;
}

BridgeLineEnt::BridgeLineEnt()
{
    m_passNumber = 0;
    m_kind = 0;
}

BridgeLineEnt::BridgeLineEnt(LineEnt const& line) : TpLineEntity(line, 0), m_bridgeValue(1.0) {}

BridgeLineEnt::~BridgeLineEnt() = default;

std::shared_ptr<ProfileEnt> BridgeLineEnt::Clone() const
{
    // A line with bridge value 1 and kind 1 therefore yields a clone with both at 0.
    auto clone = std::make_shared<BridgeLineEnt>();
    clone->SetLevel(m_level);
    clone->SetColor(m_color);
    clone->Set(StartPt(), EndPt());
    return clone;
}

BridgeArcEnt::BridgeArcEnt(ArcEnt const& arc) : TpArcEntity(arc, 0)
{
    m_kind = 0;
}

BridgeArcEnt::~BridgeArcEnt() = default;

std::shared_ptr<ProfileEnt> BridgeArcEnt::Clone() const
{
    auto clone = std::make_shared<BridgeArcEnt>(*this);
    clone->m_controller.reset();
    return clone;
}
