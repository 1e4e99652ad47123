/*
 * Builds small layers and sets of files by hand and checks the text made from them against
 * expected strings written out in full. One helper makes a layer of two segments, which the move
 * listing and the report tests share; some of those tests then alter its moves through the shared
 * pointers. The later tests drive an OutputSetWriter in a temporary folder of their own: open,
 * write or append, finish, then read the files back from disk. Both the wide and the UTF-8 forms
 * of the text and the report are compared.
 */
#include "platform/host/app/ToolpathOutput.h"

#include "Baskel/QUORCore/Params/QUORControllerParams.h"
#include "Baskel/Toolpath/TpInstruction.h"
#include "platform/win/WideText.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace
{
// The feed flag shows up in the text as "feed" or "rapid", and the path position gives the word
// the line starts with. The settings are shared by the moves of a layer, so one travel speed holds
// for all of them.
std::shared_ptr<TpMovement> Move(VectorEnt a, VectorEnt b, TpMovement::PathPosition position, bool feed,
                                 std::shared_ptr<ControllerParams> const& settings)
{
    auto move = std::make_shared<TpLinearMove>(LineEnt(a, b, 10, 1), VectorEnt(0, 0, 1), settings, feed);
    move->SetPathPosition(position);
    return move;
}

// One layer at z 2 of one section: a boundary segment (approach, two contour lines of 3 and 4, lead-out,
// retract) at speed 2, and a fill segment of one contour line of 5; the layer starts with a comment and the
// tool switch.
TpLayerList SmallLayer()
{
    BeadParams bead;
    auto settings = std::make_shared<QUORControllerParams>(true, &bead);
    settings->SetTravelSpeed(2.0);
    using P = TpMovement::PathPosition;
    auto boundary = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
    boundary->approachMoves.push_back(Move({0, 0, 10}, {0, 0, 2}, P::Approach, false, settings));
    boundary->contourMoves.push_back(Move({0, 0, 2}, {3, 0, 2}, P::Contour, true, settings));
    // Both contour moves get the same position, yet the text names the first MidContour and this
    // one EndOfContour: the difference comes from the place in contourMoves, so the order of these
    // calls matters.
    boundary->contourMoves.push_back(Move({3, 0, 2}, {3, 4, 2}, P::Contour, true, settings));
    boundary->leadOuts.push_back(Move({3, 4, 2}, {3, 5, 2}, P::LeadOut, true, settings));
    boundary->retractMove = Move({3, 5, 2}, {3, 5, 10}, P::Retract, false, settings);
    auto fill = std::make_shared<TpSegment>(nullptr, PassTypeFlag::fillPass);
    // With a single contour move the segment's first move is also its last, so it is listed as
    // EndOfContour_Fill.
    fill->contourMoves.push_back(Move({0, 1, 2}, {5, 1, 2}, P::Contour, true, settings));
    auto section = std::make_shared<TpSection>(ToolpathType::boundary);
    // The order of adding gives the numbers in the text: the boundary is Segment 1 and the fill
    // Segment 2.
    section->Add(boundary);
    section->Add(fill);
    auto layer = std::make_shared<TpLayer>();
    layer->layerNumber = 1;
    layer->zHeight = 2.0;
    layer->Add(section);
    layer->AddPostInstruction(std::make_shared<TpToolOnOff>(false));
    // A pre-instruction added later comes out earlier: the comment is added after the tool switch
    // but is expected above LaserON. Swapping these two lines would change the expected text.
    layer->AddPreInstruction(std::make_shared<TpToolOnOff>(true));
    layer->AddPreInstruction(std::make_shared<TpComment>(CString(L"LAYER 1")));
    return {layer};
}

TEST(ToolpathOutput, TextListsInstructionsAndMovesInOutputOrderWithTheWritersWords)
{
    // Coordinates carry six decimals, and each nesting level indents by two more spaces. The
    // layer's pre-instructions stand before its sections and the post-instruction, LaserOFF, after
    // them.
    std::wstring const expected = L"Layer 1 zHeight: 2.000000\n"
                                  L"  (LAYER 1)\n"
                                  L"  LaserON\n"
                                  L"  Section 1: Boundary tool path\n"
                                  L"    Segment 1: Boundary Pass\n"
                                  L"      Approach_Bdry rapid ( 0.000000, 0.000000, 10.000000) "
                                  L"( 0.000000, 0.000000, 2.000000)\n"
                                  L"      MidContour_Bdry feed ( 0.000000, 0.000000, 2.000000) "
                                  L"( 3.000000, 0.000000, 2.000000)\n"
                                  L"      EndOfContour_Bdry feed ( 3.000000, 0.000000, 2.000000) "
                                  L"( 3.000000, 4.000000, 2.000000)\n"
                                  L"      LeadOut_Bdry feed ( 3.000000, 4.000000, 2.000000) "
                                  L"( 3.000000, 5.000000, 2.000000)\n"
                                  L"      Retract rapid ( 3.000000, 5.000000, 2.000000) "
                                  L"( 3.000000, 5.000000, 10.000000)\n"
                                  L"    Segment 2: Fill Pass\n"
                                  L"      EndOfContour_Fill feed ( 0.000000, 1.000000, 2.000000) "
                                  L"( 5.000000, 1.000000, 2.000000)\n"
                                  L"  LaserOFF\n";
    EXPECT_EQ(ToolpathText(SmallLayer(), 1), expected);
}

TEST(ToolpathOutput, EveryInstructionKindAndTextBeyondAsciiComeOutTheSameInBothForms)
{
    TpLayerList layers = SmallLayer();
    auto const& fill = layers[0]->Sections()[0]->Segments()[1];
    auto& move = *fill->contourMoves[0];
    // The value has more digits than the six decimals printed, so it comes out rounded as
    // 0.000002. The dwell added next is listed above it, as pre-instructions come out last added
    // first, and its whole number 3 prints as 3.000000.
    move.AddPreInstruction(std::make_shared<TpLaserPower>(0.0000015));
    move.AddPreInstruction(std::make_shared<TpMaterialDwell>(3));
    move.AddPostInstruction(std::make_shared<TpMaterialFeedONOFF>(true));
    // The three characters take two, three and four bytes in UTF-8, so each longer encoding length
    // is covered. Post-instructions keep the order they were added in: FeedON, then this comment.
    move.AddPostInstruction(std::make_shared<TpComment>(CString(L"n\u00e9 \u5c42 \U0001F600")));
    // Kinds with no line of their own.
    move.AddPostInstruction(std::make_shared<TpStartOfSection>());
    // This move has neither settings nor a path position set, and it is listed with the plain word
    // Move instead of a position name.
    auto stray = std::make_shared<TpLinearMove>(LineEnt({1, 2, 3}, {-4, 5.5, 6}, 10, 1), VectorEnt(0, 0, 1),
                                                nullptr, false);
    fill->leadOuts.push_back(stray);
    std::string const expected =
        "    Segment 2: Fill Pass\n"
        "      Dwell 3.000000\n"
        "      LaserPower 0.000002\n"
        "      EndOfContour_Fill feed ( 0.000000, 1.000000, 2.000000) "
        "( 5.000000, 1.000000, 2.000000)\n"
        "      FeedON\n"
        "      (n\xc3\xa9 \xe5\xb1\x82 \xf0\x9f\x98\x80)\n"
        "      Move rapid ( 1.000000, 2.000000, 3.000000) ( -4.000000, 5.500000, 6.000000)\n"
        "  LaserOFF\n";
    std::string const text = ToolpathTextUtf8(layers, 1);
    ASSERT_GE(text.size(), expected.size());
    // The comparison runs from the second segment to the end of the text, so an extra line for the
    // TpStartOfSection instruction, or anything after LaserOFF, would fail it.
    EXPECT_EQ(text.substr(text.find("    Segment 2:")), expected);
    EXPECT_TRUE(text == winstub::WideToUtf8(ToolpathText(layers, 1)));
    // A piece of the layers is the same bytes as the whole.
    EXPECT_TRUE(ToolpathTextUtf8(layers, 1, 0, 5) == text);
    // The range above starts at layer 0 and reaches past the single layer there is, which is
    // harmless; this one starts past the last layer and gives an empty text.
    EXPECT_TRUE(ToolpathTextUtf8(layers, 1, 1, 5).empty());
}

TEST(ToolpathOutput, ReportSumsTheLayerBlocksUnderTheHeader)
{
    TpLayerList const layers = SmallLayer();
    // Contour moves only: 3 + 4 of the boundary segment and 5 of the fill, at speed 2 a minute: 6 minutes.
    struct Case
    {
        bool metric;
        std::wstring units;
        double blockTime;
    };
    // The same 12 units of contour at speed 2 take 6 minutes; the metric block states them in
    // seconds, 6 * 60 = 360, the inch block in minutes.
    Case const cases[] = {
        {true,
         L"All distances are in millimeters.\nAll times (unless otherwise noted) are measured in seconds.",
         360.0},
        {false, L"All distances are in inches.\nAll times (unless otherwise noted) are measured in minutes.",
         6.0},
    };
    for (Case const& c : cases)
    {
        double length = 0.0, time = 0.0;
        // The block is taken from the layer itself and put into the expected report below, so this
        // test pins the header and totals around it, and of the block's own text just the
        // deposition time line.
        std::wstring const block = layers[0]->LayerReport(length, time, c.metric);
        ASSERT_DOUBLE_EQ(length, 12.0);
        ASSERT_DOUBLE_EQ(time, c.blockTime);
        EXPECT_NE(block.find(L"deposition time: " + std::to_wstring(c.blockTime) + L"\n"), std::wstring::npos)
            << block;
        std::wstring const unit = c.metric ? L"millimeters" : L"inches";
        // The unit follows the total length without a space. The estimated time reads the same in
        // both cases, since 360 seconds and 6 minutes are both split into 0 hours 6 minutes 0
        // seconds. The date is passed in, which keeps the text the same on each run.
        std::wstring const expected =
            L"Report on additive tool path generation generated: Tue Dec 15 12:00:00 2026\n" +
            std::wstring(89, L'=') + L"\n" + c.units + L"\n\n" + L"Number of layers: 1\n" +
            L"Total tool path length: 12.000000" + unit + L"\n" +
            L"Estimated deposition time: 0 hours 6 minutes 0 seconds  \n\n" + block + L"\n";
        EXPECT_EQ(ToolpathReportText(layers, c.metric, "Tue Dec 15 12:00:00 2026"), expected);
        EXPECT_EQ(ToolpathReportUtf8(layers, c.metric, "Tue Dec 15 12:00:00 2026"),
                  winstub::WideToUtf8(expected));
    }
}

TEST(ToolpathOutput, ReportTimeIsTheEstimateOfTheContourMoves)
{
    // The layer's own time estimate counts every move; without approach, lead-out and retract moves the
    // report's deposition time (seconds, metric) is the same figure.
    TpLayerList const layers = SmallLayer();
    // The list is const but its segments are shared pointers, so clearing moves through this
    // reference changes the layer that is measured again below.
    auto const& boundary = layers[0]->Sections()[0]->Segments()[0];
    double length = 0.0, time = 0.0;
    layers[0]->LayerReport(length, time, true);
    EXPECT_GT(layers[0]->CalculateTime(), time);
    boundary->approachMoves.clear();
    boundary->leadOuts.clear();
    boundary->retractMove = nullptr;
    // Starts the second measurement from zero; length is left as it is because it is not looked
    // at.
    time = 0.0;
    layers[0]->LayerReport(length, time, true);
    EXPECT_DOUBLE_EQ(time, layers[0]->CalculateTime());
}

TEST(ToolpathOutput, NoLayersGiveTheHeaderWithZeroTotals)
{
    std::wstring const text = ToolpathReportText({}, true, "now");
    EXPECT_NE(text.find(L"Number of layers: 0\nTotal tool path length: 0.000000millimeters\n"
                        L"Estimated deposition time: 0 hours 0 minutes 0 seconds  \n\n"),
              std::wstring::npos);
    // Unlike the report, which keeps its header, the move listing of no layers is wholly empty.
    EXPECT_EQ(ToolpathText({}, 1), L"");
}
} // namespace

