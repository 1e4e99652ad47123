// Spine-guided slicing: planes at stations a layer height apart along the operation's spine-guide chain.
#include "Dravin/DravinGeneric/slicing/Sliceable.h"

#include "Baskel/Engines/SpineGuide.h"
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "MCTivu/OperationChains.h"
#include "Slicer/SpineSlicer.h"
#include "platform/host/sdk/Creep.h"
#include "platform/host/sdk/Geometry.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
// Cuts an operation's geometry with planes that follow a guide curve. SliceOperationGeo first
// obtains the triangles, turns the operation's guide chain into splines and lets
// SampleSplineStations place stations along them. SpineUpVector then gives each station an up
// direction by carrying the guide vector along with the turning tangent. Finally each station gets
// a slicer of its own, and the slices are gathered in station order. The splines exist only as new
// entries at the end of the host database, so the mark taken before they are made and the undo
// transaction around them belong together.
constexpr int16_t kSpineGuideChainType = 1;
constexpr double kShortestSpline = 0.0001;
constexpr double kRotationFloor = 1e-8;

void LogSpineEvent(wchar_t const* text)
{
    LogMastercamEvent(2, L"", text, L"");
}

void ShowSpineStatus(wchar_t const* format, int32_t station, std::size_t count)
{
    wchar_t text[96];
    std::swprintf(text, 96, format, static_cast<int>(station), static_cast<int>(count));
    UpdateStatusBarText(text);
}

// Appends the stations of one spline: n + 1 of them a spacing apart, the last at the spline's end; a spline
// shorter than half a layer gives only the station at its start.
void SampleSplineStations(ent const& spline, double length, int64_t n, double spacing, bool metric,
                          std::vector<Sliceable::SpineStation>& stations)
{
    creep_info creep;
    init_creep(creep);
    // The creep works in the spline's parameter, so the distance tolerance is scaled by parameter
    // range over length: 0.001 on a length of 100 with a range of 1 gives 0.00001. Length must be
    // above zero, which the caller has checked.
    double const range = spline.u.sp.t1 - spline.u.sp.t0;
    double const tolerance = (metric ? 0.001 : 0.0001) / length * range;
    if (!init_creep_info(spline, tolerance, creep))
        return;
    stations.reserve(stations.size() + static_cast<std::size_t>(n) + 1);
    for (int64_t k = 0; k <= n; ++k)
    {
        // Each step is counted from the station before. The last asks for the whole length instead
        // of one spacing, so rounding summed over the steps does not decide where it lands. With n
        // of 0 only the first case applies.
        double const step = k == 0 ? 0.0 : (k == n ? length : spacing);
        P3D point;
        double t = 0.0;
        // Stations already appended stay in the list when the creep fails part of the way.
        if (!creep_along_ent(creep, step, point, t))
            return;
        P3D tangent;
        tan_on_ent_from_t(spline, t, tangent);
        VectorEnt unit(tangent.x, tangent.y, tangent.z);
        // A zero tangent is kept as it is rather than divided by its length.
        double const len = unit.Length();
        if (len > 0.0)
            unit = unit * (1.0 / len);
        // The up vector is only a placeholder here; SliceOperationGeo fills it in once all splines
        // are sampled.
        stations.push_back(Sliceable::SpineStation{VectorEnt(point.x, point.y, point.z), unit, VectorEnt()});
    }
}
} // namespace

// Applies to guide the rotation that turns d into t, using their cross product c as the axis times
// the sine and k as the cosine. Both d and t must be unit vectors for this to hold. With d (1,0,0)
// and t (0,1,0), c is (0,0,1) and k is 0, so a guide of (1,0,0) becomes (0,1,0), while (0,0,1)
// lies on the axis and stays.
VectorEnt Sliceable::SpineUpVector(VectorEnt const& d, VectorEnt const& t, VectorEnt const& guide)
{
    VectorEnt const c(d.y * t.z - d.z * t.y, d.z * t.x - d.x * t.z, d.x * t.y - d.y * t.x);
    double const k = d.x * t.x + d.y * t.y + d.z * t.z;
    VectorEnt up = guide;
    // Parallel directions leave no axis to turn about, so guide is kept. This also keeps opposite
    // directions, where 1 + k is zero, away from the division below.
    if (c.Length() >= kRotationFloor)
    {
        double const cg = c.x * guide.x + c.y * guide.y + c.z * guide.z;
        VectorEnt const cross(c.y * guide.z - c.z * guide.y, c.z * guide.x - c.x * guide.z,
                              c.x * guide.y - c.y * guide.x);
        up = guide * k + cross + c * (cg / (1.0 + k));
    }
    // Dividing by the largest component first keeps the squares inside Length from overflowing or
    // vanishing: (0,3,4) becomes (0,0.75,1), then (0,0.6,0.8). A zero vector is returned as zero.
    double const largest = std::max({std::abs(up.x), std::abs(up.y), std::abs(up.z)});
    if (largest == 0.0)
        return VectorEnt(0.0, 0.0, 0.0);
    up = up * (1.0 / largest);
    return up * (1.0 / up.Length());
}

