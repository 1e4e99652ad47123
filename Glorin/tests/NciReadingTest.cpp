/*
 * Checks how ModelBuild turns NCI records into bead paths. Hand-made records go through
 * ReadNciRecords, or whole operations through ReadOperations, and the storage and progress classes
 * record what comes out: the paths with their bead context, the group ends and the status texts.
 * Toolpath-info comments define beads, process comments choose one, and the moves after them
 * become path points that are filtered and cut before they are handed on. The EmitPath tests skip
 * the reading and pass a finished path to the last step, where points are added or removed.
 */
#include "Glorin/CpuFeatures.h"
#include "Glorin/GlorinResources.h"
#include "Glorin/ModelBuild.h"
#include "Glorin/ModelBuildProgress.h"
#include "Glorin/tests/EngineBindingSupport.h"
#include "Glorin/tests/GlorinTestSupport.h"

#include "platform/host/sdk/Messages.h"
#include "platform/win/KeyState.h"

#include <cmath>

namespace
{
// Keeps every text and percentage in call order. An empty statuses list is used as proof that a
// build stopped before reading any record.
class RecordingProgress : public ModelBuildProgress
{
public:
    void SetHeading(std::wstring const& text) override { headings.push_back(text); }
    void SetDetail(std::wstring const& text) override { details.push_back(text); }
    void SetBar(int percent) override { bars.push_back(percent); }
    void SetStatus(std::wstring const& text) override { statuses.push_back(text); }

