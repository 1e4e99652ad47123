#pragma once
// Linking strategies chain the fill lines of one region into passes, one profile per continuous deposition.
// They differ in the order of the lines and in whether lines are joined by bridges; all of them cut every
// line they output into stretches, marking those that run alongside lines laid earlier on a neighbouring row.
// Strategies are made as values for one region and never deleted through the base.
#include "Baskel/BaskelExport.h"
#include "Baskel/Strategies/Fill/FillLineEnt.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class FillBridgingStrategy;

// The lines laid so far, and their heights in order: the overlap splitting of a line compares only the laid
// lines within reach of it in y, in the order they were laid.
class BASKEL_EXPORT LaidFillLines
{
public:
    // Room for the lines a linking will lay (each growth copied every line laid so far).
    void Reserve(std::size_t lines);
    void Add(FillLineEnt line);
    std::vector<FillLineEnt> const& Lines() const { return m_lines; }
    // The positions of the lines whose start lies at y in [lo, hi], ascending; out is cleared first.
    void Near(double lo, double hi, std::vector<uint32_t>& out) const;

private:
    std::vector<FillLineEnt> m_lines;
    std::vector<std::pair<double, uint32_t>> m_byY;
    std::vector<uint32_t> m_unordered; // lines whose start y is not a number
};

class BASKEL_EXPORT FillLineLinkingStrategy
{
public:
    explicit FillLineLinkingStrategy(double beadWidth) : m_beadWidth(beadWidth) {}
    FillLineLinkingStrategy(FillLineLinkingStrategy const&) = default;
    FillLineLinkingStrategy& operator=(FillLineLinkingStrategy const&) = default;
    ~FillLineLinkingStrategy() = default;

    virtual ProfileList LinkFillLines(std::vector<FillLineEnt> const& lines) = 0;
    // The lines in the order and direction the strategy deposits them.
    virtual std::vector<FillLineEnt> OrderFillLines(std::vector<FillLineEnt> const& lines) const = 0;
    // Every fill line of the pass split by SplitFillLineByOverlap, the stretches in order; other entities are
    // carried over as they are.
    virtual Profile SplitPassByOverlap(Profile const& pass, std::vector<FillLineEnt> const& previousLines,
                                       double beadWidth) const;
    // The line as consecutive stretches in its own direction: free ones, and overlapping ones where a line of
    // a neighbouring row (less than a bead width away) lies beside it.
    virtual Profile SplitFillLineByOverlap(FillLineEnt const& line, std::vector<FillLineEnt> const& previousLines,
                                           double beadWidth) const;
    // The same splittings against the lines laid, comparing only those near each line.
    Profile SplitPassByOverlap(Profile const& pass, LaidFillLines const& laid, double beadWidth) const;
    Profile SplitFillLineByOverlap(FillLineEnt const& line, LaidFillLines const& laid,
                                   double beadWidth) const;

    double BeadWidth() const { return m_beadWidth; }

    // Drops each line whose two ends lie within 1e-5 of an earlier line's; the earliest stays. The fill-line
    // makers drop their repeated lines by it too.
    static void RemoveDuplicateLines(std::vector<FillLineEnt>& lines);

protected:
    // One profile per line, holding a clone of it.
    static ProfileList Singles(std::vector<FillLineEnt> const& lines);
    // The whole line from the profile's start to its end, carrying the row and controller of its first fill
    // line, as the overlap splitting of later lines compares against.
    static FillLineEnt DepositedLine(Profile const& profile);

    double m_beadWidth;
};

// Every line its own pass, running towards +x.
class BASKEL_EXPORT OneWayLinkingStrategy : public FillLineLinkingStrategy
{
public:
    using FillLineLinkingStrategy::FillLineLinkingStrategy;

    ProfileList LinkFillLines(std::vector<FillLineEnt> const& lines) override;
    virtual ProfileList MakeOneWayPasses(std::vector<FillLineEnt> const& orderedLines);
};

// Rows from the bottom, within a row from small to large x.
class BASKEL_EXPORT AscendingOneWayStrategy : public OneWayLinkingStrategy
{
public:
    using OneWayLinkingStrategy::OneWayLinkingStrategy;
    std::vector<FillLineEnt> OrderFillLines(std::vector<FillLineEnt> const& lines) const override;
};

// Rows alternately forwards and backwards; a bridging strategy (lent, may be null) joins rows into passes.
class BASKEL_EXPORT ZigZagLinkingStrategy : public FillLineLinkingStrategy
{
public:
    ZigZagLinkingStrategy(double beadWidth, FillBridgingStrategy* bridgingStrategy)
        : FillLineLinkingStrategy(beadWidth), m_bridgingStrategy(bridgingStrategy)
    {
    }

protected:
    FillBridgingStrategy* m_bridgingStrategy;
};

// Sweeps the rows from the lowest; without a bridging strategy every line is its own pass.
class BASKEL_EXPORT AscendingZigZagStrategy : public ZigZagLinkingStrategy
{
public:
    using ZigZagLinkingStrategy::ZigZagLinkingStrategy;
    ProfileList LinkFillLines(std::vector<FillLineEnt> const& lines) override;
    // Rows by exact YMin from the lowest: odd rows by ascending XMin running +x, even rows by descending XMax
    // running -x.
    std::vector<FillLineEnt> OrderFillLines(std::vector<FillLineEnt> const& lines) const override;
};

// Walks from each line to a nearby line not yet laid, bridging where a bridge fits and crowds no other nearby
// line, so that one local area is filled before the walk moves on. Stretches carry the pass number, which
// rises when the walk moves to a higher line.
class BASKEL_EXPORT LocalizedZigZagStrategy : public ZigZagLinkingStrategy
{
public:
    LocalizedZigZagStrategy(bool toolpathFlag, FillBridgingStrategy* bridgingStrategy,
                            double minBridgeClearance, double beadWidth);

    ProfileList LinkFillLines(std::vector<FillLineEnt> const& lines) override;
    // The lines as given.
    std::vector<FillLineEnt> OrderFillLines(std::vector<FillLineEnt> const& lines) const override;

    void SetNoBridging(bool on) { m_noBridging = on; }

    struct Record
    {
        std::shared_ptr<Profile> profile;
        bool visited = false;
    };
    using Records = std::vector<std::shared_ptr<Record>>;

    // The overlap of the x ranges of the two profiles' boxes, when they overlap.
    static bool GetXOverlap(Profile const& a, Profile const& b, double& overlap);

protected:
    bool ChooseBridgeTarget(Profile& cur, Records const& candidates, std::shared_ptr<Record>& next,
                            std::shared_ptr<Profile>& bridge, Profile const& currentPass,
                            ProfileList const& passes);
    // The candidate within a bead width in y and overlapping in x whose nearer end lies closest to cur's end.
    bool FindNearestOverlappingProfile(Profile const& cur, Records const& candidates,
                                       std::shared_ptr<Record>& found) const;
    // The highest or the lowest record, whichever lies nearer to cur in y (the lowest on a tie).
    static bool FindClosestProfileInY(Profile const& cur, Records const& records,
                                      std::shared_ptr<Record>& found);

    double m_minBridgeClearance;
    bool m_noBridging = false;
    bool m_toolpathFlag;
    FillBridgingStrategy* m_linkBridgingStrategy;
};
