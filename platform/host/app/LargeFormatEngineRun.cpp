#include "platform/host/app/PlanarSliceJob.h"

#include "Baskel/BaskelGlobals.h"

bool RunLargeFormatEngine(QUORPlanarSliceEngineParams&, std::vector<Slice> const&, int, HostLayerList& layers,
                          std::wstring& error)
{
    layers.clear();
    if (g_endTivuToolpathProcessing.load())
    {
        error.clear();
        return false;
    }
    error = L"the large-format planar-slice engine is not part of this build";
    return false;
}
