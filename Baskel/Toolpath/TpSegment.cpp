/*
 * Turns a profile into a chain of straight contour moves and then treats these, with the
 * approaches, lead-ins, lead-outs and retract around them, as one sequence. The profile
 * constructor closes gaps, unifies the line types and merges collinear lines before it makes
 * moves, and each step relies on the one before. Shifts, mappings, tool vectors and CalculateTime
 * cover the whole sequence, while extents and reports look at the contour moves alone. Copies
 * clone the moves, but the lists and pointers handed out refer to the segment's own.
 */
#include "Baskel/Toolpath/TpSegment.h"
#include "Baskel/Toolpath/TpWritingEngine.h"

#include "Baskel/Kernel/Fanning.h"
#include "Baskel/Strategies/TpLineEntity.h"
#include "Tivu/MadeEntities.h"
#include "Tivu/Profile.h"
#include "platform/win/DebugOutput.h"

#include <algorithm>
#include <cmath>

namespace
{
// Clone is virtual, so each copy keeps its concrete kind; null entries stay null and the order is
// kept.
TpMovementList CloneAll(TpMovementList const& moves)
{
    TpMovementList out;
    out.reserve(moves.size());
    for (auto const& move : moves)
        out.push_back(move ? move->Clone() : nullptr);
    return out;
}

// Works on each coordinate separately, so acc becomes a corner of the bounding box and need not be
// a point of the path.
void Lower(VectorEnt& acc, VectorEnt const& p)
{
    acc.x = std::min(acc.x, p.x);
    acc.y = std::min(acc.y, p.y);
    acc.z = std::min(acc.z, p.z);
}

void Raise(VectorEnt& acc, VectorEnt const& p)
{
    acc.x = std::max(acc.x, p.x);
    acc.y = std::max(acc.y, p.y);
    acc.z = std::max(acc.z, p.z);
}
} // namespace

TpSegment::TpSegment(ProcessInstructionFunctor functor, PassTypeFlag type)
    : passType(type), processInstructionFunctor(functor)
{
}

