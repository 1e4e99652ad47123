/*
 * Cuts the geometry of one purpose into planar layers and brings their contours into a repeatable
 * order. SliceOperationGeo obtains triangles from an STL file or straight from the host,
 * SliceTheModel runs them through a Slicer made by PlanarSlicerFor, and LayersOf collects the
 * layers, which are then stamped and organized. A part slicing records its levels in partLevels,
 * and the other purposes are cut at those levels, so the part has to be sliced first. The
 * remaining functions build facets from triangles and write them as binary STL.
 */
#include "Dravin/DravinGeneric/slicing/Sliceable.h"

#include "Slicer/Slicer.h"
#include "Tivu/Profile.h"
#include "platform/host/sdk/Globals.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <tuple>

namespace
{
constexpr double kClosedGap = 1e-5;
constexpr double kClosedGapSlack = 1e-8;
// Layer heights below this are only used while studying the slicer: its inputs are kept for inspection.
constexpr double kPictureLayerHeight = 0.001;

// A profile of fewer than two entities counts as open. The slack moves the limit slightly past
// 1e-5: a gap of 1.0005e-5 is 5e-9 over and still closed, while 1.1e-5 is open.
bool IsClosedContour(Profile const& profile)
{
    if (profile.Size() < 2)
        return false;
    double const gap = profile.MaxGap(true);
    return gap < kClosedGap || std::abs(gap - kClosedGap) <= kClosedGapSlack;
}

std::wstring OrvexTempFolder()
{
    return GetMastercamApp()->GetDirectory(3) + L"Orvex/Temp/";
}
} // namespace

Sliceable::Sliceable(SlicerParams& settings, bool metric_, double const& layerHeight_, Matrix3 const& buildPlane_,
                     VectorEnt const& origin_)
    : metric(metric_), slicerParams(settings), layerHeight(layerHeight_), buildPlane(buildPlane_),
      origin(origin_)
{
}

Sliceable::~Sliceable() = default;

// Both roads end in the same stamping and ordering. PartWorkAccepted is asked only on the road
// without a file and only for the part, before any slicer is built.
SliceList Sliceable::SliceOperationGeo(MCAMOp& op, GeometryPurpose purpose, bool useFile)
{
    SliceList result;
    if (useFile)
    {
        std::vector<STLFacet> facets;
        std::wstring const path = GenerateOperationSTL(op, slicerParams, purpose, &facets, true, false);
        result = SliceTheModel(path, slicerParams, purpose, nullptr);
    }
    else
    {
        // The triangles stay where the host holds them: a mesh is never copied into facets.
        std::unique_ptr<FacetSource> const facets = GatherOperationFacets(op, slicerParams, purpose);
        if (purpose == GeometryPurposePart && !PartWorkAccepted(*facets))
            return std::make_shared<std::vector<Slice>>();
        result = SliceTheModel(*facets, slicerParams, purpose);
    }
    // A null result becomes an empty list, which the loops below and the callers can walk without
    // a test.
    if (!result)
        result = std::make_shared<std::vector<Slice>>();
    for (std::size_t i = 0; i < result->size(); ++i)
    {
        Slice& slice = (*result)[i];
        slice.m_layerIndex = static_cast<int64_t>(i);
        slice.m_plane = buildPlane;
        slice.m_origin = origin;
    }
    // Only the part replaces the levels; slicing another purpose leaves them for the next one.
    // They are copied in layer order, so partLevels[i] is the height of part layer i.
    if (purpose == GeometryPurposePart)
    {
        partLevels.clear();
        partLevels.reserve(result->size());
        for (Slice const& slice : *result)
            partLevels.push_back(slice.m_z);
    }
    // The display hook gets the slices already stamped but with their contours still in the
    // slicer's order and direction.
    ShowSlicedLayers(result);
    OrganizeRawSlices(result);
    return result;
}

