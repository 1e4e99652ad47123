/*
 * Carries a run from layer geometries to finished toolpath layers and holds the helpers for it.
 * MakeToolpathGeometry comes first; GenerateToolpathInstructions then fills m_tpLayers and passes
 * over it in a fixed order: heights, tool output, removal, dwell, links, dummy start and path
 * positions. Some of these steps do nothing here. Other functions clip profiles, turn lead-outs
 * away from a floor height, filter boundary passes and sort regions. Some passes run the layers in
 * parallel, with each task writing to its own layer, and a process-wide cancel flag is checked
 * between the longer steps.
 */
#include "Baskel/Engines/ToolpathEngine.h"

#include "Baskel/BaskelGlobals.h"
#include "Baskel/Engines/ToolpathLinker.h"
#include "Baskel/Engines/TpLayerConsumer.h"
#include "Baskel/Kernel/OrvexKernel.h"
#include "Baskel/Strategies/LayerGeometry.h"
#include "Baskel/Strategies/ToolpathParams.h"
#include "Baskel/Toolpath/LayerSegments.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Baskel/Toolpath/TpSection.h"
#include "Tivu/MadeEntities.h"
#include "Tivu/Parallel.h"
#include "platform/mathkit/IntrLine3Sphere3.h"
#include "platform/mathkit/IntrPlane3Plane3.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
using tpwalk::ForEachSegment;

// The overlap is taken under the even-odd rule: a point inside two nested profiles of one list
// counts as outside, so inner profiles act as holes.
ProfileList Intersect(ProfileList const& geometry, ProfileList const& clip, bool closed)
{
    return geometry.BooleanOp(ClipperLib::ctIntersection, clip, closed, false, ClipperLib::pftEvenOdd);
}

void MarkPosition(TpMovementList const& moves, TpMovement::PathPosition position)
{
    for (auto const& move : moves)
    {
        // Only moves still undefined are marked, so a position set earlier survives.
        if (move && move->GetPathPosition() == TpMovement::PathPosition::Undefined)
            move->SetPathPosition(position);
    }
}

// Values without a case of their own, 2 and 9 among them, give Boundary. The words are literals,
// so the pointer stays valid.
wchar_t const* KindWord(ToolpathType type)
{
    switch (static_cast<int32_t>(type))
    {
    case 1:
        return L"ThinWall";
    case 3:
        return L"Fill";
    case 4:
        return L"Void";
    case 5:
        return L"Outline";
    case 6:
        return L"OffsetRaft";
    case 7:
        return L"HatchRaft";
    case 8:
        return L"Rotary";
    case 10:
        return L"ExactOverlap";
    default:
        return L"Boundary";
    }
}

// The height of a point after MapFromView with m and o; the floor is compared with these values
// and not with the raw z.
double Height(VectorEnt const& p, VectorEnt::Matrix3 const& m, VectorEnt const& o)
{
    return p.MapFromView(m, o).z;
}

