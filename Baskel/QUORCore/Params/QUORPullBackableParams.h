#pragma once
// The pull-back at sharp corners of a large-format pass: its extension and length, those of the overlapping
// kind tried when the first cannot be placed, the corner angle (degrees) from which it is made, and whether
// suppression volumes and beads already laid keep it out.
//
// The lengths are never negative and the angle never below 0 (a negative angle stands for 90): the setters
// and Import keep it so.
#include "Baskel/Params/IXMLSavable.h"
#include "Baskel/QUORCore/QUORCoreExport.h"

class QUORCORE_EXPORT QUORPullBackableParams : public IXMLSavable
{
public:
    static std::wstring const className;

    explicit QUORPullBackableParams(bool metric);

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    // A negative length stores 0.
    void SetPullBackExtension(double length) { pullBackExtension = length < 0.0 ? 0.0 : length; }
    double GetPullBackExtension() const { return pullBackExtension; }
    void SetPullBackLength(double length) { pullBackLength = length < 0.0 ? 0.0 : length; }
    double GetPullBackLength() const { return pullBackLength; }
    void SetOverlappingPullBackExtension(double length)
    {
        ovlpPullBackExtension = length < 0.0 ? 0.0 : length;
    }
    double GetReducedPullBackExtension() const { return ovlpPullBackExtension; }
    void SetOverlappingPullBackLength(double length) { ovlpPullBackLength = length < 0.0 ? 0.0 : length; }
    double GetReducedPullBackLength() const { return ovlpPullBackLength; }
    // A negative angle stores 90.
    void SetPullBackAngle(double degrees) { pullBackAngle = degrees < 0.0 ? 90.0 : degrees; }
    double GetPullBackAngle() const { return pullBackAngle; }
    void SetDoPullBacks(bool on) { doPullBack = on; }
    bool GetDoPullBack() const { return doPullBack; }
    void SetUseSuppressionVolumes(bool on) { useSuppressionVolumes = on; }
    bool GetUseSuppressionVolumes() const { return useSuppressionVolumes; }
    // The units of the owning set, not saved; the pull-back picks its unit-dependent constants by it.
    bool IsMetric() const { return pullBackMetric; }

    bool avoidExistingBeads = true;
    bool addPullBackCode = false;

protected:
    double pullBackExtension;
    double pullBackLength;
    double ovlpPullBackExtension;
    double ovlpPullBackLength;
    double pullBackAngle = 40.0;
    bool doPullBack = false;
    bool useSuppressionVolumes = true;
    bool pullBackMetric;
};
