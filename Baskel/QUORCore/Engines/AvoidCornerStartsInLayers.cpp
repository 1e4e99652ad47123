#include "Baskel/QUORCore/Engines/AvoidCornerStartsInLayers.h"

#include "Baskel/QUORCore/Engines/QUORSeamPlacement.h"
#include "Baskel/Strategies/OutlineToolpath.h"

void AvoidCornerStartsInLayers(std::vector<LayerToolpaths<std::shared_ptr<OutlineToolpath>>> const& toolpaths,
                               double seamAvoidanceOffset, bool metric, double tol)
{
    QUORSeamPlacement::LayerGeometries geometries(toolpaths.size());
    for (std::size_t l = 0; l < toolpaths.size(); ++l)
        for (auto const& toolpath : toolpaths[l].m_toolpaths)
            if (toolpath && toolpath->GetToolpathGeometry())
                geometries[l].push_back(toolpath->GetToolpathGeometry());
    QUORSeamPlacement::AvoidCornerStartsForLayers(geometries, seamAvoidanceOffset, metric, tol);
}
