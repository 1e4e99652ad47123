#pragma once
// The planar-slice engine's steps after generation over the whole list, one after another, as the engines ran
// them before they handed their layers over one at a time: what their stream must give.
#include "Baskel/Engines/PlanarSliceEngine.h"

namespace enginetest
{
template <class Engine> class WholeListSteps : public Engine
{
public:
    using Engine::Engine;

    typename Engine::LayerList PlanarSliceSteps()
    {
        PlanarSliceEngineParams& p = this->m_planarSliceParams;
        this->ApplySeamAvoidance(this->m_layerGeometries, ToolpathType::boundary);
        this->ApplySeamAvoidance(this->m_layerGeometries, ToolpathType::thinWall);
        this->ToolpathEngine::GenerateToolpathInstructions();
        for (auto const& layer : this->m_tpLayers)
            Engine::MarkReversedSegments(*layer);
        this->LowerSectionsAndNumberLayers(this->GetLayerZOffset());
        this->AddGlorinToolpathInfo(ToolpathType::thinWall, p.GetThinWallParams());
        this->AddGlorinToolpathInfo(ToolpathType::boundary, p.GetBoundaryParams());
        this->AddGlorinToolpathInfo(ToolpathType::fill, p.GetFillParams());
        this->AddGlorinToolpathInfo(ToolpathType::voidFill, p.GetVoidParams());
        return this->m_tpLayers;
    }

protected:
    // The passes of the side not chosen go over the whole list as well.
    void RemoveUnusedToolpaths() override
    {
        Engine::RemoveBoundaryPassesNotChosen(
            this->m_tpLayers, this->m_planarSliceParams.GetcBoundaryParams().InnerOuterBoundaryPasses());
    }
};
} // namespace enginetest