TpSegment::TpSegment(ProcessInstructionFunctor functor, Profile& profile,
                     std::shared_ptr<ControllerParams> settings, PassTypeFlag type, double mergeTol,
                     double closeTol)
    : passType(type), mergeTolerance(mergeTol), closeTolerance(closeTol), processInstructionFunctor(functor)
{
    auto& entities = profile.Entities();
    // An empty profile gives a segment without moves that still has its pass type and tolerances.
    if (entities.empty())
        return;

    // Gaps between entities are closed, each one reported; the closing gap alone is no discontinuity.
    double const closing = entities.back()->EndPt().Distance(entities.front()->StartPt());
    // The two cases differ only at the threshold: with the ends already meeting, a gap within 1e-8
    // of 1e-5 is tolerated. For example, a gap of 1.0005e-5 is left alone and one of 2e-5 is
    // repaired.
    double const gap = profile.MaxGap(false);
    if ((closing >= 1e-5 && gap > 1e-5) || (closing < 1e-5 && gap >= 1e-5 && std::fabs(gap - 1e-5) >= 1e-8))
    {
        // The gaps must be listed before ConnectEntityEnds, which moves the ends together and
        // leaves nothing to report.
        for (auto const& [point, index] : profile.FindGaps(1e-5, false))
        {
            std::wstring const text = L"discontinuity in toolpath segment at index:" +
                                      std::to_wstring(index) + L" " + std::to_wstring(point.x) + L" " +
                                      std::to_wstring(point.y) + L" " + std::to_wstring(point.z) + L"\n";
            OutputDebugStringW(text.c_str());
        }
        profile.ConnectEntityEnds();
    }

    // Plain lines among toolpath lines become copies of the first toolpath line, so they carry its values.
    TpLineEntity const* firstTpLine = nullptr;
    for (auto const& ent : entities)
    {
        firstTpLine = AsTpLineEntity(ent.get());
        if (firstTpLine)
            break;
    }
    if (firstTpLine)
    {
        bool replaced = false;
        // Only plain lines are replaced, so the entity behind firstTpLine stays alive while it is
        // being cloned. Arcs and other types are left as they are.
        for (auto& ent : entities)
        {
            if (ent->Type() != EntType::Line || AsTpLineEntity(ent.get()))
                continue;
            auto copy = firstTpLine->Clone();
            copy->SetStartPt(ent->StartPt());
            copy->SetEndPt(ent->EndPt());
            ent = std::move(copy);
            replaced = true;
        }
        // The entities were exchanged directly in the list, so whatever the profile has cached
        // about them must be dropped before merging.
        if (replaced)
            profile.InvalidateCache();
    }

    // Runs after the replacement, so that it meets lines of one type. With the default tolerance
    // of 0.001 it merges at 0.00075.
    profile.MergeColinearLines(0.75 * mergeTolerance);

    contourMoves.reserve(entities.size());
    TpLineEntity const* recent = nullptr;
    // A starting direction for every move; SetToolVectors can replace it later.
    VectorEnt const up(0.0, 0.0, 1.0);
    for (auto const& ent : entities)
    {
        // Only the end points are taken over, so an arc becomes its chord.
        auto move = std::make_shared<TpLinearMove>(
            LineEnt(ent->StartPt(), ent->EndPt(), MadeEntityColor, MadeEntityLevel), up, settings, true);
        if (auto* tpLine = AsTpLineEntity(ent.get()))
        {
            move->passNumber = tpLine->PassNumber();
            // Settings carried by the toolpath line take precedence over those passed to the
            // constructor, which remain when it has none.
            if (tpLine->Controller())
                move->controllerParams = tpLine->Controller();
            move->lineKind = tpLine->Kind() == 1 ? 0 : 1;
            // Called after the pass number, settings and kind are set, so the functor sees them on
            // the move. The pointer passed shares ownership with the profile's entity and so keeps
            // it alive.
            AddProcessSpecificInstructions(std::shared_ptr<TpLineEntity>(ent, tpLine), move);
            recent = tpLine;
        }
        else if (recent)
        {
            // Entities other than lines can still arrive here and take the pass number and kind of
            // the last toolpath line before them. With none before them they keep -1 and 2.
            move->passNumber = recent->PassNumber();
            move->lineKind = recent->Kind() == 1 ? 0 : 1;
        }
        contourMoves.push_back(std::move(move));
    }
}

TpSegment::TpSegment(TpSegment const& other)
    : PrePostInstructable(), passType(other.passType), mergeTolerance(other.mergeTolerance),
      closeTolerance(other.closeTolerance), segmentFlag(other.segmentFlag), segmentClass(other.segmentClass),
      approachMoves(CloneAll(other.approachMoves)), leadIns(CloneAll(other.leadIns)),
      leadOuts(CloneAll(other.leadOuts)), contourMoves(CloneAll(other.contourMoves)),
      retractMove(other.retractMove ? other.retractMove->Clone() : nullptr),
      typesOfLeadOut(other.typesOfLeadOut), processInstructionFunctor(other.processInstructionFunctor),
      reversed(other.reversed), inner(other.inner)
{
}

TpSegment& TpSegment::operator=(TpSegment const& other)
{
    if (this != &other)
    {
        TpSegment copy(other);
        // Both instruction lists are emptied rather than copied, so that assignment gives the same
        // result as the copy constructor.
        preInstructions.reset();
        postInstructions.reset();
        passType = copy.passType;
        mergeTolerance = copy.mergeTolerance;
        closeTolerance = copy.closeTolerance;
        segmentFlag = copy.segmentFlag;
        segmentClass = copy.segmentClass;
        reversed = copy.reversed;
        inner = copy.inner;
        approachMoves = std::move(copy.approachMoves);
        leadIns = std::move(copy.leadIns);
        leadOuts = std::move(copy.leadOuts);
        contourMoves = std::move(copy.contourMoves);
        retractMove = std::move(copy.retractMove);
        typesOfLeadOut = copy.typesOfLeadOut;
        processInstructionFunctor = copy.processInstructionFunctor;
    }
    return *this;
}

