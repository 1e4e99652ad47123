// Write-back as the user meets it: what an unedited OK gives back (runs the family's writer made, of random
// segments and instructions), and where a segment's comment goes once moves are deleted or inserted.
#include "Wexary/tests/EditorFixture.h"

#include "Baskel/BaskelGlobals.h"
#include "Baskel/Toolpath/TpInstruction.h"
#include "Dravin/DravinGeneric/nci/NciToolpathWriter.h"
#include "Dravin/DravinGeneric/tests/ToolpathFixtures.h"
#include "platform/host/sdk/Messages.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

namespace
{
bool SameRecord(nci_bin const& a, nci_bin const& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::wstring DescribeRun(std::vector<nci_bin> const& run)
{
    std::wstring text;
    for (nci_bin const& record : run)
    {
        text += std::to_wstring(record.code);
        if (record.code == NciCode::Comment)
            text += L"[" + WexText(record) + L"]";
        if (record.code == NciCode::Dwell)
            text += L"[" + std::to_wstring(record.u.reals.dwell) + L" " + std::to_wstring(record.u.reals.laser_power) +
                    L"]";
        text += L" ";
    }
    return text;
}

// The process comments of the run, each with the code of the record after it.
std::vector<std::pair<std::wstring, int16_t>> ProcessComments(std::vector<nci_bin> const& run)
{
    std::vector<std::pair<std::wstring, int16_t>> found;
    for (std::size_t i = 0; i < run.size(); ++i)
        if (run[i].code == NciCode::Comment && WexText(run[i]).starts_with(L"QUOR "))
            found.emplace_back(WexText(run[i]), i + 1 < run.size() ? run[i + 1].code : int16_t(0));
    return found;
}
} // namespace

class WexaryWriteBack : public WexaryTest
{
protected:
    // Writes the document back and answers the operation's new run.
    std::vector<nci_bin> WrittenBack()
    {
        Op().dirty = 0;
        EXPECT_TRUE(controller->WriteBack());
        return hostsdk::NciRun(opId);
    }

