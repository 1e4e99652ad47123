/*
 * Builds a box from two corners given in either order and tests points against it, bounds
 * included. Corners (0,0,5) and (10,-3,5) leave z unrestricted.
 */
#include "Wexary/LimitBox.h"

#include <algorithm>
#include <cmath>

void LimitBox::Set(VectorEnt const& a, VectorEnt const& b)
{
    m_min = VectorEnt(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    m_max = VectorEnt(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    m_mask = 0;
    if (std::fabs(a.x - b.x) >= 1e-8)
        m_mask |= MaskX;
    if (std::fabs(a.y - b.y) >= 1e-8)
        m_mask |= MaskY;
    if (std::fabs(a.z - b.z) >= 1e-8)
        m_mask |= MaskZ;
    m_active = true;
}

// Does not look at IsActive; that is the caller's task. With an empty mask every point passes.
bool LimitBox::Contains(VectorEnt const& p) const
{
    if ((m_mask & MaskX) && (p.x < m_min.x || p.x > m_max.x))
        return false;
    if ((m_mask & MaskY) && (p.y < m_min.y || p.y > m_max.y))
        return false;
    if ((m_mask & MaskZ) && (p.z < m_min.z || p.z > m_max.z))
        return false;
    return true;
}