// One turn of a segment's lead-out about the layer's vertical through the lead-out's start; true when the
// segment needs no further turn.
bool AdjustLeadOut(TpSegment& segment, double floor, VectorEnt::Matrix3 const& m, VectorEnt const& o)
{
    // The answer true ends the caller's loop, so it also covers the cases where turning cannot
    // help.
    if (segment.leadOuts.empty() || !segment.leadOuts.front())
        return true;
    VectorEnt const s = segment.leadOuts.front()->Geometry().StartPt();
    // The start lies on the axis and stays put in a turn, so when it is already below the floor no
    // turn can lift it.
    if (Height(s, m, o) < floor)
        return true;
    bool found = false;
    VectorEnt lowest;
    for (auto const& move : segment.leadOuts)
    {
        if (!move)
            continue;
        VectorEnt const end = move->Geometry().EndPt().MapFromView(m, o);
        // The lowest end below the floor sets the angle; the other ends are looked at again after
        // the turn.
        if (end.z < floor && (!found || end.z < lowest.z))
        {
            lowest = end;
            found = true;
        }
    }
    if (!found)
        return true;
    VectorEnt const l = lowest.MapToView(m, o);
    // The centre of the circle that the lowest end follows in a turn: the x and y of the start at
    // the z of that end, brought into the mapped frame.
    VectorEnt const aw = VectorEnt(s.x, s.y, l.z).MapFromView(m, o);

    // In the mapped frame the floor is level, while the plane of the circle may be tilted. Their
    // common line holds the points of the circle's plane that lie exactly at floor height.
    mathkit::Plane3<double> const floorPlane(mathkit::Vector<3, double>{0.0, 0.0, 1.0},
                                             mathkit::Vector<3, double>{0.0, 0.0, floor});
    mathkit::Plane3<double> const layerPlane(mathkit::Vector<3, double>{m(2, 0), m(2, 1), m(2, 2)},
                                             aw.ToVector3());
    auto const planes =
        mathkit::FIQuery<double, mathkit::Plane3<double>, mathkit::Plane3<double>>()(floorPlane, layerPlane);
    // Without a tilt the planes are parallel and share no line. A turn would then change no
    // height, so the lead-out is left as it is.
    if (!planes.intersect || !planes.isLine)
        return true;
    // The sphere has the centre and radius of the circle, so it cuts the line where the turned end
    // would be at floor height.
    mathkit::Sphere3<double> const sphere(aw.ToVector3(), (aw - lowest).Length());
    auto const hits =
        mathkit::FIQuery<double, mathkit::Line3<double>, mathkit::Sphere3<double>>()(planes.line, sphere);
    // With fewer than two hits the circle does not cross the floor line, and there is no pair of
    // angles to choose from.
    if (hits.numIntersections < 2)
        return true;

    // The angles are measured in layer coordinates, because the turn is made about their z axis
    // and atan2 of x and y then gives its angle in radians.
    VectorEnt const a = aw.MapToView(m, o);
    auto angleOf = [&](VectorEnt const& p)
    {
        VectorEnt const d = p - a;
        return std::atan2(d.y, d.x);
    };
    double const base = angleOf(l);
    double const d0 =
        angleOf(VectorEnt(hits.point[0][0], hits.point[0][1], hits.point[0][2]).MapToView(m, o)) - base;
    double const d1 =
        angleOf(VectorEnt(hits.point[1][0], hits.point[1][1], hits.point[1][2]).MapToView(m, o)) - base;
    double angle;
    // The smaller turn wins. When the two differ in size by less than one degree the larger signed
    // value is taken, so that rounding does not decide the side: -0.50 and 0.51 give 0.51.
    if (std::fabs(std::fabs(d0) - std::fabs(d1)) < 0.017453292519943295)
        angle = std::max(d0, d1);
    else
        angle = std::fabs(d0) < std::fabs(d1) ? d0 : d1;

    VectorEnt const axis(0.0, 0.0, 1.0);
    auto turn = [&](TpMovement& move)
    {
        ProfileEnt& geometry = move.Geometry();
        // The rotation is about an axis through the origin, so the geometry is shifted until the
        // start of the lead-out lies there, and shifted back afterwards.
        geometry.Translate(VectorEnt(-s.x, -s.y, -s.z));
        geometry.SetStartPt(OrvexKernel::RotateVectorAboutAxis(geometry.StartPt(), axis, angle));
        geometry.SetEndPt(OrvexKernel::RotateVectorAboutAxis(geometry.EndPt(), axis, angle));
        geometry.Translate(s);
    };
    for (auto const& move : segment.leadOuts)
    {
        if (move)
            turn(*move);
    }
    // The retract turns by the same angle about the same axis, so it keeps its place relative to
    // the lead-out.
    if (segment.retractMove)
        turn(*segment.retractMove);

    for (auto const& move : segment.leadOuts)
    {
        if (!move)
            continue;
        // The margin tolerates an end slightly below the floor: with a floor of 0, an end at
        // -0.004 passes as 0.001, while -0.010 gives -0.005 and asks for another turn.
        double const h = Height(move->Geometry().EndPt(), m, o) + 0.005;
        if (h < floor || std::fabs(h - floor) < 1e-5)
            return false;
    }
    return true;
}
} // namespace

