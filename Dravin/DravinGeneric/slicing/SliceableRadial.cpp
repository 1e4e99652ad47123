// Radial slicing: coaxial shells, with the contours that the unrolled cylinder's seam cut joined again.
#include "Dravin/DravinGeneric/slicing/Sliceable.h"

#include "Slicer/RadialSlicer.h"
#include "Tivu/LineEnt.h"
#include "Tivu/Profile.h"
#include "platform/host/sdk/Globals.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <optional>

namespace
{
// Slices an operation's geometry into coaxial shells and repairs the contours that each unrolled
// shell's seam cut apart. SliceThePartRadially gets the triangles, has SliceTheModelRadially cut
// them, stamps each layer with plane, origin and index, then runs JoinRadialSeams on each one. In
// a shell, x is the axial position, y the distance around the circumference and m_z the radius.
// Joining comes in two stages that must keep their order: open contours are paired end to end
// first, and only then are two contours that each run once around the cylinder closed into one
// loop.
constexpr double kRadialClosedGap = 1e-5;
constexpr double kRadialClosedSlack = 1e-8;
// Ends whose axial positions differ by this much are never the same seam point.
constexpr double kAxialMatch = 1e-8;
constexpr double kWoundMatch = 1e-5;
constexpr double kWoundBack = 1e-5;
constexpr int kSeamLineLevel = 1111;
constexpr int kSeamLineColor = 6;
constexpr double kRadialPictureLayerHeight = 0.001;

bool IsClosedShellContour(Profile const& profile)
{
    // A contour of fewer than two entities counts as open, so a single line that crosses the shell
    // can still be joined.
    if (profile.Size() < 2)
        return false;
    double const gap = profile.MaxGap(true);
    // The slack keeps a gap that rounding puts just above the limit closed: 0.000010005 passes,
    // 0.00001002 does not.
    return gap < kRadialClosedGap || std::abs(gap - kRadialClosedGap) <= kRadialClosedSlack;
}

struct SeamCandidate
{
    // Position in the differences array of ChooseSeamJoin, and the case that JoinAcrossSeam acts
    // on. d is A's end minus B's end, so moving B by d puts the two paired ends on each other.
    int kind = 0;
    VectorEnt d;
};

// The pairing of A's and B's ends to join across the seam, if any.
std::optional<SeamCandidate> ChooseSeamJoin(Profile const& a, Profile const& b, double circumference,
                                            double seamTolerance, double beadWidth)
{
    // The order sets the kind numbers, so JoinAcrossSeam must change with it.
    VectorEnt const differences[4] = {a.EndPt() - b.StartPt(), a.EndPt() - b.EndPt(), a.StartPt() - b.StartPt(),
                                      a.StartPt() - b.EndPt()};
    std::optional<SeamCandidate> best;
    for (int kind = 0; kind < 4; ++kind)
    {
        VectorEnt const& d = differences[kind];
        // Written as a negated comparison so that a NaN difference is rejected too.
        if (!(std::abs(d.x) < kAxialMatch))
            continue;
        double const dy = std::abs(d.y);
        // Ends that belong together lie about one circumference apart in y, since the seam is
        // where the unrolled shell was cut. At radius 10 the circumference is 62.832, so ends at y
        // 62.830 and 0 miss it by 0.002 and need a seamTolerance of about that much. A distance
        // above the circumference passes whatever its size.
        if (!(dy > circumference || std::abs(dy - circumference) <= seamTolerance + kAxialMatch))
            continue;
        // The smallest distance wins; on a tie the lower kind stays, because the comparison is
        // strict.
        if (!best || dy < std::abs(best->d.y))
            best = SeamCandidate{kind, d};
    }
    if (!best)
        return std::nullopt;
    // The winner must also lie within a bead width of the circumference unless it exceeds it. If
    // it fails here, no other pairing is tried.
    double const dy = std::abs(best->d.y);
    if (!(dy > circumference || std::abs(dy - circumference) <= beadWidth))
        return std::nullopt;
    return best;
}

// B joins A so that the contour runs on through the paired ends: kind 0 B after A, 1 B reversed after A,
// 2 B reversed before A, 3 B before A.
void JoinAcrossSeam(Profile& a, Profile& b, SeamCandidate const& join)
{
    // Whichever contour is moved goes towards larger y. With A's end at y 62.8 and B's start at 0,
    // d.y is 62.8 and B moves up; with the two swapped, d.y is -62.8 and A moves up by 62.8.
    if (join.d.y >= 0.0)
        b.Translate(join.d);
    else
        a.Translate(join.d * -1.0);
    // Kinds 1 and 2 pair two ends or two starts, so B has to be turned round before the entities
    // can follow one another.
    if (join.kind == 1 || join.kind == 2)
        b.Reverse();
    if (join.kind <= 1)
    {
        a.Append(b);
        return;
    }
    // B belongs in front here, so the sequence is built apart and then put into A, which stays the
    // surviving contour.
    Profile joined;
    joined.Append(b);
    joined.Append(a);
    a.AssignEntities(joined);
}

// True for a contour that runs once around the cylinder: its ends agree in x and z and lie one
// circumference apart in y, in either direction.
bool IsWound(Profile const& p, double circumference)
{
    if (p.Size() < 1)
        return false;
    VectorEnt const s = p.StartPt();
    VectorEnt const e = p.EndPt();
    return std::abs(s.x - e.x) < kWoundMatch && std::abs(s.z - e.z) < kWoundMatch &&
           std::abs(std::abs(s.y - e.y) - circumference) < kWoundMatch;
}
} // namespace

