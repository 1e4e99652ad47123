/*
 * Merges small hand-made operations and checks the records that come out. AddFamilyOp gives each
 * source operation a run with known heights, and Merged opens a run on a new merged operation,
 * lets ConcurrentMerger write into it, closes it and hands back what lies between the two end
 * records. Comments, LevelStarts and Markers then reduce those records to short lists that a test
 * can compare whole. The units, the post file, the recorded host calls and cur_op are global host
 * state, so tests that loop over cases reset the host before each pass.
 */
#include "Ulmarin/ConcurrentCHookOp.h"
#include "Ulmarin/ConcurrentMerger.h"
#include "Ulmarin/UlmarinCommands.h"
#include "Ulmarin/tests/UlmarinFixture.h"

#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Post.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace
{
// Both non-zero entries of a tilted row use this value, so the row keeps length 1: 0.7071 squared,
// twice, is 1.
double const kCos45 = std::cos(std::numbers::pi / 4);
// This plane and the next two turn about the y axis, whose row stays (0, 1, 0). The z component of
// the third row tells them apart from no rotation: 0 here, about 0.707 when tilted, 1 for the
// identity. kPlaneOtherSide has the same zero and differs only in the signs of its first and third
// rows.
Matrix33 const kPlaneSide{{P3D{0, 0, 1}, P3D{0, 1, 0}, P3D{-1, 0, 0}}};
Matrix33 const kPlaneTilted{{P3D{kCos45, 0, kCos45}, P3D{0, 1, 0}, P3D{-kCos45, 0, kCos45}}};
Matrix33 const kPlaneOtherSide{{P3D{0, 0, -1}, P3D{0, 1, 0}, P3D{1, 0, 0}}};
// The turn here is about x instead of y, and the plane type test expects 0 for it even with the
// large-format owner.
Matrix33 const kPlaneFront{{P3D{1, 0, 0}, P3D{0, 0, 1}, P3D{0, -1, 0}}};

class MergerTest : public UlmarinTest
{
protected:
    void SetUp() override
    {
        UlmarinTest::SetUp();
        // The post file setting outlives a test, so it is emptied here. A test that needs a post
        // file calls UsePost after this.
        hostsdk::SetPostFile(L"");
    }
    void TearDown() override
    {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of TearDown. Most tests
        // never create the file, and its absence is no error either.
        std::filesystem::remove(PostPath(), ignored);
        UlmarinTest::TearDown();
    }

    // What the merge writes into a fresh merged operation's run, between its start and end records.
    std::vector<nci_bin> Merged(ConcurrentOpParams const& params)
    {
        // The order matters: the run has to be open before the merger writes, and cur_op has to
        // hold the merged operation before the merger is built. CloseRun then completes the run
        // that NciRun reads back.
        int32_t const merged = AddMergedOp();
        EXPECT_TRUE(hostsdk::BeginRun(merged));
        cur_op = Listed(merged);
        ConcurrentMerger merger(params);
        // The return value goes into a member because the function already returns the records. It
        // describes the latest merge only, so a test reads it before calling Merged again.
        written = merger.WriteMergedNci();
        EXPECT_TRUE(hostsdk::CloseRun(merged));
        std::vector<nci_bin> run = hostsdk::NciRun(merged);
        // Copied records must carry the merged operation's number, not that of the source
        // operation they were read from.
        for (nci_bin const& record : run)
            EXPECT_EQ(record.op_idn, merged);
        // Dropping one record at each end needs a run of at least two. A merge that writes nothing
        // still has its start and end, and gives an empty vector here.
        return std::vector<nci_bin>(run.begin() + 1, run.end() - 1);
    }

    static std::filesystem::path PostPath()
    {
        return std::filesystem::path(::testing::TempDir()) / "ulmarin-merge-post.pst";
    }
    void UsePost(std::string const& text)
    {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed to the host.
        std::ofstream(PostPath()) << text;
        hostsdk::SetPostFile(PostPath().wstring());
    }

    // With the default argument every comment matches, since an empty string is found at position
    // 0 of any text.
    static std::vector<std::wstring> Comments(std::vector<nci_bin> const& records, wchar_t const* holding = L"")
    {
        std::vector<std::wstring> out;
        for (nci_bin const& record : records)
            if (record.code == NciCode::Comment && ToWide(record.u.text).find(holding) != std::wstring::npos)
                out.push_back(ToWide(record.u.text));
        return out;
    }
    // Where each level starts, in order: the first move of a section (at x = 10 id, the descent above it
    // left out), as (x, z) of its tip.
    static std::vector<std::pair<double, double>> LevelStarts(std::vector<nci_bin> const& records)
    {
        std::vector<std::pair<double, double>> out;
        // The fixture's sections start at x = 10 id and go on to 10 id + 5, so the remainder is 0
        // for a first move and 5 for the later one. Multiples of ten are exact in a double, which
        // makes the comparison with 0.0 reliable. A connecting descent shares the x of the first
        // move and is told apart by its negative feed together with kind 40.
        for (nci_bin const& record : records)
            if (record.code == NciCode::FiveAxisMove && std::fmod(record.u.move.tip.x, 10.0) == 0.0 &&
                !(record.u.move.feed < 0 && record.u.move.kind == 40))
                out.emplace_back(record.u.move.tip.x, record.u.move.tip.z);
        return out;
    }
    // The layer messages ("n of m"), the process comments with their layer ("2:op3") and the layer ends,
    // in order.
    static std::vector<std::wstring> Markers(std::vector<nci_bin> const& records)
    {
        // The offsets follow the text: "Layer: " has 7 characters and "1 of 2" has 6, so layer
        // numbers and counts have to stay below ten in tests that use this. "QUOR 2 op3" is cut at
        // the space after the number and becomes "2:op3". The space in the "QUOR " prefix keeps
        // comments such as QUORLayerThickness out of the list.
        std::vector<std::wstring> out;
        for (std::wstring const& text : Comments(records))
            if (text.find(L"OPRMSG") != std::wstring::npos)
                out.push_back(text.substr(text.find(L"Layer: ") + 7, 6));
            else if (text.starts_with(L"QUOR "))
                out.push_back(text.substr(5, text.find(L' ', 5) - 5) + L":" + text.substr(text.find(L' ', 5) + 1));
            else if (text == L"G315")
                out.push_back(text);
        return out;
    }

    // What WriteMergedNci returned in the latest call of Merged.
    bool written = false;
};

nci_bin ThicknessComment(double t)
{
    // std::to_wstring writes six decimals, so 1.0 becomes "QUORLayerThickness 1.000000", the form
    // the side merge test compares with.
    return NciComment(L"QUORLayerThickness " + std::to_wstring(t));
}
} // namespace