ToolpathEngine::ToolpathEngine(ToolpathEngineParams& params, std::vector<ProfileList> const& containment,
                               int operationId)
    : ToolpathEngine(params, containment, {}, {}, operationId)
{
}

ToolpathEngine::ToolpathEngine(ToolpathEngineParams& params, std::vector<ProfileList> const& containment,
                               std::vector<ProfileList> const& driveProfiles, int operationId)
    : ToolpathEngine(params, containment, driveProfiles, {}, operationId)
{
}

// The other constructors lead here with empty lists. The bases are built before the members, so
// they read from params and not from m_params.
ToolpathEngine::ToolpathEngine(ToolpathEngineParams& params, std::vector<ProfileList> const& containment,
                               std::vector<ProfileList> const& driveProfiles,
                               std::vector<Slice> const& slices, int operationId)
    : Retractable(params, params.LayerHeight()),
      Approachable(params, params.ClearanceHeight(), params.ClearanceHeight(), params.clearanceIsAbsolute,
                   true),
      m_operationId(operationId), m_containment(containment), m_driveProfiles(driveProfiles),
      m_slices(slices), m_params(params)
{
}

ToolpathEngine::ToolpathEngine(ToolpathEngineParams& params, int operationId)
    : ToolpathEngine(params, {}, {}, {}, operationId)
{
}

ToolpathEngine::~ToolpathEngine() = default;

ToolpathStrategy ToolpathEngine::Strategy()
{
    return ToolpathStrategy::base;
}

void ToolpathEngine::DeleteEmptyGeometry() {}

bool ToolpathEngine::IsRadialOperation()
{
    return false;
}

double ToolpathEngine::GetRadialTaper()
{
    return 0.0;
}

bool ToolpathEngine::GetRadialIsID()
{
    return false;
}

bool ToolpathEngine::IsRotaryOperation()
{
    return false;
}

bool ToolpathEngine::IsMultiAxisSurfaceToolpath()
{
    return false;
}

bool ToolpathEngine::IsSkelbinToolpath()
{
    return false;
}

bool ToolpathEngine::OutputMessageToGUI(std::wstring)
{
    return false;
}

uint64_t ToolpathEngine::NumLayers() const
{
    return 0;
}

double ToolpathEngine::GetLeadLagAngle() const
{
    return 0.0;
}

double ToolpathEngine::GetSideTiltAngle() const
{
    return 0.0;
}

double ToolpathEngine::GetLayerZOffset() const
{
    return m_params.LayerHeight() * 0.5;
}

bool ToolpathEngine::IsQUOR() const
{
    return m_params.GetProcess() == OperationType::largeFormat;
}

void ToolpathEngine::UpdateInitialPositionInSection(std::shared_ptr<TpSection>) {}

// The flag belongs to the whole process, so one cancel request is seen by every engine that is
// running.
bool ToolpathEngine::DidUserCancel() const
{
    return g_endTivuToolpathProcessing.load();
}

// The first profile is taken as the outer one and the rest as inner, so the order of the list
// matters. With an outer offset of 2 and an inner offset of 1 the Offset calls receive 2 and -1.
void ToolpathEngine::AddStockOffset(ProfileList& geometry, double outerOffset, double innerOffset)
{
    if (geometry.Size() == 0)
        return;
    ProfileList outer, inner;
    outer.Add(geometry.GetAt(0));
    for (int64_t i = 1; i < geometry.Size(); ++i)
        inner.Add(geometry.GetAt(i));
    ProfileList result = outer.Offset(outerOffset, true, OffsetJoinMiter, OffsetEndClosedPolygon, true);
    if (inner.Size() > 0)
        result.Append(inner.Offset(-innerOffset, true, OffsetJoinMiter, OffsetEndClosedPolygon, true));
    geometry = result;
}

