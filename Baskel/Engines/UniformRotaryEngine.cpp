/*
 * Turns the half section of a part of revolution into layers of constant-radius fill lines and
 * surface-following passes. MakeToolpathGeometry clips and offsets the section, opens its outlines
 * into surface lines, offsets those into surface passes, fills what lies beyond the deepest pass,
 * and hands each non-empty pass to AddPassLayer. The inner radius worked out early in that run is
 * shared state: the slicing methods read it, so they must run after it is set. Instruction making
 * and linking then work on the layers the base engine builds from this geometry.
 */
#include "Baskel/Engines/UniformRotaryEngine.h"

#include "Baskel/Engines/ContourSeedGeometry.h"
#include "Baskel/Engines/SeedSteps.h"
#include "Baskel/Engines/ToolpathLinker.h"
#include "Baskel/Strategies/HelixToolpathParams.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/OffsetToBothSides.h"
#include "Baskel/Strategies/Toolpath.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Tivu/MadeEntities.h"

#include <algorithm>
#include <cmath>
#include <limits>

using seedsteps::ReverseSeed;

namespace
{
// Even-odd filling makes the winding of an outline irrelevant and turns an outline nested in
// another into a hole. Callers rely on both: the clip box in GetClippedContour may run either way
// round.
ProfileList RotaryIntersect(ProfileList const& subject, ProfileList const& clip, bool closedOnly, bool openSubjects)
{
    return subject.BooleanOp(ClipperLib::ctIntersection, clip, closedOnly, openSubjects,
                             ClipperLib::pftEvenOdd);
}

// The second test widens the limit by 1e-8, so a gap that rounding puts just above 1e-5 still
// counts as closed.
bool IsClosed(Profile const& profile)
{
    double const gap = profile.MaxGap(true);
    return gap < 1e-5 || std::fabs(gap - 1e-5) <= 1e-8;
}

// Keeps, from the entity that starts at x = from, every entity up to the first that ends at x = to.
void KeepSide(Profile& profile, double from, double to)
{
    // The x values are compared exactly, so from and to must be coordinates taken from this
    // profile, not computed ones. If no entity starts at from the order stays as it is, and if
    // none ends at to everything is kept.
    auto const& entities = profile.Entities();
    for (std::size_t i = 0; i < entities.size(); ++i)
    {
        if (entities[i]->StartPt().x == from)
        {
            if (i > 0)
                profile.ShiftStart(static_cast<int64_t>(i));
            // The shift reorders the entities that i counts, so the search must stop here.
            break;
        }
    }
    // The survivors are held in a list of their own because Clear empties the profile before they
    // are added back.
    std::vector<std::shared_ptr<ProfileEnt>> kept;
    for (auto const& entity : profile.Entities())
    {
        kept.push_back(entity);
        if (entity->EndPt().x == to)
            break;
    }
    profile.Clear();
    for (auto const& entity : kept)
        profile.Add(entity);
}

// Every piece running towards +x (or -x).
void OrientPieces(ProfileList& pieces, bool towardsPlusX)
{
    for (auto const& piece : pieces)
    {
        // A piece whose two ends share the same x has no direction along the axis and is left as
        // it runs. Empty pieces are passed over before their end points are read.
        if (piece->Size() > 0 &&
            (towardsPlusX ? piece->StartPt().x > piece->EndPt().x : piece->EndPt().x > piece->StartPt().x))
            piece->Reverse();
    }
}

// The open pieces of a line of constant radius y inside the region.
ProfileList DepositionLine(ProfileList const& region, double y)
{
    ProfileList line;
    Profile profile;
    // The line spans x from -10000 to 10000, and only the part of a region inside that span can
    // receive deposition.
    profile.Add(std::make_shared<LineEnt>(VectorEnt(-10000.0, y, 0.0), VectorEnt(10000.0, y, 0.0),
                                          MadeEntityColor, MadeEntityLevel));
    line.Add(profile);
    return RotaryIntersect(line, region, false, false);
}
} // namespace

// The slice is copied but the settings are held by reference, so they must outlive the engine, and
// changes made to them between runs take effect.
UniformRotaryEngine::UniformRotaryEngine(UniformRotaryEngineParams& params, Slice const& slice,
                                         std::vector<ProfileList> const& containment, int operationId)
    : ToolpathEngine(params, containment, operationId), m_slice(slice), m_rotaryParams(params),
      m_innerRadius(params.InnerRadius())
{
}

UniformRotaryEngine::~UniformRotaryEngine() = default;

