/*
 * Computes the rapid move that takes the tool from a segment's last point to a clearance, and
 * decides which segments get one. Each builder reads the last move through Start, works out an end
 * point and stores the move through SetRetract; the direct and radial builders share RetractLength
 * for the distance. A builder that finds no usable start or length returns without touching the
 * segment. Retractable collects the segments its rule chooses and then sends each through the
 * virtual MakeRetractForSegment, so an override changes the kind of move but not the choice.
 */
#include "Baskel/Features/Retractable.h"

#include "Baskel/Features/FeatureMoves.h"

#include <cmath>

namespace
{
// A retract needs a last move; its end point, its tool vector and that vector normalised.
struct RetractStart
{
    TpMovement* move;
    VectorEnt point;
    VectorEnt toolVector;
    VectorEnt axis;
};

bool Start(TpSegment& segment, RetractStart& start)
{
    start.move = segment.LastMove();
    if (!start.move)
        return false;
    // The tool vector is kept as given for the new move, while the normalised copy makes distances
    // along the axis true lengths.
    start.point = start.move->Geometry().EndPt();
    start.toolVector = start.move->toolVector;
    start.axis = start.toolVector.Normalized();
    return true;
}

// How far to go along the axis. A level tool axis never reaches a clearance height, so it moves by the
// clearance itself. False when no retract is made.
bool RetractLength(TpSegment const& segment, RetractStart const& start, bool absolute, double clearance,
                   double layerHeight, double fallbackBelow, bool radial, double& t)
{
    // Dividing by the Z component below would blow up for a level axis, hence the separate branch.
    bool const level = std::fabs(start.axis.z) < 1e-8;
    if (absolute)
    {
        if (level)
        {
            t = clearance;
            return true;
        }
        // The height still missing is converted to a distance along the tilted axis: clearance 50,
        // point at 20 and axis Z 0.5 give 60. From a point at 60 the result is -20, so the
        // fallback of 1.5 layer heights is used instead.
        t = (clearance - start.point.z) / start.axis.z;
        if (t < fallbackBelow)
            t = 1.5 * layerHeight;
        return true;
    }
    if (segment.contourMoves.empty())
        return false;
    VectorEnt const depositionEnd = segment.contourMoves.back()->Geometry().EndPt();
    // Height already gained since the end of the deposition counts towards a relative clearance.
    // With clearance 10 and a last point 4 above that end, 6 remain, which is 12 along an axis
    // whose Z is 0.5.
    double const rise = clearance - (start.point.z - depositionEnd.z);
    if (radial ? rise <= 0.0 : rise < 2e-5)
        return false;
    t = level ? clearance : rise / start.axis.z;
    return true;
}

void SetRetract(TpSegment& segment, RetractStart const& start, VectorEnt const& end,
                VectorEnt const& toolVector)
{
    // The retract takes over the controller parameters of the move it follows.
    segment.retractMove =
        FeatureMoves::Move(start.point, end, toolVector, start.move->controllerParams, false);
}
} // namespace

void MakeDirectRetractForSegment(bool clearanceIsAbsolute, double clearanceHeight, double layerHeight,
                                 TpSegment& segment)
{
    RetractStart start{};
    double t = 0.0;
    if (!Start(segment, start) ||
        !RetractLength(segment, start, clearanceIsAbsolute, clearanceHeight, layerHeight, 2e-5, false, t))
        return;
    SetRetract(segment, start, start.point + start.axis * t, start.toolVector);
}

void MakeRadialRetractForSegment(bool clearanceIsAbsolute, double clearanceHeight, double layerHeight,
                                 TpSegment& segment)
{
    RetractStart start{};
    double t = 0.0;
    if (!Start(segment, start) ||
        !RetractLength(segment, start, clearanceIsAbsolute, clearanceHeight, layerHeight, 0.0, true, t))
        return;
    VectorEnt const& p = start.point;
    // The scaling below divides by this height, and a point on or below the axis plane gets no
    // radial retract.
    if (p.z < 1e-8)
        return;
    VectorEnt end(p.x + t * start.axis.x, p.y, p.z + t * start.axis.z);
    // Scaling Y with Z keeps the ratio y / z and so the ray: from y 3, z 10 up to z 20, Y becomes
    // 6. The Y component of the tool axis plays no part.
    if (end.z != p.z)
        end.y = p.y * end.z / p.z;
    SetRetract(segment, start, end, start.toolVector);
}