// Removal comes before the dwell, so that the time of a layer covers only what is left in it, and
// the links follow the dwell, so their moves are not in that time. The path positions come last
// because marking reaches just the moves that exist by then, the dummy start included.
ToolpathEngine::LayerList ToolpathEngine::GenerateToolpathInstructions()
{
    m_tpLayers.clear();
    GenerateLayerTpInstructions();
    // After a cancel the layers come back without the later steps, so the result is complete only
    // while the flag is unset.
    if (DidUserCancel())
        return m_tpLayers;
    double const offset = GetLayerZOffset();
    for (auto const& layer : m_tpLayers)
        layer->zHeight -= offset;
    ToggleToolOutput(m_tpLayers);
    RemoveUnusedToolpaths();
    AddDwellTime();
    LinkToolpaths();
    if (!m_tpLayers.empty() && FirstSegmentDeposits(*m_tpLayers.front()))
        AddDummyStartPt();
    SetPathPositions();
    return m_tpLayers;
}

bool ToolpathEngine::StreamToolpathInstructions(TpLayerConsumer& consumer)
{
    LayerList layers = GenerateToolpathInstructions();
    for (std::size_t i = 0; i < layers.size(); ++i)
    {
        if (DidUserCancel() || consumer.Failed())
            return false;
        consumer.Prepare(i, layers[i]);
        // The pointer is given away here, which is why Prepare has to come first and the entry
        // must not be read again.
        consumer.Take(i, std::move(layers[i]));
    }
    return !DidUserCancel();
}

// The callback hears the result even when no geometry was made, and its false stops the run before
// any moves are generated.
bool ToolpathEngine::MakeAndStreamToolpath(TpLayerConsumer& consumer, GeometryMade const& made)
{
    bool const geometry = MakeToolpathGeometry();
    if (!made(geometry) || !geometry)
        return false;
    return StreamToolpathInstructions(consumer);
}

// Looks at the very first section and segment alone. An empty list, a null pointer or a segment
// without contour moves counts as not depositing.
bool ToolpathEngine::FirstSegmentDeposits(TpLayer const& layer)
{
    if (layer.Sections().empty())
        return false;
    auto const& section = layer.Sections().front();
    return section && !section->Segments().empty() && section->Segments().front() &&
           !section->Segments().front()->contourMoves.empty();
}

// One layer is made per geometry and in the same order, so the two lists match index by index up
// to the point of a cancel.
void ToolpathEngine::GenerateLayerTpInstructions()
{
    for (auto const& geometry : m_layerGeometries)
    {
        if (DidUserCancel())
            break;
        std::shared_ptr<TpLayer> layer = geometry->GetToolpathInstructions(m_operationId);
        OrderToolpathsAccordingToUsersChoice(layer);
        m_tpLayers.push_back(std::move(layer));
    }
}

// The pointer is passed by value: an ordering can change the layer but cannot put another one in
// its place.
void ToolpathEngine::OrderToolpathsAccordingToUsersChoice(std::shared_ptr<TpLayer>) {}

void ToolpathEngine::RemoveUnusedToolpaths() {}

void ToolpathEngine::RemoveBoundaryPassesNotChosen(LayerList& layers, InnerOuterBoundaryType type)
{
    if (type != InnerOuterBoundaryType::inner && type != InnerOuterBoundaryType::outer)
        return;
    // Runs from the back, so that an erase does not shift the entries still to be visited.
    for (auto l = layers.size(); l-- > 0;)
    {
        if (!RemoveBoundaryPassesNotChosen(*layers[l], type))
            layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(l));
    }
}

