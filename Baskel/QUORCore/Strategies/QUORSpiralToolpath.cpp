/*
 * Turns a spiral's geometry into segments and marks where the head should start following the
 * path. Extruder settings and bead width come from the spiral's parameters, while lead behaviour
 * comes from those of the boundary toolpath, whose type is checked before any base is built.
 * Generation runs in a fixed order: segments, leads, output reduction, pull-back, then the
 * tangential commands. That last step ties moves back to the loops they came from by exact
 * coordinates, for which the point key and its hash exist.
 */
#include "Baskel/QUORCore/Strategies/QUORSpiralToolpath.h"

#include "Baskel/QUORCore/Features/LargeFormatLeads.h"
#include "Baskel/QUORCore/Features/LargeFormatVolumes.h"
#include "Baskel/Toolpath/TpSection.h"

#include <cstring>
#include <stdexcept>
#include <unordered_map>

namespace
{
QUORBoundaryToolpathParams const& BoundaryParamsOf(std::shared_ptr<BoundaryToolpath> const& boundary)
{
    if (!boundary)
        throw std::invalid_argument("a large-format spiral needs a boundary toolpath");
    // Casting the pointer gives null on a mismatch, where casting a reference would throw
    // std::bad_cast, so the caller gets the clearer error below.
    auto const* params = dynamic_cast<QUORBoundaryToolpathParams const*>(&boundary->GetParams());
    if (!params)
        throw std::invalid_argument("a large-format spiral needs large-format boundary parameters");
    return *params;
}

// Checked before the spiral base, which reads the boundary as it is built.
std::shared_ptr<BoundaryToolpath> Checked(std::shared_ptr<BoundaryToolpath> boundary)
{
    // The returned reference is not needed; the call is made for the exceptions it throws.
    BoundaryParamsOf(boundary);
    return boundary;
}

// Points compared exactly, as their coordinates' bit patterns (negative zero taken as zero).
struct ExactPoint
{
    uint64_t x, y, z;
    bool operator==(ExactPoint const&) const = default;
};

uint64_t Bits(double v)
{
    // Adding positive zero turns -0.0 into +0.0 and leaves other numbers as they are. The two
    // zeros compare equal as doubles but differ in their sign bit, so without this a point at -0.0
    // would miss its match at 0.0.
    v += 0.0;
    uint64_t out = 0;
    std::memcpy(&out, &v, sizeof out);
    return out;
}

ExactPoint Exact(VectorEnt const& p)
{
    return {Bits(p.x), Bits(p.y), Bits(p.z)};
}

struct ExactPointHash
{
    size_t operator()(ExactPoint const& p) const
    {
        size_t h = std::hash<uint64_t>()(p.x);
        // The running hash is shifted and mixed into each step, so the order of the coordinates
        // counts and points with swapped x and y do not collide as a matter of course.
        h ^= std::hash<uint64_t>()(p.y) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        h ^= std::hash<uint64_t>()(p.z) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
        return h;
    }
};
} // namespace

// The boundary is copied into the spiral base and not moved, because the three lead bases read it
// again afterwards. Corner output reduction is fixed at 0.0 here.
QUORSpiralToolpath::QUORSpiralToolpath(std::shared_ptr<BoundaryToolpath> boundary,
                                       QUORSpiralToolpathParams const& params, ToolpathType type,
                                       double chordTol, double smallTolerance, double tangentialThreshold,
                                       PullBackSuppressVolumes const* volumes, bool offsetRegion,
                                       double meltOverlapOutput, int minReducedPassNum,
                                       double seamAvoidanceOffset, bool reverseSpiralOrder,
                                       bool reversePassDirection, double regionOffset)
    : SpiralToolpath(Checked(boundary), params, type, chordTol, smallTolerance, offsetRegion,
                     seamAvoidanceOffset, reverseSpiralOrder, reversePassDirection, regionOffset),
      QUORPullBackable(params, params.BeadWidth(), params.OverlapDistance(), chordTol,
                       largeformat::VolumesOrNone(volumes)),
      QUORGeneratable(), QUOROverlapOutputReducable(meltOverlapOutput, 0.0, minReducedPassNum),
      InitialLeadOutable(BoundaryParamsOf(boundary)), LeadOutDirectionable(BoundaryParamsOf(boundary)),
      LeadOutZRampable(BoundaryParamsOf(boundary)), m_quorSpiralParams(&params),
      m_controllerParams(std::make_shared<QUORControllerParams>(params.GetcProcessParams())),
      m_tangentialThreshold(tangentialThreshold), m_minReducedPassNum(minReducedPassNum)
{
}

