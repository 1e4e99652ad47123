#pragma once
// The distance by which pass start points are moved away from the seam of the layer below.
#include "Baskel/Params/IXMLSavable.h"

class BASKEL_EXPORT SeamAvoidableParams : public IXMLSavable
{
public:
    static std::wstring const className;

    SeamAvoidableParams() = default;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    double SeamAvoidanceOffset() const { return seamAvoidanceOffset; }
    // Negative offsets store 0.
    void SetSeamAvoidanceOffset(double offset) { seamAvoidanceOffset = offset > 0.0 ? offset : 0.0; }

protected:
    double seamAvoidanceOffset = 0.0;
};
