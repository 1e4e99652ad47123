/*
 * Stores a box's six limits unchecked; all space runs from the negative to the positive largest
 * finite double on each axis.
 */
#include "Tivu/BoundingBox.h"

#include <limits>

void BoundingBox::MakeAllSpace()
{
    double const big = std::numeric_limits<double>::max();
    SetLimits(big, -big, big, -big, big, -big);
}

void BoundingBox::SetLimits(double xMax, double xMin, double yMax, double yMin, double zMax, double zMin)
{
    m_xMax = xMax;
    m_xMin = xMin;
    m_yMax = yMax;
    m_yMin = yMin;
    m_zMax = zMax;
    m_zMin = zMin;
}
