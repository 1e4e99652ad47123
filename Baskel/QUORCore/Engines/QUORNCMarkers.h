#pragma once
// The comment markers that the large-format post processor and the NCI readers look for: layer thickness,
// toolpath and layer limits, plane keyword, Z approach, layer end, layer messages, timer laps, regions, work
// offset and vertical layer positioning. The large-format engines run the chain once, after the extruder and
// material codes, on their final layer list.
#include "Baskel/QUORCore/QUORCoreExport.h"
#include "Baskel/Toolpath/TpLayer.h"

#include <memory>
#include <vector>

class ToolpathEngineParams;

class QUORCORE_EXPORT QUORNCMarkers
{
public:
    // The whole chain in its fixed order; an empty list gets nothing.
    static void AddNCMarkers(std::vector<std::shared_ptr<TpLayer>>& layers,
                             ToolpathEngineParams const& settings);

    // The plane keyword of a build plane (rows of the matrix); "G17" for every plane without a keyword of its
    // own.
    static CString PlaneKeyword(TpLayer::Matrix3 const& buildPlane);
};
