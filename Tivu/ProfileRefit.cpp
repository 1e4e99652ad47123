/*
 * Replaces runs of short lines that bend evenly by chords sampled from a spline fitted through
 * them. Refit first merges away lines that are short against their neighbours, then RefitRuns
 * walks the chain and gathers lines of similar length and turn into a run. Each run of three or
 * more goes through a spline fit, with end directions taken from its neighbours where these
 * continue the bend, and is sampled and simplified; everything else is carried over as it is. A
 * zero vector stands for "no direction" between these steps.
 */
#include "Tivu/ProfileRefit.h"

#include "Tivu/Intersector.h"
#include "Tivu/LineEnt.h"
#include "Tivu/MadeEntities.h"
#include "Tivu/ProfileList.h"

#include "platform/mathkit/NaturalSplineCurve.h"
#include "platform/mathkit/ParametricCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

VectorEnt Chord(ProfileEnt const& ent)
{
    return ent.EndPt() - ent.StartPt();
}

// The unsigned turn in XY from one entity's chord to the next one's.
double Turn(ProfileEnt const& a, ProfileEnt const& b)
{
    return std::fabs(Chord(a).SignedAngleXY(Chord(b)));
}

// A null entity is not a line, so callers need no separate check.
bool IsLine(std::shared_ptr<ProfileEnt> const& ent)
{
    return ent && ent->Type() == EntType::Line;
}

// Closed when the largest gap, the closing one included, is below limit or within 1e-8 of it.
bool ClosedWithin(Profile const& p, double limit)
{
    // A single entity never counts as closed here, not even one that ends where it starts.
    if (p.Size() < 2)
        return false;
    double gap = p.MaxGap(true);
    return gap < limit || std::fabs(gap - limit) < 1e-8;
}

VectorEnt FromKit(mathkit::Vector<3, double> const& v)
{
    return VectorEnt(v[0], v[1], v[2]);
}

} // namespace

// Merges entities in place when the turn between their chords is below angleTol or one of them is
// shorter than minLength. With keepSeam the first start and the last end stay where they are;
// without it a closed profile may get a new start point.
int Profile::Simplify(bool keepSeam, double angleTol, double minLength)
{
    EntityVector& e = m_entities;
    bool const closed = ClosedWithin(*this, 1e-5);
    auto flat = [angleTol](ProfileEnt const& a, ProfileEnt const& b) { return Turn(a, b) < angleTol; };

    if (!keepSeam && closed)
    {
        // Merge across the seam until neither end entity can go.
        while (e.size() >= 2)
        {
            if (e.front()->Length() < minLength)
            {
                // The second entity takes over the start of the short first one, so the closing
                // point does not move.
                e[1]->SetStartPt(e.front()->StartPt());
                e.erase(e.begin());
            }
            else if (flat(*e.front(), *e.back()))
            {
                // The first entity swallows the last by starting where that one started, which
                // moves the profile's start point back.
                e.front()->SetStartPt(e.back()->StartPt());
                e.pop_back();
            }
            else
            {
                break;
            }
        }
    }
    for (std::size_t i = 0; i + 1 < e.size();)
    {
        // A short follower is absorbed whatever its direction. After a merge i stays, so the
        // lengthened entity, with its new chord, is tested against the one that now follows.
        if (flat(*e[i], *e[i + 1]) || Chord(*e[i + 1]).Length() < minLength)
        {
            e[i]->SetEndPt(e[i + 1]->EndPt());
            e.erase(e.begin() + static_cast<std::ptrdiff_t>(i + 1));
        }
        else
        {
            ++i;
        }
    }
    // The merging above may have changed the first and last chords, so the seam is tested once
    // more.
    if (!keepSeam && closed && e.size() >= 2 && flat(*e.front(), *e.back()))
    {
        e.front()->SetStartPt(e.back()->StartPt());
        e.pop_back();
    }
    // The entities were edited directly, so anything cached from them is out of date.
    InvalidateCache();
    return 1;
}