void MakeRotaryRetractForSegment(bool clearanceIsAbsolute, double clearanceHeight, TpSegment& segment)
{
    RetractStart start{};
    if (segment.contourMoves.empty() || !Start(segment, start))
        return;
    VectorEnt const& p = start.point;
    VectorEnt const& n = start.axis;
    // The relative case starts from the point itself, the absolute one from the X axis: clearance
    // 100 with axis (0, 0.6, 0.8) ends at y 60, z 80. A point already at or beyond the absolute
    // clearance gets no new move.
    if (!clearanceIsAbsolute)
        SetRetract(segment, start, p + n * clearanceHeight, n);
    else if (clearanceHeight > FeatureMoves::RadiusAboutX(p))
        SetRetract(segment, start, VectorEnt(p.x, clearanceHeight * n.y, clearanceHeight * n.z), n);
    if (segment.retractMove)
        segment.retractMove->secondaryToolVector = start.toolVector;
}

Retractable::Retractable(RetractableParams& params, double layerHeight)
    : m_params(params), m_layerHeight(layerHeight)
{
}

// The destructor is pure virtual in the class but still needs a body, since every deriving
// destructor calls it.
Retractable::~Retractable() = default;

void Retractable::MakeRetractForSegment(TpSegment& segment)
{
    MakeDirectRetractForSegment(m_params.clearanceIsAbsolute, m_params.ClearanceHeight(), m_layerHeight,
                                segment);
}

void Retractable::AddRetracts(LayerList layers)
{
    // The chosen pointers do not own their segments; the layers passed in keep them alive during
    // the loop.
    for (TpSegment* segment : SegmentsToRetract(layers, m_params.retractRule))
        MakeRetractForSegment(*segment);
}

std::vector<TpSegment*> Retractable::SegmentsToRetract(LayerList const& layers, RetractRule rule)
{
    std::vector<TpSegment*> chosen;
    if (rule == RetractRule::off)
    {
        for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        {
            if (!*layer || (*layer)->Sections().empty())
                continue;
            auto const& section = (*layer)->Sections().back();
            if (section && !section->Segments().empty() && section->Segments().back())
                chosen.push_back(section->Segments().back().get());
            // The search ends at the last layer that has sections, even if nothing was chosen
            // there; it does not fall back to an earlier layer.
            break;
        }
        return chosen;
    }
    for (auto const& layer : layers)
    {
        if (layer)
            SegmentsToRetract(*layer, rule, chosen);
    }
    return chosen;
}

void Retractable::SegmentsToRetract(TpLayer const& layer, RetractRule rule, std::vector<TpSegment*>& chosen)
{
    auto const& sections = layer.Sections();
    for (std::size_t s = 0; s < sections.size(); ++s)
    {
        if (!sections[s])
            continue;
        auto const& segments = sections[s]->Segments();
        for (std::size_t g = 0; g < segments.size(); ++g)
        {
            if (!segments[g])
                continue;
            // Positions are counted with null slots included, so a null last segment leaves its
            // section without a retract under perSection. For two sections of 3 and 2 segments,
            // perRapid takes five, perSection two and perSlice one.
            bool const lastOfSection = g + 1 == segments.size();
            bool const take = rule == RetractRule::perRapid ||
                              (rule == RetractRule::perSection && lastOfSection) ||
                              (rule == RetractRule::perSlice && lastOfSection && s + 1 == sections.size());
            if (take)
                chosen.push_back(segments[g].get());
        }
    }
}
