#pragma once
// One continuous deposition: the contour moves made from one profile, with the approach moves before it,
// lead-ins and lead-outs on either side and one retract move after it. Sequence order, used wherever a
// segment is walked as a whole: approaches, lead-ins, contour moves, lead-outs, retract.
#include "Baskel/BaskelExport.h"
#include "Baskel/Toolpath/TpMovement.h"

#include <memory>
#include <string>
#include <vector>

class Profile;
class TpLineEntity;

using TpMovementList = std::vector<std::shared_ptr<TpMovement>>;
// Attaches process instructions to a contour move made from a toolpath line.
using ProcessInstructionFunctor = void (*)(std::shared_ptr<TpLineEntity>, std::shared_ptr<TpMovement>);

class BASKEL_EXPORT TpSegment : public PrePostInstructable
{
public:
    using Matrix3 = mathkit::Matrix<3, 3, double>;

    TpSegment(ProcessInstructionFunctor functor, PassTypeFlag passType);
    // One contour move per entity of the profile, after repairing its gaps and merging collinear lines; the
    // profile (and the entities it shares) is changed in place.
    TpSegment(ProcessInstructionFunctor functor, Profile& profile, std::shared_ptr<ControllerParams> settings,
              PassTypeFlag passType, double mergeTolerance, double closeTolerance);
    // Clones every move (the clones share their instructions); the copy's own instruction lists start empty.
    TpSegment(TpSegment const& other);
    TpSegment& operator=(TpSegment const& other);
    ~TpSegment();

    TpMovementList const& LeadIns() const { return leadIns; }
    TpMovementList const& LeadOuts() const { return leadOuts; }
    void SetLeadIns(TpMovementList moves) { leadIns = std::move(moves); }
    void SetLeadOuts(TpMovementList moves, int types)
    {
        leadOuts = std::move(moves);
        typesOfLeadOut = types;
    }
    int TypesOfLeadOut() const { return typesOfLeadOut; }

    // The first approach, else lead-in, else contour move; null when there is none.
    TpMovement* FirstMove();
    TpMovement const* FirstMove() const;
    // The retract, else the last lead-out, else the last contour move; null when there is none.
    TpMovement* LastMove();
    TpMovement const* LastMove() const;
    std::shared_ptr<TpMovement> GetFirstMove() const;
    std::shared_ptr<TpMovement> GetLastMove() const;
    VectorEnt const* StartPt() const;
    VectorEnt const* EndPt() const;

    bool IsClosed() const;
    TpMovementList SequenceMovements() const;
    // One line per contour move.
    Profile ContourAsProfile() const;
    void SetToolVectors(VectorEnt const& toolVector);
    // Travel time of the whole sequence at the first contour move's speed per minute; 0 without contour
    // moves or without a positive speed.
    double CalculateTime();
    void AddFanningMoves(double maxAngleStep, double minLength);
    void ApplyCTWD(double distance);
    // The flag has no effect.
    void MapToWCS(Matrix3 const& m, VectorEnt const& origin, bool flag = false);
    void Translate(VectorEnt const& offset);
    // Raise (lower) acc to the contour points mapped by vᵀ·M; no contour moves leave it unchanged.
    void GetMinPt(Matrix3 const& m, VectorEnt& acc) const;
    void GetMaxPt(Matrix3 const& m, VectorEnt& acc) const;

    // "Bead length: ... time: ...\n" of the contour moves; empty, and the totals untouched, without any. The
    // travel speeds are per minute: metric reports give the time in seconds, inch reports in minutes, the
    // units the report file states.
    std::wstring SegmentReport(double& length, double& time, bool metric) const;
    // SegmentReport's text, appended to `out`.
    void AppendSegmentReport(std::wstring& out, double& length, double& time, bool metric) const;

    PassTypeFlag passType;
    double mergeTolerance = 0.001;
    double closeTolerance = 1.0;
    bool segmentFlag = false;
    int32_t segmentClass = 1;
    TpMovementList approachMoves;
    TpMovementList leadIns;
    TpMovementList leadOuts;
    TpMovementList contourMoves;
    std::shared_ptr<TpMovement> retractMove;
    int32_t typesOfLeadOut = 0;
    ProcessInstructionFunctor processInstructionFunctor;
    // Set by the layer engines on the segments of a section whose passes run reversed.
    bool reversed = false;
    // An inner pass: the tool-axis settings take the inner value set of the five-axis settings.
    bool inner = false;

protected:
    void AddProcessSpecificInstructions(std::shared_ptr<TpLineEntity> entity,
                                        std::shared_ptr<TpMovement> move);

private:
    template <typename Visit> void ForEachMove(Visit&& visit) const;
};
