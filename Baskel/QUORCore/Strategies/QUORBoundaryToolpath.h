#pragma once
// The perimeter passes of a large-format planar region. Passes are spaced by bead width less the overlap;
// the first pass can carry separate stock offsets for the outer boundary and the holes; holes can be left
// without passes of their own; passes can be cut open by the exclusion contours of their height and then
// started at the user's start points. Every segment gets the large-format lead-outs, its stacking numbers,
// its pull-backs and the output-reduction instructions.
#include "Baskel/Features/OpenPassCloseable.h"
#include "Baskel/QUORCore/QUORCoreExport.h"
#include "Baskel/QUORCore/Features/QUOROverlapOutputReducable.h"
#include "Baskel/QUORCore/Features/QUORPullBackable.h"
#include "Baskel/QUORCore/Features/InitialLeadOutable.h"
#include "Baskel/QUORCore/Features/LeadOutDirectionable.h"
#include "Baskel/QUORCore/Features/LeadOutZRampable.h"
#include "Baskel/QUORCore/Features/QUORGeneratable.h"
#include "Baskel/Strategies/BoundaryToolpath.h"

#include <memory>
#include <vector>

class PullBackSuppressVolumes;
class QUORBoundaryToolpathParams;
class QUORControllerParams;
class Slice;

class QUORCORE_EXPORT QUORBoundaryToolpath : public BoundaryToolpath,
                                             public QUORPullBackable,
                                             public QUORGeneratable,
                                             public LeadOutZRampable,
                                             public InitialLeadOutable,
                                             public LeadOutDirectionable,
                                             public QUOROverlapOutputReducable,
                                             public OpenPassCloseable
{
public:
    // The settings and the volumes must outlive the toolpath. The exclusion slices are shared with the
    // engine; the start points are open profiles running upward through the layers, one per start point.
    // boundaryFlag reverses the pass order of the base strategy; with delayStockOffset the first pass carries
    // the stock offsets of the outer boundary (outerOffset) and the holes (innerOffset).
    QUORBoundaryToolpath(QUORBoundaryToolpathParams const& params, double chordTol, double minEntityLength,
                         PullBackSuppressVolumes const& volumes,
                         std::shared_ptr<std::vector<Slice>> exclusionSlices, ProfileList const& startPoints,
                         double meltOverlapOutput, int minReducedPassNum, bool boundaryFlag,
                         bool delayStockOffset, double innerOffset, double outerOffset);
    // Shares the exclusion slices and the controller settings with the source; the copy has no start points.
    QUORBoundaryToolpath(QUORBoundaryToolpath const& other);
    ~QUORBoundaryToolpath() override;

    // Initial lead-out, the ordinary leads, the direction adjustment and the Z ramp, each as switched on.
    void AddLeads(TpSegment& segment, std::shared_ptr<ControllerParams> controller,
                  PassTypeFlag passType) override;
    void MakeBeadPaths(SeedGeometry const& seed) override;
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override;
    std::shared_ptr<Toolpath> Clone() override;

    // Moves the area to the centre line of the next pass: half a bead width in, or for the first pass with
    // the delayed stock offset, to the stock-offset first pass.
    virtual void OffsetAreaToGetNextBoundaryPass(ProfileList& area, int passIndex);
    // Always trims the whole overlap off the pass end, whatever the caller asks for.
    void ApplyStartStopOverlapAdjustment(ProfileList& passes, bool wholeTrimFromEnd) override;
    // Offsets the outer boundary (the first profile) and the holes apart; the outer results run
    // counter-clockwise, the hole results clockwise. A positive hole distance widens the holes.
    void OffsetSurfaceForStockAndFirstPass(ProfileList& area, double outerDistance, double holeDistance);
    // Cuts the profiles of the area open by the exclusion contours of their height and orders the pieces of
    // each (from the start points, else along the matching pass); passes that then overlap are joined.
    std::vector<std::shared_ptr<ProfileList>>
    ApplyExclusionBoundaries(std::shared_ptr<ProfileList> const& area,
                             std::vector<std::shared_ptr<ProfileList>> passes);
    // Joins pieces j and n-1-j into one loop where their ends face each other; the joined partner leaves the
    // list.
    static void StitchTrimmedPassesTogether(std::vector<std::shared_ptr<Profile>>& pieces);

    std::shared_ptr<std::vector<Slice>> const& ExclusionSlices() const { return m_exclusionSlices; }
    ProfileList const& StartPoints() const { return m_startPoints; }
    std::shared_ptr<QUORControllerParams> const& ControllerSettings() const { return m_controller; }
    bool HolesCreatePasses() const { return m_holesCreatePasses; }
    bool PassesConnected() const { return m_passesConnected; }

private:
    // The piece whose end lies nearest to each start point's crossing of the pieces' height comes first,
    // started there; the others follow in their order.
    std::shared_ptr<ProfileList> ApplyStartPtIndicators(std::shared_ptr<ProfileList>& pieces);
    void CleanProfile(Profile& profile) const;

    QUORBoundaryToolpathParams const* m_settings;
    std::shared_ptr<std::vector<Slice>> m_exclusionSlices;
    ProfileList m_startPoints;
    std::shared_ptr<QUORControllerParams> m_controller;
    bool m_holesCreatePasses;
    bool m_delayStockOffset;
    double m_outerOffset;
    double m_innerOffset;
    bool m_passesConnected = false;
    double m_chordTol;
};
