/*
 * Turns pairs of profiles, a section and a spine, into the stored volumes. Section arcs become
 * chords, the spine is made to run upward and is lengthened where it ends near the first or last
 * layer, and the section is then placed at the spine's lower end. Pairs that fail the size,
 * continuity or open-spine tests are dropped without an error.
 */
#include "Baskel/QUORCore/Features/PullBackSuppressVolumes.h"

#include "Tivu/ArcEnt.h"
#include "Tivu/LineEnt.h"
#include "Tivu/PointList.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"

#include <cmath>

namespace
{
constexpr double kClosedTol = 1e-5;
} // namespace

PullBackSuppressVolume::PullBackSuppressVolume(std::shared_ptr<Profile> spine,
                                               std::shared_ptr<Profile> section)
    : m_spine(std::move(spine)), m_section(std::move(section))
{
}

// Applies the same conditions to a finished volume that BuildFromProfiles applies before storing
// one, plus the null checks.
bool PullBackSuppressVolume::IsUsable() const
{
    if (!m_section || !m_spine || m_section->Size() == 0 || m_spine->Size() == 0)
        return false;
    return m_section->Size() >= 2 && m_section->IsContinuous(kClosedTol, true) &&
           !m_spine->IsClosed(kClosedTol);
}

PullBackSuppressVolumes::PullBackSuppressVolumes(std::vector<ProfileList> lists, double chordTol,
                                                 int raftLayerCount, int topLayerCount, double layerHeight,
                                                 double firstLayerZ, double lastLayerZ)
    : m_chordTol(chordTol), m_raftLayerCount(raftLayerCount), m_topLayerCount(topLayerCount),
      m_layerHeight(layerHeight), m_firstLayerZ(firstLayerZ), m_lastLayerZ(lastLayerZ)
{
    // The build reads the tolerance and the layer figures, so it has to follow their
    // initialisation.
    BuildFromProfiles(std::move(lists));
}

PullBackSuppressVolumes::PullBackSuppressVolumes(std::shared_ptr<PullBackSuppressVolumes> const& other)
{
    // Only the volumes are taken over, not the tolerance or the layer figures; a null pointer
    // takes nothing.
    if (other && other.get() != this)
        m_volumes = other->m_volumes;
}

PullBackSuppressVolumes::PullBackSuppressVolumes(PullBackSuppressVolumes const& other) = default;
PullBackSuppressVolumes& PullBackSuppressVolumes::operator=(PullBackSuppressVolumes const& other) = default;
PullBackSuppressVolumes::~PullBackSuppressVolumes() = default;

void PullBackSuppressVolumes::BuildFromProfiles(std::vector<ProfileList> lists)
{
    for (ProfileList const& list : lists)
    {
        if (list.Size() != 2 || !list[0] || !list[1] || list[0]->Size() == 0 || list[1]->Size() == 0)
            continue;

        // Arcs become chords so that the section is a polygon for the inside test.
        Profile section(*list[0]);
        section.Clear();
        for (auto const& ent : list[0]->Entities())
        {
            if (ent->Type() == 2)
            {
                PointList points;
                // An arc that yields no chord is left out; if that opens a gap beyond the
                // tolerance, the continuity test below rejects the section.
                if (!static_cast<ArcEnt const&>(*ent).Linearise(m_chordTol, points) || points.Size() < 2)
                    continue;
                for (int i = 1; i < points.Size(); ++i)
                    section.Add(
                        LineEnt(points.GetAt(i - 1), points.GetAt(i), ent->GetColor(), ent->GetLevel()));
            }
            else
            {
                section.Add(ent);
            }
        }
        if (section.Size() == 0)
            continue;

        Profile spine(*list[1]);
        // From here on the start is the low end, which is why the raft extension is inserted at
        // the front and the top one appended.
        if (spine.StartPt().z > spine.EndPt().z)
            spine.Reverse();
        VectorEnt const lowPt = spine.StartPt();
        VectorEnt const highPt = spine.EndPt();
        double const low = std::min(lowPt.z, highPt.z);
        double const high = std::max(lowPt.z, highPt.z);

        if (m_raftLayerCount > 0 && 0.55 * m_layerHeight > std::fabs(low - m_firstLayerZ))
        {
            VectorEnt bottom = lowPt;
            // With first layer Z 2, layer height 2 and 3 raft layers, the bottom is 2 - 3 * 1.1 *
            // 2 = -4.6.
            bottom.z = m_firstLayerZ - static_cast<double>(m_raftLayerCount) * 1.1 * m_layerHeight;
            spine.Insert(0, LineEnt(bottom, lowPt, 10, 1));
        }
        if (m_topLayerCount > 0 && 0.55 * m_layerHeight > std::fabs(high - m_lastLayerZ))
        {
            VectorEnt top = highPt;
            // One layer more than the count: last layer Z 100, height 2 and 2 top layers reach 100
            // + 3 * 1.1 * 2 = 106.6.
            top.z = m_lastLayerZ + static_cast<double>(m_topLayerCount + 1) * 1.1 * m_layerHeight;
            spine.Add(LineEnt(highPt, top, 10, 1));
        }

        if (section.Size() < 2 || !section.IsContinuous(kClosedTol, true) || spine.IsClosed(kClosedTol))
            continue;
        // The section is cloned first so that the caller's entities keep their heights.
        auto sectionCopy = section.Clone();
        // Read after the extensions, so a spine lengthened for the raft puts the section at the
        // raft's bottom.
        double const z = spine.StartPt().z;
        for (auto const& ent : sectionCopy->Entities())
            ent->SetZHeight(z);
        // The heights were changed through the entities themselves, so whatever the profile has
        // cached must be discarded before it is stored.
        sectionCopy->InvalidateCache();
        m_volumes.emplace_back(spine.Clone(), sectionCopy);
    }
}