SliceList Sliceable::SliceOperationGeo(MCAMOp& op, SpineGuide const& spine, GeometryPurpose purpose, bool useFile)
{
    auto result = std::make_shared<std::vector<Slice>>();
    Profile const& spineProfile = spine.m_guideProfile;
    if (spineProfile.Size() < 1)
    {
        LogSpineEvent(L"Failed to get spine!");
        return result;
    }
    std::vector<STLFacet> facets;
    // Has to run before the transaction below is opened, since it commits and restarts the undo
    // transaction on its way out.
    std::wstring const path = GenerateOperationSTL(op, slicerParams, purpose, &facets, useFile, false);

    CHAIN* chains = RetrieveChainsFromOp(static_cast<int32_t>(op.OperationId()), kSpineGuideChainType);
    UndoTransStart();
    if (!chains)
    {
        LogSpineEvent(L"Failed to get operation chains!");
        UndoTransTerminate();
        return result;
    }
    // The last entry before the splines are made; everything after it is new. It is null for an
    // empty database, and the walk then begins at the first entry.
    DB_LIST_ENT* const mark = Cnc::Globals::Database::DbEnd();
    CncGaf::UtArray<DB_LIST_ENT*> splines;
    make_nurbs_from_chains(chains, metric ? 0.02 : 0.001, main_level, main_color, 0, splines);

    std::vector<SpineStation> stations;
    DB_LIST_ENT* entry = mark ? mark->next : Cnc::Globals::Database::DbStart();
    if (!entry)
        LogSpineEvent(L"Failed to get spline entity!");
    for (; entry; entry = entry->next)
    {
        ent e;
        if (get_ent_from_eptr(entry, e) != 0 || (e.kind != EntKind::Spline && e.kind != EntKind::Nurbs))
            continue;
        double const length = length_ent(e);
        if (!(length > kShortestSpline))
        {
            LogSpineEvent(L"Failed to get length from spline entity!");
            continue;
        }
        // Halves away from zero.
        int64_t const n = static_cast<int64_t>(std::llround(length / layerHeight));
        // The spacing is stretched or shrunk so that whole steps fill the spline: a length of 10.4
        // at layer height 1 gives n = 10, a spacing of 1.04 and 11 stations.
        double const spacing = n > 0 ? length / static_cast<double>(n) : length;
        if (!(spacing > kShortestSpline) || !(layerHeight > kShortestSpline))
        {
            LogSpineEvent(L"Failed to get points from spline entities!");
            continue;
        }
        if (e.kind == EntKind::Nurbs)
            SampleSplineStations(e, length, n, spacing, metric, stations);
    }
    // The stations hold plain coordinates by now, so the spline entities are no longer needed.
    UndoTransTerminate();

    // The guide vector is taken to belong to the direction of the profile's first entity. It is
    // made a unit vector because SpineUpVector depends on that.
    auto const& firstEntity = spineProfile.Entities().front();
    VectorEnt startDirection = firstEntity->EndPt() - firstEntity->StartPt();
    if (startDirection.Length() > 0.0)
        startDirection = startDirection * (1.0 / startDirection.Length());
    // Each station is turned directly from the start direction, not from its neighbour, so errors
    // do not build up along the spine.
    for (SpineStation& station : stations)
        station.up = SpineUpVector(startDirection, station.tangent, spine.m_guideVector);
    free_chains(&chains);

    std::size_t const count = stations.size();
    for (std::size_t k = 0; k < count; ++k)
    {
        // One slicer at a time: each holds the whole mesh while it cuts.
        SpineSlicer slicer(path, spineProfile, spine.m_guideVector, layerHeight, slicerParams.SurfaceTolerance());
        slicer.layerNumber = static_cast<int32_t>(k);
        slicer.slicePoints = {SlicePoint{stations[k].position, stations[k].tangent, stations[k].up}};
        ShowSpineStatus(L"\n Starting Slice... layer #%d of #%d", slicer.layerNumber, count);
        // A failed station only changes the status text; the loop goes on, and whatever slices the
        // slicer holds are still collected.
        bool const sliced = slicer.SliceTheModel(slicerParams.STLStitchingGap(), useFile ? nullptr : &facets);
        ShowSpineStatus(sliced ? L"\n Slice Complete... layer #%d of #%d" : L"\n Slice Failed... layer #%d of #%d",
                        slicer.layerNumber, count);
        // The slicer is destroyed at the end of each pass, so the result takes clones.
        for (Slice const& slice : slicer.slices)
            result->push_back(slice.Clone());
    }
    ShowSlicedLayers(result);
    OrganizeRawSlices(result);
    return result;
}
