#pragma once
// The parameter set every strategy reads and every strategy's own parameter class extends: the bead
// cross-section, the overlap of neighbouring beads and its limit, the shortest pass worth depositing, the
// strategy's on switch, rotary-axis XY motion, a clean-up tolerance and, through LeadableParams, the leads.
#include "Baskel/Features/LeadableParams.h"
#include "Baskel/Params/BeadParams.h"

class ControllerParams;

class BASKEL_EXPORT ToolpathParams : public LeadableParams
{
public:
    static std::wstring const className;

    ToolpathParams(bool metric, ControllerParams const& controller);
    // The copy is bound to the source's controller; a set that owns its controller binds the copy to its own
    // (BindController).
    ToolpathParams(ToolpathParams const&) = default;
    // The controller binding is the owner's business, so sets are not assigned as a whole.
    ToolpathParams& operator=(ToolpathParams const&) = delete;
    ~ToolpathParams() override;

    void Import(IXmlReader& reader, std::wstring suffix) override;
    void Export(IXmlWriter& writer, std::wstring suffix) override;

    // Overlaps are ratios of the bead width; the percent forms are views of the same value.
    double OverlapRatio() const { return overlapRatio; }
    double OverlapPercent() const { return overlapRatio * 100.0; }
    double OverlapDistance() const { return overlapRatio * m_bead.width; }
    double MaxOverlapRatio() const { return maxOverlapRatio; }
    double MaxOverlapPercent() const { return maxOverlapRatio * 100.0; }
    double MaxOverlapDistance() const { return maxOverlapRatio * m_bead.width; }
    double MinimumPassLength() const { return minPassLength; }
    double LeadInLength() const { return GetLeadInLength(); }
    double LeadOutLength() const { return GetLeadOutLength(); }
    bool EmployRotaryAxisXYMotion() const { return rotaryAxisXYMotion; }
    bool DoToolpath() const { return doToolpath; }
    double GeometryTolerance() const { return m_geometryTolerance; }
    BeadParams const& Bead() const { return m_bead; }
    BeadParams& Bead() { return m_bead; }
    double BeadWidth() const { return m_bead.width; }
    ControllerParams const& Controller() const { return *m_controller; }

    // A ratio (value itself when isRatio, else value / 100) in [0, 1) is stored; anything else is refused.
    // An overlap of a whole bead width would leave no step between neighbouring beads.
    bool SetOverlapPercent(double value, bool isRatio);
    bool SetMaxOverlapPercent(double value, bool isRatio);
    // Negative lengths are refused.
    bool SetMinimumPassLength(double value);
    // Only positive lengths are stored.
    bool SetLeadInLength(double value);
    bool SetLeadOutLength(double value);
    void SetDoToolpath(bool on) { doToolpath = on; }
    void SetEmployRotaryAxisXYMotion(bool on) { rotaryAxisXYMotion = on; }
    void SetGeometryTolerance(double tol) { m_geometryTolerance = tol; }

    // Whether an overlap ratio lies in [0, 1): the range every strategy's bead step is built for.
    static bool IsValidOverlapRatio(double ratio) { return ratio >= 0.0 && ratio < 1.0; }

protected:
    // Points the set at another controller, which must outlive it.
    void BindController(ControllerParams const& controller) { m_controller = &controller; }

    ControllerParams const* m_controller;
    bool doToolpath = true;
    // Not saved: each object keeps its own.
    double m_geometryTolerance;
    bool rotaryAxisXYMotion = false;
    BeadParams m_bead;
    double maxOverlapRatio = 0.75;
    double overlapRatio = 0.5;
    double minPassLength;
};
