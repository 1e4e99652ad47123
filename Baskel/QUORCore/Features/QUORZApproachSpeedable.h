#pragma once
// Engine mix-in that gives the descending approach moves above a bead's start a fixed Z-descent speed and
// writes them at feed.
#include "Baskel/QUORCore/QUORCoreExport.h"
#include "Baskel/Toolpath/TpLayer.h"

#include <memory>
#include <vector>

class ControllerParamsManager;

class QUORCORE_EXPORT QUORZApproachSpeedable
{
public:
    explicit QUORZApproachSpeedable(bool metric) : metric(metric), zDescentSpeed(metric ? 22860.0 : 900.0) {}
    QUORZApproachSpeedable(QUORZApproachSpeedable const&) = default;
    QUORZApproachSpeedable& operator=(QUORZApproachSpeedable const&) = default;
    virtual ~QUORZApproachSpeedable();

    // Moves that shared one settings object before share one copy after; the originals stay as they were.
    void SetZDescentSpeed(std::vector<std::shared_ptr<TpLayer>>& layers) const;
    // The same within one layer, which gets copies of its own.
    void SetZDescentSpeed(TpLayer& layer) const;

    bool metric;
    double zDescentSpeed;

private:
    void SetZDescentSpeed(TpLayer& layer, ControllerParamsManager& manager) const;
};
