#pragma once
// Deposition about a rotary axis (the x axis): one continuous helix that follows a drive contour drawn in the
// axial-radial half-plane (x along the axis, y the radius), advancing one bead stepover along the contour per
// turn, optionally closed by a full ring at each end. Every line gets a tool vector: the contour's normal in
// the axial-radial plane tilted at most by a limit, reversed on an inner diameter, or a fixed vector of the
// deriving strategy. Instructions, cloning and the fixed vector come from the deriving strategies.
#include "Baskel/Params/ParamEnums.h"
#include "Baskel/Strategies/HelixToolpathParams.h"
#include "Baskel/Strategies/Toolpath.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

class BASKEL_EXPORT UniformRotaryToolpath : public Toolpath
{
public:
    // Fractions of a path's length at which one entity starts and ends.
    using TLims = std::pair<double, double>;
    using ToolVectorMap = std::multimap<std::shared_ptr<ProfileEnt>, VectorEnt>;

    // A chord tolerance that is not positive, or a bead stepover that is not, makes no bead path.
    UniformRotaryToolpath(UniformRotaryToolpathParams const& params, double chordTolerance,
                          RotaryAxisType rotaryAxis, bool useFixedToolVector, double maxToolTilt);
    // The tool vectors and the drive profile start empty.
    UniformRotaryToolpath(UniformRotaryToolpath const& other);
    ~UniformRotaryToolpath() override;

    void MakeBeadPaths(SeedGeometry const& seed) override;
    // Always a new empty list: the part turns, so no planar coverage applies.
    std::shared_ptr<ProfileList> SimulatedBeadSurface(bool squareEnds) override;

    virtual VectorEnt GetFixedToolVector() = 0;

    // Whether the tool vector lies (within 1e-6 rad) in the plane of the x axis and v.
    static bool CheckToolVectorIsCoplanarToRotaryAxis(VectorEnt const& toolVector, VectorEnt const& v);

    ToolVectorMap const& ToolVectors() const { return m_toolVectors; }
    Profile const& DriveProfile() const { return m_driveProfile; }
    VectorEnt const& StartPoint() const { return m_startPoint; }
    VectorEnt const& EndPoint() const { return m_endPoint; }
    double HelixEndAngle() const { return m_helixEndAngle; }

protected:
    // Straight leads continuing the first and last deposition move; none from a move without length.
    void AddLeadIn(TpSegment& segment, std::shared_ptr<ControllerParams> controller, PassTypeFlag) override;
    void AddLeadOut(TpSegment& segment, std::shared_ptr<ControllerParams> controller, PassTypeFlag) override;

    Profile CreateHelix(double startAngle, Profile const& path, double* endAngle);
    // Angles in degrees.
    Profile CreateRingPiece(double startAngle, double endAngle, double x, double radius,
                            VectorEnt const& pathDirection);
    VectorEnt DetermineToolVector(std::vector<TLims> const& table, double t, Profile const& path,
                                  VectorEnt const& previous);
    void UsePathVectorToCalcToolVector(VectorEnt const& pathVector, VectorEnt& toolVector,
                                       VectorEnt const& fallback);
    VectorEnt MapFixedToolVectorToBuildPlane(VectorEnt const& v, bool flip) const;

    ToolVectorMap m_toolVectors;
    double m_chordTolerance;
    RotaryAxisType m_rotaryAxis;
    bool m_useFixedToolVector;
    bool m_limitToolTilt = true;
    double m_maxToolTilt;
    UniformRotaryToolpathParams const& m_rotaryParams;
    Profile m_driveProfile;
    VectorEnt m_startPoint;
    VectorEnt m_endPoint;
    // Degrees, in [0, 360).
    double m_helixEndAngle = 0.0;

private:
    // The step angle in degrees for a radius; not a number where the chord tolerance does not fit.
    double StepDegrees(double radius) const;
    VectorEnt TurnedToolVector(VectorEnt tv) const;
};
