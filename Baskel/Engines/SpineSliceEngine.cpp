/*
 * Sets bead heights and travel speeds once the planar run has filled the layers. One pass walks
 * layers, sections, segments and moves in order and carries the previous plane and the current
 * limits along, so a layer's result depends on the layers before it. Each measured height gives a
 * speed by a straight-line rule, and both feed the ranges of the section's kind. The moves are
 * changed in place, in the layers that are returned.
 */
#include "Baskel/Engines/SpineSliceEngine.h"

#include "Baskel/Toolpath/TpLayer.h"

#include <algorithm>

namespace
{
// One past the last index of typeStats, so raft moves have to be dealt with before any statistics
// are touched.
constexpr int64_t RaftTypeNumber = 4;

struct Limits
{
    double minS = 0.0;
    double maxS = 0.0;
    double minH = 0.0;
    double maxH = 0.0;
    double mid = 0.0;

    explicit Limits(ControllerParams const* settings)
    {
        // Without settings every limit stays 0; the height limits are then equal, and each
        // measured move counts as out of limits.
        if (!settings)
            return;
        minS = settings->MinTravelSpeed();
        maxS = settings->MaxTravelSpeed();
        minH = settings->MinBeadHgt();
        maxH = settings->MaxBeadHgt();
        mid = (minS + maxS) * 0.5;
    }
};

// The first deposition move of a section's first segment, when there is one. The approach moves before it
// carry no deposition settings and leave the layer's plane.
TpMovement* FirstMoveOf(TpSection const& section)
{
    // Only the front segment is looked at: if it has no contour moves the result is null, and the
    // pass skips the whole section.
    if (section.Segments().empty() || !section.Segments().front() ||
        section.Segments().front()->contourMoves.empty())
        return nullptr;
    return section.Segments().front()->contourMoves.front().get();
}

VectorEnt Normal(TpLayer const& layer)
{
    // The third row of the build plane. Its length cancels out of the bead height, so it need not
    // be a unit vector.
    return VectorEnt(layer.buildPlane(2, 0), layer.buildPlane(2, 1), layer.buildPlane(2, 2));
}
} // namespace

SpineSliceEngine::SpineSliceEngine(SpineSliceEngineParams& params, std::vector<Slice> const& partSlices,
                                   SpineGuide const& guide, std::vector<ProfileList> const& containment,
                                   std::vector<ProfileList> const& driveProfiles, ProfileList const& unused,
                                   int operationId)
    : PlanarSliceEngine(params, partSlices, containment, driveProfiles, unused, operationId),
      spineGuide(guide)
{
}

SpineSliceEngine::~SpineSliceEngine() = default;

ToolpathStrategy SpineSliceEngine::Strategy()
{
    return ToolpathStrategy::spineSlice;
}

double SpineSliceEngine::GetLayerZOffset() const
{
    return 0.0;
}

bool SpineSliceEngine::MakeToolpathGeometry()
{
    if (DidUserCancel())
        return false;
    return PlanarSliceEngine::MakeToolpathGeometry();
}

ToolpathEngine::LayerList SpineSliceEngine::GenerateToolpathInstructions()
{
    // The returned list is not needed, as the next step works on m_tpLayers, which this run has to
    // fill first.
    PlanarSliceEngine::GenerateToolpathInstructions();
    CalcSetInsBeadHeightTravelSpeed();
    return m_tpLayers;
}

int64_t SpineSliceEngine::ToolpathTypeToTypeNumber(ToolpathType type) const
{
    switch (type)
    {
    case ToolpathType::boundary:
        return 1;
    case ToolpathType::fill:
        return 2;
    case ToolpathType::voidFill:
        return 3;
    case ToolpathType::offsetRaft:
    case ToolpathType::hatchRaft:
        return RaftTypeNumber;
    default:
        return 0;
    }
}

