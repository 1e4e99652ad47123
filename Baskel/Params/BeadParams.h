#pragma once
// The cross-section of one bead.
#include "Baskel/Params/IXMLSavable.h"

class BASKEL_EXPORT BeadParams : public IXMLSavable
{
public:
    BeadParams() = default;
    BeadParams(BeadShape shape, double width, double minWidth, double height);

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    BeadShape shape = BeadShape::obround;
    double width = 1.0;    // model units
    double minWidth = 1.0; // smallest acceptable bead width
    double height = 0.5;
};
