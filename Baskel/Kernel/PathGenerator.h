#pragma once
// The intermediate tool positions of a multi-axis move between two tool positions: a straight path along
// which the tool vector turns in even steps, or a spiral about the pivot at which the two tool axes meet, so
// that the tool keeps pointing at it while it swings.
#include "Baskel/BaskelExport.h"
#include "Tivu/PointList.h"
#include "Tivu/VectorEnt.h"

#include <memory>
#include <vector>

struct ToolPosition
{
    VectorEnt position;
    VectorEnt toolVector;
};

class BASKEL_EXPORT PathGenerator
{
public:
    using Matrix3 = mathkit::Matrix<3, 3, double>;

    // angularStep in radians; rotary swings in the view's XY plane; the metric flag chooses the minimum step
    // length (0.02 or 0.001).
    PathGenerator(ToolPosition const& start, ToolPosition const& end, double angularStep, Matrix3 const& view,
                  bool rotary, bool preferLinear, bool metric);
    PathGenerator(PathGenerator const&) = delete;
    PathGenerator& operator=(PathGenerator const&) = delete;
    ~PathGenerator();

    // Recomputes Points from scratch; frame, angular step and sign carry over from an earlier call.
    void GeneratePathBetweenPoints();
    // The intermediate positions, without the start and the end.
    std::vector<ToolPosition> const& Points() const { return points; }

private:
    ToolPosition const& StartPt() const { return startOverride ? *startOverride : start; }
    ToolPosition const& EndPt() const { return endOverride ? *endOverride : end; }
    bool AddPoint(ToolPosition const& position);
    void UpdateAngularStep(double length, bool setSign);
    bool IntersectToolVectorsAndComputeToolVectorPlane(VectorEnt& pivot);
    void CalcLinearRetractPoint();
    PointList GenerateLinearPathBetweenPoints();
    PointList GenerateSpiralPathBetweenPoints(VectorEnt const& pivot);
    void GeneratePathFromPathPoints(PointList const& path);

    ToolPosition MapIntoFrame(ToolPosition const& p) const;

    ToolPosition start;
    ToolPosition end;
    // The step asked for; kept with the generator, while the paths use the current step below.
    [[maybe_unused]] double requestedAngularStep;
    double angularStep;
    double rotationSign = 1.0;
    Matrix3 view;
    bool rotary;
    bool preferLinear;
    double minStepLength;
    double minFanningAngle = 0.08726646259971647;
    Matrix3 frame;
    std::vector<ToolPosition> points;
    std::unique_ptr<ToolPosition> startOverride;
    std::unique_ptr<ToolPosition> endOverride;
};