TEST_F(MergerTest, LevelsWithinTheHeightToleranceShareAMergedLayerAndItsNumber)
{
    // In inches the gap of 0.0004 still counts as one height, so the four source levels form two
    // layers. The next test shows that 0.0015 is too much in these units.
    hostsdk::SetMetric(false);
    int32_t const a = AddFamilyOp({1.0, 2.0});
    int32_t const b = AddFamilyOp({1.0004, 2.0});
    // b is named first although it was created later and lies higher, so the expected order can
    // only come from the id list. The two zeros are limits that the false switches off.
    std::vector<nci_bin> const out = Merged({{b, a}, 0, 0, false});
    EXPECT_TRUE(written);
    std::wstring const opA = L"op" + std::to_wstring(a);
    std::wstring const opB = L"op" + std::to_wstring(b);
    // The first operation of a merged layer brings its layer message; every one its process comment.
    EXPECT_EQ(Markers(out), (std::vector<std::wstring>{L"1 of 2", L"1:" + opB, L"1:" + opA, L"G315", L"2 of 2",
                                                       L"2:" + opB, L"2:" + opA, L"G315"}));
    // Sharing a layer does not move a level: b keeps its 1.0004 and a its 1.0.
    EXPECT_EQ(LevelStarts(out), (std::vector<std::pair<double, double>>{
                                    {10.0 * b, 1.0004}, {10.0 * a, 1.0}, {10.0 * b, 2.0}, {10.0 * a, 2.0}}))
        << "merge order within a merged layer";
}