    // Loads the run as it stands in the operation, writes it back unedited and expects the same records.
    void ExpectUnchangedRoundTrip(std::wstring const& what)
    {
        std::vector<nci_bin> const before = hostsdk::NciRun(opId);
        controller = std::make_unique<WexaryController>(&Op());
        ASSERT_TRUE(controller->Load()) << what;
        std::vector<nci_bin> const after = WrittenBack();
        ASSERT_EQ(after.size(), before.size()) << what << L"\n" << DescribeRun(before) << L"\n" << DescribeRun(after);
        for (std::size_t i = 0; i < after.size(); ++i)
            ASSERT_TRUE(SameRecord(after[i], before[i]))
                << what << L": record " << i << L"\n" << DescribeRun(before) << L"\n" << DescribeRun(after);
    }
};

// The family writer's order after a move: a laser power, comments, then a dwell. Both code-4 records stay,
// in their places.
TEST_F(WexaryWriteBack, TwoCodeFourRecordsAfterAMoveKeepBothAndTheirOrder)
{
    nci_bin power = WexRecord(NciCode::Dwell);
    power.u.reals.laser_power = 800.0;
    ASSERT_TRUE(Load({WexComment(L"LC 1 0.5"), WexRecord(NciCode::StartOfOperation), WexMove({0, 0, 0}), power,
                      WexComment(L"G14F50"), WexDwell(2.0), WexMove({1, 0, 0})}));
    ExpectUnchangedRoundTrip(L"power, comment, dwell");
}

// Runs as the family's writer makes them, of random segments, controllers and instructions before and after
// the moves: an unedited OK gives every record back, in order, byte for byte.
TEST_F(WexaryWriteBack, AnUneditedOkGivesBackEveryRunTheWriterMakes)
{
    using namespace toolpathtest;
    std::mt19937 random(65);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::wstring const prefixes[] = {L"LC ", L"WA ", L"QUOR "};
    auto instruction = [&]() -> std::shared_ptr<TpInstruction> {
        switch (pick(7))
        {
        case 0:
            return std::make_shared<TpLaserPower>(100.0 * pick(9));
        case 1:
            return Comment(L"G14F" + std::to_wstring(pick(90)));
        case 2:
            return Dwell(0.5 * pick(5));
        case 3:
            return std::make_shared<TpToolOnOff>(pick(2) == 0);
        case 4:
            return std::make_shared<TpMaterialFeedONOFF>(pick(2) == 0);
        case 5:
            return std::make_shared<TpStartOfSection>();
        default:
            return std::make_shared<TpEndOfSection>();
        }
    };
    g_endTivuToolpathProcessing = false;
    for (int run = 0; run < 60; ++run)
    {
        controller.reset();
        hostsdk::ResetHost();
        opId = hostsdk::AddOperation();
        std::wstring const prefix = prefixes[pick(3)];
        LayerList layers;
        int const layerCount = 1 + pick(3);
        for (int l = 0; l < layerCount; ++l)
        {
            std::vector<std::shared_ptr<TpSegment>> segments;
            int const segmentCount = 1 + pick(3);
            for (int s = 0; s < segmentCount; ++s)
            {
                std::vector<VectorEnt> points;
                int const moves = 2 + pick(5);
                for (int m = 0; m < moves; ++m)
                    points.emplace_back(m + 0.25 * pick(4), s + 0.5 * pick(3), l);
                auto segment = Segment(points, Controller(600.0 + 100 * pick(5), prefix));
                for (auto const& move : segment->contourMoves)
                {
                    for (int k = pick(3); k > 0; --k)
                        move->AddPreInstruction(instruction());
                    for (int k = pick(4); k > 0; --k)
                        move->AddPostInstruction(instruction());
                }
                segments.push_back(segment);
            }
            layers.push_back(toolpathtest::Layer(segments, ToolpathType::fill, 0.5 * (l + 1)));
        }
        ASSERT_TRUE(hostsdk::BeginRun(opId));
        NciToolpathWriter writer(layers, opId, pick(3), 2.0);
        ASSERT_TRUE(writer.Write());
        ASSERT_TRUE(hostsdk::CloseRun(opId));
        ExpectUnchangedRoundTrip(L"run " + std::to_wstring(run));
        if (HasFailure())
            return;
    }
}

// A segment's comment is written once, before its first remaining move, whichever moves are deleted or
// inserted: the summary counts the layers by these comments.
TEST_F(WexaryWriteBack, ASegmentsCommentIsWrittenOnceBeforeItsFirstRemainingMove)
{
    std::vector<nci_bin> const records = {
        WexComment(L"QUOR 1 5.2538829  Boundary"), WexRecord(NciCode::StartOfOperation), WexMove({0, 0, 0}, 10, 40),
        WexMove({1, 0, 0}, 10, 20), WexMove({2, 0, 0}, 10, 30), WexComment(L"QUOR 2 5.5  Boundary"),
        WexRecord(NciCode::StartOfOperation), WexMove({0, 0, 1}, 10, 40), WexMove({1, 0, 1}, 10, 30)};
    struct Case
    {
        wchar_t const* name;
        std::function<void(WexaryController&, NCILayer&)> edit;
    };
    Case const cases[] = {
        {L"the approach move deleted",
         [](WexaryController& c, NCILayer& layer)
         {
             c.AddToSelection(WexMoveAt(layer, 1));
             c.Execute(std::make_unique<NCIDeletion>());
         }},
        {L"the first two moves deleted",
         [](WexaryController& c, NCILayer& layer)
         {
             c.AddToSelection(WexMoveAt(layer, 1));
             c.AddToSelection(WexMoveAt(layer, 2));
             c.Execute(std::make_unique<NCIDeletion>());
         }},
        {L"a move inserted before the first",
         [](WexaryController& c, NCILayer& layer)
         {
             c.AddToSelection(WexMoveAt(layer, 1));
             c.Execute(std::make_unique<NCIInsertBefore>(VectorEnt(-1, 0, 0)));
         }},
        {L"a move inserted after the first",
         [](WexaryController& c, NCILayer& layer)
         {
             c.AddToSelection(WexMoveAt(layer, 1));
             c.Execute(std::make_unique<NCIInsertAfter>(VectorEnt(0.5, 0, 0)));
         }},
        {L"a deletion undone",
         [](WexaryController& c, NCILayer& layer)
         {
             c.AddToSelection(WexMoveAt(layer, 1));
             c.Execute(std::make_unique<NCIDeletion>());
             c.Undo();
         }},
    };
    for (Case const& c : cases)
    {
        controller.reset();
        hostsdk::ResetHost();
        opId = hostsdk::AddOperation();
        ASSERT_TRUE(Load(records));
        c.edit(*controller, Layer(0));
        std::vector<nci_bin> const run = WrittenBack();
        // Each comment once, before its segment's start record, as the reader found it.
        EXPECT_EQ(ProcessComments(run),
                  (std::vector<std::pair<std::wstring, int16_t>>{{L"QUOR 1 5.2538829  Boundary", NciCode::StartOfOperation},
                                                                  {L"QUOR 2 5.5  Boundary", NciCode::StartOfOperation}}))
            << c.name << L": " << DescribeRun(run);
    }
}

// An insertion whose anchor lies in no layer inserts nothing and leaves the selection as it was, not on the
// move it threw away; its undo changes nothing.
TEST_F(WexaryWriteBack, AnInsertionWithoutItsAnchorKeepsTheSelection)
{
    ASSERT_TRUE(Load({WexMove({0, 0, 0}), WexMove({1, 0, 0})}));
    FiveAxisLinearEntry stray(WexMove({5, 5, 5}));
    for (bool before : {true, false})
    {
        controller->ClearSelection();
        controller->AddToSelection(&stray);
        if (before)
            controller->Execute(std::make_unique<NCIInsertBefore>(VectorEnt(2, 0, 0)));
        else
            controller->Execute(std::make_unique<NCIInsertAfter>(VectorEnt(2, 0, 0)));
        ASSERT_EQ(controller->m_selection.size(), 1u);
        EXPECT_EQ(controller->m_selection[0], &stray);
        EXPECT_EQ(controller->m_selection[0]->Code(), NciCode::FiveAxisMove);
        EXPECT_EQ(Layer(0).entries.size(), 3u);
        controller->Undo();
        EXPECT_EQ(Layer(0).entries.size(), 3u);
    }
}

// A move whose tip, axis point or feed is not a number: the editor does not open, and the warning names the
// operation and the record.
TEST_F(WexaryWriteBack, ANonFiniteMoveKeepsTheEditorClosedAndIsNamed)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    for (int field = 0; field < 3; ++field)
    {
        controller.reset();
        hostsdk::ResetHost();
        opId = hostsdk::AddOperation();
        nci_bin bad = WexMove({1, 0, 0});
        if (field == 0)
            bad.u.move.tip.y = nan;
        else if (field == 1)
            bad.u.move.axis.z = -inf;
        else
            bad.u.move.feed = inf;
        EXPECT_FALSE(Load({WexMove({0, 0, 0}), bad, WexMove({2, 0, 0})}));
        Op().dirty = 0;
        EXPECT_FALSE(controller->WriteBack());
        std::vector<hostsdk::HostCall> const warnings = hostsdk::HostCalls(L"post_warning");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].text.find(L"Operation " + std::to_wstring(opId)), std::wstring::npos) << warnings[0].text;
        EXPECT_NE(warnings[0].text.find(L"record 2 "), std::wstring::npos) << warnings[0].text;
    }
}

// The limit box's corners are asked with the resource module's prompts 11 and 12.
TEST_F(WexaryEditorTest, TheLimitBoxCornersAreAskedInTheResourceModulesWords)
{
    ASSERT_TRUE(Load({WexMove({0, 0, 0})}));
    hostsdk::ClearHostCalls();
    hostsdk::Point(P3D{0, 0, 0});
    hostsdk::Point(P3D{10, 10, 0});
    ASSERT_TRUE(controller->DefineLimitBox());
    std::vector<hostsdk::HostCall> const prompts = hostsdk::HostCalls(L"get_event");
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].text, Wexary::LoadWexaryString(11));
    EXPECT_EQ(prompts[1].text, Wexary::LoadWexaryString(12));
    EXPECT_FALSE(prompts[0].text.empty());
    EXPECT_NE(prompts[0].text, prompts[1].text);
}