namespace
{
// Reads in binary so that the bytes are compared as they stand on disk. A file that can't be
// opened gives an empty string, which then fails against the expected content.
std::string FileBytes(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

// A large file of the set is synced behind its writes while the rest is made, written there as the road
// writes it (room taken in turn, the bytes written into it afterwards); it ends whole all the same, and a set
// cancelled once its syncs were asked for leaves the earlier set as it stood.
TEST(ToolpathOutput, AnOutputSetSyncsALargeFileBehindItsWrites)
{
    // The process id keeps test runs going on at the same time out of each other's folder.
    std::filesystem::path const folder =
        std::filesystem::temp_directory_path() / ("camhost-sync-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string expected;
    // Each call makes a whole set with a writer of its own, which is destroyed on return, before
    // the folder is looked at. It refills expected through the reference.
    auto const write = [&](bool cancelled)
    {
        OutputSetWriter set(folder, {L"large.txt"});
        std::wstring error;
        EXPECT_TRUE(set.Open(error)) << winstub::WideToUtf8(error);
        expected.clear();
        for (std::size_t i = 0; i < 40; ++i)
        {
            // One byte short of 1 MiB, so that with the newline each piece is exactly 1 MiB and
            // the file 40 MiB. The letter changes from piece to piece, which makes a piece at the
            // wrong offset visible.
            std::string const piece((1 << 20) - 1, static_cast<char>('a' + i % 26));
            // The room reserved must match the bytes written next, newline included, or the pieces
            // would overlap or leave gaps.
            std::uint64_t const at = set.Reserve(0, piece.size() + 1);
            set.WriteAt(0, at, piece + "\n");
            expected += piece + "\n";
        }
        std::atomic<bool> cancel{cancelled};
        // With the flag already set, Finish is expected to return false.
        EXPECT_EQ(set.Finish(cancel, error), !cancelled) << winstub::WideToUtf8(error);
        return set.SyncsBehind();
    };
    EXPECT_GE(write(false), 1u);
    EXPECT_EQ(FileBytes(folder / "large.txt"), expected);
    // Copied because the next call clears expected and fills it again.
    std::string const earlier = expected;
    write(true);
    EXPECT_EQ(FileBytes(folder / "large.txt"), earlier);
    // Counted after the cancelled run too, so whatever that run left behind would raise the number
    // above one.
    std::size_t entries = 0;
    for (auto const& entry : std::filesystem::directory_iterator(folder))
        entries += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 1u) << "no temporary or scratch file is left";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// Pieces known only at the end: written over their guesses where as long (the file stays as written), else
// the file put together anew around them; an insertion always puts it together. A pending comment's text in a
// layer's block stands where the writer writes over it.
TEST(ToolpathOutput, AnOutputSetFillsItsLatePiecesInPlaceOrPutsTheFileTogether)
{
    std::filesystem::path const folder =
        std::filesystem::temp_directory_path() / ("camhost-set-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    OutputSetWriter set(folder, {L"right.txt", L"wrong.txt", L"inserted.txt"});
    std::wstring error;
    ASSERT_TRUE(set.Open(error)) << winstub::WideToUtf8(error);
    // Captured by reference and changed to "longer" before Finish, so the expected files hold only
    // if the callbacks run at the end and not when the placeholder is appended.
    std::string late = "?";
    for (std::size_t file = 0; file < 3; ++file)
    {
        set.Append(file, "head ");
        // For the first file "34" is as long as the guess "12" and fits in its place. For the
        // others "longer" has six characters against two, so what follows has to move. The file
        // index is captured by value, as the loop variable is gone when the callback runs.
        set.AppendPlaceholder(file, "12", [&late, file] { return file == 0 ? std::string("34") : late; });
        set.Append(file, " middle ");
        set.AppendPlaceholder(file, "of 9", [] { return std::string("of 8"); });
        set.Append(file, " tail");
    }
    // Comes after " tail" because it is appended last; it has no guess, so there is no room held
    // for it.
    set.AppendLater(2, [] { return std::string("first "); });
    late = "longer";
    std::atomic<bool> cancel{false};
    ASSERT_TRUE(set.Finish(cancel, error)) << winstub::WideToUtf8(error);
    EXPECT_EQ(FileBytes(folder / "right.txt"), "head 34 middle of 8 tail");
    EXPECT_EQ(FileBytes(folder / "wrong.txt"), "head longer middle of 8 tail");
    EXPECT_EQ(FileBytes(folder / "inserted.txt"), "head longer middle of 8 tailfirst ");
    std::size_t entries = 0;
    for (auto const& entry : std::filesystem::directory_iterator(folder))
        entries += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 3u) << "no temporary or scratch file is left";

    auto comment = std::make_shared<TpComment>(CString(L"QUORToolpathLimits 1.00000000"));
    comment->pending = true;
    auto layer = std::make_shared<TpLayer>();
    layer->layerNumber = 1;
    layer->AddPreInstruction(comment);
    std::vector<PendingText> pending;
    std::string const block = ToolpathLayerUtf8(*layer, 1, pending);
    ASSERT_EQ(pending.size(), 1u);
    // Offset and length cover the comment's text without its brackets: the 29 bytes before it end
    // with the opening one, so writing over the range leaves the line's form intact.
    EXPECT_EQ(block.substr(pending[0].offset, pending[0].length), "QUORToolpathLimits 1.00000000");
    EXPECT_EQ(block.substr(0, pending[0].offset), "Layer 1 zHeight: 0.000000\n  (");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