TEST_F(MergerTest, TheLayerToleranceFollowsTheUnits)
{
    // 1.0 and 1.0015 are two heights, so three layer numbers; metric units merge them into one layer.
    for (bool const metric : {true, false})
    {
        // Each pass needs a host holding only its own two operations, and the units are set after
        // the reset.
        hostsdk::ResetHost();
        hostsdk::SetMetric(metric);
        int32_t const a = AddFamilyOp({1.0, 2.0});
        int32_t const b = AddFamilyOp({1.0015, 2.0});
        std::wstring const opA = L"op" + std::to_wstring(a);
        std::wstring const opB = L"op" + std::to_wstring(b);
        // In metric the first message reads "1 of 3" while b's process comment in the same layer
        // carries 2, the number of its own height, so the next message jumps to "3 of 3". The
        // layer ends count merged layers instead: two in metric, three in inches.
        std::vector<std::wstring> const expected =
            metric ? std::vector<std::wstring>{L"1 of 3", L"1:" + opA, L"2:" + opB, L"G315",
                                               L"3 of 3", L"3:" + opA, L"3:" + opB, L"G315"}
                   : std::vector<std::wstring>{L"1 of 3", L"1:" + opA, L"G315",        L"2 of 3", L"2:" + opB,
                                               L"G315",   L"3 of 3",   L"3:" + opA, L"3:" + opB, L"G315"};
        EXPECT_EQ(Markers(Merged({{a, b}, 0, 0, false})), expected) << (metric ? "metric" : "inch");
    }
}

TEST_F(MergerTest, LimitsAreInclusiveAndTheUpperIsLoweredByTheThickness)
{
    std::vector<double> const heights{0.5, 1.0, 2.0, 3.0, 3.5};
    struct Case
    {
        // The ids stay empty in the table because the operation is created only after the host
        // reset of its own pass.
        ConcurrentOpParams params;
        std::vector<double> taken;
    };
    // With a thickness of 1.0 the upper limit 3.0 drops to 2.0, so 1.0 and 2.0 stay and 3.0 goes.
    // The second case has the same limits switched off and keeps all five heights. In the third,
    // 1.0 lies 0.000005 below the lower limit and 2.0 the same amount above the lowered upper
    // limit of 1.999995, and both are still taken.
    for (Case const& c : {Case{{{}, 1.0, 3.0, true}, {1.0, 2.0}}, Case{{{}, 1.0, 3.0, false}, heights},
                          Case{{{}, 1.000005, 2.999995, true}, {1.0, 2.0}}})
    {
        hostsdk::ResetHost();
        ConcurrentOpParams params = c.params;
        params.opIds = {AddFamilyOp(heights, L"DravinQUOR", {ThicknessComment(1.0)})};
        std::vector<double> zs;
        for (auto const& start : LevelStarts(Merged(params)))
            zs.push_back(start.second);
        EXPECT_EQ(zs, c.taken) << params.lowerZ << " to " << params.upperZ;
    }

    // Without a level inside the limits the operation leaves the merge, and with none left nothing is written.
    hostsdk::ResetHost();
    int32_t const high = AddFamilyOp({5.0});
    // The only level, 5.0, lies above the upper limit 1.0, so the run holds just its start and end
    // records.
    EXPECT_TRUE(Merged({{high}, 0.0, 1.0, true}).empty());
    EXPECT_FALSE(written);
}

