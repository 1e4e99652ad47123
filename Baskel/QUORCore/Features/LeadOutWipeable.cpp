#include "Baskel/QUORCore/Features/LeadOutWipeable.h"

#include "Tivu/Parallel.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace
{
// Signed turn from u to v in the XY plane.
double Angle(VectorEnt const& u, VectorEnt const& v)
{
    return std::atan2(u.x * v.y - u.y * v.x, u.x * v.x + u.y * v.y);
}

VectorEnt Flat(VectorEnt v)
{
    v.z = 0.0;
    return v;
}

// Whether P lies on the line through A and E: their cross product vanishes. (A non-zero largest component h
// never makes h times the length of the product scaled by 1/h zero, so the test is on h alone.)
bool OnLine(VectorEnt const& a, VectorEnt const& e, VectorEnt const& p)
{
    VectorEnt const c = (a - p).Cross(e - p);
    double const h = std::max({std::fabs(c.x), std::fabs(c.y), std::fabs(c.z)});
    return h == 0.0;
}

// The largest component's size, as VectorEnt::Length scales by it: no length is below it.
double WipeLargestComponent(VectorEnt const& v)
{
    return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z)));
}

VectorEnt Turn(std::vector<std::shared_ptr<TpMovement>>& moves, double angle, VectorEnt const& centre)
{
    VectorEnt const before = moves.back()->Geometry().EndPt();
    for (auto const& move : moves)
        move->Geometry().RotateXY(angle, centre);
    return moves.back()->Geometry().EndPt() - before;
}

VectorEnt ScaledTo(VectorEnt d, double length)
{
    double const l = d.Length();
    return l > 1e-5 ? d * (length / l) : d;
}
} // namespace

// The lines by the direction of their XY projection, folded into 64 sectors of a half turn, and within a
// sector by their offset along the sector's middle normal. A point lies no nearer to a line's unbounded XY
// line than its offset difference less its distance to the line's start times the sector's half width, and no
// nearer to the line itself: the lines that may lie within reach of a point are those with offsets near its
// own, in every sector.
class LeadOutWipeable::LayerLines
{
public:
    static constexpr int Sectors = 64;

    void Add(PathLine const& line)
    {
        auto const i = static_cast<uint32_t>(m_lines.size());
        m_lines.push_back(line);
        VectorEnt const& a = line.a;
        double const dx = line.d.x, dy = line.d.y;
        bool const finite =
            std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(dx) && std::isfinite(dy);
        if (!finite || (dx == 0.0 && dy == 0.0))
        {
            // Upright lines and lines that are not finite are met with every point.
            m_always.push_back(i);
            return;
        }
        double angle = std::atan2(dy, dx);
        if (angle < 0.0)
            angle += TivuNum::Pi;
        int const sector = std::clamp(static_cast<int>(angle / TivuNum::Pi * Sectors), 0, Sectors - 1);
        Entry const entry{Offset(sector, a), i};
        auto& entries = m_sectors[static_cast<std::size_t>(sector)];
        entries.insert(std::upper_bound(entries.begin(), entries.end(), entry,
                                        [](Entry const& x, Entry const& y) { return x.offset < y.offset; }),
                       entry);
        if (!m_boxed)
        {
            m_x0 = m_x1 = a.x;
            m_y0 = m_y1 = a.y;
            m_boxed = true;
        }
        m_x0 = std::min(m_x0, a.x);
        m_x1 = std::max(m_x1, a.x);
        m_y0 = std::min(m_y0, a.y);
        m_y1 = std::max(m_y1, a.y);
    }

    std::vector<PathLine> const& Lines() const { return m_lines; }