TpSegment::~TpSegment() = default;

// The one place that fixes the walking order. Although const, it hands out modifiable moves,
// because a const shared_ptr still points to a non-const object. Entries in the four lists must
// not be null; only the retract may be absent.
template <typename Visit> void TpSegment::ForEachMove(Visit&& visit) const
{
    for (auto const& m : approachMoves)
        visit(*m);
    for (auto const& m : leadIns)
        visit(*m);
    for (auto const& m : contourMoves)
        visit(*m);
    for (auto const& m : leadOuts)
        visit(*m);
    if (retractMove)
        visit(*retractMove);
}

// Lead-outs and the retract are not considered, so a segment holding only those has no first move.
// GetLastMove likewise ignores approaches and lead-ins.
std::shared_ptr<TpMovement> TpSegment::GetFirstMove() const
{
    if (!approachMoves.empty())
        return approachMoves.front();
    if (!leadIns.empty())
        return leadIns.front();
    if (!contourMoves.empty())
        return contourMoves.front();
    return nullptr;
}

std::shared_ptr<TpMovement> TpSegment::GetLastMove() const
{
    if (retractMove)
        return retractMove;
    if (!leadOuts.empty())
        return leadOuts.back();
    if (!contourMoves.empty())
        return contourMoves.back();
    return nullptr;
}

TpMovement* TpSegment::FirstMove()
{
    // The temporary shared_ptr ends here, but the segment still holds the move. The raw pointer is
    // valid only as long as it does.
    return GetFirstMove().get();
}

TpMovement const* TpSegment::FirstMove() const
{
    return GetFirstMove().get();
}

TpMovement* TpSegment::LastMove()
{
    return GetLastMove().get();
}

TpMovement const* TpSegment::LastMove() const
{
    return GetLastMove().get();
}

VectorEnt const* TpSegment::StartPt() const
{
    TpMovement const* first = FirstMove();
    // Points into the move's own geometry, so it follows later shifts and must not outlive the
    // move.
    return first ? &first->Geometry().StartPt() : nullptr;
}

VectorEnt const* TpSegment::EndPt() const
{
    TpMovement const* last = LastMove();
    return last ? &last->Geometry().EndPt() : nullptr;
}

bool TpSegment::IsClosed() const
{
    // A tolerance below 1e-5 switches the test off, even for ends that coincide.
    if (closeTolerance < 1e-5)
        return false;
    VectorEnt const* start = StartPt();
    VectorEnt const* end = EndPt();
    if (!start || !end)
        return false;
    // Compares the ends of the whole sequence, so adding lead-ins or a retract can change the
    // answer. With the default tolerance of 1.0, ends 0.4 apart count as closed and ends exactly
    // 1.0 apart do not.
    return start->Distance(*end) < closeTolerance;
}

// The list is new but the moves are shared, so editing one of them changes the segment.
TpMovementList TpSegment::SequenceMovements() const
{
    TpMovementList out;
    out.reserve(approachMoves.size() + leadIns.size() + contourMoves.size() + leadOuts.size() + 1);
    out.insert(out.end(), approachMoves.begin(), approachMoves.end());
    out.insert(out.end(), leadIns.begin(), leadIns.end());
    out.insert(out.end(), contourMoves.begin(), contourMoves.end());
    out.insert(out.end(), leadOuts.begin(), leadOuts.end());
    if (retractMove)
        out.push_back(retractMove);
    return out;
}

Profile TpSegment::ContourAsProfile() const
{
    Profile profile;
    for (auto const& move : contourMoves)
        profile.Add(
            LineEnt(move->Geometry().StartPt(), move->Geometry().EndPt(), MadeEntityColor, MadeEntityLevel));
    return profile;
}

