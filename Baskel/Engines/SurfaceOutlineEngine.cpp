/*
 * Turns the contours of sliced layers into outline toolpaths, one layer at a time. The constructor
 * clips the copied slices; MakeToolpathGeometry then orients and orders the contours in place,
 * wraps each one with a strategy in a seed geometry and adds raised copies of the last productive
 * slice as top layers. GenerateToolpathInstructions comes after it, because it reads the layer
 * geometries built there. The orientation passes work from the first slice upwards, so the result
 * for one slice steers the next. The reverse flags run on from layer to layer, and the timing
 * values are shared by the whole process.
 */
#include "Baskel/Engines/SurfaceOutlineEngine.h"

#include "Baskel/BaskelGlobals.h"
#include "Baskel/Engines/OutlineSeedGeometry.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/OutlineToolpath.h"
#include "Baskel/Strategies/OutlineToolpathParams.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Baskel/Toolpath/TpSection.h"
#include "platform/win/DebugOutput.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <unordered_set>

namespace
{
// A layerSeconds of zero doubles as the sign that no layer has been timed yet, and
// ReportLayerProgress then leaves the estimate out.
SurfaceOutlineProgress g_outlineProgress;

// Ten million ticks make a second, so a layer that starts at tick 5000000 and ends at 30000000
// took 25000000 / 1e7 = 2.5 seconds.
int64_t OutlineClockTicks()
{
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Less than two entities never close.
bool IsClosedContour(Profile const& c)
{
    return c.IsClosed(1e-5);
}

// An empty contour starts and ends at the zero point.
VectorEnt ContourStart(Profile const& c)
{
    return c.Size() > 0 ? c.StartPt() : VectorEnt();
}

VectorEnt ContourEnd(Profile const& c)
{
    return c.Size() > 0 ? c.EndPt() : VectorEnt();
}

// The height is dropped because the contours to compare lie on slices of different z; only
// distance within the plane may count in the match.
VectorEnt FlatMin(Profile const& c)
{
    VectorEnt p = c.Size() > 0 ? c.MinPt() : VectorEnt();
    p.z = 0.0;
    return p;
}

VectorEnt FlatMax(Profile const& c)
{
    VectorEnt p = c.Size() > 0 ? c.MaxPt() : VectorEnt();
    p.z = 0.0;
    return p;
}

double Distance(VectorEnt const& a, VectorEnt const& b)
{
    return (a - b).Length();
}

// The index is the place of the contour in its slice. It marks the contour as taken during
// matching and later gives the order in which the next slice continues it.
struct IndexedContour
{
    std::shared_ptr<Profile> contour;
    int index = 0;
};

// A lower score is a better match, and zero means that the lower or the upper corners of the two
// extents coincide.
struct ContourMatch
{
    double score = 0.0;
    IndexedContour previous;
    std::shared_ptr<Profile> current;
};

struct StartEdgeCandidate
{
    VectorEnt point;
    double distance = 0.0;
    bool atEnd = false;
};

// The distance between an end of one contour and an end of another; like ends are start-start and end-end.
struct EndDistance
{
    double distance = 0.0;
    bool likeEnds = false;
};

std::vector<IndexedContour> Indexed(ProfileList const& contours)
{
    std::vector<IndexedContour> list;
    list.reserve(static_cast<std::size_t>(contours.Size()));
    int index = 0;
    for (auto const& c : contours)
        list.push_back({c, index++});
    return list;
}

// Records all four end pairs. For q from (0,0) to (10,0) and c from (11,0) to (20,0) they are 11,
// 20, 1 and 10; the nearest, 1, joins the end of q to the start of c, an unlike pair, so c already
// runs on from q.
void AddEndDistances(Profile const& q, Profile const& c, std::vector<EndDistance>& entries)
{
    VectorEnt const qs = ContourStart(q), qe = ContourEnd(q), cs = ContourStart(c), ce = ContourEnd(c);
    entries.push_back({Distance(qs, cs), true});
    entries.push_back({Distance(qs, ce), false});
    entries.push_back({Distance(qe, cs), false});
    entries.push_back({Distance(qe, ce), true});
}

// Reverses c when its nearest end meets a like end of another contour, so that the chain runs on. A closed
// contour has no free end (its like and unlike distances are equal) and keeps the chosen direction.
void ReverseWhenNearestEndsAreLike(std::vector<EndDistance>& entries, Profile& c)
{
    if (entries.empty() || IsClosedContour(c))
        return;
    std::stable_sort(entries.begin(), entries.end(),
                     [](EndDistance const& a, EndDistance const& b) { return a.distance < b.distance; });
    if (entries.front().likeEnds)
        c.Reverse();
}

// The list must not hold c itself: the start of an open c would then lie at distance zero from
// itself, a like pair, and c would be reversed.
void OrientToNearestContour(ProfileList const& list, Profile& c)
{
    std::vector<EndDistance> entries;
    for (auto const& q : list)
        AddEndDistances(*q, c, entries);
    ReverseWhenNearestEndsAreLike(entries, c);
}

// Turns the contours listed in kept towards those that are not listed. The listed ones are not
// compared with each other, and when every contour is listed there is nothing to compare with, so
// all keep their direction.
void OrientToReorientedContours(ProfileList const& list, std::vector<int> const& kept)
{
    auto const isKept = [&](int i) { return std::find(kept.begin(), kept.end(), i) != kept.end(); };
    for (int k : kept)
    {
        Profile& c = *list[k];
        std::vector<EndDistance> entries;
        for (int i = 0; i < static_cast<int>(list.Size()); ++i)
        {
            if (!isKept(i))
                AddEndDistances(*list[i], c, entries);
        }
        ReverseWhenNearestEndsAreLike(entries, c);
    }
}

// Pairs every contour of the slice with every contour below by how far their extents lie apart; the best
// pairs are taken first, each contour at most once on either side.
std::vector<ContourMatch> MatchContours(ProfileList const& contours,
                                        std::vector<IndexedContour> const& previous)
{
    std::vector<ContourMatch> pairs;
    pairs.reserve(static_cast<std::size_t>(contours.Size()) * previous.size());
    for (auto const& c : contours)
    {
        VectorEnt const cMin = FlatMin(*c), cMax = FlatMax(*c);
        for (IndexedContour const& p : previous)
        {
            // With the lower corners 3 apart and the upper corners 4 apart the product is 12 and
            // the score 144.
            double const product = Distance(cMin, FlatMin(*p.contour)) * Distance(cMax, FlatMax(*p.contour));
            pairs.push_back({product * product, p, c});
        }
    }
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](ContourMatch const& a, ContourMatch const& b) { return a.score < b.score; });
    if (pairs.size() > 1)
    {
        // Near ties: the pair whose starts lie closest goes first.
        double const first = pairs.front().score;
        std::size_t best = 0;
        double bestDistance = 0.0;
        // The scan stops at the first score one percent or more above the best: with a best score
        // of 100, 100.5 still competes and 101 does not. A best score of zero ends the loop at
        // once, so the sorted order stands.
        for (std::size_t i = 0; i < pairs.size() && std::fabs(pairs[i].score - first) < 0.01 * first; ++i)
        {
            double const d = Distance(ContourStart(*pairs[i].current), ContourStart(*pairs[i].previous.contour));
            if (i == 0 || d < bestDistance)
            {
                best = i;
                bestDistance = d;
            }
        }
        std::swap(pairs.front(), pairs[best]);
    }
    // Greedy in score order: a pair is taken unless one of its contours was taken before. One pass over the
    // sorted pairs gives the same matches as removing the taken contours' pairs after every take.
    std::vector<ContourMatch> matches;
    std::unordered_set<Profile const*> takenCurrent;
    std::vector<bool> takenPrevious;
    for (IndexedContour const& p : previous)
    {
        // Sized by the largest index rather than by the count, so that each index in the pairs has
        // a slot.
        if (p.index >= static_cast<int>(takenPrevious.size()))
            takenPrevious.resize(static_cast<std::size_t>(p.index) + 1, false);
    }
    for (ContourMatch const& pair : pairs)
    {
        auto const index = static_cast<std::size_t>(pair.previous.index);
        if (takenPrevious[index] || takenCurrent.count(pair.current.get()) > 0)
            continue;
        takenPrevious[index] = true;
        takenCurrent.insert(pair.current.get());
        matches.push_back(pair);
    }
    return matches;
}
} // namespace