ToolpathStrategy UniformRotaryEngine::Strategy()
{
    return ToolpathStrategy::uniformRotary;
}

bool UniformRotaryEngine::IsEmpty()
{
    return m_slice.m_profiles.Size() == 0;
}

bool UniformRotaryEngine::IsRotaryOperation()
{
    return true;
}

// A fixed count that does not follow the number of pass layers made by MakeToolpathGeometry.
uint64_t UniformRotaryEngine::NumLayers() const
{
    return 1;
}

// Returns false when no pass produced a layer, for instance when clipping leaves nothing. The
// order matters: clip, fix the inner radius, offset, copy the closed section, then open the
// outlines for the surface passes.
bool UniformRotaryEngine::MakeToolpathGeometry()
{
    // Each run starts afresh: the settings' inner radius is the user's, and the layers of an earlier run go.
    m_layerGeometries.clear();
    m_innerRadius = m_rotaryParams.InnerRadius();
    UniformRotaryToolpathParams const& surface = m_rotaryParams.GetcSurfaceParams();
    UniformRotaryToolpathParams const& deposition = m_rotaryParams.GetcDepositionParams();
    bool const surfaceOn = surface.DoToolpath();
    bool const depositionOn = deposition.DoToolpath();
    bool const inside = deposition.DoIDDeposition();
    // One flag runs through all the layers of the run, because AddPassLayer takes it by reference.
    // With reversing on it starts true and is toggled before use, so the first path runs forward,
    // the second reversed, the third forward; with reversing off it stays false.
    bool flip = surface.ReverseDirection();

    ProfileList contour = GetClippedContour(m_slice.m_profiles);
    if (contour.Size() > 0)
    {
        double const xMin = contour.XMin(), xMax = contour.XMax();
        double const yMin = contour.YMin(), yMax = contour.YMax();
        double const dx = xMax - xMin, dy = yMax - yMin;
        // A section whose bounding box has a diagonal under about 1e-5 counts as a point, and its
        // upper y is used.
        double const yLow = dx * dx + dy * dy < 1.0000000000000002e-10 ? yMax : yMin;
        // The radius can only be raised here. With a setting of 15, a lowest y of 20 and no
        // contour offset, the run uses 20. It is measured before AddStockOffset moves the outline,
        // since the offset is already added in this sum.
        m_innerRadius = std::max(m_innerRadius, yLow + m_rotaryParams.ContourOffset());
    }
    AddStockOffset(contour, m_rotaryParams.ContourOffset(), 0.0);
    // Copied while the outlines are still closed. The steps below strip entities from contour,
    // whereas the later intersections need the whole section as their clip region.
    ProfileList const partSection = *contour.AllocateCopy();

    std::vector<ProfileList> surfacePasses;
    ProfileList fillRegion;
    ProfileList outerProfiles;
    ProfileList containedProfiles;
    if (surfaceOn)
    {
        for (auto const& profile : contour)
        {
            // Only a closed outline has two sides to choose from; an open one is already a single
            // line and is kept whole.
            if (profile->Size() >= 2 && IsClosed(*profile))
            {
                if (inside)
                    RemoveOuterContour(*profile);
                else
                    RemoveInnerContour(*profile);
            }
        }
        std::vector<std::shared_ptr<Profile>> sorted(contour.begin(), contour.end());
        std::sort(sorted.begin(), sorted.end(),
                  [](std::shared_ptr<Profile> const& a, std::shared_ptr<Profile> const& b)
                  { return a->MaxPt().x < b->MaxPt().x; });
        ProfileList ordered;
        for (auto const& profile : sorted)
            ordered.Add(profile);
        contour = ordered;
        for (auto const& p : sorted)
        {
            bool contained = false;
            for (auto const& q : outerProfiles)
            {
                if (q != p && q->Encompasses(*p))
                {
                    contained = true;
                    break;
                }
            }
            (contained ? containedProfiles : outerProfiles).Add(p);
        }
        RemoveInnerAndEndLines(outerProfiles);
        CreateSurfaceSlices(outerProfiles, &surfacePasses, partSection);
    }

    // Without surface passes the fill may use the whole contour. Otherwise it must stop at the
    // deepest surface pass, or fill lines and surface passes would occupy the same space.
    if (surfacePasses.empty() || !depositionOn)
        fillRegion = contour;
    else
    {
        fillRegion = CreateFillLimits(partSection, surfacePasses);
        fillRegion.Append(containedProfiles);
    }

    std::vector<ProfileList> depositionPasses;
    if (depositionOn)
    {
        if (inside)
            CreateIDDepositionSlices(fillRegion, &depositionPasses);
        else
            CreateODDepositionSlices(fillRegion, &depositionPasses);
        // The clipping library may turn open pieces round; they keep the direction of their side.
        for (ProfileList& pass : depositionPasses)
        {
            pass = RotaryIntersect(pass, partSection, false, true);
            OrientPieces(pass, !inside);
        }
    }
    // Deposition layers are stored before surface layers, so the body is laid down before the
    // passes that cover it.
    for (ProfileList const& pass : depositionPasses)
    {
        // AddPassLayer reads the first profile of the pass, so an empty pass must not reach it.
        if (pass.Size() > 0)
            AddPassLayer(pass, true, flip);
    }
    if (m_rotaryParams.NumSurfacePasses() >= 1)
    {
        for (ProfileList const& pass : surfacePasses)
        {
            // Surface passes toggle once a pass, so all profiles of one pass run the same way;
            // deposition toggles once a profile inside AddPassLayer. Passes that turn out empty
            // are counted too.
            if (surface.ReverseDirection())
                flip = !flip;
            if (pass.Size() > 0)
                AddPassLayer(pass, false, flip);
        }
    }
    return !m_layerGeometries.empty();
}