// Answers whether the layer has a section left, which the list version uses to drop the layer. For
// a type other than inner or outer it answers true at once, even for an empty layer.
bool ToolpathEngine::RemoveBoundaryPassesNotChosen(TpLayer& layer, InnerOuterBoundaryType type)
{
    if (type != InnerOuterBoundaryType::inner && type != InnerOuterBoundaryType::outer)
        return true;
    auto& sections = layer.Sections();
    for (auto s = sections.size(); s-- > 0;)
    {
        if (!sections[s])
            continue;
        auto& segments = sections[s]->Segments();
        for (auto g = segments.size(); g-- > 0;)
        {
            TpSegment const* segment = segments[g].get();
            if (!segment || segment->passType != PassTypeFlag::boundaryPass)
                continue;
            // For boundary passes segmentFlag tells inner from outer. With outer chosen, the
            // segments fill, inner boundary and outer boundary leave fill and outer boundary;
            // passes of other types are kept.
            bool const innerPass = segment->segmentFlag;
            if ((type == InnerOuterBoundaryType::outer && innerPass) ||
                (type == InnerOuterBoundaryType::inner && !innerPass))
                segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(g));
        }
        // A section goes when no segment is left, also when it held none before.
        if (segments.empty())
            sections.erase(sections.begin() + static_cast<std::ptrdiff_t>(s));
    }
    return !sections.empty();
}

// Numbers start at one, so index 0 becomes layer 1. Each task changes its own layer only, which is
// what lets them run in parallel. A positive dz moves the sections down; zHeight is not changed
// here.
void ToolpathEngine::LowerSectionsAndNumberLayers(double dz)
{
    tivu::ParallelForEach(m_tpLayers.size(),
                          [&](std::size_t i)
                          {
                              LowerSections(*m_tpLayers[i], dz);
                              m_tpLayers[i]->layerNumber = static_cast<int32_t>(i + 1);
                          });
}

void ToolpathEngine::LowerSections(TpLayer& layer, double dz)
{
    VectorEnt const down(0.0, 0.0, -dz);
    for (auto const& section : layer.Sections())
    {
        if (section)
            section->Translate(down);
    }
}

void ToolpathEngine::AddDwellTime()
{
    // A dwell within 1e-5 of zero adds no instruction at all.
    if (std::fabs(m_params.LayerDwellTime()) < 1e-5)
        return;
    for (auto const& layer : m_tpLayers)
        AddDwellTime(*layer);
}

// Timing type 0 sets the full dwell. Type 1 sets what the layer still lacks: with a dwell of 30
// and a layer time of 22, 8 remain. When the layer takes 30 or more, the instruction is still
// added, with the value it was built with.
void ToolpathEngine::AddDwellTime(TpLayer& layer) const
{
    double const dwell = m_params.LayerDwellTime();
    if (std::fabs(dwell) < 1e-5)
        return;
    auto instruction = std::make_shared<TpMaterialDwell>(0);
    if (m_params.LayerTimingType() == 0)
        instruction->SetDwellTime(dwell);
    else if (m_params.LayerTimingType() == 1)
    {
        double const left = dwell - layer.CalculateTime();
        if (left > 0.0)
            instruction->SetDwellTime(left);
    }
    layer.AddPostInstruction(instruction);
}

void ToolpathEngine::LinkToolpaths()
{
    ToolpathLinker linker(Strategy(), m_params, m_params, m_params.InitialZHeight(),
                          m_params.ClearanceHeight(), m_params.LayerHeight(), GetLeadLagAngle(),
                          GetSideTiltAngle(), false, false);
    linker.AddRetracts(m_tpLayers);
    linker.AddApproaches(m_tpLayers);
}

void ToolpathEngine::AddDummyStartPt()
{
    PrependDummyStartMove(DummyStartAbove);
}

// One tool vector away from the start: (10,0,2) with the vector (0,0,1) gives (10,0,3). The
// distance is the length of the vector.
VectorEnt ToolpathEngine::DummyStartAbove(VectorEnt const& start, VectorEnt const& toolVector)
{
    return start + toolVector;
}

void ToolpathEngine::PrependDummyStartMove(VectorEnt (*from)(VectorEnt const& start, VectorEnt const& toolVector))
{
    if (!m_tpLayers.empty())
        PrependDummyStartMove(*m_tpLayers.front(), from);
}

