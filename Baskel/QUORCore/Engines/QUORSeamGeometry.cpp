/*
 * Lengthens seam guide spines with vertical lines below and above the part, then moves the guide
 * vectors to the spine starts. It all happens during construction, from the layer counts and
 * heights passed in, so a copy carries guides already adjusted. A spine may run upwards or
 * downwards; a new piece goes on whichever end lies at that height, and the spine keeps its
 * direction.
 */
#include "Baskel/QUORCore/Engines/QUORSeamGeometry.h"

#include "Tivu/LineEnt.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// Auxiliary lines of the large-format code.
constexpr int auxLevel = 1111;
constexpr int auxColor = 6;
} // namespace

QUORSeamGeometry::QUORSeamGeometry(std::vector<ProfileList> guideChains, double chordTol, int32_t raftLayers,
                                   int32_t topLayers, double layerHeight, double bottomHeight,
                                   double topHeight)
    : SeamGeometry(std::move(guideChains), chordTol), m_raftLayers(raftLayers), m_topLayers(topLayers),
      m_layerHeight(layerHeight), m_bottomHeight(bottomHeight), m_topHeight(topHeight)
{
    ModifySeamGuidesForProcess();
}

QUORSeamGeometry::~QUORSeamGeometry() = default;

void QUORSeamGeometry::ModifySeamGuidesForProcess()
{
    double const h = m_layerHeight;
    for (SeamGuide& guide : m_seamGuides)
    {
        // front() and back() below need an entity; a guide with a vector shorter than 1e-5 is left
        // wholly as it was.
        if (guide.Spine().Size() == 0 || guide.Vector().Length() < 1e-5)
            continue;
        Profile const& spine = guide.Spine();
        double const c = spine.Entities().front()->StartPt().z;
        double const d = spine.Entities().back()->EndPt().z;
        double const low = std::min(c, d);
        double const high = std::max(c, d);
        bool const rises = c <= d;

        if (m_raftLayers > 0 && std::fabs(low - m_bottomHeight) < 0.55 * h)
        {
            // The last term cancels the spine's own offset from the bottom: with 3 raft layers, h
            // = 2 and low 0.5 above it, f = 6.6 + 0.5 = 7.1, which ends 6.6 below the bottom.
            double const f = static_cast<double>(m_raftLayers) * 1.1 * h + (low - m_bottomHeight);
            Profile extended(guide.Spine());
            if (rises)
            {
                VectorEnt const p = extended.Entities().front()->StartPt();
                extended.Insert(0, LineEnt(VectorEnt(p.x, p.y, p.z - f), p, auxColor, auxLevel));
            }
            else
            {
                VectorEnt const p = extended.Entities().back()->EndPt();
                extended.Add(LineEnt(p, VectorEnt(p.x, p.y, p.z - f), auxColor, auxLevel));
            }
            guide.SetSpine(extended);
        }
        if (m_topLayers > 0 && std::fabs(high - m_topHeight) < 0.55 * h)
        {
            double const g = static_cast<double>(m_topLayers + 1) * 1.1 * h + (m_topHeight - high);
            // Read again from the guide, so that a raft piece added above is kept.
            Profile extended(guide.Spine());
            if (rises)
            {
                VectorEnt const p = extended.Entities().back()->EndPt();
                extended.Add(LineEnt(p, VectorEnt(p.x, p.y, p.z + g), auxColor, auxLevel));
            }
            else
            {
                VectorEnt const p = extended.Entities().front()->StartPt();
                extended.Insert(0, LineEnt(VectorEnt(p.x, p.y, p.z + g), p, auxColor, auxLevel));
            }
            guide.SetSpine(extended);
        }

        // Done last, because either stretch may have put a new first line, and so a new start, on
        // the spine.
        LineEnt anchored(guide.Vector());
        anchored.Translate(guide.Spine().Entities().front()->StartPt() - anchored.StartPt());
        guide.SetVector(anchored);
    }
}