// Needs a pass with at least one profile, and leaves in flip the direction last used, from which
// the next layer goes on alternating.
void UniformRotaryEngine::AddPassLayer(ProfileList const& pass, bool deposition, bool& flip)
{
    bool const reverse = m_rotaryParams.GetcSurfaceParams().ReverseDirection();
    auto layer = std::make_shared<LayerGeometry>();
    layer->SetSlicePlane(m_rotaryParams.BuildPlane());
    layer->SetSlicePlaneOrigin(m_rotaryParams.Origin());
    std::shared_ptr<Profile> const first = pass.GetAt(0);
    VectorEnt const start = first->Size() > 0 ? first->Entities().front()->StartPt() : VectorEnt();
    // The height is the distance of the first start point from the section's origin, so x counts
    // as well as y: a start at (30, 40) gives 50.
    layer->SetZHeight(std::hypot(start.x, start.y), false);
    for (auto const& profile : pass)
    {
        // The toggle comes before the check for empty geometry, so a profile that yields no seed
        // still takes its turn in the alternation.
        if (deposition && reverse)
            flip = !flip;
        // The seed gets its own profile, built from the one in the pass.
        auto seed = std::make_shared<ContourSeedGeometry>(Profile(*profile));
        seed->AddToolpathStrategy(deposition ? CreateDepositionToolpath() : CreateSurfaceToolpath());
        if (seed->GetToolpathGeometry().empty())
            continue;
        if (flip)
            ReverseSeed(*seed);
        layer->AddSeedGeometry(seed);
    }
    if (!layer->GetSeedGeometries().empty())
        m_layerGeometries.push_back(layer);
}

// Builds a rectangle from the axial limits and the two radii and intersects the contours with it.
// The lower edge is the inner radius from the settings, because m_innerRadius is raised only
// afterwards, from the result of this clipping.
ProfileList UniformRotaryEngine::GetClippedContour(ProfileList& contours)
{
    double const r = m_rotaryParams.InnerRadius();
    double const largest = std::numeric_limits<double>::max();
    double minX = largest, minZ = largest;
    double maxX = std::numeric_limits<double>::lowest(), maxY = maxX, maxZ = maxX;
    for (auto const& profile : contours)
    {
        VectorEnt const lo = profile->MinPt(), hi = profile->MaxPt();
        minX = std::min(minX, lo.x);
        minZ = std::min(minZ, lo.z);
        maxX = std::max(maxX, hi.x);
        maxY = std::max(maxY, hi.y);
        maxZ = std::max(maxZ, hi.z);
    }
    if (!m_rotaryParams.m_usePartAxisLimits)
    {
        int const axis = static_cast<int>(m_rotaryParams.RotaryAxis());
        if (axis >= 0 && axis <= 2)
        {
            minX = m_rotaryParams.MinAxisLimit();
            maxX = m_rotaryParams.MaxAxisLimit();
        }
        else if (axis >= 3 && axis <= 5)
        {
            // For these axes x runs against the user's limits: 0 and 100 become 0 and -100. That
            // swaps the left and right edges of the box, which does no harm under the even-odd
            // rule.
            minX = -m_rotaryParams.MinAxisLimit();
            maxX = -m_rotaryParams.MaxAxisLimit();
        }
    }
    if (!m_rotaryParams.UsePartOuterRadius())
        maxY = m_rotaryParams.OuterRadius();
    // With no contours the limits above still hold their extreme starting values, so no box may be
    // built from them.
    if (contours.Size() == 0)
        return ProfileList();

    Profile box;
    VectorEnt const corners[4] = {{minX, maxY, minZ}, {maxX, maxY, minZ}, {maxX, r, minZ}, {minX, r, minZ}};
    for (int i = 0; i < 4; ++i)
        box.Add(
            std::make_shared<LineEnt>(corners[i], corners[(i + 1) % 4], MadeEntityColor, MadeEntityLevel));
    ProfileList clip;
    clip.Add(box);
    ProfileList const copy = contours;
    return RotaryIntersect(copy, clip, true, false);
}

