#pragma once
// The parameters of the thin-wall strategy: which walls count as thin, when one bead suffices, how far dead
// ends of the wall graph may be joined or carried, the point filter of the wall outlines and the extension of
// the bead ends; with the smoothing and start/stop overlap settings of its mix-ins.
#include "Baskel/Features/SmoothableParams.h"
#include "Baskel/Features/StartStopOverlapAdjustableParams.h"
#include "Baskel/Strategies/ToolpathParams.h"

class BASKEL_EXPORT ThinWallToolpathParams : public ToolpathParams,
                                             public SmoothableParams,
                                             public StartStopOverlapAdjustableParams
{
public:
    static std::wstring const className;

    ThinWallToolpathParams(bool metric, ControllerParams const& controller);
    ThinWallToolpathParams(ThinWallToolpathParams const&) = default;
    ~ThinWallToolpathParams() override;

    // Import takes the values unchecked; only the setters validate.
    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    bool MaxThicknessEqualsBeadWidth() const { return m_maxThicknessEqualsBeadWidth; }
    bool AutoCalcThickness() const { return m_autoCalcThickness; }
    bool ZigZagThinWall() const { return m_zigZagThinWall; }
    double MaxThinWallThickness() const { return m_maxThinWallThickness; }
    double MaxThinWallDeviation() const { return m_maxThinWallDeviation; }
    double MaxStitchDistance() const { return m_maxStitchDistance; }
    double MaxIntersectionDistance() const { return m_maxIntersectionDistance; }
    double MaxThicknessForSinglePass() const { return m_maxThicknessForSinglePass; }
    double ExtensionDist() const { return m_extensionDist; }
    double FilteringTol() const { return m_filteringTol; }

    void SetMaxThicknessEqualsBeadWidth(bool on) { m_maxThicknessEqualsBeadWidth = on; }
    void SetAutoCalcThickness(bool on) { m_autoCalcThickness = on; }
    // Lengths below zero (and NaN) are ignored.
    void SetMaxThinWallThickness(double value);
    void SetMaxThinWallDeviation(double value);
    void SetMaxStitchDistance(double value);
    void SetMaxIntersectionDistance(double value);
    void SetMaxThicknessForSinglePass(double value);
    // Only a tolerance above 1e-5 is stored.
    void SetFilteringTolerance(double value);
    // Only values strictly between -10000 and 10000; a magnitude below 1e-8 is stored as 0.
    void SetExtensionDist(double value);

    // The operation dialog writes the zig-zag switch directly.
    bool m_zigZagThinWall = false;

protected:
    bool m_maxThicknessEqualsBeadWidth = true;
    bool m_autoCalcThickness = true;
    double m_maxThinWallThickness;
    double m_maxThinWallDeviation;
    double m_maxStitchDistance;
    double m_maxIntersectionDistance;
    double m_maxThicknessForSinglePass;
    double m_extensionDist = 0.0;
    double m_filteringTol;
};