    // The positions, ascending, of the lines whose unbounded line may come within reach of p.
    std::vector<uint32_t> const& Near(VectorEnt const& p, double reach) const
    {
        m_near.clear();
        double const farthest = m_boxed ? std::sqrt(std::max(Squared(p.x - m_x0), Squared(p.x - m_x1)) +
                                                    std::max(Squared(p.y - m_y0), Squared(p.y - m_y1)))
                                        : 0.0;
        double const window = reach + farthest * (TivuNum::Pi / (2.0 * Sectors)) * 1.01 + 1e-6;
        if (!(window < std::numeric_limits<double>::max()) || !std::isfinite(p.x) || !std::isfinite(p.y))
        {
            for (uint32_t i = 0; i < m_lines.size(); ++i)
                m_near.push_back(i);
            return m_near;
        }
        for (int sector = 0; sector < Sectors; ++sector)
        {
            auto const& entries = m_sectors[static_cast<std::size_t>(sector)];
            if (entries.empty())
                continue;
            double const at = Offset(sector, p);
            auto it = std::lower_bound(entries.begin(), entries.end(), at - window,
                                       [](Entry const& x, double v) { return x.offset < v; });
            for (; it != entries.end() && !(it->offset > at + window); ++it)
                m_near.push_back(it->index);
        }
        m_near.insert(m_near.end(), m_always.begin(), m_always.end());
        std::sort(m_near.begin(), m_near.end());
        return m_near;
    }

private:
    struct Entry
    {
        double offset;
        uint32_t index;
    };

    static double Squared(double v) { return v * v; }
    // The point's offset along the middle normal of the sector.
    static double Offset(int sector, VectorEnt const& p)
    {
        static std::array<std::pair<double, double>, Sectors> const normals = []
        {
            std::array<std::pair<double, double>, Sectors> made{};
            for (int k = 0; k < Sectors; ++k)
            {
                double const middle = (k + 0.5) * TivuNum::Pi / Sectors;
                made[static_cast<std::size_t>(k)] = {-std::sin(middle), std::cos(middle)};
            }
            return made;
        }();
        auto const& [nx, ny] = normals[static_cast<std::size_t>(sector)];
        return nx * p.x + ny * p.y;
    }

    std::vector<PathLine> m_lines;
    std::array<std::vector<Entry>, Sectors> m_sectors;
    std::vector<uint32_t> m_always;
    double m_x0 = 0.0, m_y0 = 0.0, m_x1 = 0.0, m_y1 = 0.0;
    bool m_boxed = false;
    mutable std::vector<uint32_t> m_near;
};

LeadOutWipeable::~LeadOutWipeable() = default;

void LeadOutWipeable::WipeLeadOuts(std::vector<std::shared_ptr<TpLayer>>& layers) const
{
    // A layer's lead-outs are wiped against that layer's paths alone.
    tivu::ParallelForEach(layers.size(),
                          [&](std::size_t i)
                          {
                              if (layers[i])
                                  WipeLeadOuts(*layers[i]);
                          });
}

void LeadOutWipeable::WipeLeadOuts(TpLayer& layer) const
{
    // The lines of the layer's paths so far, in path order, as plain end points: every lead-out that finds no
    // point of its own path scans them.
    LayerLines layerLines;
    // The path and the lead-outs of one segment at a time, in lists made once for the layer.
    Profile path;
    path.SetLevel(1111);
    std::vector<std::shared_ptr<TpMovement>> turned;
    for (auto const& section : layer.Sections())
    {
        if (!section)
            continue;
        for (auto const& segment : section->Segments())
        {
            if (!segment || segment->contourMoves.empty())
                continue;
            for (auto const& move : segment->contourMoves)
                if (move && move->Geometry().Type() == EntType::Line)
                {
                    VectorEnt const a = move->Geometry().StartPt();
                    VectorEnt const d = move->Geometry().EndPt() - a;
                    layerLines.Add({a, move->Geometry().EndPt(), d, d.Dot(d)});
                }

            int const kinds = segment->TypesOfLeadOut();
            if ((kinds & DirectionAdjusted) || segment->leadOuts.empty())
                continue;
            // The path is only read: it holds the moves' own curves, not copies of them.
            path.Clear();
            for (auto const& move : segment->contourMoves)
                if (move)
                    path.Add(std::shared_ptr<ProfileEnt>(move, &move->Geometry()));
            turned.clear();
            for (size_t i = (kinds & InitialLeadOutFirst) ? 1 : 0; i < segment->leadOuts.size(); ++i)
                if (segment->leadOuts[i])
                    turned.push_back(segment->leadOuts[i]);
            VectorEnt r = WipeLeadOut(turned, path, layerLines, segment->closeTolerance);
            if (r.Dot(r) >= 1e-10)
                segment->SetLeadOuts(segment->leadOuts, kinds & ~LeadOutAdded);
            if (std::isnan(r.x))
                r = VectorEnt();
            else if (segment->retractMove)
                segment->retractMove->Geometry().Translate(r);
        }
    }
}