// Changes the shell's contours in place. Joined partners are removed from the list, and a pair of
// wound contours is replaced by one closed contour.
void Sliceable::JoinRadialSeams(Slice& shell, double beadWidth, double seamTolerance)
{
    double const circumference = 2.0 * std::numbers::pi * shell.m_z;
    ProfileList& contours = shell.m_profiles;
    // Thinning comes before the tests on gaps and ends, with a chord tolerance of a hundredth of
    // the bead: 0.04 for a bead of 4.
    for (std::shared_ptr<Profile> const& contour : contours)
        if (contour)
            contour->FilterPointsUsingChordTol(0.01 * beadWidth);

    // Shares the profiles with the shell's list, so a join made through this vector shows up in
    // the shell.
    std::vector<std::shared_ptr<Profile>> open;
    for (std::shared_ptr<Profile> const& contour : contours)
        if (contour && contour->Size() > 0 && !IsClosedShellContour(*contour))
            open.push_back(contour);
    // Shells less than four beads around are left unjoined: a bead of 4 needs a circumference of
    // at least 16, a radius of about 2.55.
    if (open.size() >= 2 && 4.0 * beadWidth <= circumference)
    {
        // A join gives contour i new ends, which may now fit a contour already passed over, so
        // passes repeat until one joins nothing. Each join shortens the list, so this ends.
        for (bool joined = true; joined;)
        {
            joined = false;
            for (std::size_t i = 0; i < open.size(); ++i)
                for (std::size_t j = i + 1; j < open.size();)
                {
                    std::optional<SeamCandidate> const join =
                        ChooseSeamJoin(*open[i], *open[j], circumference, seamTolerance, beadWidth);
                    if (!join)
                    {
                        ++j;
                        continue;
                    }
                    JoinAcrossSeam(*open[i], *open[j], *join);
                    open[i]->InvalidateCache();
                    // Must come before the erase, after which open[j] is a different contour. j
                    // then stays put, because the next candidate has moved into its place.
                    contours.Remove(open[j]);
                    open.erase(open.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                }
        }
    }

    // Collected only now because a join above can produce a contour that runs all the way round.
    std::vector<std::shared_ptr<Profile>> wound;
    for (std::shared_ptr<Profile> const& contour : contours)
        if (contour && IsWound(*contour, circumference))
            wound.push_back(contour);
    // Only an exact pair can bound one band; one contour, or three, stay as they are.
    if (wound.size() != 2)
        return;
    auto closed = std::make_shared<Profile>();
    closed->Append(*wound[0]);
    std::shared_ptr<ProfileEnt> const last = closed->Entities().back();
    VectorEnt end = last->EndPt();
    // The first contour's end and the reversed second's start are lowered in y by the same 1e-5,
    // and the connecting line uses these shifted points, so the three still meet exactly.
    end.y -= kWoundBack;
    last->SetEndPt(end);
    Profile second = *wound[1];
    second.Reverse();
    std::shared_ptr<ProfileEnt> const first = second.Entities().front();
    VectorEnt start = first->StartPt();
    start.y -= kWoundBack;
    first->SetStartPt(start);
    closed->InvalidateCache();
    closed->Add(LineEnt(end, start, kSeamLineColor, kSeamLineLevel));
    closed->ResetTolerance();
    closed->Append(second);
    closed->InvalidateCache();
    // The second line leads from the end of the reversed contour back to the first one's start and
    // closes the loop.
    closed->Add(LineEnt(closed->EndPt(), closed->StartPt(), kSeamLineColor, kSeamLineLevel));
    closed->ResetTolerance();
    contours.Remove(wound[0]);
    contours.Remove(wound[1]);
    contours.Add(closed);
}

SliceList Sliceable::SliceTheModelRadially(std::wstring const& stlPath, SlicerParams const& settings,
                                           std::vector<STLFacet>* facets)
{
    RadialSlicer slicer(settings.SurfaceTolerance(), settings.GetSmallestBeadWidth(), settings.unionForStock,
                        settings.MaxEdgeLength(), nullptr, false, false);
    slicer.m_maxGapToCloseRadialContours = slicerParams.MaxGapToCloseRadiallySymmContours();
    slicer.m_orientRingPaths = slicerParams.attemptCloseRadialContours;
    slicer.m_splitPathsAtJumps = true;
    slicer.m_stitchSpirals = true;
    // A failed slicing yields no layers, which is all the caller needs to know.
    slicer.sliceModel(stlPath, layerHeight, buildPlane, origin, settings.sliceWholePart, settings.MinZ(),
                      settings.MaxZ(), RadialMergeFromBoth, facets);
    // Only layer heights below 0.001 take this branch, which also fills radialFacetLines; other
    // runs leave that member untouched.
    if (layerHeight < kRadialPictureLayerHeight)
    {
        // Kept in the system's own temporary folder for inspection; failures do not change the slicing.
        radialFacetLines = slicer.getFacets(true, 10000.0);
        std::filesystem::path const folder = std::filesystem::path(GetMastercamApp()->GetDirectory(3)) / L"Orvex/Temp";
        std::error_code ignored;
        std::filesystem::create_directories(folder / L"contourBMPS", ignored);
        slicer.saveModelToFile((folder / L"slicedModel.stl").wstring());
        slicer.saveContours((folder / L"contourBMPS").wstring(), RadialSaveAllContours);
    }
    return std::make_shared<std::vector<Slice>>(slicer.getLayers(metric ? 0.025 : 0.001, settings.STLStitchingGap()));
}

SliceList Sliceable::SliceThePartRadially(MCAMOp& op, bool useFile)
{
    std::vector<STLFacet> facets;
    std::wstring const path = GenerateOperationSTL(op, slicerParams, GeometryPurposePart, &facets, useFile, false);
    // With useFile the slicer gets no facets and has to work from the path; otherwise no file is
    // written and the facets in memory are handed over.
    SliceList result = SliceTheModelRadially(path, slicerParams, useFile ? nullptr : &facets);
    if (!result)
        result = std::make_shared<std::vector<Slice>>();
    for (std::size_t i = 0; i < result->size(); ++i)
    {
        Slice& slice = (*result)[i];
        slice.m_plane = buildPlane;
        slice.m_layerIndex = static_cast<int64_t>(i);
        slice.m_origin = origin;
    }
    if (result->empty())
        return result;
    double const beadWidth = slicerParams.GetSmallestBeadWidth();
    double const seamTolerance = slicerParams.MaxGapToCloseRadiallySymmContours();
    for (Slice& slice : *result)
        JoinRadialSeams(slice, beadWidth, seamTolerance);
    return result;
}