SurfaceOutlineProgress& GetSurfaceOutlineProgress()
{
    return g_outlineProgress;
}

std::wstring ReportLayerProgress(int64_t layerIndex, int64_t layerCount)
{
    std::wstring text =
        L"\n Calculating layer " + std::to_wstring(layerIndex + 1) + L" of " + std::to_wstring(layerCount);
    OutputDebugStringW(text.c_str());
    if (g_outlineProgress.layerSeconds != 0.0f)
    {
        // The time added is that of the layer before this one, as the present layer has only been
        // announced.
        g_outlineProgress.accumulatedSeconds += g_outlineProgress.layerSeconds;
        // The share of the work is counted in whole layers (truncated): a rough figure for the debugger.
        int64_t const share = layerIndex >= 0 ? layerCount / (layerIndex + 1) : 1;
        // For the third of ten layers the share is 10 / 3 = 3; with 6 seconds accumulated the
        // estimate is 18 seconds and 12 remain.
        g_outlineProgress.estimatedSeconds = static_cast<float>(share) * g_outlineProgress.accumulatedSeconds;
        g_outlineProgress.remainingSeconds = g_outlineProgress.estimatedSeconds - g_outlineProgress.accumulatedSeconds;
        wchar_t remaining[64];
        std::swprintf(remaining, sizeof remaining / sizeof remaining[0], L"%.1f",
                      static_cast<double>(g_outlineProgress.remainingSeconds));
        text += L" - estimated time remaining: " + std::wstring(remaining) + L" seconds";
        OutputDebugStringW(text.c_str());
    }
    // The clock starts last, so the time spent on the messages is not charged to the layer.
    g_outlineProgress.layerStartTicks = OutlineClockTicks();
    return text;
}