// A member added to the class must be added to this list too, as a hand-written copy constructor
// does not copy it by itself.
QUORSpiralToolpath::QUORSpiralToolpath(QUORSpiralToolpath const& other)
    : SpiralToolpath(other), QUORPullBackable(other), QUORGeneratable(), QUOROverlapOutputReducable(other),
      InitialLeadOutable(other), LeadOutDirectionable(other), LeadOutZRampable(other),
      m_quorSpiralParams(other.m_quorSpiralParams), m_controllerParams(other.m_controllerParams),
      m_tangentialThreshold(other.m_tangentialThreshold), m_minReducedPassNum(other.m_minReducedPassNum)
{
}

QUORSpiralToolpath::~QUORSpiralToolpath() = default;

void QUORSpiralToolpath::AddLeads(TpSegment& segment, std::shared_ptr<ControllerParams> controllerParams,
                                  PassTypeFlag passType)
{
    largeformat::AddLeadSteps(*this, *this, *this, *this, segment, std::move(controllerParams), passType,
                              m_chordTolerance);
}

std::shared_ptr<TpSection> QUORSpiralToolpath::GenerateToolpathInstructions()
{
    // Spiral segments belong to neither pass kind.
    auto const passType = static_cast<PassTypeFlag>(-1);
    std::shared_ptr<TpSection> section = QUORGeneratable::GenerateToolpathInstructions(
        *m_toolpathGeometry, m_controllerParams, passType, m_chordTolerance, m_quorSpiralParams->BeadWidth(),
        m_type);
    for (auto const& segment : *section)
        AddLeads(*segment, m_controllerParams, passType);
    if (m_minReducedPassNum > 0)
        ApplyMeltReductionOnSpecifiedPasses(*section);
    ApplyPullBack(section);
    // Runs after pull-back because it reads the start points and pass numbers of the moves as they
    // finally stand.
    AddTangentialFollowing(*section);
    m_toolpath = section;
    return m_toolpath;
}

std::shared_ptr<Toolpath> QUORSpiralToolpath::Clone()
{
    return std::make_shared<QUORSpiralToolpath>(*this);
}

void QUORSpiralToolpath::AddTangentialFollowing(TpSection& section) const
{
    // The first loop (in the order made) with an entity ending at a point; looked up per move.
    std::unordered_map<ExactPoint, size_t, ExactPointHash> loopAt;
    for (size_t k = 0; k < m_passRecords.size(); ++k)
    {
        if (!m_passRecords[k].m_pass)
            continue;
        for (auto const& ent : m_passRecords[k].m_pass->Entities())
            loopAt.emplace(Exact(ent->EndPt()), k);
    }
    if (loopAt.empty())
        return;

    auto const command = std::make_shared<TangentialFollowingCommand>(TanFollowState::follow);
    for (auto const& segment : section)
    {
        TpMovementList const& moves = segment->contourMoves;
        if (moves.size() < 2)
            continue;
        // Holds the length of the loop last recognised and is kept through moves whose start
        // matches nothing. Starting at zero for each segment, it stops one segment's loop from
        // counting in the next.
        double loopLength = 0.0;
        std::shared_ptr<TpMovement> previous;
        int64_t previousPass = moves.front()->passNumber;
        for (auto const& move : moves)
        {
            // A move that starts where a loop's entity ends is taken to lie on that loop. The
            // match is exact, so a start shifted by even one bit is not found.
            auto const found = loopAt.find(Exact(move->Geometry().StartPt()));
            if (found != loopAt.end())
                loopLength = m_passRecords[found->second].m_length;
            // The command goes on the move before the change of pass. With a threshold of 500 and
            // a loop of 800, moves on passes 1, 1, 2 put it on the second move; a loop of exactly
            // 500 gets none.
            if (previous && loopLength > m_tangentialThreshold && move->lineKind != 1 &&
                move->passNumber != previousPass)
                previous->AddPreInstruction(command);
            previous = move;
            // Updated for bridge moves too, so the move after a bridge is compared with the
            // bridge's pass number, not with that of the pass before it.
            previousPass = move->passNumber;
        }
    }
}
