/*
 * Recalculates the tool vectors of an operation's movements from its surfaces and from the
 * settings of each toolpath type. The surfaces are collected once, then layers, sections and
 * segments are walked in turn, each level setting state that the next one reads: the layer its
 * surface copy and build plane, the section m_current, the segment the tilt sign. Within a segment
 * the contour moves come first, because leads, approach and retract moves take their vectors from
 * them. Surfaces made from solids exist in the part just for the duration of the pass.
 */
#include "Dravin/DravinGeneric/toolaxis/ToolAxisController.h"

#include "Baskel/Kernel/OrvexKernel.h"
#include "MCTivu/HostDatabase.h"
#include "MCTivu/MCMultiAxSurfaces.h"
#include "MCTivu/MCTivuSurf.h"
#include "Tivu/SurfacePoint.h"
#include "platform/host/sdk/Associations.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Operations.h"
#include "platform/host/sdk/Planes.h"
#include "platform/host/sdk/SolidSurfaces.h"
#include "platform/host/sdk/Solids.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <numbers>

namespace
{
constexpr double kAxisDegToRad = std::numbers::pi / 180.0;

// In the host's current units; the surface calculations and the fanning moves share this value.
double HostTolerance()
{
    return IsMetric() ? 0.01 : 0.0005;
}

// The rows of the matrix are the plane's axes, so row 2 is its normal.
VectorEnt BuildPlaneNormal(mathkit::Matrix<3, 3, double> const& m)
{
    return VectorEnt(m(2, 0), m(2, 1), m(2, 2));
}

bool IsWallKind(ToolpathType type)
{
    return type == ToolpathType::thinWall || type == ToolpathType::boundary || type == ToolpathType::outline;
}

// Left unnormalized so that the caller can detect moves too short to have a direction.
VectorEnt Direction(TpMovement const& move)
{
    return move.Geometry().EndPt() - move.Geometry().StartPt();
}

// Removes the face surfaces made from solids whatever ends the pass, so that none is left in the part.
class TempFaceSurfaceGuard
{
public:
    explicit TempFaceSurfaceGuard(std::function<void()> release) : m_release(std::move(release)) {}
    // A copy would run the release a second time, so copying is ruled out.
    TempFaceSurfaceGuard(TempFaceSurfaceGuard const&) = delete;
    TempFaceSurfaceGuard& operator=(TempFaceSurfaceGuard const&) = delete;
    ~TempFaceSurfaceGuard() { m_release(); }

private:
    std::function<void()> m_release;
};
} // namespace

// The transpose serves as the inverse, which holds just for a matrix of perpendicular unit axes.
// The build plane given here is used until the first layer brings its own.
ToolAxisController::ToolAxisController(AxisControlParamsMap const& params, Matrix3 const& buildPlane, bool flag,
                                       double width, double height)
    : m_params(params), m_width(width), m_height(height), m_flag(flag), m_buildPlane(buildPlane),
      m_inverseBuildPlane(mathkit::Transpose(buildPlane))
{
}

// Clearing m_tempFaces drops the records and does not touch the part; removing the entities is the
// work of DeleteTempSurfacesFromSolids.
ToolAxisController::~ToolAxisController()
{
    m_tempFaces.clear();
    m_previousLastMove.reset();
    m_layerSurfaces.reset();
    m_surfaces.reset();
}

void ToolAxisController::AdjustToolVectors(long operationId, std::vector<std::shared_ptr<TpLayer>> layers)
{
    // Created before GetSurfaces, so faces already made are removed even if collecting them or a
    // later step throws.
    TempFaceSurfaceGuard const guard([this] { DeleteTempSurfacesFromSolids(); });
    GetSurfaces(operationId);
    for (std::shared_ptr<TpLayer> const& layer : layers)
        if (layer)
            AdjustToolVectors(*layer);
}