// The base class takes the clip lists as containment and gets an empty list of drive profiles. It
// also copies the slices, which is why the body can clip the member.
SurfaceOutlineEngine::SurfaceOutlineEngine(SurfaceOutlineEngineParams& params,
                                           std::vector<Slice> const& slices,
                                           std::vector<ProfileList> const& clipLists,
                                           ProfileList const& startEdges, int operationId)
    : ToolpathEngine(params, clipLists, {}, slices, operationId),
      SeamAvoidable(params, params.GetOutlineParams().BeadWidth(), false, false),
      StartingEdgeGuidable(params.GetcOutlineParams().BeadWidth(),
                           2.0 * params.GetcOutlineParams().BeadWidth()),
      m_surfaceOutlineParams(params), m_startEdges(startEdges)
{
    ClipGeometry(m_slices, clipLists, false);
}

SurfaceOutlineEngine::~SurfaceOutlineEngine() = default;

ToolpathStrategy SurfaceOutlineEngine::Strategy()
{
    return ToolpathStrategy::outline;
}

bool SurfaceOutlineEngine::IsEmpty()
{
    return m_slices.empty();
}

// Counts the slices held, whether or not they gave geometry; the extra top layers are not
// included.
uint64_t SurfaceOutlineEngine::NumLayers() const
{
    return m_slices.size();
}

