#pragma once
// An axis-aligned box by its six limits, each maximum before its minimum. Nothing orders the limits: the box
// holds what it was given. A new box covers all space.
#include "Tivu/TivuExport.h"

class TIVU_EXPORT BoundingBox
{
public:
    BoundingBox() { MakeAllSpace(); }

    void MakeAllSpace();
    void SetLimits(double xMax, double xMin, double yMax, double yMin, double zMax, double zMin);

    double XMax() const { return m_xMax; }
    double XMin() const { return m_xMin; }
    double YMax() const { return m_yMax; }
    double YMin() const { return m_yMin; }
    double ZMax() const { return m_zMax; }
    double ZMin() const { return m_zMin; }

private:
    double m_xMax;
    double m_xMin;
    double m_yMax;
    double m_yMin;
    double m_zMax;
    double m_zMin;
};