void ToolAxisController::GetSurfaces(long operationId)
{
    double const tolerance = HostTolerance();
    if (!m_surfaces)
        m_surfaces = std::make_unique<MCMultiAxSurfaces>();
    m_surfaces->m_tolerance = tolerance;
    m_surfaces->m_viewMatrix = m_buildPlane;
    // Without this, a second operation would also be projected onto the surfaces of the first.
    m_surfaces->clear();

    VectorEnt const k = BuildPlaneNormal(m_buildPlane);
    // Returns with the surface list empty when the host answers 0 for this normal; the layers are
    // still processed afterwards.
    if (find_view_k(P3D{k.x, k.y, k.z}, true) == 0)
        return;

    m_tempFaces.clear();
    auto buffer = std::make_unique<op_db_entity>();
    for (ent_assoc const& record : GetAllTpEntities(static_cast<int32_t>(operationId), *buffer, true))
    {
        ent entity;
        if (!GetEntFromId(record.ent_idn, entity, -1))
            continue;
        if (entity.kind == EntKind::Surface)
            m_surfaces->push_back(std::make_shared<MCTivuSurf>(entity, tolerance, 1));
        else if (entity.kind == EntKind::Solid)
        {
            // The faces of each solid are appended to one list, so the loop starts at the old
            // size: after a first solid with 6 faces, the second starts at index 6 and none is
            // added twice.
            std::size_t const before = m_tempFaces.size();
            GetSurfacesFromSolid(entity.eptr);
            for (std::size_t i = before; i < m_tempFaces.size(); ++i)
                m_surfaces->push_back(std::make_shared<MCTivuSurf>(m_tempFaces[i], tolerance, 1));
        }
    }
    for (std::shared_ptr<ISurface> const& surface : *m_surfaces)
        surface->CalcBoundingBox();
}

// Has the host write the surfaces of its solids to a temporary file, reads them back and converts
// the faces that belong to this body. Nothing is added when the solid's record cannot be read.
void ToolAxisController::GetSurfacesFromSolid(DB_LIST_ENT* const& solid)
{
    ent record;
    if (get_ent_from_eptr(solid, record) != 0)
        return;
    int const body = sld_get_tag_from_solid(record);
    close_solid_surfs_temp_file();
    sld_all_solid_surfs_to_temp_file(false);
    rewind_solid_surfs_temp_file();
    DB_LIST_ENT* surface = nullptr;
    int bodyTag = 0;
    int tag = 0;
    while (read_next_solid_surf_from_temp_file_with_solid_info(&surface, bodyTag, tag))
    {
        // The file is not limited to the wanted solid, so entries of other bodies, and tags that
        // are not faces, are passed over.
        if (bodyTag != body || !ps_is_face(tag))
            continue;
        DB_LIST_ENT** entities = nullptr;
        int const count = ps_tag_to_mc_ents(tag, &entities);
        for (int i = 0; i < count; ++i)
        {
            ent face;
            if (get_ent_from_eptr(entities[i], face) != 0)
                continue;
            sel_bit_turn_on(face, SelBit::Temporary);
            // The selection bit was set on the local record, and this writes it back to the host.
            rewrite_ent(face, 0);
            // The cleanup goes through this list alone, so a face left out of it would stay in the
            // part.
            m_tempFaces.push_back(face);
        }
        // The host call allocates the array, and this method has to free it after each face.
        std::free(entities);
    }
}

void ToolAxisController::DeleteTempSurfacesFromSolids()
{
    for (ent const& face : m_tempFaces)
    {
        ent current;
        // A face whose record can no longer be read is skipped and not deleted again.
        if (get_ent_from_eptr(face.eptr, current) != 0)
            continue;
        bool deleted = false;
        delete_ent(face.eptr, false, false, false, deleted, true);
    }
}

// Gives the layer its own copy of the surfaces and replaces the build plane with the layer's,
// inverse included, so both always belong together during projection.
bool ToolAxisController::AdjustToolVectors(TpLayer& layer)
{
    m_layerSurfaces.reset();
    if (m_surfaces)
        m_layerSurfaces = m_surfaces->CopySurfaces();
    m_buildPlane = layer.buildPlane;
    m_inverseBuildPlane = mathkit::Transpose(m_buildPlane);
    for (std::shared_ptr<TpSection> const& section : layer.Sections())
    {
        if (!section)
            continue;
        auto const found = m_params.find(section->GetToolpathType());
        // Points into m_params, so the map must not change while a section is processed. A section
        // whose type has no settings keeps its vectors.
        m_current = found == m_params.end() ? nullptr : &found->second;
        if (m_current)
            AdjustToolVectors(*section);
    }
    return true;
}

