/*
 * Rounds corners of a profile by fitting a spline to a short window of entities around them and
 * sampling it back into lines. Profile::Smooth walks a clone from corner to corner and copies what
 * lies outside the windows into a new profile. When the window's polygon bends both ways, its
 * vertices become the control points of a NURBS curve, which is sampled by chord tolerance and has
 * its sharp turns chamfered; other corners stay as entities. The walk edits both the clone and the
 * output, so its steps depend on their order. The list overloads run this per profile, then tidy
 * the result and copy the profile's properties over.
 */
#include "Tivu/MadeEntities.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"
#include "Tivu/ProfileRefit.h"

#include "platform/mathkit/NURBSCurve.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace
{

VectorEnt Dir(ProfileEnt const& ent)
{
    return ent.EndPt() - ent.StartPt();
}

LineEnt NewLine(VectorEnt const& a, VectorEnt const& b)
{
    return LineEnt(a, b, MadeEntityColor, MadeEntityLevel);
}

VectorEnt At(mathkit::NURBSCurve<3, double> const& curve, double t)
{
    mathkit::Vector<3, double> p = curve.GetPosition(t);
    return VectorEnt(p[0], p[1], p[2]);
}

// Turns of the window's polygon: the first turn that is not straight, then any later one of the other sense,
// both beyond 5 degrees.
bool BendsBothWays(Profile const& window)
{
    constexpr double kBend = 0.08726646259971647;
    Profile::EntityVector const& f = window.Entities();
    if (f.size() < 2)
        return false;
    // Once a holds a turn of at least 1e-8 it stays, and later turns go to b. Turns of 0, 10 and
    // -10 degrees give a = 10, then b = -10, and the answer is true.
    double a = Dir(*f[0]).SignedAngleXY(Dir(*f[1]));
    double b = 0.0;
    for (std::size_t j = 2; j < f.size(); ++j)
    {
        double t = Dir(*f[j - 1]).SignedAngleXY(Dir(*f[j]));
        if (std::fabs(a) < 1e-8)
            a = t;
        else
            b = t;
        if ((a > kBend && b < -kBend) || (a < -kBend && b > kBend))
            return true;
    }
    return false;
}

// Cuts the sharp turns of the fitted polyline with chamfers of the given length.
void ChamferSharpTurns(Profile& e, double cornerAngle, double chamfer)
{
    Profile::EntityVector& ents = e.Entities();
    if (ents.size() < 2)
        return;
    std::size_t const limit = 100 * ents.size();
    double const l = 2.0 * chamfer;
    // Moving a vertex along one side need not straighten the turn: the edits are bounded as the size is.
    for (std::size_t edits = 0; edits <= limit; ++edits)
    {
        // Each edit scans again from the first entity, since a cut changes the turns on both sides
        // of it.
        std::size_t i = 0;
        while (i + 1 < ents.size() &&
               !(std::fabs(Dir(*ents[i]).SignedAngleXY(Dir(*ents[i + 1]))) > cornerAngle))
            ++i;
        if (i + 1 >= ents.size() || ents.size() > limit)
            break;
        VectorEnt const f = Dir(*ents[i]);
        VectorEnt const g = Dir(*ents[i + 1]);
        double const lf = f.Length(), lg = g.Length();
        // Both sides are longer than twice the chamfer, so each can lose one chamfer length and
        // keep more than half. With a chamfer of 0.5, sides of 4 and 3 become 3.5 and 2.5 with a
        // new line between them. After the insertion the old second side is at i + 2.
        if (lf > l && lg > l)
        {
            VectorEnt a = ents[i]->EndPt() - f.Normalized() * chamfer;
            VectorEnt b = ents[i + 1]->StartPt() + g.Normalized() * chamfer;
            e.Insert(static_cast<int64_t>(i + 1), NewLine(a, b));
            ents[i]->SetEndPt(a);
            ents[i + 2]->SetStartPt(b);
        }
        else if (lf > l)
        {
            // Only the first side has length to spare, so no line is added: the shared vertex
            // slides back along it and the short side is stretched to meet it.
            VectorEnt a = ents[i]->EndPt() - f.Normalized() * chamfer;
            ents[i]->SetEndPt(a);
            ents[i + 1]->SetStartPt(a);
        }
        else if (lg > l)
        {
            VectorEnt b = ents[i + 1]->StartPt() + g.Normalized() * chamfer;
            ents[i + 1]->SetStartPt(b);
            ents[i]->SetEndPt(b);
        }
        else
        {
            // Neither side can be cut. The pass ends here, because the next scan would stop at
            // this same turn again.
            break;
        }
    }
    e.InvalidateCache();
}

} // namespace