// The new move ends where the old first move starts and takes its tool vector and controller
// settings, so the path stays joined. Without a first section, segment or move nothing is added.
void ToolpathEngine::PrependDummyStartMove(TpLayer& first, VectorEnt (*from)(VectorEnt const& start,
                                                                             VectorEnt const& toolVector))
{
    if (first.Sections().empty())
        return;
    auto const& section = first.Sections().front();
    if (!section || section->Segments().empty() || !section->Segments().front())
        return;
    TpSegment& segment = *section->Segments().front();
    TpMovement* move0 = segment.FirstMove();
    if (!move0)
        return;
    VectorEnt const p = move0->Geometry().StartPt();
    VectorEnt const v = move0->toolVector;
    auto move = std::make_shared<TpLinearMove>(LineEnt(from(p, v), p, MadeEntityColor, MadeEntityLevel), v,
                                               move0->controllerParams, false);
    // Instructions that stood before the old first move now follow the dummy move, which is the
    // same place in the sequence. They are cleared from the old move so that they are not issued
    // twice.
    if (TpInstructionList* pre = move0->PreInstructions(); pre && !pre->empty())
    {
        move->AddPostInstructions(pre);
        pre->clear();
    }
    segment.approachMoves.insert(segment.approachMoves.begin(), std::move(move));
}

void ToolpathEngine::SetPathPositions()
{
    tivu::ParallelForEach(m_tpLayers.size(),
                          [&](std::size_t i)
                          {
                              if (m_tpLayers[i])
                                  SetPathPositions(*m_tpLayers[i]);
                          });
}

void ToolpathEngine::SetPathPositions(TpLayer& layer)
{
    ForEachSegment(layer,
                   [](TpSegment& segment)
                   {
                       MarkPosition(segment.approachMoves, TpMovement::PathPosition::Approach);
                       MarkPosition(segment.leadIns, TpMovement::PathPosition::LeadIn);
                       MarkPosition(segment.contourMoves, TpMovement::PathPosition::Contour);
                       MarkPosition(segment.leadOuts, TpMovement::PathPosition::LeadOut);
                       if (segment.retractMove &&
                           segment.retractMove->GetPathPosition() == TpMovement::PathPosition::Undefined)
                           segment.retractMove->SetPathPosition(TpMovement::PathPosition::Retract);
                   });
}

// Runs in three passes: each task writes the lowest contour height of its layer to its own slot,
// the slots are reduced in sequence to one value, and the lead-outs are adjusted against the floor
// made from it. That floor must be complete before the last pass, because it depends on all
// layers.
void ToolpathEngine::AdjustLeadOutsBelowMinZ(double minZ)
{
    if (m_tpLayers.empty())
        return;
    std::vector<double> lowestOfLayer(m_tpLayers.size());
    tivu::ParallelForEach(m_tpLayers.size(),
                          [&](std::size_t i) { lowestOfLayer[i] = LowestContourZ(*m_tpLayers[i]); });
    for (double const z : lowestOfLayer)
        LowerFloorTo(minZ, z);
    double const floor = LeadOutFloor(minZ);
    // The frame of the first layer is used to measure the lead-outs of all layers.
    VectorEnt::Matrix3 const m = m_tpLayers.front()->buildPlane;
    VectorEnt const o = m_tpLayers.front()->origin;
    tivu::ParallelForEach(m_tpLayers.size(),
                          [&](std::size_t i)
                          {
                              if (m_tpLayers[i])
                                  AdjustLeadOuts(*m_tpLayers[i], floor, m, o);
                          });
}

// Starts from the largest double, so a layer without segments answers a height that never lowers
// the floor.
double ToolpathEngine::LowestContourZ(TpLayer const& layer)
{
    double const largest = std::numeric_limits<double>::max();
    VectorEnt lowest(largest, largest, largest);
    for (auto const& section : layer.Sections())
    {
        if (!section)
            continue;
        for (auto const& segment : section->Segments())
        {
            if (segment)
                segment->GetMinPt(layer.buildPlane, lowest);
        }
    }
    return lowest.z;
}

// With minZ at 0.2, a lowest of 0.1 brings it to 0.1 and a lowest of 0.3 leaves it.
void ToolpathEngine::LowerFloorTo(double& minZ, double lowest)
{
    if (minZ > lowest)
        minZ = lowest;
}