bool ToolAxisController::AdjustToolVectors(TpSection& section)
{
    for (std::shared_ptr<TpSegment> const& segment : section.Segments())
    {
        if (segment)
            AdjustToolVectors(*segment);
        m_firstSegment = false;
    }
    return true;
}

// Runs in a fixed order: contour vectors, negation for inside radial work, fanning, leads, then
// approach and retract. Each later step reads vectors left by the earlier ones, so moving one
// changes the result.
bool ToolAxisController::AdjustToolVectors(TpSegment& s)
{
    // Multiplies the tilt angle later on, so a tilt of 5 degrees becomes -5 on a reversed segment.
    m_tiltSign = s.reversed ? -1.0 : 1.0;
    // An empty contour has to end here, since front() and back() are used below without another
    // test.
    if (!m_current || s.contourMoves.empty())
        return false;
    AxisControlParams const& settings = *m_current;
    FiveAxisParams const& five = *settings.fiveAxisParams;

    bool const wall = IsWallKind(settings.toolpathType) && static_cast<uint32_t>(s.passType) <= 1u;
    // The first move's pass number stands for the whole segment.
    int64_t const k = s.contourMoves.front()->passNumber;
    int32_t const n = five.NumberOfVariableTiltPasses(s.inner);
    bool variableTilt = false;
    if (wall)
    {
        // With 10 passes and n = 3, counting from the top selects passes 8, 9 and 10, since first
        // is 7. Otherwise passes up to 3 are selected.
        if (settings.variableTiltFromTop)
        {
            // The difference is taken in 32 bits, wrapping as the host's arithmetic does.
            auto const first =
                static_cast<int32_t>(static_cast<uint32_t>(settings.numPasses) - static_cast<uint32_t>(n));
            variableTilt = first < k && k <= settings.numPasses;
        }
        else
            variableTilt = 0 <= k && k <= n;
    }
    bool const firstPass = wall && k == 1;
    bool const adjust = !settings.skipDepositionAdjustment && five.DoDepositionAdjustment(s.inner);
    // Mode 1 measures against the fixed vertical, the other modes against the normal of the
    // layer's build plane.
    VectorEnt const reference =
        settings.toolVectorMode == 1 ? VectorEnt(0.0, 0.0, 1.0) : BuildPlaneNormal(m_buildPlane);

    TpMovement const* previous = nullptr;
    VectorEnt normal(0.0, 0.0, 1.0);
    VectorEnt tangent(0.0, 0.0, 1.0);
    // The first wall pass needs the loop even without an adjustment, because it stores the surface
    // normal in each move's auxiliaryVector.
    if (adjust || firstPass)
    {
        for (std::shared_ptr<TpMovement> const& pointer : s.contourMoves)
        {
            TpMovement& m = *pointer;
            VectorEnt const direction = Direction(m);
            // The length is squared, so moves shorter than 1e-5 are skipped. They keep their
            // vector and do not become previous.
            if (direction.LengthSquared() < 1e-10)
                continue;
            if (wall)
            {
                VectorEnt const t = CalcTangentToolVector(m, direction, previous, normal);
                if (adjust)
                    tangent = t;
                if (firstPass)
                    m.auxiliaryVector = normal;
            }
            else if (settings.toolpathType == ToolpathType::rotary)
                normal = m.secondaryToolVector;
            if (adjust)
            {
                // On variable-tilt passes the surface tangent is the vector to be adjusted; on
                // other passes it is the vector the move already has.
                if (variableTilt)
                    m.toolVector = tangent;
                m.toolVector = AdjustToolVectorForLeadLagTilt(m, direction, reference, normal, s.inner, variableTilt);
            }
            previous = &m;
        }
    }

    // Negating before the leads are set means they copy vectors that are already turned, and are
    // not turned twice.
    AdjustForIDRadial(s);
    AddFanningMoves(s);
    if (!s.leadIns.empty())
        for (std::shared_ptr<TpMovement> const& lead : s.leadIns)
            lead->toolVector = s.contourMoves.front()->toolVector;
    if (!s.leadOuts.empty())
        for (std::shared_ptr<TpMovement> const& lead : s.leadOuts)
            lead->toolVector = s.contourMoves.back()->toolVector;
    // Approach and retract follow the outermost cutting move: the first lead-in or last lead-out
    // where there is one, otherwise the contour's own first or last move.
    AdjustApproachMovesFromFirstMove(s.leadIns.empty() ? *s.contourMoves.front() : *s.leadIns.front(),
                                     s.approachMoves);
    if (s.retractMove)
        AdjustRetractMoveFromLastMove(s.leadOuts.empty() ? *s.contourMoves.back() : *s.leadOuts.back(),
                                      *s.retractMove);
    m_previousLastMove = s.GetLastMove();
    return true;
}