// Uses the start of every entity and the end of the last as control points, so n entities give n +
// 1 controls. The ends of the earlier entities are not read: the chain is taken to be joined.
std::shared_ptr<mathkit::NURBSCurve<3, double>> Profile::ToNURBSCurve(int degree) const
{
    if (m_entities.empty())
        return nullptr;
    std::vector<mathkit::Vector<3, double>> controls;
    controls.reserve(m_entities.size() + 1);
    for (auto const& ent : m_entities)
        controls.push_back(ent->StartPt().ToVector3());
    controls.push_back(m_entities.back()->EndPt().ToVector3());
    // Equal weights cancel out of a rational curve, so the value 0.5 has no effect on its shape.
    std::vector<double> const weights(controls.size(), 0.5);
    try
    {
        mathkit::BasisFunctionInput<double> input(static_cast<int>(controls.size()), degree);
        return std::make_shared<mathkit::NURBSCurve<3, double>>(input, controls.data(), weights.data());
    }
    catch (std::invalid_argument const&)
    {
        // A degree the kit cannot build (negative, or beyond its highest).
        return nullptr;
    }
}

std::shared_ptr<Profile> SampleNURBSCurve(std::shared_ptr<mathkit::NURBSCurve<3, double>> const& curve,
                                          double step, double chordTol)
{
    auto result = std::make_shared<Profile>();
    if (!curve)
        return result;
    mathkit::NURBSCurve<3, double> const& c = *curve;
    double const tol2 = chordTol * chordTol;
    VectorEnt chordStart = At(c, 0.0);
    double e = 0.0;
    VectorEnt vertex = chordStart;
    // A step that is not positive would never reach the end: it samples as a step of 1.
    if (step > 0.0 && step < 1.0)
    {
        // d and step are curve parameters, not lengths. The chord is lengthened step by step until
        // the curve at the middle parameter lies further than chordTol from the chord's midpoint.
        for (double d = step; d < 1.0; d += step)
        {
            VectorEnt m = At(c, (d + e) / 2.0);
            VectorEnt q = At(c, d);
            if (m.DistanceSquared((chordStart + q) * 0.5) > tol2)
            {
                // The vertex goes half a step back from where the test failed. With a step of 0.1
                // and a failure at 0.3, it is placed at 0.25 and the next test is at 0.35, so d
                // still advances.
                d -= step / 2.0;
                VectorEnt w = At(c, d);
                result->Add(NewLine(vertex, w));
                vertex = w;
                chordStart = q;
                e = d;
            }
        }
    }
    // The curve's end is reached by a line of its own, as the loop stops short of 1. A curve that
    // never leaves its chord becomes this one line.
    VectorEnt const end = At(c, 1.0);
    if (!(end.DistanceSquared(vertex) < TivuNum::PointTolSquared))
        result->Add(NewLine(vertex, end));
    return result;
}

