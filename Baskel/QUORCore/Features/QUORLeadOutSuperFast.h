#pragma once
// Engine mix-in that lets the nozzle leave every bead at once: lead-out moves written at feed get settings
// whose travel speed is very high.
#include "Baskel/QUORCore/QUORCoreExport.h"
#include "Baskel/Toolpath/TpLayer.h"

#include <memory>
#include <vector>

class ControllerParamsManager;

class QUORCORE_EXPORT QUORLeadOutSuperFast
{
public:
    explicit QUORLeadOutSuperFast(bool metric) : metric(metric) {}
    QUORLeadOutSuperFast(QUORLeadOutSuperFast const&) = default;
    QUORLeadOutSuperFast& operator=(QUORLeadOutSuperFast const&) = default;
    virtual ~QUORLeadOutSuperFast();

    // Moves that shared one settings object before share one copy after; the originals stay as they were.
    void SetLeadOutSpeed(std::vector<std::shared_ptr<TpLayer>>& layers) const;
    // The same within one layer, which gets copies of its own.
    void SetLeadOutSpeed(TpLayer& layer) const;

    bool metric;
    double leadOutSpeed = 999999.9;

private:
    void SetLeadOutSpeed(TpLayer& layer, ControllerParamsManager& manager) const;
};