// Turns the curve, read over parameters 0 to 1, into lines. With a step or tolerance coarse for
// the length it samples evenly; otherwise each chord is stretched as far as chordTol allows.
std::shared_ptr<Profile> SampleCurve(mathkit::ParametricCurve<3, double> const& curve, double step,
                                     double chordTol)
{
    double length = curve.GetTotalLength();
    if (length == 0.0)
        length = curve.GetLength(curve.GetTMin(), curve.GetTMax());
    bool uniform = false;
    // Ensures steps of at most a tenth of the length: for length 50 and step 8 the step becomes 5
    // and e is 0.1.
    if (step > length / 10.0 || chordTol > length / 100.0)
    {
        step = length / 10.0;
        uniform = true;
    }
    auto point = [&curve](double t) { return FromKit(curve.GetPosition(t)); };
    auto line = [](VectorEnt const& a, VectorEnt const& b)
    { return LineEnt(a, b, MadeEntityColor, MadeEntityLevel); };

    // A curve of no length makes e not a number: nothing is sampled.
    double const e = std::fabs(step / length);
    double const tol2 = chordTol * chordTol;
    Profile sampled;
    VectorEnt prev = point(0.0);
    // f is the parameter being tried and g the parameter at prev, where the current chord starts.
    double f = e;
    double g = 0.0;
    while (f < 1.0)
    {
        if (uniform)
        {
            VectorEnt next = point(f);
            sampled.Add(line(prev, next));
            prev = next;
            f += e;
            continue;
        }
        // Extend the chord in tenth steps while the curve's midpoint stays within chordTol of it.
        VectorEnt candidate = point(f);
        bool extended = false;
        for (;;)
        {
            VectorEnt p = point(f);
            VectorEnt m = point((f + g) / 2.0);
            VectorEnt chord = p - prev;
            double cc = chord.LengthSquared();
            // Projects the midpoint onto the chord and clamps it to the segment. A chord without
            // length gives 0, so the distance is then measured from prev.
            double s = cc > 0.0 ? std::clamp((m - prev).Dot(chord) / cc, 0.0, 1.0) : 0.0;
            if (m.DistanceSquared(prev + chord * s) >= tol2)
            {
                // Stores the chord up to the last point that passed. If even the first point
                // failed it is stored all the same, so every round moves on.
                sampled.Add(line(prev, candidate));
                // After an extension f is already a tenth step past the stored point, so g goes
                // back by that much to match prev.
                g = extended ? f - e / 10.0 : f;
                prev = candidate;
                f += e;
                break;
            }
            candidate = p;
            f += e / 10.0;
            extended = true;
            // The end is reached with a chord still open. It is not stored here; the last line,
            // from prev to the end, covers it.
            if (!(f < 1.0))
            {
                f += e;
                break;
            }
        }
    }
    VectorEnt const end = point(1.0);
    // A closed curve (a whole closed profile refitted as one run) is closed by its last chord too, unless the
    // last sample already lies at the end: left open, the loop would come back with a gap of up to a chord.
    bool const closedCurve = point(0.0).DistanceSquared(end) < TivuNum::PointTolSquared;
    if (!closedCurve || !(prev.DistanceSquared(end) < TivuNum::PointTolSquared))
        sampled.Add(line(prev, end));
    // Adding e repeatedly can stop just short of 1, which leaves a tiny last chord; it is merged
    // here, as are chords in line. The seam is kept so that both ends stay on the curve's ends.
    sampled.Simplify(true, 1e-6, 1e-5);
    return std::make_shared<Profile>(sampled);
}

// Compares sizes regardless of sign or order: 2 and 5 have the ratio 2.5.
bool SimilarMagnitude(double x, double y, double maxRatio)
{
    double a = std::fabs(x), b = std::fabs(y);
    // Values near zero match nothing, not even each other, which also avoids dividing by zero. Two
    // turns of zero are therefore not similar, so a straight chain does not grow into a run of
    // three.
    if (a < 1e-8 || b < 1e-8)
        return false;
    if (std::fabs(a - b) < 1e-8)
        return true;
    return std::max(a, b) / std::min(a, b) <= maxRatio;
}