// The steps depend on each other: the direction is evened out, the contours are ordered across the
// slices, and only then are the layers built from them. A cancel request seen before or after the
// main loop answers false, though the layers made by then stay in m_layerGeometries.
bool SurfaceOutlineEngine::MakeToolpathGeometry()
{
    if (DidUserCancel())
        return false;
    m_layerGeometries.clear();
    g_outlineProgress.layerSeconds = 0.0f;
    g_outlineProgress.accumulatedSeconds = 0.0f;
    g_outlineProgress.estimatedSeconds = 0.0f;
    g_outlineProgress.remainingSeconds = 0.0f;

    SetOrientationCW(m_slices);
    // With the large-format process or with start edges, contours are matched from slice to slice;
    // otherwise each slice is just sorted from a start point.
    if (IsQUOR() || m_startEdges.Size() > 0)
        SortAndOrientGeometry(m_slices);
    else
        SortSections(m_slices);

    // The index of the last productive slice is needed because trailing slices can be empty, and
    // the top layers must copy one that has contours.
    int64_t const last = MakeToolpathGeometryForLayers(m_slices);
    if (DidUserCancel())
        return false;

    int const topLayers = m_surfaceOutlineParams.GetNumTopLayers();
    if (last >= 0 && topLayers >= 1)
    {
        // Extra top layers: copies of the last productive slice, raised one layer height at a time.
        double const step = m_surfaceOutlineParams.LayerHeight();
        Slice const& top = m_slices[static_cast<std::size_t>(last)];
        // With a layer height of 0.5, a last slice at 9 and two top layers, the copies go to 9.5
        // and 10.
        double z = step + top.m_z;
        std::vector<Slice> extra;
        extra.reserve(static_cast<std::size_t>(topLayers));
        for (int i = 0; i < topLayers; ++i)
        {
            Slice copy = CloneSlice(top);
            // Each copy is cloned from the same slice, so the lift grows with every turn: 0.5 for
            // the first copy, 1 for the second.
            double const dz = z - copy.m_z;
            if (std::fabs(dz) >= 1e-5)
            {
                VectorEnt const lift(0.0, 0.0, dz);
                for (auto const& contour : copy.m_profiles)
                {
                    for (auto const& entity : contour->Entities())
                        entity->Translate(lift);
                    // The entities were moved directly, so whatever the contour has cached about
                    // them no longer holds.
                    contour->InvalidateCache();
                }
                copy.m_z = z;
            }
            extra.push_back(std::move(copy));
            z += step;
        }
        // The copies take the same path as the slices, so the reversal flags alternate on and the
        // new geometries follow the others in the list.
        MakeToolpathGeometryForLayers(extra);
    }
    return !m_layerGeometries.empty();
}

int64_t SurfaceOutlineEngine::MakeToolpathGeometryForLayers(std::vector<Slice>& layers)
{
    int64_t const count = static_cast<int64_t>(layers.size());
    int64_t last = -1;
    for (int64_t i = 0; i < count; ++i)
    {
        if (DidUserCancel())
            break;
        ReportLayerProgress(i, count);
        // A slice without geometry leaves the index alone, so a cancelled or partly empty run
        // still answers the last layer that was made.
        if (MakeToolpathGeometryForLayer(layers[static_cast<std::size_t>(i)]))
            last = i;
        g_outlineProgress.layerEndTicks = OutlineClockTicks();
        g_outlineProgress.layerSeconds =
            static_cast<float>(g_outlineProgress.layerEndTicks - g_outlineProgress.layerStartTicks) / 1e7f;
    }
    return last;
}

