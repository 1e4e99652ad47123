#pragma once
// The switch that keeps closed passes from starting at a corner.
#include "Baskel/Params/IXMLSavable.h"

class BASKEL_EXPORT CornerStartAvoidableParams : public IXMLSavable
{
public:
    static std::wstring const className;

    explicit CornerStartAvoidableParams(bool metric);

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    void setAvoidCornerStarts(bool on) { avoidCornerStarts = on; }
    bool AvoidCornerStarts() const { return avoidCornerStarts; }

protected:
    bool avoidCornerStarts = false;
};
