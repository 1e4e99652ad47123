#pragma once
// The NCI of a merged operation: the levels of its operations written in ascending height into the current
// operation's NCI, operations at one height one after the other in merge order, joined by connecting moves,
// their layer markers renumbered across the merge.
#include "Ulmarin/ConcurrentOpParams.h"
#include "Ulmarin/ConcurrentOperation.h"

#include <memory>
#include <string>
#include <vector>

class ConcurrentMerger
{
public:
    explicit ConcurrentMerger(ConcurrentOpParams const& params);
    virtual ~ConcurrentMerger() = default;

    // The distinct level heights of all operations, ascending.
    std::vector<double> AllLayerHeights() const;
    // The operations whose next level belongs to the lowest merged layer left; currentZ becomes its height.
    bool CollectLayer(std::vector<std::shared_ptr<ConcurrentOperation>>& layer, double& currentZ) const;
    // Warns once when a level lies off the first operation's layer grid.
    void CheckAlignment() const;
    void WriteMarkerComment(std::wstring const& word) const;
    // False, and nothing written, without operations.
    bool WriteMergedNci();

    bool HasOperations() const { return !m_operations.empty(); }
    std::vector<std::shared_ptr<ConcurrentOperation>> const& Operations() const { return m_operations; }
    // The first operation's; false, none and 0 without one.
    bool IsLargeFormat() const;
    QUORPlaneType PlaneType() const;
    double LayerThickness() const { return m_thickness; }
    bool PostFlag() const { return m_postFlag; }

private:
    void Load();

    ConcurrentOpParams m_params;
    std::vector<std::shared_ptr<ConcurrentOperation>> m_operations;
    std::wstring m_markerWord;
    bool m_postFlag = false;
    double m_heightTol;
    double m_thickness;
};
