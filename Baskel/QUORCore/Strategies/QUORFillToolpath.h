#pragma once
// The scan-line fill of the large-format planar-slice engine. The generic fill lays and links the lines; this
// one flattens the turned region's nearly level boundary lines, bridges with extensions beyond the line ends
// when the region has no boundary passes around it, turns its bridge arcs into chords, and makes one
// fill-pass segment per continuous path: bridges carry a copy of the fill's extruder settings, at the bridge
// travel speed unless bridges travel at the passes' speed. A path with a gap gives no segment. The section
// ends with the output reduction of the passes the settings name.
#include "Baskel/QUORCore/Params/QUORFillToolpathParams.h"
#include "Baskel/QUORCore/QUORCoreExport.h"
#include "Baskel/QUORCore/Features/QUOROverlapOutputReducable.h"
#include "Baskel/QUORCore/Features/InitialLeadOutable.h"
#include "Baskel/QUORCore/Features/LeadOutDirectionable.h"
#include "Baskel/QUORCore/Features/LeadOutZRampable.h"
#include "Baskel/QUORCore/Features/QUORGeneratable.h"
#include "Baskel/Strategies/Fill/FillToolpath.h"

#include <memory>
#include <vector>

class QUORCORE_EXPORT QUORFillToolpath : public FillToolpath,
                                         public QUORGeneratable,
                                         public LeadOutZRampable,
                                         public InitialLeadOutable,
                                         public LeadOutDirectionable,
                                         public QUOROverlapOutputReducable
{
public:
    // fillAngle in radians; insideBoundaryPasses is the generic fill's flag (the region lies inside boundary
    // passes). The boundary is kept turned by minus the fill angle, for the extension bridges. The
    // parameters must outlive the toolpath.
    QUORFillToolpath(QUORFillToolpathParams const& params, double fillAngle, double chordTol,
                     ProfileList const& region, ProfileList const& boundary, double meltOverlapOutput,
                     double cornerOutputReduction, int minReducedPassNum,
                     std::vector<ProfileList> const& auxiliaryLists, bool insideBoundaryPasses);
    // Shares the controller settings; the turned boundary is not carried over, so a copy bridges as if the
    // region had no boundary.
    QUORFillToolpath(QUORFillToolpath const& other);
    ~QUORFillToolpath() override;

    void AddLeads(TpSegment& segment, std::shared_ptr<ControllerParams> controllerParams,
                  PassTypeFlag passType) override;
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override;
    std::shared_ptr<Toolpath> Clone() override;

    // One fill-pass segment for a continuous path, at the toolpath's own chord tolerance; null for an empty
    // path or one with a gap (each gap reported to the debugger output).
    std::shared_ptr<TpSegment> GenerateToolpathInstructions(Profile& profile,
                                                            std::shared_ptr<QUORControllerParams> controller,
                                                            PassTypeFlag passType, double chordTol,
                                                            double width) override;

    // Both the bounding-box area and the area of the region exceed the square of two bead widths.
    bool CanFillRegion(Surface2DSeedGeometry const& region) override;

    std::shared_ptr<QUORControllerParams> const& GetControllerParams() const { return m_controllerParams; }
    std::shared_ptr<ProfileList> const& GetRotatedBoundary() const { return m_rotatedBoundary; }

protected:
    std::unique_ptr<FillBridgingStrategy>
    CreateStraightBridgingStrategy(std::shared_ptr<ProfileList> previousCoverage) override;
    ConstantOverlapFillLineMaker
    CreateConstantOverlapFillLineMaker(ProfileList const& region,
                                       ProfileList const& previousCoverage) override;
    void ApplyFillToleranceModifications(ProfileList& boundaries) const override;

private:
    QUORFillToolpathParams const* m_quorFillParams;
    std::shared_ptr<QUORControllerParams> m_controllerParams;
    std::shared_ptr<ProfileList> m_rotatedBoundary;
    int m_minReducedPassNum;
};