// Decides whether entity i may join the run. The neighbour gives the length to compare with: the
// entity before it, or the one after it when the run is still empty.
bool RefitCanExtendRun(RefitContext const& context, Profile const& run, int64_t i, double maxAngle,
                       std::shared_ptr<ProfileEnt> const& neighbour)
{
    Profile::EntityVector const& p = context.profile.Entities();
    if (!neighbour || i < 0 || i >= static_cast<int64_t>(p.size()))
        return false;
    std::shared_ptr<ProfileEnt> const& candidate = p[static_cast<std::size_t>(i)];
    // Runs are chains of lines: an arc or an ellipse ends them.
    if (!IsLine(candidate) || !IsLine(neighbour))
        return false;
    if (!SimilarMagnitude(neighbour->Length(), candidate->Length(), context.lengthRatio))
        return false;
    Profile::EntityVector const& r = run.Entities();
    // Comparing turns takes two lines already in the run, so the second line is judged by length
    // alone.
    if (r.size() < 2)
        return true;
    double s = Turn(*r[r.size() - 2], *r.back());
    // The turn into the candidate has to resemble the last one inside the run: turns of 0.10 and
    // 0.15 have the ratio 1.5 and pass with an angleRatio of 2.
    double w = Turn(*r.back(), *candidate);
    if (!SimilarMagnitude(w, s, context.angleRatio))
        return false;
    return w <= maxAngle;
}

// Gives the direction the curve should leave with, or a zero vector when nothing before the run
// continues its bend. FitNaturalSpline takes the zero vector as "use the run's own direction".
VectorEnt RefitStartDirection(RefitContext const& context, Profile const& run, Profile const& output,
                              double maxAngle, int64_t first)
{
    Profile::EntityVector const& r = run.Entities();
    Profile const& p = context.profile;
    if (r.size() < 3)
        return VectorEnt();
    bool const closed = ClosedWithin(p, 5e-5);
    if (!closed && first == 0)
        return VectorEnt();
    std::shared_ptr<ProfileEnt> before;
    // Taken from the output, not the source, so the new curve follows on from what was really
    // written, which may be the last chord of an earlier spline.
    if (output.Size() > 0)
        before = output.Entities().back();
    else if (closed && first == 0)
        before = p.Entities().back();
    if (!before)
        return VectorEnt();
    double h = Turn(*before, *r[0]);
    double w = Turn(*r[0], *r[1]);
    if (h > maxAngle)
        return VectorEnt();
    return SimilarMagnitude(h, w, context.angleRatio) ? Chord(*before).Normalized() : VectorEnt();
}

// Counterpart of RefitStartDirection. What follows the run has not been refitted yet, so its
// direction comes from the source; after is the index just past the run.
VectorEnt RefitEndDirection(RefitContext const& context, Profile const& run, double maxAngle, int64_t after)
{
    Profile::EntityVector const& r = run.Entities();
    Profile const& p = context.profile;
    int64_t const n = p.Size();
    if (r.size() < 3 || after < 0 || after > n)
        return VectorEnt();
    // An open profile has nothing beyond its last entity.
    if (!ClosedWithin(p, 5e-5) && after == n)
        return VectorEnt();
    // On a closed profile the first entity follows the last.
    std::shared_ptr<ProfileEnt> const& next = p.Entities()[static_cast<std::size_t>(after == n ? 0 : after)];
    if (!next)
        return VectorEnt();
    double b = Turn(*r.back(), *next);
    double m = Turn(*r[r.size() - 2], *r.back());
    if (b > maxAngle)
        return VectorEnt();
    return SimilarMagnitude(b, m, context.angleRatio) ? Chord(*next).Normalized() : VectorEnt();
}

