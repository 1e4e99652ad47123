// Stepping of a job: feed moves cut into beads a third of a bead width long, a travel bead at the end of
// every rapid move, pauses charged to the bead before them, and a view record for every bead.
#include "Pyravue/GraphicPart3D.h"
#include "Pyravue/SimulatorState.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double FeedToMetresPerSecond = 1.666666e-5; // mm/min to m/s, as the machine data has it

// Length with the components scaled by the largest one first, so that no square overflows or underflows.
double RobustLength(VectorEnt const& v)
{
    double const m = std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
    if (!(m > 0.0) || std::isinf(m))
        return m;
    double const x = v.x / m, y = v.y / m, z = v.z / m;
    return m * std::sqrt(x * x + y * y + z * z);
}

VectorEnt Velocity(VectorEnt const& d, double speed)
{
    double const length = RobustLength(d);
    if (!(length > 0.0))
        return VectorEnt();
    double const f = 1000.0 * speed / length;
    return VectorEnt(d.x * f, d.y * f, d.z * f);
}

// Time a bead takes, by the spacing and not the actual step. Unknown widths (the start value -1) and a speed
// of 0 take no time, so the job clock never runs backwards.
double TimeStep(double spacing, double speed)
{
    if (!(spacing > 0.0) || !(speed > 0.0))
        return 0.0;
    return spacing * 0.001 / speed;
}
} // namespace

std::size_t GraphicPart3D::CurrentBeadLimit()
{
    return g_thermalMode.load() ? ThermalBeadLimit : BeadLimit;
}

void GraphicPart3D::StepJob(SimulationJob const& job)
{
    m_depositing = false;
    m_fromFeed = false;
    m_processNumber = 1;
    m_firstRecordMade = false;
    jobTime = 0.0;
    std::size_t const limit = CurrentBeadLimit();
    for (auto const& operation : job.operations)
    {
        if (beads.size() > limit)
            break;
        if (!operation)
            continue;
        if (toolStlPath.empty() || holderStlPath.empty())
        {
            toolStlPath = operation->toolStlPath;
            holderStlPath = operation->holderStlPath;
        }
        OperationState op;
        op.width = operation->startBeadWidth;
        op.displayHeight = operation->startDisplayHeight;
        op.spacing = op.width / 3.0;
        op.material = &operation->material;
        for (auto const& command : operation->commands)
        {
            if (beads.size() > limit)
                break;
            if (command)
                StepCommand(*command, op);
        }
    }
    FinishBeads();
}

void GraphicPart3D::StepCommand(SimulationCommand const& command, OperationState& op)
{
    // The type code decides; a record of another class than its code names is passed over.
    switch (command.type)
    {
    case ToolChangeType:
    case DwellType:
        Pause(command.value);
        break;
    case DepositionOffType:
        m_depositing = false;
        Pause(command.value);
        break;
    case DepositionOnType:
        m_depositing = true;
        break;
    case RapidMoveType:
        if (auto const* move = dynamic_cast<SimulationPoint const*>(&command))
            RapidStep(*move, op);
        break;
    case AMFeedMoveType:
        if (auto const* move = dynamic_cast<AMFeedMove const*>(&command))
            FeedStep(*move, op);
        break;
    default:
        break;
    }
}

void GraphicPart3D::Pause(double seconds)
{
    if (!beads.empty())
        beads.back().heat->pauseAfter = seconds;
    jobTime += seconds;
}

