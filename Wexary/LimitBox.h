#pragma once
// An axis-aligned box that limits selection, translation and the preview; only the axes on which its two
// corners differ restrict.
#include "Tivu/VectorEnt.h"

#include <cstdint>

class LimitBox
{
public:
    static constexpr uint8_t MaskX = 1;
    static constexpr uint8_t MaskY = 2;
    static constexpr uint8_t MaskZ = 4;

    void Set(VectorEnt const& a, VectorEnt const& b);
    bool Contains(VectorEnt const& p) const;
    void Deactivate() { m_active = false; }
    bool IsActive() const { return m_active; }
    uint8_t Mask() const { return m_mask; }
    VectorEnt const& Min() const { return m_min; }
    VectorEnt const& Max() const { return m_max; }

private:
    VectorEnt m_min;
    VectorEnt m_max;
    uint8_t m_mask = 0;
    bool m_active = false;
};