// Sorts the outlines by whether any other encloses them, offsets each group on its own and
// replaces the list with outer ones first. An outer outline from y 10 to 60 with offset 2 becomes
// 8 to 62; mitred joins keep its corners sharp.
void UniformRotaryEngine::AddStockOffset(ProfileList& list, double outerOffset, double innerOffset)
{
    if (list.Size() == 0)
        return;
    ProfileList outer, contained;
    for (auto const& p : list)
    {
        bool inside = false;
        for (auto const& q : list)
        {
            if (q != p && q->Encompasses(*p))
            {
                inside = true;
                break;
            }
        }
        (inside ? contained : outer).Add(p);
    }
    ProfileList result;
    if (outer.Size() > 0)
        result = outer.Offset(outerOffset, true, OffsetJoinMiter, OffsetEndClosedPolygon, true);
    if (contained.Size() > 0)
        result.Append(
            contained.Offset(-std::fabs(innerOffset), true, OffsetJoinMiter, OffsetEndClosedPolygon, true));
    list = result;
}

// Which edge survives depends on the way the outline runs. For a rectangle running (0,5), (10,5),
// (10,20), (0,20), going from smallest to largest x keeps the lower edge, the bore side.
void UniformRotaryEngine::RemoveOuterContour(Profile& profile)
{
    KeepSide(profile, profile.MinPt().x, profile.MaxPt().x);
}

// On the same rectangle this keeps the end line at x = 10 and then the upper edge back to x = 0.
// RemoveInnerAndEndLines later drops that end line.
void UniformRotaryEngine::RemoveInnerContour(Profile& profile)
{
    KeepSide(profile, profile.MaxPt().x, profile.MinPt().x);
}

// Works on the profiles in place and removes at most three entities from each: one on the inner
// radius, then one upright line at the front and one at the back. What remains is the bare surface
// line to offset.
void UniformRotaryEngine::RemoveInnerAndEndLines(ProfileList& list)
{
    for (auto const& profile : list)
    {
        auto const& entities = profile->Entities();
        for (std::size_t i = entities.size(); i-- > 0;)
        {
            VectorEnt const s = entities[i]->StartPt(), e = entities[i]->EndPt();
            if (std::fabs(s.y - m_innerRadius) <= 1e-8 && std::fabs(e.y - m_innerRadius) <= 1e-8)
            {
                // A closed outline is first turned so that the inner line leads. Taking it off the
                // front leaves one unbroken chain, where cutting it from the middle would leave a
                // gap.
                if (profile->Size() >= 2 && IsClosed(*profile) && i > 0)
                    profile->ShiftStart(static_cast<int64_t>(i));
                profile->Remove(0);
                break;
            }
        }
        // A short section line can run out of entities here; it has no end lines left to drop.
        if (profile->Size() == 0)
            continue;
        if (std::fabs(entities.front()->StartPt().x - entities.front()->EndPt().x) < 1e-8)
            profile->Remove(0);
        // The removal just above may have taken the last entity, and back() on an empty list is
        // undefined.
        if (profile->Size() == 0)
            continue;
        if (std::fabs(entities.back()->StartPt().x - entities.back()->EndPt().x) < 1e-8)
            profile->Remove(profile->Size() - 1);
    }
}

