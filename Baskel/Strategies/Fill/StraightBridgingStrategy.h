#pragma once
// Straight bridges: a line from the end of one fill line to the start of the next with a fillet at each
// corner. A bridge that crosses the outline of earlier material must be nearly perpendicular to the rows, and
// the fillet radius follows the bridge's angle.
#include "Baskel/Strategies/Fill/FillBridgingStrategy.h"

class BASKEL_EXPORT StraightBridgingStrategy : public FillBridgingStrategy
{
public:
    using FillBridgingStrategy::FillBridgingStrategy;
    StraightBridgingStrategy(StraightBridgingStrategy const&) = default;

    // previousFillLine and previousFill are not used.
    std::shared_ptr<Profile> CreateTestBridge(Profile const& current, Profile const& next,
                                              Profile const& previousFillLine,
                                              ProfileList const& previousFill) override;
    // Whether the line properly crosses an outline of the earlier coverage: a single crossing, not parallel
    // to the outline there and at neither end of the line.
    bool CheckFillLineAgainstPreviousSurfaceCoverage(LineEnt const& line) const;
};