    std::vector<std::wstring> headings, details, statuses;
    std::vector<int> bars;
};

std::vector<nci_bin> Joined(std::initializer_list<std::vector<nci_bin>> parts)
{
    std::vector<nci_bin> all;
    for (auto const& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One build, storage and progress serve all reads of a test. What the build has met, such as
// sawToolpathInfo, therefore carries over from one Read to the next, and recorded paths add up
// unless the test clears them.
class NciReadingTest : public NciTest
{
protected:
    void TearDown() override
    {
        // Key state is global: an Esc left down would stop the reading in every later test.
        winstub::ReleaseAllKeys();
        NciTest::TearDown();
    }

    bool Read(std::vector<nci_bin> const& records, bool useEngine = true, std::int64_t n = 4)
    {
        auto reader = Reader(records);
        // The default is the engine with crease value 4. Tests of the sweep's own cutting have to
        // pass false.
        return build.ReadNciRecords(progress, *reader, n, storage, useEngine);
    }

    std::size_t Warnings() const { return hostsdk::HostCalls(L"post_warning").size(); }

    ModelBuild build;
    RecordingStorage storage;
    RecordingProgress progress;
};

// Makes for example "QUOR 3 0.5 Boundary": keyword, process number, a fixed 0.5 and the type word
// that selects the bead.
nci_bin ProcessComment(int number, std::wstring const& type, std::wstring const& keyword = L"QUOR")
{
    return NciComment(keyword + L" " + std::to_wstring(number) + L" 0.5 " + type);
}
} // namespace

TEST_F(NciReadingTest, ProcessCommentsChooseTheBeadOfTheirTypeWordOrOfTheLastToolpathInfo)
{
    struct Case
    {
        std::wstring process;
        double width;
    };
    // Both info comments precede the process comment. The first case yields 3 although Fill, 5
    // wide, came last, so the type word goes before the order. The cases also show three keywords
    // that are accepted.
    Case const cases[] = {
        {L"QUOR 1 0.5 Boundary", 3.0},
        {L"LC 1 0.5 Fill", 5.0},
        {L"WA 1 0.5 Infill", 5.0}, // no such context: the last toolpath-info comment's
    };
    for (Case const& c : cases)
    {
        // The storage adds to what it holds, so without this the second case would find two
        // contexts.
        storage.contexts.clear();
        ASSERT_TRUE(Read(Joined({{GlorinInfo(L"Boundary", 3, 1), GlorinInfo(L"Fill", 5, 1), NciComment(c.process)},
                                 GlorinPass({0, 0, 0}, {10, 0, 0}, 3)})));
        ASSERT_EQ(storage.contexts.size(), 1u);
        EXPECT_EQ(storage.contexts[0].width, c.width);
    }
    // The same type word again replaces its context.
    storage.contexts.clear();
    ASSERT_TRUE(Read(Joined({{GlorinInfo(L"Boundary", 3, 1), GlorinInfo(L"Boundary", 7, 2), ProcessComment(1, L"Boundary")},
                             GlorinPass({0, 0, 0}, {10, 0, 0}, 3)})));
    ASSERT_EQ(storage.contexts.size(), 1u);
    EXPECT_EQ(storage.contexts[0].width, 7.0);
    EXPECT_EQ(storage.contexts[0].height, 2.0);
}

TEST_F(NciReadingTest, AChangeOfProcessNumberBetweenKeptPointsEndsAGroup)
{
    ASSERT_TRUE(Read(Joined({{GlorinInfo(L"Boundary", 3, 1), ProcessComment(3, L"Boundary")},
                             GlorinPass({0, 0, 0}, {10, 0, 0}, 3),
                             {ProcessComment(3, L"Boundary")},
                             GlorinPass({0, 5, 0}, {10, 0, 0}, 3),
                             {ProcessComment(4, L"Boundary")},
                             GlorinPass({0, 0, 1}, {10, 0, 0}, 3)})));
    // The repeated number 3 ends no group, so the first two passes share one. The change to 4 ends
    // it before the third path is added, and the end of the reading closes the last group.
    std::vector<std::string> const calls{"path", "path", "group", "path", "group"};
    EXPECT_EQ(storage.calls, calls);
    EXPECT_EQ(build.lowestHeight, 0.0);
    // Heights are those of the tips, at z = 0 and z = 1; the bead height of 1 is not added.
    EXPECT_EQ(build.highestHeight, 1.0);
}

TEST_F(NciReadingTest, ASharpTurnCutsThePathOnlyForTheSweepGenerator)
{
    // The last two moves leave (20,0,0) at 60 degrees to the first two, through (25, 8.66) to (30,
    // 17.32).
    double const c = std::cos(M_PI / 3) * 10, s = std::sin(M_PI / 3) * 10;
    std::vector<nci_bin> const records{GlorinInfo(L"Boundary", 3, 1),     ProcessComment(1, L"Boundary"),
                                       GlorinMove({0, 0, 0}, kPassStarts), GlorinMove({10, 0, 0}, 0),
                                       GlorinMove({20, 0, 0}, 0),          GlorinMove({20 + c, s, 0}, 0),
                                       GlorinMove({20 + 2 * c, 2 * s, 0}, kPassEnds)};
    ASSERT_TRUE(Read(records, true));
    ASSERT_EQ(storage.paths.size(), 1u);
    EXPECT_EQ(storage.paths[0].size(), 5u);

    storage.paths.clear();
    ASSERT_TRUE(Read(records, false));
    // The five points become 3 + 3 = 6, because the corner at (20,0,0) is stored in both paths.
    // The engine takes the same corner within one path.
    ASSERT_EQ(storage.paths.size(), 2u);
    // The cut point ends the first path and starts the second.
    EXPECT_EQ(storage.paths[0].size(), 3u);
    EXPECT_EQ(storage.paths[1].size(), 3u);
    EXPECT_EQ(storage.paths[0].back()[0], storage.paths[1].front()[0]);
}

TEST_F(NciReadingTest, AMoveAlongTheToolAxisCutsThePathForBothBuilders)
{
    // The third move goes straight up from (10,0,0) to (10,0,5), parallel to the tool axis. Read
    // with the engine, which does not cut at sharp turns, this still gives two paths; they share
    // (10,0,0), so four points count as 2 + 3.
    ASSERT_TRUE(Read({GlorinInfo(L"Boundary", 3, 1), ProcessComment(1, L"Boundary"), GlorinMove({0, 0, 0}, kPassStarts),
                      GlorinMove({10, 0, 0}, 0), GlorinMove({10, 0, 5}, 0), GlorinMove({20, 0, 5}, kPassEnds)}));
    ASSERT_EQ(storage.paths.size(), 2u);
    EXPECT_EQ(storage.paths[0].size(), 2u);
    EXPECT_EQ(storage.paths[1].size(), 3u);
}

TEST_F(NciReadingTest, MovesFillTheirPathPointsFromTheRecordsSlots)
{
    nci_bin move = GlorinMove({1, 2, 3}, kPassStarts, {0.1, 0.2, 0.9});
    // GlorinMove leaves the axis point one above the tip and the auxiliary vector zero. Both are
    // replaced by distinct values, so that a mixed-up slot would show.
    move.u.move.axis = ToNciPoint(P3D{1, 2, 5});
    move.u.move.auxiliary = ToNciPoint(P3D{7, 8, 9});
    ASSERT_TRUE(Read({GlorinInfo(L"Boundary", 3, 1), ProcessComment(1, L"Boundary"), move,
                      GlorinMove({11, 2, 3}, kPassEnds, {0.1, 0.2, 0.9})}));
    ASSERT_EQ(storage.paths.size(), 1u);
    PathPoint const& p = storage.paths[0][0];
    EXPECT_EQ(p[0], (PathVector{1, 2, 3}));
    // Tip minus axis point, (1,2,3) - (1,2,5), so the direction points from the tool to the tip.
    // It keeps its length of 2, and the secondary vector is not normalized either.
    EXPECT_EQ(p[1], (PathVector{0, 0, -2}));
    EXPECT_EQ(p[2], (PathVector{0.1, 0.2, 0.9}));
    EXPECT_EQ(p[3], (PathVector{7, 8, 9}));
}

TEST_F(NciReadingTest, ClosePointsAreDroppedAndATwoPointPathOfThemIsNotHandedOn)
{
    // Two points 1e-5 apart leave nothing to sweep, so no path is added, yet the group is still
    // ended.
    ASSERT_TRUE(Read(Joined({{GlorinInfo(L"Boundary", 3, 1), ProcessComment(1, L"Boundary")},
                             GlorinPass({0, 0, 0}, {1e-5, 0, 0}, 2)})));
    EXPECT_TRUE(storage.paths.empty());
    std::vector<std::string> const calls{"group"};
    EXPECT_EQ(storage.calls, calls);

    // Inside a path the second of a close pair goes; the last point always stays.
    ASSERT_TRUE(Read({GlorinInfo(L"Boundary", 3, 1), ProcessComment(1, L"Boundary"), GlorinMove({0, 0, 0}, kPassStarts),
                      GlorinMove({1e-5, 0, 0}, 0), GlorinMove({10, 0, 0}, 0), GlorinMove({10 + 1e-5, 0, 0}, kPassEnds)}));
    ASSERT_EQ(storage.paths.size(), 1u);
    // Of 0, 1e-5, 10 and 10 + 1e-5 only the second goes. The last is just as close to its
    // neighbour but stays, so that the bead ends where the NCI ends it.
    ASSERT_EQ(storage.paths[0].size(), 3u);
    EXPECT_EQ(storage.paths[0][1][0][0], 10.0);
    EXPECT_EQ(storage.paths[0][2][0][0], 10 + 1e-5);
}

TEST_F(NciReadingTest, AMissingToolpathInfoFailsTheOperationWarningOnlyWhenTheBuildMetNone)
{
    std::vector<nci_bin> const orphan = Joined({{ProcessComment(1, L"Boundary")}, GlorinPass({0, 0, 0}, {10, 0, 0}, 3)});
    // Four letters of the keyword are no toolpath-info comment.
    EXPECT_FALSE(Read(Joined({{NciComment(L"Glor  Boundary  Obround  3  1")}, orphan})));
    EXPECT_FALSE(build.sawToolpathInfo);
    ASSERT_EQ(Warnings(), 1u);
    EXPECT_EQ(hostsdk::HostCalls(L"post_warning")[0].text, GlorinResourceText(GlorinText::NoToolpathInfo));
    // Moves with no comment at all fail the same way, and the warning comes again for each such
    // read while the build has met no toolpath info.
    EXPECT_FALSE(Read(GlorinPass({0, 0, 0}, {10, 0, 0}, 3)));
    EXPECT_EQ(Warnings(), 2u);

    ASSERT_TRUE(Read(Joined({{GlorinInfo(L"Boundary", 3, 1)}, orphan})));
    EXPECT_TRUE(build.sawToolpathInfo);
    // The Boundary bead of the read before is not remembered, so this one fails. The build has met
    // toolpath info by now, which is why the warning count stays at 2.
    EXPECT_FALSE(Read(orphan));
    EXPECT_EQ(Warnings(), 2u);
    // A move after a toolpath-info comment but before any process comment has no bead either.
    EXPECT_FALSE(Read(Joined({{GlorinInfo(L"Boundary", 3, 1)}, GlorinPass({0, 0, 0}, {10, 0, 0}, 3)})));
    EXPECT_EQ(Warnings(), 2u);
}

TEST_F(NciReadingTest, PointsOutsideTheHeightRangeAreNotKept)
{
    // Of the passes at z = 0, 1 and 2 only the middle one lies within 0.5 to 1.5. The lowest and
    // highest heights follow kept points alone, so both end at 1.
    build.zRangeOn = true;
    build.zLow = 0.5;
    build.zHigh = 1.5;
    ASSERT_TRUE(Read(Joined({{GlorinInfo(L"Boundary", 3, 1), ProcessComment(1, L"Boundary")},
                             GlorinPass({0, 0, 0}, {10, 0, 0}, 3),
                             GlorinPass({0, 0, 1}, {10, 0, 0}, 3),
                             GlorinPass({0, 0, 2}, {10, 0, 0}, 3)})));
    ASSERT_EQ(storage.paths.size(), 1u);
    EXPECT_EQ(storage.paths[0][0][0][2], 1.0);
    EXPECT_EQ(build.lowestHeight, 1.0);
    EXPECT_EQ(build.highestHeight, 1.0);
}

TEST_F(NciReadingTest, EscStopsTheReadingAndTheOpenPathIsDropped)
{
    winstub::SetKeyState(VK_ESCAPE, true);
    // False without a warning is how a stop by the user differs from a failure. Not even a group
    // end reaches the storage.
    EXPECT_FALSE(Read(Joined({{GlorinInfo(L"Boundary", 3, 1), ProcessComment(1, L"Boundary")},
                              GlorinPass({0, 0, 0}, {10, 0, 0}, 3)})));
    EXPECT_TRUE(storage.calls.empty());
    EXPECT_EQ(Warnings(), 0u);
}

TEST_F(NciReadingTest, ProgressIsShownEveryHundredthOfTheRecords)
{
    // Comments alone are enough here, as progress counts records of any kind; the two in front
    // give the run its bead.
    std::vector<nci_bin> records(9998, NciComment(L"G315"));
    records.insert(records.begin(), {GlorinInfo(L"Boundary", 3, 1), ProcessComment(1, L"Boundary")});
    ASSERT_TRUE(Read(records));
    // The run adds its start and end records: 10002 in all, shown at 0, 100, ..., 10000 and at the end.
    ASSERT_EQ(progress.statuses.size(), 102u);
    EXPECT_EQ(progress.statuses[0], L"Progress: 0 of 10002 lines read...");
    EXPECT_EQ(progress.statuses[1], L"Progress: 100 of 10002 lines read...");
    EXPECT_EQ(progress.statuses[100], L"Progress: 10000 of 10002 lines read...");
    EXPECT_EQ(progress.statuses[101], L"Progress: 10002 of 10002 lines read...");
    EXPECT_EQ(progress.bars[1], 0);
    // Percentages are cut, not rounded: 5000 of 10002 is 49.99 and shows as 49. Only the closing
    // call reaches 100.
    EXPECT_EQ(progress.bars[50], 49);
    EXPECT_EQ(progress.bars.back(), 100);
}

TEST_F(NciReadingTest, ACreaseValueWhoseSweepWouldPassTheFacetLimitIsRefusedNamingIt)
{
    HostProgramAt const host(GLORIN_HOST_PROGRAM);
    // The engine has to be loaded before the cases that build with it. SSE2 belongs to every
    // x86-64 processor, so this variant does not depend on the machine.
    build.LoadEngine(InstructionSetSSE2);
    // Two straight beads of five points: 3 wide and 1 high, so that a section has n + 3 points.
    std::vector<nci_bin> const records = Joined({{GlorinInfo(L"Boundary", 3, 1), ProcessComment(1, L"Boundary")},
                                                 GlorinPass({0, 0, 0}, {5, 0, 0}, 5),
                                                 GlorinPass({0, 5, 0}, {5, 0, 0}, 5)});
    struct Case
    {
        std::int64_t n;
        bool useEngine;
        std::wstring warning; // empty: built
    };
    std::wstring const tail = L", more than the 50000000 allowed; the model is not built.";
    // The early check fits 4 * n * n facets: 5000 gives 100000000. For 2000000000 that would be
    // 1.6e19, beyond a signed 64 bit integer, so the text gives a bound instead of a number. 3000
    // gives 36000000, passes this check and is refused only by the count over the whole model, 2 *
    // 36060032 = 72120064.
    Case const cases[] = {
        // Refused before any record is read: one path of two points would pass the limit already.
        {5000, false, L"Crease value 5000 would make 100000000 facets on a bead path of two points" + tail},
        {5000, true, L"Crease value 5000 would make 100000000 facets on a bead path of two points" + tail},
        {2000000000, false, L"Crease value 2000000000 would make over 4000000000000 facets on a bead path of two "
                            L"points" + tail},
        // Counted: each path makes (4 * 3003 - 4) * 4 + (4 * 3003 - 8) * 3000 facets.
        {3000, false, L"Crease value 3000 would make 72120064 facets in the model" + tail},
        // The engine's mesh does not grow with the crease value.
        {3000, true, L""},
        {20, false, L""},
    };
    for (Case const& c : cases)
    {
        hostsdk::ClearHostCalls();
        RecordingProgress seen;
        // Clears the NCI of the case before; appended records would otherwise add up and change
        // the facet count.
        hostsdk::ResetNci();
        ASSERT_TRUE(hostsdk::AppendNci(op, Stamped(records)));
        std::vector<operation> const operations{*Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(op)};
        std::unique_ptr<ITivuUnknown> const root = build.ReadOperations(seen, c.n, c.useEngine, operations);
        std::vector<hostsdk::HostCall> const warnings = hostsdk::HostCalls(L"post_warning");
        if (c.warning.empty())
        {
            EXPECT_NE(root, nullptr) << c.n;
            EXPECT_TRUE(warnings.empty()) << c.n;
            continue;
        }
        // A refused build returns no root object, and the single warning is the only word on why.
        EXPECT_EQ(root, nullptr) << c.n;
        ASSERT_EQ(warnings.size(), 1u) << c.n;
        EXPECT_EQ(warnings[0].text, c.warning);
        // A value refused on its own is refused before the NCI is read.
        if (c.n != 3000)
        {
            EXPECT_TRUE(seen.statuses.empty()) << c.n;
        }
    }
}

TEST(EmitPath, SharpEndJointsAreRefinedAtTheQuarters)
{
    ModelBuild build;
    RecordingStorage storage;
    BeadContext const context = BeadContext::Parse(L"Obround  3  1", 4);
    PathBatch path;
    // The path holds only a pointer to the context, so the context is declared first and must
    // outlive each EmitPath call.
    path.context = &context;
    auto point = [](double x, PathVector up) { return PathPoint{{{x, 0, 0}, {0, 0, -1}, up, {x, 1, 0}}}; };
    PathVector const tilted{std::sqrt(0.5), 0, std::sqrt(0.5)};
    // Only the first joint changes the up vector, by 45 degrees; from the second point on it stays
    // the same, so the joint at the far end needs no extra points.
    path.points = {point(0, {0, 0, 1}), point(10, tilted), point(20, tilted), point(30, tilted), point(40, tilted)};
    build.EmitPath(path, storage, 3.0);
    ASSERT_EQ(storage.paths.size(), 1u);
    std::vector<PathPoint> const& p = storage.paths[0];
    // Five points and three more at x = 2.5, 5 and 7.5 between the first two.
    ASSERT_EQ(p.size(), 8u);
    for (int k = 1; k <= 3; ++k)
    {
        PathPoint const& q = p[static_cast<std::size_t>(k)];
        EXPECT_DOUBLE_EQ(q[0][0], 2.5 * k);
        EXPECT_DOUBLE_EQ(q[3][0], 2.5 * k);
        // Up and auxiliary vectors are blended linearly and not normalized: halfway, up is (0.354,
        // 0, 0.854), which is shorter than 1.
        EXPECT_DOUBLE_EQ(q[2][0], tilted[0] * k / 4.0);
        EXPECT_DOUBLE_EQ(q[2][2], ((4 - k) * 1.0 + k * tilted[2]) / 4.0);
        EXPECT_DOUBLE_EQ(q[1][2], -1.0);
    }
    EXPECT_EQ(p[4][0][0], 10.0);

    // Joints closer than an eighth of the width, or paths of four points, are left as they are.
    storage.paths.clear();
    // For a width of 3 the limit is 3 / 8 = 0.375, and these first two points are 0.3 apart. The
    // turn is as sharp as before, so the distance alone prevents the extra points.
    path.points = {point(0, {0, 0, 1}), point(0.3, tilted), point(20, tilted), point(30, tilted), point(40, tilted)};
    build.EmitPath(path, storage, 3.0);
    EXPECT_EQ(storage.paths.at(0).size(), 5u);
    path.points = {point(0, {0, 0, 1}), point(10, tilted), point(20, tilted), point(30, tilted)};
    build.EmitPath(path, storage, 3.0);
    EXPECT_EQ(storage.paths.at(1).size(), 4u);
}

TEST(EmitPath, SimplifyingRemovesOnlyShortSlightlyOffLinePoints)
{
    struct Case
    {
        char const* what;
        double y;      // offset of the second point from the line
        double x;      // position of the second point along it
        std::size_t kept;
    };
    // The limits are half the tolerance, 0.05, across the line and half the width, 1.5, along it.
    // In the first case 0.01 and 1.0 are within both and the point goes, although the next point
    // is 2.2 away, so the distance to one neighbour is enough. A point exactly on the line stays:
    // it is no deviation to smooth out.
    Case const cases[] = {
        {"off the line within half the tolerance", 0.01, 1.0, 4},
        {"exactly on the line", 0.0, 1.0, 5},
        {"further off than half the tolerance", 0.2, 1.0, 5},
        {"further from its neighbour than half the width", 0.01, 1.6, 5},
    };
    for (Case const& c : cases)
    {
        ModelBuild build;
        build.simplifyOn = true;
        build.simplifyTolerance = 0.1;
        RecordingStorage storage;
        BeadContext const context = BeadContext::Parse(L"Obround  3  1", 4);
        PathBatch path;
        path.context = &context;
        // The other points lie on the line, so only the second can be removed and the size alone
        // tells what happened.
        for (PathVector const& v : {PathVector{0, 0, 0}, PathVector{c.x, c.y, 0}, PathVector{3.2, 0, 0},
                                    PathVector{5, 0, 0}, PathVector{7, 0, 0}})
            path.points.push_back(PathPoint{{v, {0, 0, -1}, {0, 0, 1}, {0, 0, 0}}});
        build.EmitPath(path, storage, 3.0);
        ASSERT_EQ(storage.paths.size(), 1u) << c.what;
        EXPECT_EQ(storage.paths[0].size(), c.kept) << c.what;
    }
}

// A move that is not a number makes no facet corner: the path is built without it and the warning names
// the record.
TEST_F(NciReadingTest, ANonFiniteMoveIsLeftOutOfThePath)
{
    nci_bin bad = GlorinMove({5, 0, 0}, 0);
    // One coordinate is enough to spoil the move; x and z stay finite, so a check of a single
    // coordinate would miss it.
    bad.u.move.tip.y = std::nan("");
    hostsdk::ClearHostCalls();
    ASSERT_TRUE(Read({GlorinInfo(L"Boundary", 3, 1), ProcessComment(1, L"Boundary"), GlorinMove({0, 0, 0}, kPassStarts),
                      bad, GlorinMove({10, 0, 0}, 0), GlorinMove({20, 0, 0}, kPassEnds)}));
    // Without this the loops below would pass on an empty storage, having checked nothing.
    ASSERT_FALSE(storage.paths.empty());
    for (auto const& path : storage.paths)
        for (PathPoint const& p : path)
            for (auto const& v : p)
                EXPECT_TRUE(std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]));
    std::vector<hostsdk::HostCall> const warnings = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].text.find(L"NCI record"), std::wstring::npos) << warnings[0].text;
}
