#pragma once
// How far the bead ends of a closed pass overlap, as a fraction of the bead width.
#include "Baskel/Params/IXMLSavable.h"

class BASKEL_EXPORT StartStopOverlapAdjustableParams : public IXMLSavable
{
public:
    static std::wstring const className;

    explicit StartStopOverlapAdjustableParams(bool metric);

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    // The value is a percentage unless isRatio; ratios above 1 are refused, negative ones accepted.
    bool SetStartStopOverlapPercent(double value, bool isRatio);
    double GetStartStopOverlapPercent() const { return startStopOverlapRatio * 100.0; }
    double GetStartStopOverlapRatio() const { return startStopOverlapRatio; }

protected:
    double startStopOverlapRatio = 0.5;
};