void GraphicPart3D::FeedStep(AMFeedMove const& move, OperationState& op)
{
    m_fromFeed = true;
    op.width = move.beadWidth;
    op.displayHeight = 2.0 * move.beadHeight;
    op.spacing = op.width / 3.0;
    m_processNumber = move.processNumber;
    heatParams->SetHeatInput(move.heatInput);
    double const speed = move.feed * FeedToMetresPerSecond;
    op.tip = move.tip;
    op.orientation = VectorEnt(-move.toolAxis.x, -move.toolAxis.y, -move.toolAxis.z);

    double const dt = TimeStep(op.spacing, speed);
    if (beads.empty())
    {
        LayBead(op.tip, op.orientation, VectorEnt(), speed, dt, op);
        return;
    }
    // Without width the move cannot be cut into beads: it lays none.
    if (!(op.width > 0.0))
        return;
    VectorEnt const start = beads.back().position;
    VectorEnt const d(op.tip.x - start.x, op.tip.y - start.y, op.tip.z - start.z);
    double const length = RobustLength(d);
    VectorEnt const velocity = Velocity(d, speed);
    double const count = std::ceil(length / op.spacing);
    if (!(count >= 1.0))
        return;
    // Beyond the bead limit the rest of the move is dropped anyway.
    std::size_t const limit = CurrentBeadLimit();
    auto const n = static_cast<std::uint64_t>(std::min(count, double(limit) + 2.0));
    for (std::uint64_t k = 1; k <= n; ++k)
    {
        // The last bead lies exactly on the tip; the others evenly spaced before it.
        double const f = double(k) / count;
        VectorEnt const position = k == n && double(n) == count
                                       ? op.tip
                                       : VectorEnt(start.x + d.x * f, start.y + d.y * f, start.z + d.z * f);
        VectorEnt const orientation =
            k == n && double(n) == count ? op.orientation : beads.back().orientation;
        LayBead(position, orientation, velocity, speed, dt, op);
        if (beads.size() > limit)
            return;
    }
}

void GraphicPart3D::RapidStep(SimulationPoint const& move, OperationState& op)
{
    m_fromFeed = false;
    double const speed = move.feed * FeedToMetresPerSecond;
    op.tip = move.tip;
    op.orientation = VectorEnt(-move.toolAxis.x, -move.toolAxis.y, -move.toolAxis.z);
    VectorEnt velocity;
    if (!beads.empty())
    {
        VectorEnt const& last = beads.back().position;
        velocity = Velocity(VectorEnt(op.tip.x - last.x, op.tip.y - last.y, op.tip.z - last.z), speed);
    }
    LayBead(op.tip, op.orientation, velocity, speed, TimeStep(op.spacing, speed), op);
}

void GraphicPart3D::LayBead(VectorEnt const& position, VectorEnt const& orientation,
                            VectorEnt const& velocity, double speed, double dt, OperationState const& op)
{
    jobTime += dt;
    GraphicBead3D& bead = beads.emplace_back(position, orientation, velocity, speed, jobTime, *op.material);
    bead.SetSize(op.displayHeight, op.width);
    bead.depositing = m_depositing;
    bead.fromFeed = m_fromFeed;
    bead.heat->processNumber = m_processNumber;

    ViewRecord& record = m_beadRecord;
    record.colour = {float(bead.colour[0]), float(bead.colour[1]), float(bead.colour[2])};
    record.position = {float(position.x), float(position.y), float(position.z)};
    record.orientation = {float(orientation.x), float(orientation.y), float(orientation.z)};
    record.width = {float(op.width), float(op.width)};
    record.displayHeight = float(op.displayHeight);
    record.depositing = bead.depositing;
    record.fromFeed = bead.fromFeed;
    record.beadIndex = static_cast<std::int32_t>(beads.size() - 1);
    record.timeStep = dt;
    if (!m_firstRecordMade)
    {
        // The first record carries the bead shape mesh that every later record shares.
        record.kind = BeadShapeMesh;
        record.meshes = {std::make_shared<m_renderingData>()};
        record.meshes.front()->meshKind = BeadShapeMesh;
        ReadStlIntoRecord(record, record.colour[0], record.colour[1], record.colour[2],
                          g_viewLists.m_entityList, false, g_beadMeshPath, "Bead mesh");
        m_firstRecordMade = true;
    }
    else
        g_viewLists.m_entityList.push_back(record);
}

void GraphicPart3D::FinishBeads()
{
    if (beads.empty())
        return;
    beads.back().heat->pauseAfter = 300.0; // cool-down after the job
    for (std::size_t i = 0; i < beads.size(); ++i)
    {
        beads[i].index = i;
        float const p[3] = {float(beads[i].position.x), float(beads[i].position.y),
                            float(beads[i].position.z)};
        if (i == 0)
            g_beadExtent.Reset(p);
        else
            g_beadExtent.Widen(p);
    }
}
