#pragma once
// How multi-axis deposition tilts the tool: lead/lag and side tilt, fanning, variable-tilt passes, an
// optional second set of these values for inner passes, and the limits of the tool vector. Angles in degrees.
#include "Baskel/Params/IXMLSavable.h"

#include <cstdint>

// The limits of the tool vector: an angle range in each coordinate plane and a cone about the vertical.
class BASKEL_EXPORT FiveAxisLimitsParams : public IXMLSavable
{
public:
    static std::wstring const className;

    explicit FiveAxisLimitsParams(bool metric);

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    double XZMin() const { return xzMin; }
    double XZMax() const { return xzMax; }
    double YZMin() const { return yzMin; }
    double YZMax() const { return yzMax; }
    double XYMin() const { return xyMin; }
    double XYMax() const { return xyMax; }
    double ConicalMin() const { return conicalMin; }
    double ConicalMax() const { return conicalMax; }
    // Each stores a value from 0 to 360 and ignores any other; minimum and maximum are not compared.
    void SetXZMin(double v) { SetAngle(xzMin, v); }
    void SetXZMax(double v) { SetAngle(xzMax, v); }
    void SetYZMin(double v) { SetAngle(yzMin, v); }
    void SetYZMax(double v) { SetAngle(yzMax, v); }
    void SetXYMin(double v) { SetAngle(xyMin, v); }
    void SetXYMax(double v) { SetAngle(xyMax, v); }
    void SetConicalMin(double v) { SetAngle(conicalMin, v); }
    void SetConicalMax(double v) { SetAngle(conicalMax, v); }

    // Which limits apply; read by the limits page and the tool-axis controller.
    bool xzLimit = false;
    bool yzLimit = false;
    bool xyLimit = false;
    bool conicalLimit = false;

protected:
    static void SetAngle(double& field, double v)
    {
        if (v >= 0.0 && v <= 360.0)
            field = v;
    }

    double xzMin = 0.0, xzMax = 360.0;
    double yzMin = 0.0, yzMax = 360.0;
    double xyMin = 0.0, xyMax = 360.0;
    double conicalMin = 0.0, conicalMax = 360.0;
};

// How the five-axis dialogs offer variable-tilt passes.
enum class VariableTilt : int32_t
{
    none = 0,
    passCount = 1, // a number of passes, up to the owner's maximum
    onOff = 2,     // a check box: 1 pass or none
};

class BASKEL_EXPORT FiveAxisParams : public IXMLSavable
{
public:
    static std::wstring const className;

    // maxNumberOfVariableTiltPasses belongs to the owner, may be null, and must outlive every copy.
    FiveAxisParams(bool metric, int32_t* maxNumberOfVariableTiltPasses, bool offersLimits,
                   VariableTilt variableTilt, bool unusedFlag, bool useInnerOuterData);

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    // 'inner' picks the inner set when useInnerOuterData is set, the main set otherwise.
    double LeadLag(bool inner) const { return Set(inner).leadLag; }
    double Tilt(bool inner) const { return Set(inner).tilt; }
    double IncAngle(bool inner) const { return Set(inner).incAngle; }
    double FanningDistance(bool inner) const { return Set(inner).fanningDistance; }
    double MinAngleToFan(bool inner) const { return Set(inner).minAngleToFan; }
    int32_t NumberOfVariableTiltPasses(bool inner) const { return Set(inner).numVariableTiltPasses; }
    void SetLeadLag(double value, bool inner) { Set(inner).leadLag = value; }
    void SetTilt(double value, bool inner) { Set(inner).tilt = value; }
    bool SetIncAngle(double value, bool inner);        // 0 or more
    bool SetFanningDistance(double value, bool inner); // above 0
    bool SetMinAngleToFan(double value, bool inner);   // above 0
    // Refused without a maximum or above it; there is no lower bound.
    bool SetNumberOfVariableTiltPasses(int32_t count, bool inner);
    bool LaserOffFanning(bool) const { return laserOffFanning; }
    void SetLaserOffFanning(bool value, bool) { laserOffFanning = value; }
    int32_t* MaxNumberOfVariableTiltPasses() const { return maxNumberOfVariableTiltPasses; }
    // Whether the selected set tilts the tool or has variable-tilt passes.
    bool DoDepositionAdjustment(bool inner) const;
    FiveAxisLimitsParams& GetLimitParams() { return limitParams; }
    FiveAxisLimitsParams const& GetcLimitParams() const { return limitParams; }

    bool applyLimits = false;
    bool offersLimits;      // the five-axis dialog shows its limits check box
    bool useInnerOuterData; // inner passes have their own set of values
    VariableTilt variableTilt;
    bool unusedFlag; // stored and copied; nothing reads it
    bool offersIncAngle = true;

protected:
    struct ValueSet
    {
        double leadLag;
        double tilt;
        double incAngle;
        double fanningDistance;
        double minAngleToFan;
        int32_t numVariableTiltPasses;
    };

    ValueSet const& Set(bool inner) const { return inner && useInnerOuterData ? innerSet : mainSet; }
    ValueSet& Set(bool inner) { return inner && useInnerOuterData ? innerSet : mainSet; }

    FiveAxisLimitsParams limitParams;
    ValueSet innerSet;
    ValueSet mainSet;
    bool laserOffFanning = false;
    int32_t* maxNumberOfVariableTiltPasses;
};
