/*
 * Gives a layer consumer hooks that do nothing and report no failure, and a collector that appends
 * layers as they arrive, whatever their index says.
 */
#include "Baskel/Engines/TpLayerConsumer.h"

#include "Baskel/Toolpath/TpLayer.h"

TpLayerConsumer::~TpLayerConsumer() = default;

void TpLayerConsumer::Prepare(std::size_t, std::shared_ptr<TpLayer>&) {}

void TpLayerConsumer::Making() {}

void TpLayerConsumer::Made(TpLayer const&) {}

bool TpLayerConsumer::Failed() const
{
    return false;
}

void TpLayerCollector::Take(std::size_t, std::shared_ptr<TpLayer> layer)
{
    m_layers.push_back(std::move(layer));
}

std::size_t TpLayerConsumer::LayersAheadEachProcessor() const
{
    return 0;
}