TEST_F(MergerTest, LevelsAreJoinedByRiseAndDescentMovesButTheFirstIsNot)
{
    // 1.02 and 1.0 share a merged layer in metric units. a is listed first, so its higher level is
    // written before b's lower one, and the merge has to go down inside a layer.
    int32_t const a = AddFamilyOp({1.02, 2.0});
    int32_t const b = AddFamilyOp({1.0});
    std::vector<nci_bin> const out = Merged({{a, b}, 0, 0, false});
    std::vector<nci_five_axis> moves;
    for (nci_bin const& record : out)
        if (record.code == NciCode::FiveAxisMove)
            moves.push_back(record.u.move);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(ToP3D(moves[0].tip), (P3D{10.0 * a, 0, 1.02})) << "no connecting move before the first level";

    // b lies lower within the metric tolerance: it is entered from above its first point at a's height.
    auto const descent = std::find_if(moves.begin(), moves.end(), [&](nci_five_axis const& m)
                                      { return ToP3D(m.tip) == P3D{10.0 * b, 0, 1.02}; });
    // The search returns the end iterator when nothing matches, and the lines below dereference
    // both the descent and the move after it.
    ASSERT_NE(descent, moves.end());
    EXPECT_LT(descent->feed, 0.0);
    EXPECT_EQ(ToP3D((descent + 1)->tip), (P3D{10.0 * b, 0, 1.0}));
    EXPECT_GE((descent + 1)->feed, 0.0) << "within a merged layer the first move keeps its feed";

    // a's second level lies higher: straight up from b's last point.
    auto const rise = std::find_if(moves.begin(), moves.end(), [&](nci_five_axis const& m)
                                   { return ToP3D(m.tip) == P3D{10.0 * b + 5, 0, 2.0}; });
    // The rise keeps the x and y of b's last point, 10 b + 5 and 0, and takes only its height from
    // a's next level.
    ASSERT_NE(rise, moves.end());
    EXPECT_EQ(rise->feed, -2.0);
    EXPECT_EQ(rise->kind, 0);
    EXPECT_EQ(rise->flags, 0);
    // The axis is stored as a point and not as a direction: the tip (10 b + 5, 0, 2.0) plus (0, 0,
    // 1) gives the z of 3.0.
    EXPECT_EQ(ToP3D(rise->axis), (P3D{10.0 * b + 5, 0, 3.0})) << "the last move's axis vector";
}

TEST_F(MergerTest, PlaneTypesComeFromTheRotationOfLargeFormatOperations)
{
    struct Case
    {
        Matrix33 plane;
        wchar_t const* owner;
        int type;
    };
    // The last case repeats the side plane with another owner and expects 0 instead of 2, so the
    // rotation alone does not decide the type.
    for (Case const& c : {Case{kPlaneSide, L"DravinQUOR", 2}, Case{kPlaneTilted, L"DravinQUOR", 4},
                          Case{Matrix33::Identity(), L"DravinQUOR", 1}, Case{kPlaneOtherSide, L"DravinQUOR", 3},
                          Case{kPlaneFront, L"DravinQUOR", 0}, Case{kPlaneSide, L"DravinLaser", 0}})
    {
        hostsdk::ResetHost();
        int32_t const id = AddFamilyOp({1.0}, c.owner, {}, c.plane);
        // Limits this wide let every level through, so the height check below does not depend on
        // them.
        ConcurrentOperation const op(id, -1e300, 1e300);
        EXPECT_EQ(static_cast<int>(op.PlaneType()), c.type) << c.type;
        ASSERT_EQ(op.Levels().size(), 1u);
        // The tilted plane goes through a rounded cosine, so its height may miss 1.0 in the last
        // digits.
        EXPECT_NEAR(op.Levels()[0]->ZDepth(), 1.0, 1e-12) << "heights in the plane's coordinates";
    }
}