// Pass i gathers the pieces of all profiles at one offset. With deposition off and a surface
// strategy other than 1, passes start on the surface itself and step away by i * h; otherwise they
// start one layer height off it, on the other side.
void UniformRotaryEngine::CreateSurfaceSlices(ProfileList const& profiles, std::vector<ProfileList>* out,
                                              ProfileList const& partSection)
{
    if (!out || profiles.Size() == 0)
        return;
    out->clear();
    double const h = m_rotaryParams.LayerHeight();
    // Passes stepped by a height that is not positive would never advance.
    if (!(h > 0.0))
        return;
    int n = m_rotaryParams.NumSurfacePasses();
    double const innerR = m_innerRadius;
    double const outerR = m_rotaryParams.OuterRadius();
    double const yTop = profiles.GetAt(0)->MaxPt().y;
    bool const inside = m_rotaryParams.GetcDepositionParams().DoIDDeposition();
    bool const modeA =
        !m_rotaryParams.GetcDepositionParams().DoToolpath() && m_rotaryParams.m_surfaceStrategy != 1;
    if (modeA)
    {
        if (!m_rotaryParams.UsePartOuterRadius())
            n = inside ? std::min(n, static_cast<int>(std::floor(innerR / h)))
                       : std::min(n, static_cast<int>(std::floor((outerR - yTop) / h)) + 1);
    }
    else
        n = inside ? std::min(n, static_cast<int>(std::floor(innerR / h)))
                   : std::min(n, static_cast<int>(std::floor((yTop - (h + innerR)) / h)) + 1);
    // The count can come out zero or negative, and a negative one would convert to a huge size.
    // One empty pass then remains, as the loop below adds nothing to it.
    out->resize(static_cast<std::size_t>(std::max(n, 1)));

    for (auto const& p : profiles)
    {
        if (DidUserCancel())
            break;
        for (int i = 0; i < n; ++i)
        {
            if (DidUserCancel())
                break;
            std::shared_ptr<Profile> piece;
            if (modeA)
            {
                if (i == 0)
                    piece = p->Clone();
                else
                {
                    ProfileList one, two;
                    OffsetToBothSides(*p, i * h, one, two);
                    // A profile too small for this offset leaves no line; it just adds nothing to
                    // this pass.
                    if (two.Size() == 0 || two.GetAt(0)->Size() == 0)
                        continue;
                    piece = two.GetAt(0);
                }
            }
            else
            {
                ProfileList one, two;
                OffsetToBothSides(*p, (i + 1) * h, one, two);
                if (one.Size() == 0 || one.GetAt(0)->Size() == 0)
                    continue;
                // An offset line that dips below the inner radius is cut back to the part section,
                // and the pass goes without it if nothing is left.
                if (one.YMin() < innerR)
                {
                    one = RotaryIntersect(one, partSection, false, true);
                    if (one.Size() == 0 || one.GetAt(0)->Size() == 0)
                        continue;
                }
                piece = one.GetAt(0);
            }
            if (piece->StartPt().x > piece->EndPt().x)
                piece->Reverse();
            (*out)[static_cast<std::size_t>(i)].Add(piece->Clone());
        }
    }
    // Puts the largest offset first: three passes of height 2 end up at 6, 4, 2. They are then
    // laid towards the surface, and CreateFillLimits relies on the front one being the deepest.
    if (!modeA)
        std::reverse(out->begin(), out->end());
}

// Needs at least one surface pass, which the caller checks. The closing lines go into a copy, so
// the pass itself stays open.
ProfileList UniformRotaryEngine::CreateFillLimits(ProfileList const& partSection,
                                                  std::vector<ProfileList> surfacePasses)
{
    ProfileList box = *surfacePasses.front().AllocateCopy();
    MakeBoundingBoxForFillPasses(box, partSection);
    return RotaryIntersect(box, partSection, true, false);
}

// Three lines close each pass into a region. Outside deposition closes at y = 0: a pass from
// (0,18) to (50,18) becomes the rectangle with corners (0,0), (0,18), (50,18), (50,0).
void UniformRotaryEngine::MakeBoundingBoxForFillPasses(ProfileList& box, ProfileList const& partSection)
{
    double b = 0.0;
    if (m_rotaryParams.GetcDepositionParams().DoIDDeposition())
        b = m_rotaryParams.UsePartOuterRadius() ? partSection.YMax() : m_rotaryParams.OuterRadius();
    for (auto const& profile : box)
    {
        if (profile->Size() == 0)
            continue;
        // Both ends are copied before the insertions, which change what is first and last.
        VectorEnt const s = profile->Entities().front()->StartPt();
        VectorEnt const e = profile->Entities().back()->EndPt();
        profile->Insert(0, std::make_shared<LineEnt>(VectorEnt(s.x, b, 0.0), s, 10, 1));
        profile->Add(std::make_shared<LineEnt>(e, VectorEnt(e.x, b, 0.0), 10, 1));
        profile->Add(std::make_shared<LineEnt>(VectorEnt(e.x, b, 0.0), VectorEnt(s.x, b, 0.0), 10, 1));
    }
}