std::shared_ptr<Profile> Profile::Smooth(double window, double cornerAngle, int degree, double step,
                                         double chordTol, double chamfer,
                                         std::shared_ptr<std::vector<PointList>> curves) const
{
    if (curves)
        curves->clear();
    // A zero, negative or NaN step gives null, with curves already cleared.
    if (!(step > 0.0))
        return nullptr;
    double const cornerRadians = cornerAngle * std::numbers::pi / 180.0;
    // The walk moves end points of the entities it reads, so it works on a clone.
    std::shared_ptr<Profile> r = Clone();
    r->FindCorners(cornerRadians);
    std::vector<ProfileCorner> corners = r->Corners();
    if (corners.size() > 1 && corners.front().afterIndex == 0)
    {
        // The closing corner of a closed profile comes last in the walk.
        ProfileCorner closing = corners.front();
        corners.erase(corners.begin());
        corners.push_back(closing);
    }
    EntityVector& ents = r->m_entities;
    auto g = std::make_shared<Profile>();
    auto keep = [&](int64_t k) { g->Add(ents[static_cast<std::size_t>(k)]->Clone()); };
    double const window2 = window * window;

    std::size_t cursor = 0;
    for (int64_t k = 0; k < static_cast<int64_t>(ents.size());)
    {
        // Corners that fell inside the window just replaced lie before k and are dropped. This
        // needs the corners in rising order of beforeIndex.
        while (cursor < corners.size() && corners[cursor].beforeIndex < k)
            ++cursor;
        if (cursor == corners.size() || corners[cursor].beforeIndex != k)
        {
            keep(k);
            ++k;
            continue;
        }
        int64_t const last = static_cast<int64_t>(ents.size()) - 1;
        ProfileEnt& corner = *ents[static_cast<std::size_t>(k)];
        auto at = [&](int64_t i) -> ProfileEnt& { return *ents[static_cast<std::size_t>(i)]; };

        // The window: the end of the corner entity, the chain within window of the corner, a bit of the
        // entity beyond.
        Profile f;
        LineEnt head(VectorEnt(), VectorEnt(), MadeEntityColor, MadeEntityLevel);
        LineEnt tail(VectorEnt(), VectorEnt(), MadeEntityColor, MadeEntityLevel);
        // A long entity gives only its last 0.4 of the window to the fit, and head keeps the rest.
        // With a window of 1 and a length of 3, head is 2.6 long.
        bool const longCorner = corner.Length() > window * 0.5;
        if (longCorner)
        {
            VectorEnt u = (corner.StartPt() - corner.EndPt()).Normalized();
            VectorEnt p = corner.EndPt() + u * (window * 0.4);
            f.Add(NewLine(p, corner.EndPt()));
            head = NewLine(corner.StartPt(), p);
        }
        else
        {
            if (g->Size() > 0)
            {
                ProfileEnt& previous = *g->m_entities.back();
                double u = previous.Length();
                // A short corner entity borrows a tenth of the window from the entity already
                // written before it. With a window of 1, a previous length of 0.8 and a corner
                // length of 0.4, the previous one ends 0.1 earlier and the corner starts there, so
                // the two stay joined.
                if (window < u + corner.Length() && u > window * 0.2)
                {
                    VectorEnt back = previous.EndPt() - Dir(previous).Normalized() * (window * 0.1);
                    previous.SetEndPt(back);
                    corner.SetStartPt(back);
                    g->InvalidateCache();
                }
            }
            f.Add(NewLine(corner.StartPt(), corner.EndPt()));
        }
        int64_t j = k;
        VectorEnt c = corner.EndPt();
        int64_t l = k + 1;
        for (;;)
        {
            l = j + 1;
            // j equals last only when the corner entity is itself the last. f then holds one line,
            // and the size test below leaves before at(l) would read past the end.
            if (j == last || at(l).EndPt().DistanceSquared(c) > window2)
                break;
            if (l == last)
                break;
            // Passes over entities ending within the window of c and replaces them by one chord.
            // If their ends lie 0.3, 0.6, 0.9 and 1.2 away and the window is 1, the chord runs to
            // the vertex at 0.9, which becomes the next c. At least one entity is passed each
            // time, so the loop ends.
            while (!(at(l).EndPt().DistanceSquared(c) > window2) && l != last)
                ++l;
            f.Add(NewLine(f.EndPt(), at(l).StartPt()));
            j = l - 1;
            c = at(j).EndPt();
        }
        // The next entity already leaves the window, or there is none, so the corner is copied
        // over as it stands, including a start moved above.
        if (f.Size() < 2)
        {
            keep(k);
            ++k;
            continue;
        }
        bool consumed = false;
        ProfileEnt& beyond = at(l);
        // A longer entity lends a tenth of the window and keeps the rest as tail; a short one is
        // used up whole. Either way f now has at least three lines, hence four controls, the
        // fewest a cubic needs.
        if (beyond.Length() > window * 0.2)
        {
            VectorEnt q = beyond.StartPt() + Dir(beyond).Normalized() * (window * 0.1);
            f.Add(NewLine(beyond.StartPt(), q));
            tail = NewLine(q, beyond.EndPt());
        }
        else
        {
            f.Add(NewLine(beyond.StartPt(), beyond.EndPt()));
            consumed = true;
        }

        std::shared_ptr<Profile> e;
        if (BendsBothWays(f))
        {
            std::shared_ptr<mathkit::NURBSCurve<3, double>> curve = f.ToNURBSCurve(degree);
            if (curve && curves)
            {
                PointList samples;
                for (double t = 0.0; t <= 1.0; t += 0.001)
                    samples.Add(At(*curve, t));
                curves->push_back(samples);
            }
            if (curve)
                e = SampleNURBSCurve(curve, step, chordTol);
        }
        // Without a fitted polyline only entity k is copied, and the walk goes on at k + 1, where
        // a later corner of the same chain can open its own window.
        if (!e || e->Size() == 0)
        {
            keep(k);
            ++k;
            continue;
        }
        ChamferSharpTurns(*e, cornerRadians, chamfer);
        // The head goes in before the fitted lines, as it ends where the window's first line
        // starts.
        if (longCorner && head.Length() > 0.0)
            g->Add(head);
        g->Append(*e);
        if (consumed)
        {
            k = l + 1;
        }
        else
        {
            // The entity beyond stays in the walk with its start moved to the end of the lent
            // piece, because it may itself be the entity before the next corner.
            beyond.SetStartPt(tail.StartPt());
            k = l;
        }
    }
    g->InvalidateCache();
    return g;
}

