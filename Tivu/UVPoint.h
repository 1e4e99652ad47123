#pragma once
// A point in the parameter space of a surface.
#include "Tivu/TivuExport.h"

class TIVU_EXPORT UVPoint
{
public:
    UVPoint() = default;
    UVPoint(double u_, double v_) : u(u_), v(v_) {}
    UVPoint(UVPoint const&) = default;
    UVPoint& operator=(UVPoint const&) = default;
    virtual ~UVPoint();

    double u = 0.0;
    double v = 0.0;
};
