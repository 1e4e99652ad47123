#pragma once
// Engine mix-in that places the seams of closed large-format passes. First the start of every pass moves to
// where a leader line, cast from each seam guide at the pass's height, meets it (the nearest meeting point
// wins). Then the nested passes of a region are chained from the outside in and their starts are pushed by
// the seam avoidance offset, forwards and backwards in turn from pass to pass, chain to chain and layer to
// layer, so that the seams of neighbouring passes never lie on top of each other.
#include "Baskel/QUORCore/QUORCoreExport.h"

#include <cstddef>
#include <memory>
#include <vector>

class Profile;
class QUORSeamGuidableParams;
class SeamGeometry;

class QUORCORE_EXPORT QUORSeamGuidable
{
public:
    // The closed passes of one region.
    using Group = std::vector<std::shared_ptr<Profile>>;
    // Per layer, the groups of that layer.
    using Layers = std::vector<std::vector<Group>>;

    // The settings are not owned.
    explicit QUORSeamGuidable(QUORSeamGuidableParams const& params);
    QUORSeamGuidable(QUORSeamGuidable const&) = default;
    QUORSeamGuidable& operator=(QUORSeamGuidable const&) = default;
    virtual ~QUORSeamGuidable();

    // The passes are changed in place; beadWidth decides how far apart the passes of one chain may lie.
    virtual void ApplySeamAvoidance(Layers& layers, SeamGeometry const& seams, double beadWidth);
    // The same a layer at a time: the guides' caches filled once, before any layer; then the groups of the
    // layer at `index` of the list, on any thread.
    static void PrepareSeamGuides(SeamGeometry const& seams);
    void PlaceLayerSeams(std::vector<Group>& groups, std::size_t index, SeamGeometry const& seams,
                         double beadWidth) const;

    // Moving a start splits entities into plain lines; they become toolpath lines again, copies of the
    // profile's first toolpath line with the split line's points. Without a toolpath line nothing changes.
    static void RestoreTpLineEntities(Profile& profile);

protected:
    void AlignToolpathsToSeamGuides(Group& group, SeamGeometry const& seams) const;
    // The group's passes chained from the outside in; passes that cannot be ordered are left out.
    std::vector<Group> ChainPasses(Group const& group, double beadWidth) const;

    QUORSeamGuidableParams const* seamGuideParams;
};
