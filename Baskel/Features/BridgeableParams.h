#pragma once
// How open passes are joined by bridges: the fillet radius as a fraction of the bridge length and the minimum
// bridge angle. A virtual base of the sets that also derive from ExtensionBridgeableParams, so that one
// bridge setting serves both.
#include "Baskel/Params/IXMLSavable.h"

class BASKEL_EXPORT BridgeableParams : public IXMLSavable
{
public:
    static std::wstring const className;

    explicit BridgeableParams(bool metric);

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    // Refuses negative ratios; 0 gives straight bridges.
    bool SetBridgeRadius(double ratio);
    // Stores the angle modulo 360, a negative one plus 360 (so -360 stores 360).
    void SetMinimumBridgeAngle(double degrees);
    double GetBridgeRadiusRatio() const { return bridgeRadiusRatio; }
    double GetMinimumBridgeAngle() const { return minimumBridgeAngle; }
    double GetMinimumBridgeAngleRad() const { return minimumBridgeAngle * 0.017453292519943295; }

protected:
    double bridgeRadiusRatio = 0.0;
    double minimumBridgeAngle = 44.0;
};