// Answers false before anything is recorded when the slice has no contours or no strategy was
// made, so one call adds to both the toolpath records and the layer geometries or to neither.
bool SurfaceOutlineEngine::MakeToolpathGeometryForLayer(Slice& slice)
{
    LayerGeometry layer;
    layer.SetSlicePlane(slice.m_plane);
    layer.SetSlicePlaneOrigin(slice.m_origin);
    layer.SetZHeight(slice.m_z, false);
    if (slice.m_profiles.Size() == 0)
        return false;
    if (m_reverseContours)
        slice.m_profiles.Reverse(false);

    OutlineToolpaths made;
    for (auto const& contour : slice.m_profiles)
    {
        std::shared_ptr<OutlineToolpath> toolpath = CreateOutlineToolpath(m_reverseDirection, m_reverseOrder);
        // A factory that cannot make the strategy leaves the contour without passes.
        if (!toolpath)
            continue;
        auto seed = std::make_shared<OutlineSeedGeometry>(std::vector<Profile>{*contour});
        seed->AddToolpathStrategy(toolpath);
        seed->SetSeedFlag(m_reverseDirection);
        layer.AddSeedGeometry(seed);
        // The seed and the record share the strategy; it is moved only now because the seed needed
        // it first.
        made.m_toolpaths.push_back(std::move(toolpath));
    }
    if (made.m_toolpaths.empty())
        return false;
    m_layerToolpaths.push_back(std::move(made));
    m_layerGeometries.push_back(std::make_shared<LayerGeometry>(layer));
    // Only layers that produced toolpaths advance the alternation.
    if (m_surfaceOutlineParams.reverseAlternatingLayerDir)
        m_reverseDirection = !m_reverseDirection;
    if (m_surfaceOutlineParams.reverseOrderEachLayer)
        m_reverseOrder = !m_reverseOrder;
    if (m_surfaceOutlineParams.reverseContoursEachLayer)
        m_reverseContours = !m_reverseContours;
    return true;
}

ToolpathEngine::LayerList SurfaceOutlineEngine::GenerateToolpathInstructions()
{
    if (DidUserCancel())
        return m_tpLayers;
    // Seam avoidance works on the layer geometries, so it must come before the base class turns
    // them into moves.
    ApplySeamAvoidance(m_layerGeometries, ToolpathType::boundary);
    ToolpathEngine::GenerateToolpathInstructions();
    // The base class has already lowered the stored layer heights by GetLayerZOffset; this moves
    // the sections themselves and needs the layers that the base class has just made.
    LowerSectionsAndNumberLayers(0.5 * m_surfaceOutlineParams.LayerHeight());
    AddGlorinToolpathInfo(ToolpathType::outline, m_surfaceOutlineParams.GetOutlineParams());
    return m_tpLayers;
}

void SurfaceOutlineEngine::DeleteEmptyGeometry()
{
    m_layerGeometries.erase(std::remove_if(m_layerGeometries.begin(), m_layerGeometries.end(),
                                           [](std::shared_ptr<LayerGeometry> const& layer)
                                           { return !layer || layer->GetSeedGeometries().empty(); }),
                            m_layerGeometries.end());
}

void SurfaceOutlineEngine::SetOrientationCW(std::vector<Slice>& slices) const
{
    for (Slice& slice : slices)
    {
        for (auto const& contour : slice.m_profiles)
        {
            ProfileDirection const direction =
                IsClosedContour(*contour) ? contour->GetDirection() : contour->CheckDirByClosing();
            if (direction != ProfileDirection::Clockwise)
                contour->Reverse();
        }
    }
}

// Closed contours get the chosen direction before the sort, open ones after it. A colinear list
// stops early, and an undetermined open contour is passed over; both keep the direction they have
// after the sort.
void SurfaceOutlineEngine::OrientAndSortContours(VectorEnt const* start, ProfileList& contours) const
{
    ProfileDirection const chosen = m_surfaceOutlineParams.GetcOutlineParams().ToolpathDirection();
    for (auto const& contour : contours)
    {
        if (IsClosedContour(*contour) && contour->GetDirection() != chosen)
            contour->Reverse();
    }
    contours.SortByNearestStartEndPoints(start, true);
    if (contours.IsColinear())
        return;
    for (auto const& contour : contours)
    {
        if (IsClosedContour(*contour))
            continue;
        ProfileDirection const direction = contour->CheckDirByClosing();
        if (direction != ProfileDirection::Undetermined && direction != chosen)
            contour->Reverse();
    }
}