// Gives null when there are fewer than two entities or points, and the caller then keeps the run
// as it is.
std::shared_ptr<mathkit::NaturalSplineCurve<3, double>>
Profile::FitNaturalSpline(double chordTol, VectorEnt const& startDir, VectorEnt const& endDir) const
{
    if (Size() < 2)
        return nullptr;
    PointList pts;
    ToPointList(chordTol, pts);
    std::vector<VectorEnt>& v = pts.Points();
    if (v.size() < 2)
        return nullptr;

    // A given end direction takes the length of half the end chord, and a point between the chord's middle
    // and the tangent's end pulls the spline onto it.
    VectorEnt d0, d1;
    if (startDir.Length() < 1e-8)
    {
        d0 = m_entities.front()->StartDirection() * m_entities.front()->Length();
    }
    else
    {
        VectorEnt h = (v[1] - v[0]) * 0.5;
        d0 = startDir * h.Length();
        // With a first chord of (4,0,0) from the origin and startDir (0,1,0), h is (2,0,0), d0 is
        // (0,2,0) and the added point is (1,1,0).
        pts.Insert(1, v[0] + h + (d0 - h) * 0.5);
    }
    if (endDir.Length() < 1e-8)
    {
        d1 = m_entities.back()->EndDirection() * m_entities.back()->Length();
    }
    else
    {
        // Counted after the possible insert at the start, because v refers to the same list. A run
        // of only two points then has its end chord measured from the added point.
        std::size_t n = v.size();
        VectorEnt h = (v[n - 1] - v[n - 2]) * 0.5;
        d1 = endDir * h.Length();
        // For an end chord from (0,0,0) to (4,0,0) and endDir (0,1,0) the added point is (3,-1,0),
        // halfway between the chord's middle and the end less d1.
        pts.Insert(static_cast<int64_t>(n - 1), v[n - 2] + h + (h - d1) * 0.5);
    }
    // Computed after the inserts, so that there is one parameter for each point.
    std::vector<double> const times = pts.ChordLengthParameters();
    std::vector<mathkit::Vector<3, double>> points;
    points.reserve(v.size());
    for (VectorEnt const& p : v)
        points.push_back(p.ToVector3());
    return std::make_shared<mathkit::NaturalSplineCurve<3, double>>(
        static_cast<int>(points.size()), points.data(), times.data(), d0.ToVector3(), d1.ToVector3());
}

// Removes lines no longer than maxLength that are short against their neighbouring lines and turn
// little towards them. The neighbours are stretched to close the hole, so the chain stays
// connected.
void Profile::RemoveShortSegments(double ratio, double maxAngle, double maxLength)
{
    EntityVector& e = m_entities;
    Intersector intersector(1e-5);
    for (std::size_t k = 0; k < e.size();)
    {
        if (!IsLine(e[k]) || e[k]->Length() > maxLength)
        {
            ++k;
            continue;
        }
        double const h = e[k]->Length();
        bool const lineBefore = k > 0 && IsLine(e[k - 1]);
        bool const lineAfter = k + 1 < e.size() && IsLine(e[k + 1]);
        if (!lineBefore)
        {
            if (lineAfter && h / e[k + 1]->Length() <= ratio && Turn(*e[k], *e[k + 1]) <= maxAngle)
            {
                // With no line before it, the next line takes over its start, so the chain still
                // begins this stretch at the same point.
                e[k + 1]->SetStartPt(e[k]->StartPt());
                e.erase(e.begin() + static_cast<std::ptrdiff_t>(k));
            }
            // The entity that took k's place is not examined again.
            ++k;
        }
        else if (lineAfter)
        {
            ProfileEnt& before = *e[k - 1];
            ProfileEnt& after = *e[k + 1];
            // Both neighbours have to be long enough and both turns small. A neighbour without
            // length makes the ratio infinite or not a number, and either fails the test.
            if (h / before.Length() <= ratio && h / after.Length() <= ratio &&
                Turn(before, *e[k]) <= maxAngle && Turn(*e[k], after) <= maxAngle)
            {
                // Extend both neighbours to their crossing when it lies between them.
                intersector.Intersect(before, after, false, true);
                // The crossing must lie past the end of the one and ahead of the start of the
                // other. For (0,0)-(10,0) and (11,1)-(11,9) it is (11,0), with parameters 1.1 and
                // -0.125.
                bool const between = intersector.m_points.size() > 0 &&
                                     intersector.m_points[0].m_param1 >= 1.0 &&
                                     intersector.m_points[0].m_param2 <= 0.0;
                if (between)
                {
                    VectorEnt const crossing = intersector.m_points[0].m_point;
                    before.SetEndPt(crossing);
                    after.SetStartPt(crossing);
                }
                else
                {
                    // With no usable crossing, the next line is drawn back to the end of the one
                    // before.
                    after.SetStartPt(before.EndPt());
                }
                // k stays, so the following line is examined next, against its changed neighbour.
                e.erase(e.begin() + static_cast<std::ptrdiff_t>(k));
            }
            else
            {
                ++k;
            }
        }
        else
        {
            ProfileEnt& before = *e[k - 1];
            if (h / before.Length() <= ratio && Turn(before, *e[k]) <= maxAngle)
            {
                // The last line of a stretch passes its end point back, so the stretch still ends
                // there.
                before.SetEndPt(e[k]->EndPt());
                e.erase(e.begin() + static_cast<std::ptrdiff_t>(k));
            }
            else
            {
                ++k;
            }
        }
    }
    InvalidateCache();
}

