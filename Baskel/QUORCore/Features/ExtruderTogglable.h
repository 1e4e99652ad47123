#pragma once
// Engine mix-in that starts and stops the extruder of every deposition segment with the M-code comments of
// the large-format post processor: "M3" before the segment, "M5" after it or, when coasting, a coast distance
// before its end, where the contour move is split in two.
#include "Baskel/QUORCore/QUORCoreExport.h"
#include "Baskel/Toolpath/TpLayer.h"

#include <memory>
#include <string>
#include <vector>

class QUORControllerParams;

class QUORCORE_EXPORT ExtruderTogglable
{
public:
    // Neither settings object is owned; the second one (may be null) serves the fill-pass segments.
    ExtruderTogglable(QUORControllerParams const* defaultSettings, QUORControllerParams const* fillSettings)
        : defaultParams(defaultSettings), fillParams(fillSettings)
    {
    }

    void ToggleExtruder(std::vector<std::shared_ptr<TpLayer>>& layers) const;
    // The codes of one layer, which depend on that layer alone (its first segment primes longer).
    void ToggleExtruder(TpLayer& layer) const;

    // Fixed notation with seven decimals, trailing zeros removed, the point kept: 1500 -> "1500.".
    static std::wstring FormatCodeNumber(double value);

protected:
    // The code comments of one layer, made once for each settings object and shared by its segments.
    struct LayerCodes;

    void ToggleSegment(TpSegment& segment, QUORControllerParams const& settings, bool firstOfLayer,
                       LayerCodes& codes) const;

    QUORControllerParams const* defaultParams;
    QUORControllerParams const* fillParams;
};

// The extruder codes of an engine that keeps only the pass process settings, for all its segments.
QUORCORE_EXPORT void AddMaterialMCodes(std::vector<std::shared_ptr<TpLayer>>& layers,
                                       QUORControllerParams const& passProcessParams);