// Depends on its arguments alone, so PlanarSlicerFor and LayersOf can each call it and reach the
// same setup, provided both get the same settings and purpose. Purpose 11 is never sliced as
// solids, whatever the settings say. A height of exactly 0.001 saves no pictures.
PlanarSlicerSetup Sliceable::PlanarSetupFor(SlicerParams const& settings, GeometryPurpose purpose, bool metric_,
                                            double height)
{
    PlanarSlicerSetup setup;
    setup.atPartLevels = purpose != GeometryPurposePart;
    setup.slicingSolids = purpose == 11 ? false : settings.slicingSolids;
    setup.joinTolerance = metric_ ? 0.025 : 0.001;
    setup.savePictures = height < kPictureLayerHeight;
    return setup;
}

std::unique_ptr<Slicer> Sliceable::PlanarSlicerFor(SlicerParams const& settings,
                                                   GeometryPurpose purpose) const
{
    PlanarSlicerSetup const setup = PlanarSetupFor(settings, purpose, metric, layerHeight);
    double const tolerance = settings.SurfaceTolerance();
    double const beadWidth = settings.GetSmallestBeadWidth();
    // The two constructors differ in where the heights come from: the first is handed the part's
    // levels and the purpose, the second neither.
    auto slicer = setup.atPartLevels
                      ? std::make_unique<Slicer>(tolerance, beadWidth, settings.unionForStock, partLevels, purpose,
                                                 nullptr, setup.slicingSolids, false)
                      : std::make_unique<Slicer>(tolerance, beadWidth, settings.unionForStock, nullptr,
                                                 setup.slicingSolids, false);
    slicer->m_snapStartToLayerGrid = sliceRelativeToPartOrigin;
    // The facets have to outlive the contouring when pictures are wanted, because LayersOf then
    // saves the model from the slicer.
    slicer->m_releaseFacetsOnceContoured = !setup.savePictures;
    // The layers are taken once, at the settings' stitching gap (LayersOf); the pictures need every contour.
    if (!setup.savePictures)
        slicer->BuildLayersAsContoured(settings.STLStitchingGap());
    return slicer;
}

// Expects a slicer from PlanarSlicerFor with the same settings. Without pictures its layers were
// already built at the stitching gap, so the gap passed to getLayers below must stay the same one.
SliceList Sliceable::LayersOf(Slicer& slicer, SlicerParams const& settings, GeometryPurpose purpose) const
{
    PlanarSlicerSetup const setup = PlanarSetupFor(settings, purpose, metric, layerHeight);
    if (setup.savePictures)
    {
        // Kept in the system's own temporary folder; failures do not change the slicing.
        std::wstring const folder = OrvexTempFolder();
        std::error_code ignored;
        // Also creates the parent folder that slicedModel.stl goes into, so it comes before both
        // saves. The error code keeps a failure from throwing.
        std::filesystem::create_directories(std::filesystem::path(folder) / L"contourBMPS", ignored);
        slicer.saveModelToFile(folder + L"slicedModel.stl");
        slicer.saveContours(folder + L"contourBMPS", SaveAllContours);
    }
    return std::make_shared<std::vector<Slice>>(
        slicer.getLayers(setup.joinTolerance, settings.STLStitchingGap(), settings.expectCirclesAboutZ));
}

// With facets given, the caller's vector is moved from and must not be relied on afterwards; with
// null the slicer gets only the path. Only a part run replaces partNotes, so they outlast the
// slicing of other purposes.
SliceList Sliceable::SliceTheModel(std::wstring const& stlPath, SlicerParams const& settings,
                                   GeometryPurpose purpose, std::vector<STLFacet>* facets)
{
    std::unique_ptr<Slicer> const slicer = PlanarSlicerFor(settings, purpose);
    // A failed slicing yields no layers, which the engine's owner judges.
    // Given facets move into the slicer, which would otherwise copy them.
    if (facets)
        slicer->sliceModel(stlPath, layerHeight, buildPlane, origin, settings.sliceWholePart, settings.MinZ(),
                           settings.MaxZ(), MergeFromBoth, std::move(*facets));
    else
        slicer->sliceModel(stlPath, layerHeight, buildPlane, origin, settings.sliceWholePart, settings.MinZ(),
                           settings.MaxZ(), MergeFromBoth, nullptr);
    SliceList layers = LayersOf(*slicer, settings, purpose);
    if (purpose == GeometryPurposePart)
        partNotes = slicer->Notes();
    return layers;
}