// Projects the end point first and the middle of the move second. If both fail, the vector is that
// of the previous move, adjustments included, or vertical when there is none, and normal stays (0,
// 0, 1).
VectorEnt ToolAxisController::CalcTangentToolVector(TpMovement const& move, VectorEnt const& direction,
                                                    TpMovement const* previous, VectorEnt& normal)
{
    VectorEnt result(0.0, 0.0, 1.0);
    normal = VectorEnt(0.0, 0.0, 1.0);
    SurfacePoint surfacePoint;
    ProfileEnt const& geometry = move.Geometry();
    bool ok = ProjectPointAndCalcTangentVector(geometry.EndPt(), move.passNumber, direction, surfacePoint, result);
    if (!ok)
        ok = ProjectPointAndCalcTangentVector((geometry.StartPt() + geometry.EndPt()) * 0.5, move.passNumber,
                                              direction, surfacePoint, result);
    if (ok)
        normal = surfacePoint.m_normal;
    else
        result = previous ? previous->toolVector : VectorEnt(0.0, 0.0, 1.0);
    return result;
}

bool ToolAxisController::ProjectPointAndCalcTangentVector(VectorEnt const& point, int64_t passNumber,
                                                          VectorEnt const& direction, SurfacePoint& surfacePoint,
                                                          VectorEnt& toolVector) const
{
    if (passNumber < 1 || !m_current)
        return false;
    // The projected point is raised by half the height given to the constructor.
    VectorEnt const q(point.x, point.y, point.z + 0.5 * m_height);
    // The reach grows with the pass number. With width 10, offset 2 and spacing 8, pass 3 gives 12
    // + 2 + 16 = 30. Pass numbers below 1 were refused above.
    double const distance = 1.2 * m_width + m_current->surfaceOffset +
                            static_cast<double>(passNumber - 1) * m_current->passSpacing;
    bool const ok = OrvexKernel::CalcTangentToolPositionOnSurfaces(
        q, m_layerSurfaces.get(), m_buildPlane, m_inverseBuildPlane, distance, direction,
        m_current->toolVectorMode == 3, surfacePoint, toolVector);
    // Mode 2 turns a vector that points downwards round, so its Z is never negative.
    if (ok && m_current->toolVectorMode == 2 && toolVector.z < 0.0)
        toolVector = toolVector * -1.0;
    return ok;
}