VectorEnt LeadOutWipeable::WipeLeadOut(std::vector<std::shared_ptr<TpMovement>>& leadOuts,
                                       Profile const& path, LayerLines const& layerLines, double w) const
{
    if (leadOuts.empty())
        return VectorEnt();
    ProfileEnt const& first = leadOuts.front()->Geometry();
    VectorEnt const p = first.StartPt();
    VectorEnt const m = first.EndPt() - p;
    double const reach = first.Length();
    if (reach > path.GetLength())
        return VectorEnt();

    VectorEnt const s = path.Entities().empty() ? VectorEnt() : path.StartPt();
    double const toStart = (s - p).Length();
    VectorEnt d = Flat(m);
    VectorEnt f = Flat(m * 100000.0);
    bool found = false;

    if (reach > toStart)
    {
        // The path's own start is in reach: wipe towards it unless it is where the lead-out begins.
        double const b = Angle(m, s - p);
        if (-angleLimit < b && b < angleLimit && w / 2 < toStart)
        {
            d = ScaledTo(Flat(s - p), reach);
            return Turn(leadOuts, Angle(m, d), p);
        }
    }
    else
    {
        // The nearest point of the path in reach, preferring points at least a bead width away, then the
        // smallest turn among closer ones.
        double bestDistance = std::numeric_limits<double>::max();
        double bestAngle = TivuNum::HalfPi;
        for (auto const& entity : path.Entities())
        {
            double squared = 0.0;
            VectorEnt const q = entity->ClosestPoint(p, squared);
            if (WipeLargestComponent(q - p) >= reach)
                continue;
            double const c = (q - p).Length();
            double const b = std::fabs(Angle(m, q - p));
            if (!(c < reach && c > w / 2 && b < angleLimit))
                continue;
            if ((c >= w && c < bestDistance) || (c < w && (bestDistance > w || b < bestAngle)))
            {
                d = q - p;
                bestDistance = c;
                bestAngle = b;
                found = true;
            }
        }
        // Otherwise a line of any path of the layer closer than a bead width.
        if (!found)
        {
            for (uint32_t const i : layerLines.Near(p, reach))
            {
                PathLine const& line = layerLines.Lines()[i];
                if (OnLine(line.a, line.e, p))
                    continue;
                // The nearest point of the unbounded line.
                VectorEnt const q = line.a + line.d * ((p - line.a).Dot(line.d) / line.squared);
                // A length is never below its largest component: most lines are out of reach by that alone.
                if (WipeLargestComponent(q - p) > reach)
                    continue;
                double const dist = (q - p).Length();
                if (dist <= reach && dist >= 1e-8)
                {
                    f = Flat(q - p);
                    if (1e-5 < dist && dist < w)
                    {
                        d = q - p;
                        found = true;
                        break;
                    }
                }
            }
        }
    }

    double const t = Angle(m, d);
    if (found && std::fabs(t) < angleLimit)
        return Turn(leadOuts, t, p);
    double const fl = f.Length();
    if (0.0 < fl && fl <= reach && std::fabs(Angle(m, f)) < angleLimit)
        return Turn(leadOuts, Angle(m, f), p);
    return VectorEnt();
}
