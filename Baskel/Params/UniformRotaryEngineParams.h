#pragma once
// The settings of the uniform rotary engine: the common engine and slicing settings, the radial and axial
// limits of the part of revolution, the contour offset, the number and kind of surface passes, the rotary
// axis (which fixes the build plane) and the tool tilt limits. The surface and deposition pass settings
// belong to a derived set, which supplies the getters.
#include "Baskel/Params/SlicerParams.h"
#include "Baskel/Params/ToolpathEngineParams.h"

class UniformRotaryToolpathParams;

// The build frame of a rotary axis, row by row; the identity for a value outside 0 to 5.
BASKEL_EXPORT mathkit::Matrix<3, 3, double> MakeRotaryAxisMatrix(RotaryAxisType axis);

class BASKEL_EXPORT UniformRotaryEngineParams : public ToolpathEngineParams, public SlicerParams
{
public:
    static std::wstring const className;

    explicit UniformRotaryEngineParams(bool metric);
    UniformRotaryEngineParams(UniformRotaryEngineParams const&) = default;
    UniformRotaryEngineParams& operator=(UniformRotaryEngineParams const&) = default;
    ~UniformRotaryEngineParams() override;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    // Bead width and travel speed of the surface pass settings.
    void ExtractToolInformation(ToolInfo& info) const override;
    OperationType GetProcess() override { return OperationType::none; }
    ToolpathOperation GetStrategy() override { return ToolpathOperation::uniformRotary; }

    virtual UniformRotaryToolpathParams& GetSurfaceParams() = 0;
    virtual UniformRotaryToolpathParams const& GetcSurfaceParams() const = 0;
    virtual UniformRotaryToolpathParams& GetDepositionParams() = 0;
    virtual UniformRotaryToolpathParams const& GetcDepositionParams() const = 0;

    int NumSurfacePasses() const { return m_numSurfacePasses; }
    // A negative count is ignored.
    void SetNumSurfacePasses(int n);
    double InnerRadius() const { return m_innerRadius; }
    void SetInnerRadius(double r) { m_innerRadius = r; }
    double OuterRadius() const { return m_outerRadius; }
    void SetOuterRadius(double r) { m_outerRadius = r; }
    double MinAxisLimit() const { return m_minAxisLimit; }
    void SetMinAxisLimit(double x) { m_minAxisLimit = x; }
    double MaxAxisLimit() const { return m_maxAxisLimit; }
    void SetMaxAxisLimit(double x) { m_maxAxisLimit = x; }
    double ContourOffset() const { return m_contourOffset; }
    void SetContourOffset(double d) { m_contourOffset = d; }
    bool UsePartOuterRadius() const { return m_usePartOuterRadius; }
    RotaryAxisType RotaryAxis() const { return m_rotaryAxis; }
    // Also sets the build plane to the axis's frame.
    void SetRotaryAxis(RotaryAxisType axis);

    // Tilts are stored in radians: 0 to 180 degrees, or 0 to pi.
    double MinToolTiltRadians() const { return m_minToolTilt; }
    double MaxToolTiltRadians() const { return m_maxToolTilt; }
    double MinToolTiltDegrees() const;
    double MaxToolTiltDegrees() const;
    bool SetMinToolTiltRadians(double r);
    bool SetMaxToolTiltRadians(double r);
    bool SetMinToolTiltDegrees(double d);
    bool SetMaxToolTiltDegrees(double d);

    // Read and written directly by the pages and the engine.
    bool m_usePartAxisLimits = true;
    bool m_usePartOuterRadius = true;
    // 1: surface passes as when deposition is on.
    int m_surfaceStrategy = 0;

protected:
    // The surface bead, then the deposition bead.
    std::vector<BeadParams const*> PossibleBeadDimensions() const override;

    RotaryAxisType m_rotaryAxis = RotaryAxisType::axis0;
    int m_numSurfacePasses = 1;
    double m_maxAxisLimit = 1.0;
    double m_minAxisLimit = 0.0;
    double m_contourOffset = 0.0;
    double m_innerRadius;
    double m_outerRadius;
    double m_minToolTilt = 0.0;
    double m_maxToolTilt = 1.5707963267948966;
};
