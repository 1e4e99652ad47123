#pragma once
// The comment markers that the large-format post processor and the NCI readers look for: layer thickness,
// toolpath and layer limits, plane keyword, Z approach, layer end, layer messages, timer laps, regions, work
// offset and vertical layer positioning. The large-format engines run the chain once, after the extruder and
// material codes, on their final layers.
//
// A layer's markers need that layer alone but for three: the toolpath's limits in the first layer, the layer
// count in every layer's message and, on the tilted plane, the vertical positions that depend on the
// toolpath's least X. Those come as pending comments that Finish sets once every layer has its markers, so
// the markers can go on layer by layer as the layers are finished.
#include "Baskel/QUORCore/QUORCoreExport.h"
#include "Baskel/Toolpath/TpLayer.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class TpComment;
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

    // The settings are the caller's and must outlive the markers.
    explicit QUORNCMarkers(ToolpathEngineParams const& settings) : m_settings(settings) {}
    QUORNCMarkers(QUORNCMarkers const&) = delete;
    QUORNCMarkers& operator=(QUORNCMarkers const&) = delete;

    // A guess of what Finish will be given, before the first layer: the pending comments read as that guess
    // would make them until then, so that a writer that leaves their room can mostly leave the right room.
    void Expect(std::size_t layerCount, VectorEnt const& lo, VectorEnt const& hi);
    // The markers of the layer at `index` (from 0) of the final toolpath, whose contour extents are lo and hi
    // (TpLayer::MinPt, MaxPt); on any thread, the layers in any order.
    void AddLayerMarkers(TpLayer& layer, std::size_t index, VectorEnt const& lo, VectorEnt const& hi);
    // Once every layer has its markers: the pending texts, from the layer count and the extents of the whole
    // toolpath (the least and largest of the layers' lo and hi, in layer order).
    void Finish(std::size_t layerCount, VectorEnt const& lo, VectorEnt const& hi);
    // Takes a layer's extents into the toolpath's.
    static void AddExtents(VectorEnt& lo, VectorEnt& hi, VectorEnt const& layerLo, VectorEnt const& layerHi);

private:
    struct Message
    {
        std::shared_ptr<TpComment> comment;
        int number;
    };
    struct Position
    {
        std::shared_ptr<TpComment> comment;
        std::size_t index;
        int32_t layerNumber;
    };

    ToolpathEngineParams const& m_settings;
    std::mutex m_mutex;
    std::size_t m_expectedCount = 0;
    VectorEnt m_expectedLo;
    VectorEnt m_expectedHi;
    std::shared_ptr<TpComment> m_limits;
    int32_t m_firstLayerNumber = 0;
    std::vector<Message> m_messages;
    std::vector<Position> m_positions;
};