// Builds a new profile and leaves the source as it is. Null comes back only for a step that is not
// positive, which includes not a number.
std::shared_ptr<Profile> RefitRuns(Profile const& source, double step, double chordTol, double maxAngle,
                                   double lengthRatio, double angleRatio)
{
    if (!(step > 0.0))
        return nullptr;
    Profile::EntityVector const& s = source.Entities();
    RefitContext const context{source, lengthRatio, angleRatio};
    Profile result;
    Profile run;
    int64_t first = 0;

    // A run of three or more becomes a sampled spline; a shorter one is kept as it is.
    auto flush = [&](int64_t after)
    {
        std::shared_ptr<Profile> sampled;
        if (run.Size() >= 3)
        {
            // Reads the last entity of result, so it has to run before this run's own lines are
            // appended.
            VectorEnt start = RefitStartDirection(context, run, result, maxAngle, first);
            VectorEnt end = RefitEndDirection(context, run, maxAngle, after);
            if (auto spline = run.FitNaturalSpline(chordTol, start, end))
                sampled = SampleCurve(*spline, step, chordTol);
        }
        // A run whose curve gave no lines is kept rather than lost.
        if (sampled && sampled->Size() > 0)
        {
            result.Append(*sampled);
        }
        else
        {
            for (auto const& ent : run.Entities())
                result.Add(ent);
        }
        run.Clear();
    };

    int64_t const n = source.Size();
    bool const closed = ClosedWithin(source, 5e-5);
    for (int64_t i = 0; i < n;)
    {
        std::shared_ptr<ProfileEnt> const& ent = s[static_cast<std::size_t>(i)];
        // Too few entities for a run, so they are copied as they are.
        if (n < 3)
        {
            result.Add(ent);
            ++i;
            continue;
        }
        std::shared_ptr<ProfileEnt> prev, next;
        if (i > 0)
            prev = s[static_cast<std::size_t>(i - 1)];
        else if (closed)
            prev = s.back();
        if (i + 1 < n)
            next = s[static_cast<std::size_t>(i + 1)];
        else if (closed)
            next = s.front();
        // A run in progress is compared with its own last entity; an empty one looks ahead, so a
        // line starts a run only if the next one resembles it in length.
        if (RefitCanExtendRun(context, run, i, maxAngle, run.Size() > 0 ? prev : next))
        {
            run.Add(ent);
            if (run.Size() == 1)
                first = i;
            ++i;
        }
        else if (run.Size() > 0)
        {
            // The same entity is tried again as the start of a new run.
            flush(i);
        }
        else
        {
            result.Add(ent);
            ++i;
        }
    }
    // The last run has no following entity to end it. If the run is empty, this adds nothing.
    flush(n);
    return std::make_shared<Profile>(result);
}

void Profile::Refit(double step, double chordTol, double maxAngle, double angleTol, double lengthRatio,
                    double angleRatio)
{
    if (Size() < 3 || !(step > 0.0))
        return;
    // Zero would make the division below infinite; as 1 it demands lines of equal length.
    if (lengthRatio == 0.0)
        lengthRatio = 1.0;
    // The same ratio serves both steps: a lengthRatio of 4 first removes lines up to a quarter of
    // their neighbours' length, then allows lengths within a run to differ by up to four times.
    // There is no absolute length limit.
    RemoveShortSegments(1.0 / lengthRatio, angleTol, std::numeric_limits<double>::max());
    std::shared_ptr<Profile> refitted = RefitRuns(*this, step, chordTol, maxAngle, lengthRatio, angleRatio);
    if (refitted)
        CopyFrom(*refitted);
}

// Works on the list that Offset returns and refits each of its profiles in place.
ProfileList ProfileList::OffsetAndRefit(double distance, double step, double chordTol, double angleTol,
                                        double lengthRatio, double angleRatio, double maxAngle,
                                        bool offsetTogether, OffsetJoinType join, OffsetEndType end)
{
    ProfileList result = Offset(distance, offsetTogether, join, end, true);
    for (std::shared_ptr<Profile> const& profile : result.m_profiles)
    {
        if (profile)
            profile->Refit(step, chordTol, maxAngle, angleTol, lengthRatio, angleRatio);
    }
    return result;
}