SliceList Sliceable::SliceTheModel(FacetSource const& facets, SlicerParams const& settings,
                                   GeometryPurpose purpose)
{
    std::unique_ptr<Slicer> const slicer = PlanarSlicerFor(settings, purpose);
    // A slicer that keeps its model for the pictures reads the facets into it.
    slicer->sliceModel(facets, layerHeight, buildPlane, origin, settings.sliceWholePart, settings.MinZ(),
                       settings.MaxZ(), MergeFromBoth);
    SliceList layers = LayersOf(*slicer, settings, purpose);
    if (purpose == GeometryPurposePart)
        partNotes = slicer->Notes();
    return layers;
}

// Works in two passes: the first moves the start of closed contours, the second sets directions
// and sorts each slice's profiles. The slices themselves keep their order, so layer indices and
// partLevels still match.
void Sliceable::OrganizeRawSlices(SliceList const& slices)
{
    if (!slices)
        return;
    for (Slice& slice : *slices)
    {
        for (auto const& profile : slice.m_profiles)
        {
            if (!profile || profile->Size() < 1)
                continue;
            auto const& ents = profile->Entities();
            // Looks for the entity start with the greatest y, then the greatest x, compared
            // exactly. For a square with starts (0,0), (10,0), (10,10), (0,10) the best moves from
            // 0 to 1 to 2 and stays there, since (0,10) ties in y but lies further left. Only
            // entity starts are candidates, so the top of an arc between them is not considered.
            int64_t best = 0;
            VectorEnt bestPt = ents[0]->StartPt();
            for (int64_t i = 1; i < profile->Size(); ++i)
            {
                VectorEnt const p = ents[static_cast<std::size_t>(i)]->StartPt();
                if (p.y > bestPt.y || (p.y == bestPt.y && p.x > bestPt.x))
                {
                    best = i;
                    bestPt = p;
                }
            }
            // Shifting an open contour would put its gap in the middle, so only closed ones are
            // shifted.
            if (best > 0 && IsClosedContour(*profile))
                profile->ShiftStart(best);
        }
    }
    for (Slice& slice : *slices)
    {
        for (auto const& profile : slice.m_profiles)
        {
            if (!profile)
                continue;
            // A closed contour's start and end agree to within noise, so only its direction decides.
            if (IsClosedContour(*profile))
            {
                if (profile->GetDirection(0.0) != ProfileDirection::Clockwise)
                    profile->Reverse();
                continue;
            }
            // An empty profile has no end points to ask for; two equal default points leave it
            // unreversed.
            VectorEnt const start = profile->Size() ? profile->StartPt() : VectorEnt();
            VectorEnt const end = profile->Size() ? profile->EndPt() : VectorEnt();
            if (start.x > end.x || (!(start.x > end.x) && start.y > end.y))
                profile->Reverse();
        }
        using Key = std::tuple<double, double, double>;
        // The key is lowest x, then lowest y, then length: a low corner at (1,9) sorts before
        // (2,0), and of two contours sharing a corner the shorter comes first. A null profile
        // sorts as (0,0) with length 0. The pairs hold their own shared pointers, so the slice's
        // list can be overwritten in place below, one entry for each it had.
        std::vector<std::pair<Key, std::shared_ptr<Profile>>> keyed;
        keyed.reserve(static_cast<std::size_t>(slice.m_profiles.Size()));
        for (auto const& profile : slice.m_profiles)
        {
            VectorEnt const low = profile ? profile->MinPt() : VectorEnt();
            keyed.emplace_back(Key{low.x, low.y, profile ? profile->GetLength() : 0.0}, profile);
        }
        std::sort(keyed.begin(), keyed.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
        auto out = slice.m_profiles.begin();
        for (auto& entry : keyed)
            *out++ = std::move(entry.second);
    }
}

// Purpose 1 gives a path ending in Orvex/Temp/Support1.stl. Purposes without a case share
// OtherSTL1.stl, so their files cannot exist side by side.
std::wstring Sliceable::StlPathFor(GeometryPurpose purpose)
{
    wchar_t const* word = L"OtherSTL";
    switch (static_cast<int32_t>(purpose))
    {
    case 0: word = L"Solid"; break;
    case 1: word = L"Support"; break;
    case 2: word = L"ContainmentBdry"; break;
    case 6: word = L"Containment"; break;
    default: break;
    }
    return OrvexTempFolder() + word + L"1.stl";
}

// A false return after the file was opened can leave a partly written file behind.
bool Sliceable::WriteBinaryStl(std::filesystem::path const& path, std::vector<STLFacet> const& facets)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    // Zero bytes keep the header from starting with "solid", which many readers take as the mark
    // of a text STL.
    char const header[80] = {};
    out.write(header, sizeof header);
    uint32_t const count = static_cast<uint32_t>(facets.size());
    // Binary STL wants the count low byte first, and shifting gives that on any machine: 1000
    // facets become E8 03 00 00.
    unsigned char countBytes[4] = {static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
                                   static_cast<unsigned char>(count >> 16), static_cast<unsigned char>(count >> 24)};
    out.write(reinterpret_cast<char const*>(countBytes), 4);
    for (STLFacet const& facet : facets)
        if (!facet.saveToFile(out))
            return false;
    // Flushed before the state is tested, so that an error in writing the buffered bytes still
    // shows in the result.
    out.flush();
    return static_cast<bool>(out);
}

