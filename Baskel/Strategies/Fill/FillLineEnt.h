#pragma once
// The entities of fill passes, told apart by their class: fill lines (with the stretches cut from them and
// their connecting pieces), and the lines and arcs of bridges between fill lines. Their copies and clones
// keep different parts of what they carry, as the linking and bridging steps rely on. No class derives from
// them, so FillEntityAs tells them apart by their exact class.
#include "Baskel/Strategies/TpLineEntity.h"

#include <typeinfo>

class BASKEL_EXPORT FillLineEnt final : public TpLineEntity
{
public:
    FillLineEnt() = default;
    explicit FillLineEnt(LineEnt const& line);
    // Keeps the tag, controller, overlap flag and row, but starts as pass -1 of kind 1: a pass number lives
    // only on the line it was written to.
    FillLineEnt(FillLineEnt const& other);
    // Every value but the level and colour of this line.
    FillLineEnt& operator=(FillLineEnt const& other);
    ~FillLineEnt() override;

    // A copy (negative levels and colours become the defaults), so stretches keep their overlap flag through
    // every profile that stores clones.
    std::shared_ptr<ProfileEnt> Clone() const override;

    // Set on a stretch that runs alongside a line of a neighbouring row laid earlier, closer than a bead.
    bool IsOverlapping() const { return m_overlapping; }
    void SetOverlapping(bool overlapping) { m_overlapping = overlapping; }
    int32_t RowNumber() const { return m_rowNumber; }
    void SetRowNumber(int32_t row) { m_rowNumber = row; }

protected:
    bool m_overlapping = false;
    // The row the line was made on, from 1 at the lowest; -1 when not set.
    int32_t m_rowNumber = -1;
};

class BASKEL_EXPORT BridgeLineEnt final : public TpLineEntity
{
public:
    // Pass 0, kind 0, bridge value 0.
    BridgeLineEnt();
    // The line's geometry as pass 0 of kind 1 with bridge value 1.
    explicit BridgeLineEnt(LineEnt const& line);
    BridgeLineEnt(BridgeLineEnt const&) = default;
    BridgeLineEnt& operator=(BridgeLineEnt const&) = default;
    ~BridgeLineEnt() override;

    // Points, level and colour only; everything else as a new bridge line.
    std::shared_ptr<ProfileEnt> Clone() const override;

    double BridgeValue() const { return m_bridgeValue; }
    void SetBridgeValue(double value) { m_bridgeValue = value; }

protected:
    double m_bridgeValue = 0.0;
};

class BASKEL_EXPORT BridgeArcEnt final : public TpArcEntity
{
public:
    // Every value of the arc as pass 0 of kind 0 with bridge value 1.
    explicit BridgeArcEnt(ArcEnt const& arc);
    BridgeArcEnt(BridgeArcEnt const&) = default;
    BridgeArcEnt& operator=(BridgeArcEnt const&) = default;
    ~BridgeArcEnt() override;

    // Everything but the controller.
    std::shared_ptr<ProfileEnt> Clone() const override;

    double BridgeValue() const { return m_bridgeValue; }
    void SetBridgeValue(double value) { m_bridgeValue = value; }

protected:
    double m_bridgeValue = 1.0;
};

// The entity as one of the fill entities above, or null: what dynamic_cast answers for these final classes,
// by one comparison of the exact class where dynamic_cast walks the entity's bases (a pass checks every
// entity of every line).
template <typename FillEntity> FillEntity* FillEntityAs(ProfileEnt* entity)
{
    return entity && typeid(*entity) == typeid(FillEntity) ? static_cast<FillEntity*>(entity) : nullptr;
}

template <typename FillEntity> FillEntity const* FillEntityAs(ProfileEnt const* entity)
{
    return entity && typeid(*entity) == typeid(FillEntity) ? static_cast<FillEntity const*>(entity) : nullptr;
}
