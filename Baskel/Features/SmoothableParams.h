#pragma once
// Whether a strategy smooths its bead paths, and the angle and inflexion settings saved with it.
#include "Baskel/Params/IXMLSavable.h"

class BASKEL_EXPORT SmoothableParams : public IXMLSavable
{
public:
    static std::wstring const className;

    explicit SmoothableParams(bool metric);

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    void SetMinPolygonAngle(double angle) { minPolygonAngle = angle; }
    double GetMinPolygonAngle() const { return minPolygonAngle; }
    // The smoothing switch under its second name.
    void SetCurveRefitting(bool on) { smoothenToolpaths = on; }
    bool GetCurveRefitting() const { return smoothenToolpaths; }
    bool RemoveInflexions() const { return removeInflexions; }

protected:
    bool smoothenToolpaths = false;
    bool removeInflexions = false;
    double minPolygonAngle = 25.0;
};