void Sliceable::stlPointsToFacets(std::vector<int>& indices, std::vector<std::array<double, 3>>& points,
                                  std::vector<STLFacet>* facets)
{
    // One growth for the whole entity, still geometric over many entities.
    std::size_t const needed = facets->size() + indices.size() / 3;
    // With 90 facets in a capacity of 100 and 20 more to come, 110 are needed and 200 reserved.
    // Reserving just 110 could force a new copy of the list for every entity.
    if (facets->capacity() < needed)
        facets->reserve(std::max(needed, 2 * facets->capacity()));
    // Takes whole triples only: seven indices give two facets and the last index is ignored. An
    // index outside the points, negative ones included, throws from at(), with the facets before
    // it already appended.
    for (std::size_t k = 0; 3 * k + 2 < indices.size(); ++k)
    {
        auto const& p0 = points.at(static_cast<std::size_t>(indices.at(3 * k)));
        auto const& p1 = points.at(static_cast<std::size_t>(indices.at(3 * k + 1)));
        auto const& p2 = points.at(static_cast<std::size_t>(indices.at(3 * k + 2)));
        double const a[3] = {p0[0], p0[1], p0[2]}, b[3] = {p1[0], p1[1], p1[2]}, c[3] = {p2[0], p2[1], p2[2]};
        AppendFacet(a, b, c, *facets);
    }
}

void Sliceable::AppendFacet(double const (&p0)[3], double const (&p1)[3], double const (&p2)[3],
                            std::vector<STLFacet>& facets)
{
    facets.push_back(FacetOf(p0, p1, p2));
}

// The normal is the cross product of the edges from p0, so it follows the corner order: (0,0,0),
// (1,0,0), (0,1,0) gives (0,0,1), and swapping the last two corners turns it to (0,0,-1).
STLFacet Sliceable::FacetOf(double const (&p0)[3], double const (&p1)[3], double const (&p2)[3])
{
    double const ux = p1[0] - p0[0], uy = p1[1] - p0[1], uz = p1[2] - p0[2];
    double const vx = p2[0] - p0[0], vy = p2[1] - p0[1], vz = p2[2] - p0[2];
    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    double const length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // The length is twice the triangle's area. At or below the limit the division would blow up
    // noise or divide by zero, so the normal becomes zero, but the facet is still returned and
    // facet counts stay equal to triangle counts.
    if (length > 1e-12)
    {
        nx /= length;
        ny /= length;
        nz /= length;
    }
    else
        nx = ny = nz = 0.0;
    return STLFacet(Point3D(nx, ny, nz), Point3D(p0[0], p0[1], p0[2]), Point3D(p1[0], p1[1], p1[2]),
                    Point3D(p2[0], p2[1], p2[2]), uint16_t{0});
}