// The first slice is sorted twice: once without a start point, to find where its first contour
// begins, and again in the loop from that point.
void SurfaceOutlineEngine::SortSections(std::vector<Slice>& slices) const
{
    if (slices.empty())
        return;
    OrientAndSortContours(nullptr, slices.front().m_profiles);
    auto const firstStart = [](Slice const& slice, VectorEnt& p)
    {
        if (slice.m_profiles.Size() == 0 || slice.m_profiles[0]->Size() == 0)
            return false;
        p = slice.m_profiles[0]->StartPt();
        return true;
    };
    VectorEnt p;
    firstStart(slices.front(), p);
    for (Slice& slice : slices)
    {
        VectorEnt s;
        // The point keeps its x and y from the slice below but moves to the height of this one, so
        // the gap between layers does not enter the nearest search.
        if (firstStart(slice, s))
            p.z = s.z;
        OrientAndSortContours(&p, slice.m_profiles);
        firstStart(slice, p);
    }
}

bool SurfaceOutlineEngine::OrientContourToUserChosenDirection(std::shared_ptr<Profile> const& contour) const
{
    ProfileDirection const chosen = m_surfaceOutlineParams.GetcOutlineParams().ToolpathDirection();
    ProfileDirection const direction = contour->GetDirection();
    // False also covers an undetermined direction, so it says that nothing was turned, not that
    // the contour runs the chosen way.
    if (direction == chosen ||
        (direction != ProfileDirection::Clockwise && direction != ProfileDirection::CounterClockwise))
        return false;
    contour->Reverse();
    return true;
}

bool SurfaceOutlineEngine::OrientOpenContourUsingStartEdges(std::shared_ptr<Profile> const& contour)
{
    if (IsClosedContour(*contour) || m_startEdges.Size() == 0)
        return false;
    VectorEnt const start = ContourStart(*contour), end = ContourEnd(*contour);
    double const z = start.z;

    std::vector<VectorEnt> edgePoints;
    for (auto const& chain : m_startEdges)
    {
        bool turned = false;
        for (auto const& entity : chain->Entities())
        {
            // Entities are turned upwards so that z0 is the lower end and the parameter below runs
            // from 0 at the bottom to 1 at the top.
            if (entity->StartPt().z > entity->EndPt().z)
            {
                entity->Reverse();
                turned = true;
            }
            double const z0 = entity->StartPt().z, z1 = entity->EndPt().z;
            // Level entities are skipped, as the division would be by zero. An entity from z 0 to
            // z 10 gives the parameter 0.25 at height 2.5. Each chain adds one point at most.
            if (z0 <= z && z <= z1 && z1 > z0)
            {
                edgePoints.push_back(entity->PointAtParameter((z - z0) / (z1 - z0)));
                break;
            }
        }
        if (turned)
            chain->InvalidateCache();
    }

    double const tol = 2.0 * m_surfaceOutlineParams.GetcOutlineParams().BeadWidth();
    std::vector<StartEdgeCandidate> candidates;
    for (VectorEnt const& q : edgePoints)
    {
        // With a bead width of 6 the tolerance is 12: distances of 10 from the start and 4 from
        // the end make a candidate at the end. On equal distances the end is taken.
        double const ds = Distance(start, q), de = Distance(end, q);
        if (ds < tol && ds < de)
            candidates.push_back({q, ds, false});
        else if (de < tol)
            candidates.push_back({q, de, true});
    }
    if (candidates.empty())
    {
        wchar_t text[160];
        std::swprintf(text, sizeof text / sizeof text[0],
                      L"Info: Open contour starting at (%.2f, %.2f, %.2f) was not matched with a start edge.",
                      start.x, start.y, start.z);
        OutputDebugStringW(text);
        return false;
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](StartEdgeCandidate const& a, StartEdgeCandidate const& b)
                     { return a.distance < b.distance; });
    // Only the nearest edge decides; a contour that already starts there is left alone and still
    // counts as matched.
    if (candidates.front().atEnd)
        contour->Reverse();
    return true;
}