void UniformRotaryEngine::CreateODDepositionSlices(ProfileList const& region, std::vector<ProfileList>* out)
{
    if (!out || region.Size() == 0)
        return;
    double const h = m_rotaryParams.LayerHeight();
    if (!(h > 0.0))
        return;
    // Starting slightly above the inner radius keeps the first line off the region's lower edge,
    // where clipping a line that lies on the boundary is unreliable: 20 becomes 20.002. A radius
    // of 0 stays 0.
    double y = m_innerRadius * 1.0001;
    double const yMax = region.YMax();
    // When surface passes are wanted too, fill is made only if more than one layer height is free.
    // Without them the loop below runs at least once.
    if (m_rotaryParams.GetcSurfaceParams().DoToolpath() && !(yMax > y && yMax - y > h))
        return;
    do
    {
        if (DidUserCancel())
            break;
        ProfileList pieces = DepositionLine(region, y);
        OrientPieces(pieces, true);
        if (pieces.Size() > 0)
            out->push_back(pieces);
        y += h;
    } while (yMax > y && yMax - y > 0.1 * h);
}

// Mirrors the outside case, stepping down from just under the region's top: 50 starts at 49.95.
// With height 2 and inner radius 44 the lines are at 49.95, 47.95 and 45.95, each running towards
// -x.
void UniformRotaryEngine::CreateIDDepositionSlices(ProfileList const& region, std::vector<ProfileList>* out)
{
    if (!out || region.Size() == 0)
        return;
    double const h = m_rotaryParams.LayerHeight();
    if (!(h > 0.0))
        return;
    double const innerR = m_innerRadius;
    double y = region.YMax() * 0.999;
    if (m_rotaryParams.GetcSurfaceParams().DoToolpath() && !(y > innerR && y - innerR > h))
        return;
    do
    {
        if (DidUserCancel())
            break;
        ProfileList pieces = DepositionLine(region, y);
        OrientPieces(pieces, false);
        if (pieces.Size() > 0)
            out->push_back(pieces);
        y -= h;
    } while (y > innerR && y - innerR > 0.1 * h);
}

// The base call fills m_tpLayers, so it must come first. The reversed mark is then copied from
// each section to its segments, and the toolpath information is added for whichever of deposition
// and surface is switched on.
ToolpathEngine::LayerList UniformRotaryEngine::GenerateToolpathInstructions()
{
    ToolpathEngine::GenerateToolpathInstructions();
    for (auto const& layer : m_tpLayers)
    {
        for (auto const& section : layer->Sections())
        {
            if (!section || !section->reversed)
                continue;
            for (auto const& segment : section->Segments())
            {
                if (segment)
                    segment->reversed = true;
            }
        }
    }
    UniformRotaryToolpathParams& surface = m_rotaryParams.GetSurfaceParams();
    UniformRotaryToolpathParams& deposition = m_rotaryParams.GetDepositionParams();
    if (deposition.DoToolpath() && surface.DoToolpath())
    {
        AddGlorinToolpathInfo(ToolpathType::boundary, surface);
        AddGlorinToolpathInfo(ToolpathType::rotary, surface);
        AddGlorinToolpathInfo(ToolpathType::fill, deposition);
        AddGlorinToolpathInfo(ToolpathType::rotary, deposition);
    }
    else if (surface.DoToolpath())
    {
        AddGlorinToolpathInfo(ToolpathType::boundary, surface);
        AddGlorinToolpathInfo(ToolpathType::rotary, surface);
    }
    else
    {
        AddGlorinToolpathInfo(ToolpathType::fill, deposition);
        AddGlorinToolpathInfo(ToolpathType::rotary, deposition);
    }
    return m_tpLayers;
}

// The linker lives only for this call and changes the layers in place. The same parameter object
// supplies both its approach and its retract settings.
void UniformRotaryEngine::LinkToolpaths()
{
    ToolpathLinker linker(Strategy(), m_params, m_params, m_params.InitialZHeight(),
                          m_params.ClearanceHeight(), m_params.LayerHeight(), GetLeadLagAngle(),
                          GetSideTiltAngle(), false, m_rotaryParams.GetcDepositionParams().DoIDDeposition());
    linker.AddRetracts(m_tpLayers);
    linker.AddApproaches(m_tpLayers);
}
