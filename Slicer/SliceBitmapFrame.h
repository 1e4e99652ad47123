#pragma once
// The frame shared by the debug pictures of one save: the contours' extent and its ranges.
struct SliceBitmapFrame
{
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    double rangeX = 0.0;
    double rangeY = 0.0;
};
