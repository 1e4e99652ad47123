#pragma once
// How the tool reaches the start of each deposited segment: the length of the approach made at feed rate.
#include "Baskel/Params/IXMLSavable.h"

class BASKEL_EXPORT ApproachableParams : public IXMLSavable
{
public:
    static std::wstring const className;

    // The flag is accepted for symmetry with the other parameter sets; no default depends on it.
    explicit ApproachableParams(bool metric);

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    double ApproachFeedLength() const { return approachFeedLength; }
    // Refuses negative values and NaN.
    bool SetApproachFeedLength(double const& length);

protected:
    double approachFeedLength = 0.0;
};