std::shared_ptr<Profile> Profile::Smooth(double width, double chordTol, double chamfer,
                                         std::shared_ptr<std::vector<PointList>> curves) const
{
    // Derives the settings from one width: a width of 2 gives a window of 0.25 and a parameter
    // step of 0.05, with corners taken at 12 degrees and a cubic fit.
    return Smooth(width / 8.0, 12.0, 3, width / 40.0, chordTol, chamfer, std::move(curves));
}

ProfileList ProfileList::Smooth(double window, double cornerAngle, int degree, double step, double chordTol,
                                double chamfer, std::shared_ptr<std::vector<PointList>> points,
                                bool keepSeam) const
{
    if (points)
        points->clear();
    ProfileList result;
    for (std::shared_ptr<Profile> const& source : m_profiles)
    {
        if (!source)
            continue;
        // Each profile needs its own vector, because Profile::Smooth clears the one it is given
        // and would wipe the curves of the profiles before it.
        std::shared_ptr<std::vector<PointList>> own;
        if (points)
            own = std::make_shared<std::vector<PointList>>();
        std::shared_ptr<Profile> r =
            source->Smooth(window, cornerAngle, degree, step, chordTol, chamfer, own);
        // Null sources and empty results are left out, so positions in the result need not match
        // those in this list.
        if (!r || r->Size() == 0)
            continue;
        r->Simplify(keepSeam, 0.005, 1e-5);
        // A closed profile is closed again by the filter itself; forcing it would swing the last entity of an
        // open one back to its start.
        r->FilterZeroLengthEntities(1e-5, false);
        if (points && own)
            points->insert(points->end(), own->begin(), own->end());
        // Smooth builds its result as a new profile, so the source's properties have to be carried
        // over by hand.
        r->SetColor(source->Color());
        r->SetAltColor(source->AltColor());
        r->SetLevel(source->Level());
        r->SetAttribute(source->Attribute());
        r->SetOrigin(source->Origin());
        r->SetViewMatrix(source->ViewMatrix());
        result.Add(r);
    }
    return result;
}

ProfileList ProfileList::Smooth(double width, double chordTol, double chamfer,
                                std::shared_ptr<std::vector<PointList>> points, bool keepSeam) const
{
    return Smooth(width * 0.125, 12.0, 3, width / 40.0, chordTol, chamfer, std::move(points), keepSeam);
}
