#pragma once
// Places of a large-format part where no pull-back may be made: each a closed cross-section swept along an
// upward spine, so that at any height the forbidden region is the cross-section moved to the spine.
#include "Baskel/QUORCore/QUORCoreExport.h"

#include <cstdint>
#include <memory>
#include <vector>

class Profile;
class ProfileList;

class QUORCORE_EXPORT PullBackSuppressVolume
{
public:
    PullBackSuppressVolume(std::shared_ptr<Profile> spine, std::shared_ptr<Profile> section);

    // Section of at least two entities closed within 1e-5, and a spine that is not closed.
    bool IsUsable() const;
    std::shared_ptr<Profile> const& Spine() const { return m_spine; }
    std::shared_ptr<Profile> const& Section() const { return m_section; }

private:
    std::shared_ptr<Profile> m_spine;
    std::shared_ptr<Profile> m_section;
};

class QUORCORE_EXPORT PullBackSuppressVolumes
{
public:
    using VolumeList = std::vector<PullBackSuppressVolume>;

    // Each list holds the cross-section, then the spine; unusable lists are left out silently. The spine is
    // stretched down through the raft layers and up through the top layers when it ends near the part's
    // lowest (highest) layer.
    PullBackSuppressVolumes(std::vector<ProfileList> lists, double chordTol, int raftLayerCount,
                            int topLayerCount, double layerHeight, double firstLayerZ, double lastLayerZ);
    // Only the volume list is taken over; the build settings stay at zero.
    explicit PullBackSuppressVolumes(std::shared_ptr<PullBackSuppressVolumes> const& other);
    // Copies share the profiles of the volumes.
    PullBackSuppressVolumes(PullBackSuppressVolumes const& other);
    PullBackSuppressVolumes& operator=(PullBackSuppressVolumes const& other);
    ~PullBackSuppressVolumes();

    VolumeList::iterator begin() { return m_volumes.begin(); }
    VolumeList::iterator end() { return m_volumes.end(); }
    VolumeList::const_iterator begin() const { return m_volumes.begin(); }
    VolumeList::const_iterator end() const { return m_volumes.end(); }
    size_t size() const { return m_volumes.size(); }
    bool empty() const { return m_volumes.empty(); }

private:
    void BuildFromProfiles(std::vector<ProfileList> lists);

    double m_chordTol = 0.0;
    int64_t m_raftLayerCount = 0;
    int64_t m_topLayerCount = 0;
    double m_layerHeight = 0.0;
    double m_firstLayerZ = 0.0;
    double m_lastLayerZ = 0.0;
    VolumeList m_volumes;
};