// Finds the lowest lead-out end that lies below the start of its own lead-out, or answers the
// largest double when none goes down.
double ToolpathEngine::LowestDivingLeadOut(TpLayer const& layer, VectorEnt::Matrix3 const& m,
                                           VectorEnt const& o)
{
    double lowest = std::numeric_limits<double>::max();
    // The const is cast away to fit the segment walk, which hands out changeable segments; the
    // callback only reads them.
    ForEachSegment(const_cast<TpLayer&>(layer),
                   [&](TpSegment& segment)
                   {
                       if (segment.leadOuts.empty() || !segment.leadOuts.front())
                           return;
                       double const start = Height(segment.leadOuts.front()->Geometry().StartPt(), m, o);
                       for (auto const& move : segment.leadOuts)
                       {
                           if (!move)
                               continue;
                           double const end = move->Geometry().EndPt().MapFromView(m, o).z;
                           if (end < start && end < lowest)
                               lowest = end;
                       }
                   });
    return lowest;
}

void ToolpathEngine::AdjustLeadOuts(TpLayer& layer, double floor, VectorEnt::Matrix3 const& m,
                                    VectorEnt const& o)
{
    ForEachSegment(layer,
                   [&](TpSegment& segment)
                   {
                       // One turn is computed from the lowest end alone and may leave another end
                       // too low, so it is repeated up to a fixed limit. After that the segment
                       // stays as the last turn left it.
                       for (int i = 0; i < MaxLeadOutAdjustments; ++i)
                       {
                           if (AdjustLeadOut(segment, floor, m, o))
                               break;
                       }
                   });
}

void ToolpathEngine::ClipSlicesIntoLayers(std::vector<Slice> const& slices,
                                          std::vector<ProfileList> const& containment,
                                          std::vector<SlicedLayer>& layers)
{
    // The list gets its final size before the parallel part, so that no task can move the entries
    // the others write to.
    layers.resize(slices.size());
    tivu::ParallelForEach(slices.size(),
                          [&](std::size_t i)
                          {
                              Slice const& slice = slices[i];
                              SlicedLayer& layer = layers[i];
                              layer.m_regions.clear();
                              for (Surface& surface : GetSurfacesFromProfiles(slice.m_profiles, true))
                              {
                                  // A clip can cut one surface into several, and each piece
                                  // becomes a region of its own.
                                  for (Surface const& clipped : ClipGeometry(surface, containment, true))
                                  {
                                      ProfileList region;
                                      // The outer profile goes in first and the holes follow;
                                      // AddStockOffset takes item 0 as the outer one, and
                                      // SortRegionsByCentroid sorts by it.
                                      region.Add(clipped.m_outerProfile);
                                      for (Profile const& hole : clipped.m_innerProfiles)
                                          region.Add(hole);
                                      layer.m_regions.push_back(std::move(region));
                                  }
                              }
                              layer.m_plane = slice.m_plane;
                              layer.m_origin = slice.m_origin;
                              layer.m_height = slice.m_z;
                          });
}

// The matrix is written column by column: m(0,0), m(1,0) and m(2,0) come first. The values follow
// the format string by position, so both must change together.
std::wstring GlorinToolpathInfoText(ToolpathType type, ToolpathParams const& params,
                                    ToolpathEngineParams const& engineParams)
{
    VectorEnt const& o = engineParams.Origin();
    VectorEnt::Matrix3 const& m = engineParams.BuildPlane();
    wchar_t text[1024];
    std::swprintf(text, sizeof text / sizeof text[0],
                  L"Glorin  %ls  %ls  %lf  %lf  %lf  %lf %lf %lf  %lf %lf %lf %lf %lf %lf %lf %lf %lf",
                  KindWord(type), L"Obround", params.Bead().width, params.Bead().height,
                  engineParams.CTWDistance(), o.x, o.y, o.z, m(0, 0), m(1, 0), m(2, 0), m(0, 1), m(1, 1),
                  m(2, 1), m(0, 2), m(1, 2), m(2, 2));
    return text;
}

