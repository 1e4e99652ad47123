#pragma once
// After which segments the tool retracts, and to what clearance.
#include "Baskel/Params/IXMLSavable.h"

class BASKEL_EXPORT RetractableParams : public IXMLSavable
{
public:
    static std::wstring const className;

    explicit RetractableParams(bool metric);

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    // Negative values and NaN are ignored.
    virtual void SetClearanceHeight(double height);
    virtual double ClearanceHeight() const;

    // Read by the retract pass and the linker, written by the tool-path page.
    RetractRule retractRule = RetractRule::off;
    // true: the clearance height is an absolute level; false: measured from the end of the deposition.
    bool clearanceIsAbsolute = false;

protected:
    double clearanceHeight;
};
