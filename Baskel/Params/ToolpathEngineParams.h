#pragma once
// The settings every layer engine shares: units, work offset, layer height, contact-tip-to-work distance,
// chord tolerance, the tool's initial height, the build plane and its origin, the dwell between layers, and
// through its bases the retract, approach and host-operation settings. Each engine's parameter set derives
// from it.
#include "Baskel/Params/AMTool.h"
#include "Baskel/Params/ApproachableParams.h"
#include "Baskel/Params/BeadParams.h"
#include "Baskel/Params/MCParams.h"
#include "Baskel/Params/RetractableParams.h"

#include <cstdint>
#include <vector>

// The process of an operation.
enum class OperationType : int32_t
{
    none = 0,
    laserPowder = 1,
    wireArc = 2,
    largeFormat = 3,
};

// The kind of operation, as an engine parameter set's GetStrategy answers it.
enum class ToolpathOperation : int32_t
{
    none = 0,
    planarSlice = 1,
    outline = 2,
    surfaceOutline = 3,
    multiAxis = 4,
    uniformRotary = 5,
    radialSlice = 6,
    spineSlice = 7,
    exactOverlap = 8,
    fiveAxisOutline = 9,
};

// Normalises a plane's rows in place: r2 becomes r0 x r1 unless it already matches it within 1e-5, then all
// three rows are normalised. r1 is kept as given, so rows that are not perpendicular stay so. False, with the
// matrix unchanged, when r0 or r1 is (nearly) zero, or when r1 is parallel to r0 (no plane, no normal).
BASKEL_EXPORT bool OrthonormalizePlane(mathkit::Matrix<3, 3, double>& plane);

class BASKEL_EXPORT ToolpathEngineParams : public RetractableParams,
                                           public ApproachableParams,
                                           public MCParams
{
public:
    static std::wstring const className;
    static constexpr int CurrentVersion = 3;

    // Filled by ExtractToolInformation from the strategy's bead and controller settings.
    struct ToolInfo
    {
        double beadWidth = 0.0;
        double travelSpeed = 0.0;
    };

    explicit ToolpathEngineParams(bool metric);
    ToolpathEngineParams(ToolpathEngineParams const&) = default;
    ToolpathEngineParams& operator=(ToolpathEngineParams const&) = default;
    ~ToolpathEngineParams() override = default;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    virtual void ExtractToolInformation(ToolInfo& info) const = 0;
    virtual OperationType GetProcess() = 0;
    virtual ToolpathOperation GetStrategy() = 0;
    // Stores any value; the large-format sets keep it at or above minimumClearanceHeight.
    virtual bool SetInitialZHeight(double height);

    bool Metric() const { return metric; }
    int Version() const { return version; }
    int WorkOffset() const { return workOffset; }
    double const& LayerHeight() const { return layerHeight; }
    double CTWDistance() const { return ctwDist; }
    double ChordTol() const { return chordTol; }
    double InitialZHeight() const { return toolInitialHeight; }
    double LayerDwellTime() const { return layerDwellTime; }
    int LayerTimingType() const { return layerTimingType; }
    Matrix3 const& BuildPlane() const { return buildPlane; }
    VectorEnt const& Origin() const { return origin; }
    // The shortest entity length worth keeping.
    double MinEntLength() const { return metric ? 0.025 : 0.001; }

    // Negative offsets are ignored.
    void SetWorkOffset(int offset);
    // Refuses heights that are not positive, and those that are not finite.
    bool SetLayerHeight(double height);
    void SetCTWDistance(double distance) { ctwDist = distance; }
    // Refuses tolerances below 1e-8 and NaN.
    bool SetChordTol(double tolerance);
    void SetLayerDwellTime(double seconds) { layerDwellTime = seconds; }
    bool SetTPlaneOrigin(VectorEnt const& point);
    // Stores the matrix and makes it orthonormal; false (the matrix then stays as given) for a degenerate
    // one.
    bool SetBuildPlane(Matrix3 const& plane);

    // Written directly by the pages and the large-format parameter sets.
    int layerTimingType = 0; // 0: the dwell is a time between layers; 1: a minimum layer time
    int workOffset = 0;
    double layerHeight;
    double ctwDist = 0.0;
    double chordTol;
    double toolInitialHeight;
    double layerDwellTime = 0.0;
    AMTool tool; // not persisted here
    // The lower limit of the clearance and initial heights; 0 and unused in the generic sets, not persisted.
    double minimumClearanceHeight = 0.0;

protected:
    virtual std::vector<BeadParams const*> PossibleBeadDimensions() const = 0;

    int version = CurrentVersion;
    bool metric;
    Matrix3 buildPlane = Matrix3::Identity(); // rows: the plane's X axis, Y axis and normal
    VectorEnt origin;
};