// Only the first layer carries the comment, and without layers nothing is written.
void ToolpathEngine::AddGlorinToolpathInfo(ToolpathType type, ToolpathParams const& params) const
{
    if (!m_tpLayers.empty())
        AddGlorinToolpathInfo(*m_tpLayers.front(), type, params);
}

void ToolpathEngine::AddGlorinToolpathInfo(TpLayer& first, ToolpathType type,
                                           ToolpathParams const& params) const
{
    first.AddPreInstruction(
        std::make_shared<TpComment>(CString(GlorinToolpathInfoText(type, params, m_params))));
}

// Each clip cuts what the one before left, so the result lies inside all the clips that hold
// profiles. An empty clip is skipped; intersecting with it would remove everything.
void ToolpathEngine::ClipGeometry(ProfileList& geometry, std::vector<ProfileList> const& clips, bool closed)
{
    for (auto const& clip : clips)
    {
        if (clip.Size() > 0)
            geometry = Intersect(geometry, clip, closed);
    }
}

void ToolpathEngine::ClipGeometry(Slice& slice, std::vector<ProfileList> const& clips, bool closed)
{
    ClipGeometry(slice.m_profiles, clips, closed);
}

void ToolpathEngine::ClipGeometry(std::vector<Slice>& slices, std::vector<ProfileList> const& clips,
                                  bool closed)
{
    for (auto& slice : slices)
        ClipGeometry(slice, clips, closed);
}

// Each profile gives at most one back: the first piece is kept when a clip cuts it into several,
// and a profile cut away entirely is dropped, so the list can get shorter.
void ToolpathEngine::ClipGeometry(std::vector<Profile>& profiles, std::vector<ProfileList> const& clips)
{
    std::vector<Profile> clipped;
    for (Profile const& profile : profiles)
    {
        ProfileList list;
        list.Add(profile);
        ClipGeometry(list, clips, true);
        if (list.Size() > 0)
            clipped.push_back(*list.GetAt(0));
    }
    profiles = std::move(clipped);
}

// The surface is flattened to a list, clipped and then split into surfaces again, so the answer
// can hold none, one or several.
std::vector<Surface> ToolpathEngine::ClipGeometry(Surface& surface, std::vector<ProfileList> const& clips,
                                                  bool closed)
{
    ProfileList geometry = surface.AsProfileList();
    ClipGeometry(geometry, clips, closed);
    return GetSurfacesFromProfiles(geometry, true);
}

// Orders regions from high y to low y and, on equal y, from low x to high x: the centroids (5,10),
// (1,10) and (0,20) come out as (0,20), (1,10), (5,10). The first profile stands for the whole
// region.
void SortRegionsByCentroid(std::vector<ProfileList>& regions, double chordTol)
{
    struct Key
    {
        std::shared_ptr<Profile> profile;
        VectorEnt centroid;
    };
    std::vector<Key> keys;
    for (ProfileList const& region : regions)
    {
        if (region.Size() > 0)
            keys.push_back({region.GetAt(0), region.GetAt(0)->GetCentroid(chordTol)});
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](Key const& a, Key const& b)
                     {
                         // The y values are compared exactly. With a tolerance a could equal b and
                         // b equal c while a and c differ, and the sort needs an order without
                         // such gaps.
                         if (a.centroid.y != b.centroid.y)
                             return a.centroid.y > b.centroid.y;
                         return a.centroid.x < b.centroid.x;
                     });
    std::vector<ProfileList> sorted;
    std::vector<bool> used(regions.size(), false);
    for (Key const& key : keys)
    {
        for (std::size_t i = 0; i < regions.size(); ++i)
        {
            // Regions are found again by the identity of their first profile, and the used flags
            // let two regions that share one both be placed.
            if (!used[i] && regions[i].Size() > 0 && regions[i].GetAt(0) == key.profile)
            {
                sorted.push_back(regions[i]);
                used[i] = true;
                break;
            }
        }
    }
    // Regions without profiles have no centroid; they follow at the end in their old order, so
    // none is lost.
    for (std::size_t i = 0; i < regions.size(); ++i)
    {
        if (!used[i])
            sorted.push_back(regions[i]);
    }
    regions = std::move(sorted);
}