void SpineSliceEngine::CalcSetInsBeadHeightTravelSpeed()
{
    if (m_tpLayers.empty() || !m_tpLayers.front() || m_tpLayers.front()->Sections().empty())
        return;
    std::shared_ptr<TpSection> const& firstSection = m_tpLayers.front()->Sections().front();
    // Without a first move the limits come from the first section that has one.
    TpMovement const* firstMove = firstSection ? FirstMoveOf(*firstSection) : nullptr;
    // The inner break leaves only the section loop; the layer loop then ends through its own test
    // of firstMove.
    for (std::size_t l = 0; !firstMove && l < m_tpLayers.size(); ++l)
    {
        if (!m_tpLayers[l])
            continue;
        for (auto const& section : m_tpLayers[l]->Sections())
        {
            if (section && (firstMove = FirstMoveOf(*section)) != nullptr)
                break;
        }
    }
    if (!firstMove)
        return;
    Limits limits(firstMove->controllerParams.get());
    typeStats.fill(TypeStats());
    typeStatsSet.fill(false);
    std::array<bool, NumTypeStats> heightSet{};
    ToolpathType previousType = firstSection ? firstSection->GetToolpathType() : ToolpathType::undefined;

    double const layerHeight = m_planarSliceParams.LayerHeight();
    // Starting values for the first layer walked: the front layer's normal and a plane through the
    // origin. A layer numbered 1 does not use them.
    VectorEnt nPrev = Normal(*m_tpLayers.front());
    VectorEnt pPrev(0.0, 0.0, 0.0);

    for (auto const& layerPtr : m_tpLayers)
    {
        if (!layerPtr || layerPtr->Sections().empty())
            continue;
        TpLayer& layer = *layerPtr;
        TpMovement const* layerFirst =
            layer.Sections().front() ? FirstMoveOf(*layer.Sections().front()) : nullptr;
        // Skipping here leaves nPrev and pPrev alone, so the next layer is measured against the
        // last one that had a first move.
        if (!layerFirst)
            continue;
        // The old plane is taken as a normal and an offset before nPrev and pPrev move on to this
        // layer. A point p lies on it when p.Dot(planeNormal) equals c.
        VectorEnt const planeNormal = nPrev;
        double const c = nPrev.Dot(pPrev);
        VectorEnt const n = Normal(layer);
        pPrev = layerFirst->Geometry().EndPt().MapFromView(layer.buildPlane, layer.origin);
        nPrev = n;

        for (auto const& section : layer.Sections())
        {
            if (!section || !FirstMoveOf(*section))
                continue;
            int64_t const k = ToolpathTypeToTypeNumber(section->GetToolpathType());
            // Limits are reloaded only when the kind changes, so neighbouring sections of one kind
            // share those of the first, even across layers.
            if (section->GetToolpathType() != previousType)
                limits = Limits(FirstMoveOf(*section)->controllerParams.get());
            previousType = section->GetToolpathType();

            for (auto const& segment : section->Segments())
            {
                if (!segment)
                    continue;
                bool leadInDone = false;
                // Lives outside the move loop so that the lead-out can take the speed of the last
                // move.
                double speed = limits.mid;
                for (auto const& move : segment->contourMoves)
                {
                    if (!move)
                        continue;
                    // Rafts take the nominal height and the middle speed, and leave the limit
                    // check and statistics untouched.
                    if (k == RaftTypeNumber)
                    {
                        move->beadHeight = layerHeight;
                        if (move->feedControllerParams)
                            move->feedControllerParams->SetTravelSpeed(limits.mid);
                        continue;
                    }
                    double h = layerHeight;
                    if (layer.layerNumber != 1)
                    {
                        // Mapped out of the layer's view, so that the point and the previous plane
                        // share one coordinate system.
                        VectorEnt const e =
                            move->Geometry().EndPt().MapFromView(layer.buildPlane, layer.origin);
                        // Follows the layer's normal from e down to the previous plane and takes
                        // the length of that path. With both normals (0, 0, 1), c = 10 and e at z
                        // = 12, d is -1 and m is 2, so h is 2. If the layer is tilted by 60
                        // degrees, d is -0.5 and h grows to 4.
                        VectorEnt const down = n * -1.0;
                        double const d = down.Dot(planeNormal);
                        double const m = e.Dot(planeNormal) - c;
                        // A move whose normal line runs parallel to the previous plane has nothing to measure
                        // against: it keeps the nominal height.
                        if (d != 0.0)
                            h = (e - (e + down * (-m / d))).Length();
                        else if (m == 0.0)
                            h = 0.0;
                        // Written as a negated test so that a height that is not a number also
                        // becomes 0.
                        if (!(h > 0.0))
                            h = 0.0;
                    }
                    move->beadHeight = h;

                    // The speed falls evenly from maxS at minH to minS at maxH. With speeds 10 to
                    // 50 and heights 1 to 5, a height of 2 gives 10 + 40 / 4 * 3 = 40. Equal
                    // heights would divide by zero, hence the middle speed.
                    bool const sameHeights = limits.maxH == limits.minH;
                    if (sameHeights)
                        speed = limits.mid;
                    else
                        speed = limits.minS +
                                (limits.maxS - limits.minS) / (limits.maxH - limits.minH) * (limits.maxH - h);
                    // Far above maxH the line drops to zero or below, so a small positive floor
                    // holds it.
                    speed = std::max(0.01, speed);
                    // Equal height limits leave no speed rule to follow, so the move counts as out of limits.
                    if (sameHeights || h < limits.minH || h > limits.maxH || speed < limits.minS ||
                        speed > limits.maxS)
                        outOfLimits = true;
                    // Clamping comes after the limit check, so a clamped move still counts as out
                    // of limits. The bounds are put in order because std::clamp needs the lower
                    // one first.
                    if (move->feedControllerParams && move->feedControllerParams->LimitTravelSpeed())
                        speed = std::clamp(speed, std::min(limits.minS, limits.maxS),
                                           std::max(limits.minS, limits.maxS));
                    if (move->feedControllerParams)
                        move->feedControllerParams->SetTravelSpeed(speed);
                    // The first lead-in takes the speed of the segment's first measured move;
                    // later moves leave it alone.
                    if (!leadInDone && !segment->leadIns.empty())
                    {
                        if (segment->leadIns.front() && segment->leadIns.front()->feedControllerParams)
                            segment->leadIns.front()->feedControllerParams->SetTravelSpeed(speed);
                        leadInDone = true;
                    }

                    TypeStats& stats = typeStats[static_cast<std::size_t>(k)];
                    // The first value seeds both ends of the range; otherwise the minimum would
                    // stick at its initial 0.
                    if (!heightSet[static_cast<std::size_t>(k)])
                    {
                        stats.minBeadHeight = h;
                        stats.maxBeadHeight = h;
                        heightSet[static_cast<std::size_t>(k)] = true;
                    }
                    stats.minBeadHeight = std::max(0.0, std::min(stats.minBeadHeight, h));
                    stats.maxBeadHeight = std::max(stats.maxBeadHeight, h);
                    if (!typeStatsSet[static_cast<std::size_t>(k)])
                    {
                        stats.minTravelSpeed = speed;
                        stats.maxTravelSpeed = speed;
                        typeStatsSet[static_cast<std::size_t>(k)] = true;
                    }
                    stats.minTravelSpeed = std::min(stats.minTravelSpeed, speed);
                    stats.maxTravelSpeed = std::max(stats.maxTravelSpeed, speed);
                }
                if (!segment->leadOuts.empty() && segment->leadOuts.front() &&
                    segment->leadOuts.front()->feedControllerParams)
                    segment->leadOuts.front()->feedControllerParams->SetTravelSpeed(speed);
            }
        }
    }
}
