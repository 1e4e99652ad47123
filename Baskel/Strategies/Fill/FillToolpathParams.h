#pragma once
// The settings of the scan-line fill: the fill style, the scan angle and its turn from layer to layer, how
// far the fill reaches into the boundary passes, the sparse row spacing, the fill tolerances and the bridge
// settings (through the virtual base shared with the other bridging sets). Abstract: the concrete set
// supplies the controller settings of fill passes and of bridge passes.
#include "Baskel/Features/BridgeableParams.h"
#include "Baskel/Strategies/ToolpathParams.h"

#include <cstdint>

// How a region is filled; the values are stored in parameter files.
enum class FillStyle : int32_t
{
    RapidZZ = 0,
    OneWay = 1,
    FeedZZ = 2,
    LocalZZ = 3,
    RapidZZRegions = 4,
    LocalConstOvlp = 5,
    VariableBeadZZRegions = 6,
    SparseZZ = 7,
};

// The word a style is saved as ("RapidZZ" for a value outside the list), and back; false for an unknown word
// (exact case).
BASKEL_EXPORT wchar_t const* FillStyleWord(FillStyle style);
BASKEL_EXPORT bool FillStyleFromWord(std::wstring const& word, FillStyle& style);

class BASKEL_EXPORT FillToolpathParams : public ToolpathParams, public virtual BridgeableParams
{
public:
    static std::wstring const className;

    // The bridge settings (virtual base) are made by the most derived class.
    FillToolpathParams(bool metric, ControllerParams const& controller);
    FillToolpathParams(FillToolpathParams const&) = default;
    virtual ~FillToolpathParams() = 0;

    // Reads the element's attributes without range checks, except that values the fill cannot step by are
    // refused: a row spacing of zero (no bead width left between rows at the largest overlap) and a sparse
    // spacing below the bead width keep the values held before.
    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    virtual ControllerParams const& GetcFillProcessParams() const = 0;
    virtual ControllerParams& GetFillProcessParams() = 0;
    virtual ControllerParams const& GetcBridgeProcessParams() const = 0;
    virtual ControllerParams& GetBridgeProcessParams() = 0;
    virtual bool ExtraFillLineAtTop() const { return extraFillLineAtTop; }
    virtual void SetExtraFillLIneAtTop(bool on) { extraFillLineAtTop = on; }

    double Angle() const { return angle; }
    double DeltaAngle() const { return deltaAngle; }
    double MinFillLength() const { return minPassLength; }
    double BoundaryEndOverlapRatio() const { return boundaryEndOverlap; }
    double BoundaryEndOverlapPercent() const { return boundaryEndOverlap * 100.0; }
    double BoundaryEndOverlapDistance() const { return boundaryEndOverlap * m_bead.width; }
    double BoundarySideOverlapRatio() const { return boundarySideOverlap; }
    double BoundarySideOverlapPercent() const { return boundarySideOverlap * 100.0; }
    double BoundarySideOverlapDistance() const { return boundarySideOverlap * m_bead.width; }
    double GetSparseFillSpacing() const { return sparseFillSpacing; }
    FillStyle Style() const { return style; }
    double FilletRadiusRatio() const { return bridgeRadiusRatio; }
    double FilletRadiusPercent() const { return bridgeRadiusRatio * 100.0; }
    double MinimumBridgeAngle() const { return minimumBridgeAngle; }
    double MinimumBridgeAngleRad() const { return GetMinimumBridgeAngleRad(); }
    double FillAngleTol() const { return fillAngleTolerance; }
    double FillStepTol() const { return fillStepTolerance; }
    bool CenterFillPasses() const { return centerFillPasses; }
    bool BridgeTravelSpeedEqualToPass() const { return setBridgeTravelSpeedEqualToPass; }
    // The sparse spacing for SparseZZ, else the step at the nominal overlap.
    double Spacing() const;

    // [0, 360] degrees.
    bool SetAngle(double degrees);
    // [-180, 180] degrees.
    bool SetDeltaAngle(double degrees);
    bool SetMinFillLength(double length);
    // A ratio (value itself when isRatio, else value / 100) in [0, 1).
    bool SetBoundaryEndOverlapPercent(double value, bool isRatio);
    // A ratio in [0, 1) is taken, then lowered to the end overlap where it exceeds it; true when the value
    // was taken (possibly lowered), false when refused (the side overlap is still brought down to the end
    // overlap).
    bool SetBoundarySideOverlapPercent(double value, bool isRatio);
    // At least one bead width.
    bool SetSparseFillSpacing(double spacing);
    // A ratio in [0, 0.49].
    bool SetFilletRadiusPercent(double value, bool isRatio);
    // Stored modulo 360 (a negative angle plus 360).
    void SetMinimumBridgeAngle(double degrees) { BridgeableParams::SetMinimumBridgeAngle(degrees); }
    // Positive tolerances only.
    void SetFillAngleTol(double degrees);
    // (0, 45].
    void SetFillStepTol(double tolerance);
    void SetStyle(FillStyle value) { style = value; }
    void SetCenterFillPasses(bool on) { centerFillPasses = on; }
    void SetBridgeTravelSpeedEqualToPass(bool on) { setBridgeTravelSpeedEqualToPass = on; }

protected:
    bool setBridgeTravelSpeedEqualToPass = true;
    double sparseFillSpacing;
    double boundaryEndOverlap = 0.5;
    double boundarySideOverlap = 0.0;
    double angle = 0.0;
    double deltaAngle = 90.0;
    FillStyle style = FillStyle::LocalZZ;
    bool extraFillLineAtTop = false;
    double fillStepTolerance;
    double fillAngleTolerance = 5.0;
    bool centerFillPasses = true;
};