TEST_F(MergerTest, SideMergesStepTheUAxisAndTheBaseHeightIsTheLowestLayer)
{
    int32_t const a =
        AddFamilyOp({0.0, 1.0, 2.0}, L"DravinQUOR",
                    {ThicknessComment(1.0), NciComment(L"QUORToolpathLimits -50 0 0 50 10 10")}, kPlaneSide, true);
    int32_t const merged = AddMergedOp();
    // RegenerateMergedOperation takes no arguments. The parameters reach it through the operation
    // record: they are written into the parameter area first, and then the record is copied to
    // cur_op.
    ConcurrentCHookOp stored;
    stored.Params() = {{a}, 0, 0, false};
    stored.WriteParamArea();
    cur_op = stored.Record();
    ASSERT_TRUE(hostsdk::BeginRun(merged));
    Ulmarin::RegenerateMergedOperation();
    ASSERT_TRUE(hostsdk::CloseRun(merged));
    // The base height has to arrive in the host's list as well as in cur_op, which are separate
    // copies of the record.
    EXPECT_EQ(Listed(merged).baseHeight, 0.0);
    EXPECT_EQ(cur_op.baseHeight, 0.0);
    std::vector<nci_bin> const out = hostsdk::NciRun(merged);
    // U is one layer thickness above X on each layer: 0 gives 1, 1 gives 2, and the last layer,
    // with none above it, still gets 2 + 1 = 3.
    EXPECT_EQ(Comments(out, L"VLP"), (std::vector<std::wstring>{L"VLP X 0.000000 U 1.000000 RX 0.000000",
                                                                L"VLP X 1.000000 U 2.000000 RX 0.000000",
                                                                L"VLP X 2.000000 U 3.000000 RX 0.000000"}));
    EXPECT_EQ(Comments(out, L"G315").size(), 3u);
    EXPECT_EQ(Comments(out, L"QUORLayerThickness"), (std::vector<std::wstring>{L"QUORLayerThickness 1.000000"}))
        << "a leading comment";
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(MergerTest, AFirstOperationNotLargeFormatWritesNoLayerEndsNorUValues)
{
    // The same two operations are merged in both orders, so the differences below come from which
    // one is first.
    int32_t const plain = AddFamilyOp({0.0, 1.0}, L"DravinLaser");
    int32_t const side = AddFamilyOp({0.0, 1.0}, L"DravinQUOR", {ThicknessComment(1.0)}, kPlaneSide, true);
    std::vector<nci_bin> const withPlainFirst = Merged({{plain, side}, 0, 0, false});
    EXPECT_TRUE(Comments(withPlainFirst, L"G315").empty());
    std::vector<std::wstring> const plainU = Comments(withPlainFirst, L"VLP");

    std::vector<nci_bin> const withSideFirst = Merged({{side, plain}, 0, 0, false});
    EXPECT_EQ(Comments(withSideFirst, L"G315").size(), 2u);
    EXPECT_NE(Comments(withSideFirst, L"VLP"), plainU) << "only a large-format merge sets U values";
}

TEST_F(MergerTest, ThePostFileDecidesTheMergeMarkers)
{
    int32_t const a = AddFamilyOp({1.0}, L"DravinQUOR", {NciComment(L"Program note")});
    UsePost("[post]\nline AMTolvane here\n");
    std::vector<nci_bin> const marked = Merged({{a}, 0, 0, false});
    // The checks index the first, second and last record, which must be three different ones:
    // start marker, leading comment and end marker.
    ASSERT_GE(marked.size(), 3u);
    EXPECT_EQ(ToWide(marked.front().u.text), L"Start AMTolvane");
    EXPECT_EQ(ToWide(marked[1].u.text), L"Program note") << "the leading comments follow";
    EXPECT_EQ(ToWide(marked.back().u.text), L"End AMTolvane");

    UsePost("[post]\nno marker word\n");
    EXPECT_TRUE(Comments(Merged({{a}, 0, 0, false}), L"AMTolvane").empty());
    // No test creates missing.pst. A post file that cannot be read gives the same result as one
    // without the word.
    hostsdk::SetPostFile((PostPath().parent_path() / "missing.pst").wstring());
    EXPECT_TRUE(Comments(Merged({{a}, 0, 0, false}), L"AMTolvane").empty());
}

TEST_F(MergerTest, MisalignedSideLayersWarnOnce)
{
    struct Case
    {
        std::vector<double> second;
        std::vector<double> warnings;
    };
    // Heights 0.5 and 1.5 fall halfway between the first operation's layers. Both are out of line,
    // yet number 7 is expected a single time. Heights 1.0 and 2.0 coincide with existing layers,
    // so having fewer layers is no misalignment. An empty list stands for a merge of one
    // operation.
    for (Case const& c : {Case{{0.5, 1.5}, {7}}, Case{{1.0, 2.0}, {}}, Case{{}, {}}})
    {
        hostsdk::ResetHost();
        // Warnings are read from the recorded host calls, which must hold only those of this pass.
        hostsdk::ClearHostCalls();
        ConcurrentOpParams params{{AddFamilyOp({0.0, 1.0, 2.0}, L"DravinQUOR", {ThicknessComment(1.0)}, kPlaneSide)},
                                  0, 0, false};
        if (!c.second.empty())
            params.opIds.push_back(AddFamilyOp(c.second, L"DravinQUOR", {ThicknessComment(1.0)}, kPlaneSide));
        Merged(params);
        EXPECT_EQ(Warnings(), c.warnings) << c.second.size();
        if (!c.warnings.empty())
        {
            // The text is compared in full, so a change of its wording has to be made here too.
            EXPECT_EQ(hostsdk::HostCalls(L"post_warning")[0].text,
                      L"Warning: the operations involved in this AM merged operation possess layers that are out "
                      L"of alignment. The toolpath may not be feasable on your machine.");
        }
    }
}

// The merged run has one start and one end: no source operation's start record, end record or header
// comments lands in its middle; the first operation's leading comments head it once.
TEST_F(MergerTest, TheMergedRunHasOneStartOneEndAndOneHeader)
{
    int32_t const a = AddFamilyOp({1.0, 2.0}, L"DravinQUOR",
                                   {NciComment(L"QUORToolpathLimits 0 0 0 10 10 10"), NciComment(L"header a")});
    int32_t const b = AddFamilyOp({1.5}, L"DravinQUOR", {NciComment(L"header b")});
    std::vector<nci_bin> const out = Merged({{a, b}, 0, 0, false});
    ASSERT_TRUE(written);
    // Merged has already removed the run's own start and end, so one found here would come from a
    // source operation.
    for (nci_bin const& record : out)
    {
        EXPECT_NE(record.code, NciCode::RunStart);
        EXPECT_NE(record.code, NciCode::RunEnd);
    }
    EXPECT_EQ(Comments(out, L"header"), (std::vector<std::wstring>{L"header a"}));
    // The limits comment stands in the first operation's header, next to "header a", and is still
    // not carried over.
    EXPECT_TRUE(Comments(out, L"QUORToolpathLimits").empty());
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(ToWide(out.front().u.text), L"header a");
    // b's only level at 1.5 is written between a's two, so a's run is left and entered again.
    EXPECT_EQ(LevelStarts(out), (std::vector<std::pair<double, double>>{
                                    {10.0 * a, 1.0}, {10.0 * b, 1.5}, {10.0 * a, 2.0}}));
}

// An operation with a move that is not a number takes no part in the merge; the warning names it and the
// record.
TEST_F(MergerTest, AnOperationWithANonFiniteMoveIsLeftOutAndNamed)
{
    nci_bin bad = NciMove(P3D{std::nan(""), 0, 1});
    // The bad move is placed among the leading records, directly behind the start record. Counting
    // from 0 that makes it record 1, the number the warning must give.
    int32_t const a = AddFamilyOp({1.0}, L"DravinQUOR", {bad});
    int32_t const b = AddFamilyOp({1.0});
    hostsdk::ClearHostCalls();
    std::vector<nci_bin> const out = Merged({{a, b}, 0, 0, false});
    // Both operations have a level at 1.0, and only b's remains. One bad move takes the whole of a
    // out, not just that record.
    EXPECT_EQ(LevelStarts(out), (std::vector<std::pair<double, double>>{{10.0 * b, 1.0}}));
    for (nci_bin const& record : out)
    {
        if (record.code == NciCode::FiveAxisMove)
        {
            EXPECT_FALSE(std::isnan(record.u.move.tip.x));
        }
    }
    std::vector<hostsdk::HostCall> const warnings = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].text.find(L"Operation " + std::to_wstring(a)), std::wstring::npos) << warnings[0].text;
    // The space after the number keeps "record 10" and its like from matching.
    EXPECT_NE(warnings[0].text.find(L"record 1 "), std::wstring::npos) << warnings[0].text;
}