// The first slice is settled by itself; after that each slice takes direction, start points and
// order from the one below. Contours turn in place, and the list of each slice that has contours
// is replaced by the ordered one.
void SurfaceOutlineEngine::SortAndOrientGeometry(std::vector<Slice>& slices)
{
    if (slices.empty())
        return;
    ProfileList& first = slices.front().m_profiles;
    std::vector<int> kept;
    for (int k = 0; k < static_cast<int>(first.Size()); ++k)
    {
        std::shared_ptr<Profile> const& contour = first[k];
        if (!IsClosedContour(*contour) && OrientOpenContourUsingStartEdges(contour))
            continue;
        if (!OrientContourToUserChosenDirection(contour))
            kept.push_back(k);
    }
    OrientToReorientedContours(first, kept);
    OutputDebugStringW(L"\n Orienting slice contours...");

    // The loop begins with the first slice too, so that slice is compared with itself. An open
    // contour paired with itself keeps its direction unless a start edge turns it, as the sum of
    // its like-end distances is zero.
    std::vector<IndexedContour> previous = Indexed(first);
    for (Slice& slice : slices)
    {
        if (slice.m_profiles.Size() == 0)
        {
            // Nothing is carried across an empty slice: the contours of the next slice are all
            // treated as new.
            previous.clear();
            continue;
        }
        std::vector<ContourMatch> matches = MatchContours(slice.m_profiles, previous);
        for (ContourMatch const& match : matches)
        {
            std::shared_ptr<Profile> const& c = match.current;
            Profile const& p = *match.previous.contour;
            bool const pClosed = IsClosedContour(p), cClosed = IsClosedContour(*c);
            if (!pClosed && !cClosed)
            {
                if (m_startEdges.Size() > 0 && OrientOpenContourUsingStartEdges(c))
                    continue;
                // Run the way the contour below runs.
                VectorEnt const cs = ContourStart(*c), ce = ContourEnd(*c), ps = ContourStart(p), pe = ContourEnd(p);
                // For c from (0,0) to (10,0) over p from (10,0) to (0,0) the crossed sum is 0 and
                // the straight sum 20, so c is reversed.
                if (Distance(cs, pe) + Distance(ce, ps) < Distance(cs, ps) + Distance(ce, pe))
                    c->Reverse();
            }
            else if (!pClosed)
            {
                OrientContourToUserChosenDirection(c);
            }
            else if (!cClosed)
            {
                // The start edges come second, so a match with one overrides the chosen direction.
                OrientContourToUserChosenDirection(c);
                OrientOpenContourUsingStartEdges(c);
            }
            else
            {
                // Starting near the start of the contour below continues its seam. Reversing
                // afterwards does not undo this, because a closed contour still starts at the same
                // point when reversed.
                c->SetStartPoint(ContourStart(p));
                if (c->GetDirection() != p.GetDirection() && c->Size() > 0)
                    c->Reverse();
            }
        }
        std::stable_sort(matches.begin(), matches.end(),
                         [](ContourMatch const& a, ContourMatch const& b)
                         { return a.previous.index < b.previous.index; });

        // The continued contours in the order of the layer below, then the new ones in their own order.
        ProfileList ordered;
        for (ContourMatch const& match : matches)
            ordered.Add(match.current);
        for (auto const& contour : slice.m_profiles)
        {
            auto const& list = ordered.GetData();
            if (std::find(list.begin(), list.end(), contour) != list.end())
                continue;
            // A contour that was just turned to the chosen direction keeps it here; any other is
            // fitted to the contours already placed.
            if (!OrientContourToUserChosenDirection(contour))
                OrientToNearestContour(ordered, *contour);
            OrientOpenContourUsingStartEdges(contour);
            // Added at once, so the next new contour can run on from this one.
            ordered.Add(contour);
        }
        slice.m_profiles = ordered;
        // The indexes are taken from the new order, which the next slice then continues.
        previous = Indexed(slice.m_profiles);
    }
}