void TpSegment::SetToolVectors(VectorEnt const& toolVector)
{
    ForEachMove([&](TpMovement& m) { m.toolVector = toolVector; });
}

double TpSegment::CalculateTime()
{
    if (contourMoves.empty())
        return 0.0;
    auto const& settings = contourMoves.front()->controllerParams;
    // Converts the speed to units per second: at 600 per minute it is 10, and a sequence 50 long
    // takes 5 seconds.
    double const speed = settings ? settings->TravelSpeed() / 60.0 : 0.0;
    // Written as a negation so that NaN is rejected along with zero and negative speeds.
    if (!(speed > 0.0))
        return 0.0;
    double length = 0.0;
    ForEachMove([&](TpMovement& m) { length += m.Geometry().Length(); });
    return length / speed;
}

void TpSegment::AddFanningMoves(double maxAngleStep, double minLength)
{
    OrvexKernel::AddFanningMoves(maxAngleStep, minLength, contourMoves);
}

void TpSegment::ApplyCTWD(double distance)
{
    ForEachMove([&](TpMovement& m) { m.ApplyCTWD(distance); });
}

void TpSegment::MapToWCS(Matrix3 const& m, VectorEnt const& origin, bool)
{
    ForEachMove([&](TpMovement& move) { move.MapToWCS(m, origin); });
}

void TpSegment::Translate(VectorEnt const& offset)
{
    ForEachMove([&](TpMovement& m) { m.Translate(offset); });
}

void TpSegment::GetMinPt(Matrix3 const& m, VectorEnt& acc) const
{
    if (contourMoves.empty())
        return;
    // Straight moves reach their extremes at their ends, so the first start point and every end
    // point are enough for a continuous contour.
    Lower(acc, contourMoves.front()->Geometry().StartPt().Transform(m));
    for (auto const& move : contourMoves)
        Lower(acc, move->Geometry().EndPt().Transform(m));
}

void TpSegment::GetMaxPt(Matrix3 const& m, VectorEnt& acc) const
{
    if (contourMoves.empty())
        return;
    Raise(acc, contourMoves.front()->Geometry().StartPt().Transform(m));
    for (auto const& move : contourMoves)
        Raise(acc, move->Geometry().EndPt().Transform(m));
}

void TpSegment::AddProcessSpecificInstructions(std::shared_ptr<TpLineEntity> entity,
                                               std::shared_ptr<TpMovement> move)
{
    if (processInstructionFunctor)
    {
        processInstructionFunctor(std::move(entity), std::move(move));
        return;
    }
    OutputDebugStringW(L"Warning: no process intruction functor passed to segment. This is permissible, but "
                       L"uncommon. Ensure all occurences of this are deliberate.\n");
}

std::wstring TpSegment::SegmentReport(double& length, double& time, bool metric) const
{
    std::wstring text;
    AppendSegmentReport(text, length, time, metric);
    return text;
}

void TpSegment::AppendSegmentReport(std::wstring& out, double& length, double& time, bool metric) const
{
    // Returns before writing to length or time, so callers must give both a value first.
    if (contourMoves.empty())
        return;
    double sum = 0.0;
    for (auto const& move : contourMoves)
        sum += move->Geometry().Length();
    auto const& settings = contourMoves.front()->controllerParams;
    // Missing settings count as speed 1, where CalculateTime would return 0.
    double const speed = settings ? settings->TravelSpeed() : 1.0;
    length = sum;
    // A bead 300 long at 600 per minute gives 0.5 minutes, reported as 30 seconds when metric.
    // Speeds up to 1e-8 report zero time, which avoids a huge quotient.
    double const minutes = speed > 1e-8 ? sum / speed : 0.0;
    time = metric ? minutes * 60.0 : minutes;
    out += L"Bead length: ";
    AppendFixedText(out, length);
    out += L" time: ";
    AppendFixedText(out, time);
    out += L'\n';
}
