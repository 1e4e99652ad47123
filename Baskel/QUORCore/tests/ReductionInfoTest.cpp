/*
 * Checks which toolpath moves get a stacking marker, how a marker is shaped, and which layers a
 * small control file selects. Tests build segments with chosen stacking numbers, run the marking
 * directly on a section or through a control file on whole layers, then read the result from the
 * debugger singleton's geometry list. That list outlives a test, so it is emptied around each one
 * and between runs whose counts or indexes are compared.
 */
#include "Baskel/QUORCore/Engines/QUORReductionInfo.h"
#include "Baskel/QUORCore/tests/LargeFormatLayerFixtures.h"
#include "Tivu/Profile.h"
#include "Tivu/ProfileList.h"
#include "Tivu/TivuDebugger.h"
#include "platform/win/WideText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace lftest;

namespace
{
// A segment of unit moves along +x whose stacking numbers are given; bead width 8, so markers have f = 1.
std::shared_ptr<TpSegment> Stacked(std::vector<int64_t> const& numbers, double y = 0)
{
    std::vector<VectorEnt> points;
    // One point more than there are numbers, so that every number has its own move and
    // contourMoves[i] below exists.
    for (size_t i = 0; i <= numbers.size(); ++i)
        points.emplace_back(static_cast<double>(i), y, 0);
    auto segment = Segment(points, false);
    segment->closeTolerance = 8.0;
    for (size_t i = 0; i < numbers.size(); ++i)
        segment->contourMoves[i]->stackingNumber = numbers[i];
    return segment;
}

// Start points (x) of the markers of a record.
std::vector<double> MarkedX(TivuDebugger::TivuDebugGeometry const& record)
{
    std::vector<double> xs;
    // A marker's first line starts at a corner of its base, which lies across the move at its
    // start. For moves along x that corner has the x of the move's start; for other directions it
    // would not.
    for (auto const& marker : *record.geometry)
        xs.push_back(marker->Entities().front()->StartPt().x);
    return xs;
}

struct Reduction : ::testing::Test
{
    Reduction()
    {
        TivuDebugger::Instance().ClearGeometry();
        // The process id keeps test processes running at the same time from sharing a control
        // file. Only the path is made here, so a test starts with no file until it calls Control.
        file =
            std::filesystem::temp_directory_path() / ("QUORReduction" + std::to_string(::getpid()) + ".txt");
    }
    ~Reduction() override
    {
        TivuDebugger::Instance().ClearGeometry();
        std::filesystem::remove(file);
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // Info() is used; a second call replaces the earlier text.
    void Control(std::string const& text) { std::ofstream(file) << text; }
    QUORReductionInfo Info() const { return QUORReductionInfo(winstub::Utf8ToWide(file.string())); }
    std::vector<TivuDebugger::TivuDebugGeometry>& Records() { return TivuDebugger::Instance().GetGeometry(); }

    std::filesystem::path file;
};
} // namespace

TEST_F(Reduction, ChangesOfStateAndUnstackedMovesAreMarked)
{
    TpSection section(ToolpathType::boundary);
    section.Add(Stacked({1, 1, 3, 3, 1}));
    // Moves 0 (first), 1 (number 1, unstacked), 2 (1 to 3) and 4 (3 to 1) are marked; move 3
    // repeats a stacked 3 and is not. The marker at x = 2, where stacking begins, goes to the
    // second record.
    EXPECT_EQ(QUORReductionInfo::ShowReductionCues(section, 7, 8.0, false), 4);
    ASSERT_EQ(Records().size(), 2u);
    EXPECT_EQ(Records()[0].color, 204);
    EXPECT_EQ(Records()[1].color, 12);
    EXPECT_EQ(Records()[0].level, 7);
    EXPECT_EQ(Records()[0].name, L"indicators for the overlap stacking numbers of each move");
    EXPECT_EQ(MarkedX(Records()[0]), (std::vector<double>{0, 1, 4}));
    EXPECT_EQ(MarkedX(Records()[1]), (std::vector<double>{2}));
    // The first move's marker has the longer point; all lines on level 1111, colour 6.
    auto const& firstMarker = *Records()[0].geometry->GetAt(0);
    EXPECT_EQ(firstMarker.Size(), 5);
    EXPECT_EQ(firstMarker.Level(), 1111);
    EXPECT_EQ(firstMarker.Entities()[0]->GetLevel(), 1111);
    EXPECT_EQ(firstMarker.Entities()[0]->GetColor(), 6);
    // Three lines make the plain triangle; the first move's marker has two more for its longer
    // point.
    EXPECT_EQ(Records()[0].geometry->GetAt(1)->Size(), 3);

    // With all only the first move and the changes.
    Records().clear();
    // Move 1 drops out, being neither first nor a change.
    EXPECT_EQ(QUORReductionInfo::ShowReductionCues(section, 7, 8.0, true), 3);
    EXPECT_EQ(MarkedX(Records()[0]), (std::vector<double>{0, 4}));
}

TEST_F(Reduction, MarkerPointsAlongTheMove)
{
    TpSection section(ToolpathType::boundary);
    auto segment = Segment({{2, 3, 5}, {2, 7, 5}}, false);
    section.Add(segment);
    QUORReductionInfo::ShowReductionCues(section, 0, 8.0, false);
    auto const& marker = *Records()[0].geometry->GetAt(0);
    // Tip of the triangle and of the longer point lie ahead along +y; the base is across the move.
    tptest::ExpectNear(marker.Entities()[0]->StartPt(), {1, 3, 5});
    tptest::ExpectNear(marker.Entities()[0]->EndPt(), {2, 4, 5});
    // With f = 1 the base reaches 1 to the side of the start (2, 3), the triangle's tip lies 1
    // ahead at y = 4 and the longer point 2 ahead at y = 5.
    tptest::ExpectNear(marker.Entities()[3]->EndPt(), {2, 5, 5});
}

TEST_F(Reduction, ControlFileChoosesLayersAndLevel)
{
    Layers layers;
    for (int i = 0; i < 4; ++i)
        layers.push_back(Layer(i, {Stacked({1, 3})}));

    Info().ShowReductionInfo(layers);
    EXPECT_TRUE(Records().empty()) << "no control file";

    // First layer, last layer and base level: layers count from 1 here, so layer 3 has index 2 and
    // is drawn on level 100 + 2 = 102.
    Control("3\n3\n100\n");
    Info().ShowReductionInfo(layers);
    ASSERT_EQ(Records().size(), 2u);
    EXPECT_EQ(Records()[0].level, 102);

    Records().clear();
    // This single value selects all four layers, with two records each and the layer index as
    // level.
    Control("9999\n");
    Info().ShowReductionInfo(layers);
    ASSERT_EQ(Records().size(), 8u);
    for (size_t i = 0; i < Records().size(); ++i)
        EXPECT_EQ(Records()[i].level, static_cast<int>(i / 2));
    EXPECT_EQ(layers[0]->Sections()[0]->Segments()[0]->contourMoves.size(), 2u);
}

TEST_F(Reduction, RunStopsAfterTheLayerThatPassedTheMarkerLimit)
{
    // Every move is unstacked and so marked, giving 2001 markers a layer; the record for stacked
    // moves is still added, though it has none.
    std::vector<int64_t> numbers(2001, 1);
    Layers layers;
    for (int i = 0; i < 4; ++i)
        layers.push_back(Layer(i, {Stacked(numbers)}));
    Control("1\n4\n0\n");
    Info().ShowReductionInfo(layers);
    // 2001 + 2001 markers pass 4000 with the second layer; the third is not walked.
    EXPECT_EQ(Records().size(), 4u);
}
