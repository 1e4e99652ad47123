#pragma once
// A lead-out ramped in Z: over a distance up to a height.
// The switch is read directly by the toolpath mix-in of the same stem; the defaults do not depend on the
// units.
#include "Baskel/Params/IXMLSavable.h"
#include "Baskel/QUORCore/QUORCoreExport.h"

class QUORCORE_EXPORT LeadOutZRampableParams : public IXMLSavable
{
public:
    static std::wstring const className;

    explicit LeadOutZRampableParams(bool metric);

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    // Negative heights and distances are ignored.
    void SetHeight(double height)
    {
        if (height >= 0.0)
            rampHeight = height;
    }
    double Height() const { return rampHeight; }
    void SetZRampDistance(double distance)
    {
        if (distance >= 0.0)
            rampDistance = distance;
    }
    double GetZRampDistance() const { return rampDistance; }

    bool doRamp = false;

protected:
    double rampHeight = 0.0;
    double rampDistance = 1.0;
};
