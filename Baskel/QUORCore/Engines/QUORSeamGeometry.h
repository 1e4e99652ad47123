#pragma once
// The seam guides of a large-format part. The raft layers below the part and the top layers above it are
// added after the guides were drawn, so every spine that ends near the part's bottom or top is stretched to
// reach those layers too (with ten per cent of margin), and every guide vector is anchored at the start of
// its spine, where the seam guiding reads it.
#include "Baskel/Features/SeamGeometry.h"
#include "Baskel/QUORCore/QUORCoreExport.h"

#include <cstdint>
#include <vector>

class QUORCORE_EXPORT QUORSeamGeometry : public SeamGeometry
{
public:
    QUORSeamGeometry() = default;
    // bottomHeight and topHeight: the heights of the part's lowest and highest layer.
    QUORSeamGeometry(std::vector<ProfileList> guideChains, double chordTol, int32_t raftLayers,
                     int32_t topLayers, double layerHeight, double bottomHeight, double topHeight);
    QUORSeamGeometry(QUORSeamGeometry const&) = default;
    QUORSeamGeometry& operator=(QUORSeamGeometry const&) = default;
    ~QUORSeamGeometry();

    int64_t RaftLayers() const { return m_raftLayers; }
    int64_t TopLayers() const { return m_topLayers; }
    double LayerHeight() const { return m_layerHeight; }
    double BottomHeight() const { return m_bottomHeight; }
    double TopHeight() const { return m_topHeight; }

protected:
    void ModifySeamGuidesForProcess();

private:
    int64_t m_raftLayers = 0;
    int64_t m_topLayers = 0;
    double m_layerHeight = 1.0;
    double m_bottomHeight = 0.0;
    double m_topHeight = 1.0;
};