// Turns the move's vector by the inner or outer lead/lag and tilt, converted to radians, and then
// confines it. Limiting comes last so that the two angles cannot push the vector past a limit.
VectorEnt ToolAxisController::AdjustToolVectorForLeadLagTilt(TpMovement const& move, VectorEnt const& direction,
                                                             VectorEnt const& reference, VectorEnt const& normal,
                                                             bool inner, bool)
{
    if (!m_current)
        return move.toolVector;
    AxisControlParams const& settings = *m_current;
    FiveAxisParams const& five = *settings.fiveAxisParams;
    double const leadLag = five.LeadLag(inner) * kAxisDegToRad;
    double const tilt = five.Tilt(inner) * kAxisDegToRad * m_tiltSign;
    VectorEnt const& end = move.Geometry().EndPt();
    VectorEnt v = OrvexKernel::AdjustToolVectorForLeadLagTilt(leadLag, tilt, reference, normal, end, direction,
                                                              move.toolVector, settings.toolVectorMode != 1);
    // Rotary work is held to its side tilt range in place of the four angle limits, whatever
    // applyLimits says.
    if (settings.toolpathType == ToolpathType::rotary)
        v = OrvexKernel::ConfineRotaryToolVectorToSideTiltLimit(settings.rotaryReversed, settings.minSideTilt,
                                                                settings.maxSideTilt, end, direction, v);
    else if (five.applyLimits)
    {
        FiveAxisLimitsParams const limits = five.GetcLimitParams();
        OrvexKernel::AngleLimits const conical{limits.conicalLimit, limits.ConicalMin(), limits.ConicalMax()};
        OrvexKernel::AngleLimits const yz{limits.yzLimit, limits.YZMin(), limits.YZMax()};
        OrvexKernel::AngleLimits const xz{limits.xzLimit, limits.XZMin(), limits.XZMax()};
        OrvexKernel::AngleLimits const xy{limits.xyLimit, limits.XYMin(), limits.XYMax()};
        v = OrvexKernel::ConfineToolVectorToLimits(conical, yz, xz, xy, normal, direction, v,
                                                   VectorEnt(0.0, 0.0, 1.0));
    }
    return v;
}

// Works through the shared pointers, so a movement present in two of these lists would be turned
// twice and end up unchanged.
void ToolAxisController::AdjustForIDRadial(TpSegment& s)
{
    if (!m_current || !m_current->insideRadial)
        return;
    auto const negate = [](TpMovementList const& moves) {
        for (std::shared_ptr<TpMovement> const& m : moves)
            m->toolVector = m->toolVector * -1.0;
    };
    negate(s.contourMoves);
    negate(s.approachMoves);
    negate(s.leadIns);
    negate(s.leadOuts);
    if (s.retractMove)
        s.retractMove->toolVector = s.retractMove->toolVector * -1.0;
}

void ToolAxisController::AddFanningMoves(TpSegment& s)
{
    if (!m_current || !m_current->fiveAxisParams)
        return;
    AxisControlParams const& settings = *m_current;
    FiveAxisParams const& five = *settings.fiveAxisParams;
    // Segments without an adjustment, rotary work and mode 2 get no fanning moves.
    if (settings.skipDepositionAdjustment || !five.DoDepositionAdjustment(s.inner) ||
        settings.toolpathType == ToolpathType::rotary || settings.toolVectorMode == 2)
        return;
    s.AddFanningMoves(five.IncAngle(false) * kAxisDegToRad, HostTolerance());
}

// Searches the whole failed list for each candidate, so that list need not be sorted. With 2 and 3
// failed, index 3 gives 1; -1 means there is no good move before it.
int ToolAxisController::FindPrevGoodTpMovement(std::vector<int> const& failed, int index)
{
    for (int i = index - 1; i >= 0; --i)
        if (std::find(failed.begin(), failed.end(), i) == failed.end())
            return i;
    return -1;
}

int ToolAxisController::FindNextGoodTpMovement(int count, std::vector<int> const& failed, int index)
{
    for (int i = index + 1; i < count; ++i)
        if (std::find(failed.begin(), failed.end(), i) == failed.end())
            return i;
    return -1;
}

// Copies the vector of the nearest good move before a failed one, or after it when there is none
// before. Of five moves with 0, 1 and 3 failed, all three take the vector of move 2. Sources are
// never failed moves themselves, so the order of the list does not matter, and if every move
// failed nothing changes.
void ToolAxisController::FixFailedTpMovements(TpSegment& s, std::vector<int> const& failed)
{
    int const count = static_cast<int>(s.contourMoves.size());
    for (int f : failed)
    {
        // Indices outside the contour are ignored.
        if (f < 0 || f >= count)
            continue;
        int good = FindPrevGoodTpMovement(failed, f);
        if (good < 0)
            good = FindNextGoodTpMovement(count, failed, f);
        if (good >= 0)
            s.contourMoves[static_cast<std::size_t>(f)]->toolVector =
                s.contourMoves[static_cast<std::size_t>(good)]->toolVector;
    }
}
