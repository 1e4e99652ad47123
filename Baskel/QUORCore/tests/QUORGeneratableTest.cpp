/*
 * Checks how QUORGeneratable turns profiles into toolpath data at two levels: one profile into a
 * segment, and a list of profiles into a section. The list overload is expected to call the
 * virtual single-profile overload for each pass, so a subclass that returns null there can drop
 * passes without touching the list code. The tests build profiles from rectangles, run one of the
 * overloads and read the result back from the segments' contour moves.
 */
#include "Baskel/QUORCore/Features/QUORGeneratable.h"
#include "Baskel/QUORCore/Params/QUORControllerParams.h"
#include "Baskel/Strategies/TpLineEntity.h"
#include "Baskel/Toolpath/TpSection.h"
#include "Baskel/tests/StrategyTestSupport.h"
#include "Baskel/tests/ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using strategytest::Polyline;
using strategytest::Rectangle;

namespace
{
std::shared_ptr<QUORControllerParams> Controller()
{
    return std::make_shared<QUORControllerParams>(true, nullptr);
}

ProfileList Passes(std::vector<Profile> const& profiles)
{
    // Pass numbers start at 1 while k starts at 0, so the first profile becomes pass 1.
    ProfileList list;
    for (size_t k = 0; k < profiles.size(); ++k)
        list.Add(std::make_shared<Profile>(ConvertToTpLineEntities(profiles[k], static_cast<int>(k + 1))));
    return list;
}

// Drops the profiles whose first point has the given x, as a toolpath that filters its passes would.
class SkippingGeneratable : public QUORGeneratable
{
public:
    explicit SkippingGeneratable(std::set<double> skipped) : m_skipped(std::move(skipped)) {}
    using QUORGeneratable::GenerateToolpathInstructions;
    std::shared_ptr<TpSegment> GenerateToolpathInstructions(Profile& profile,
                                                            std::shared_ptr<QUORControllerParams> controller,
                                                            PassTypeFlag pass, double tolerance,
                                                            double width) override
    {
        // The lookup compares doubles exactly, which works because the tests use small whole
        // coordinates such as 20 that a double holds without rounding.
        if (m_skipped.count(profile.StartPt().x))
            return nullptr;
        return QUORGeneratable::GenerateToolpathInstructions(profile, std::move(controller), pass, tolerance,
                                                             width);
    }

private:
    std::set<double> m_skipped;
};
} // namespace

TEST(QUORGeneratable, SegmentCarriesTheControllerAndTheProfilesMoves)
{
    Profile square = ConvertToTpLineEntities(Rectangle(0, 0, 10, 10), 3);
    // Kept in a local because the shared_ptr comparison below is by identity: each move must hold
    // this very object, not an equal one.
    auto const controller = Controller();
    QUORGeneratable generatable;
    auto const segment =
        generatable.GenerateToolpathInstructions(square, controller, PassTypeFlag::boundaryPass, 0.01, 2.5);
    ASSERT_TRUE(segment);
    // Fatal on a mismatch, since contourMoves[2] is indexed further down.
    ASSERT_EQ(segment->contourMoves.size(), 4u);
    EXPECT_EQ(segment->processInstructionFunctor, &QUORGeneratable::AddProcessInstructions);
    EXPECT_EQ(segment->mergeTolerance, 0.01);
    EXPECT_EQ(segment->closeTolerance, 2.5);
    EXPECT_EQ(segment->passType, PassTypeFlag::boundaryPass);
    for (auto const& move : segment->contourMoves)
    {
        EXPECT_EQ(move->controllerParams, controller);
        EXPECT_EQ(move->passNumber, 3);
        // The callback adds nothing.
        EXPECT_TRUE(!move->PreInstructions() || move->PreInstructions()->empty());
        EXPECT_TRUE(!move->PostInstructions() || move->PostInstructions()->empty());
    }
    // The square runs (0,0), (10,0), (10,10), (0,10) and back, so the third move, index 2, ends at
    // (0,10).
    tptest::ExpectNear(segment->contourMoves[2]->Geometry().EndPt(), {0, 10, 0});
}

TEST(QUORGeneratable, SectionOfTheGivenTypeWithOneSegmentPerProfileInOrder)
{
    struct Case
    {
        char const* name;
        std::set<double> skipped;
        std::vector<double> expectedStarts;
    };
    // Skipped values and expected starts are both the left x of a rectangle: with 20 skipped, the
    // starts 0, 20, 40 become 0, 40. Order matters, as the vectors are compared element by
    // element.
    Case const cases[] = {
        {"all kept", {}, {0, 20, 40}},
        {"middle dropped", {20}, {0, 40}},
        {"first and last dropped", {0, 40}, {20}},
        {"all dropped", {0, 20, 40}, {}},
    };
    for (auto const& c : cases)
    {
        // Built anew for each case, because the generator takes its profiles by non-const
        // reference.
        ProfileList passes =
            Passes({Rectangle(0, 0, 10, 10), Rectangle(20, 0, 30, 10), Rectangle(40, 0, 50, 10)});
        SkippingGeneratable generatable(c.skipped);
        // Calling through the base shows that its list overload reaches the override by virtual
        // dispatch.
        QUORGeneratable& base = generatable;
        auto const section = base.GenerateToolpathInstructions(passes, Controller(), PassTypeFlag::fillPass,
                                                               0.01, 2.0, ToolpathType::fill);
        ASSERT_TRUE(section) << c.name;
        EXPECT_EQ(section->GetToolpathType(), ToolpathType::fill) << c.name;
        std::vector<double> starts;
        for (auto const& segment : *section)
            starts.push_back(segment->contourMoves.front()->Geometry().StartPt().x);
        EXPECT_EQ(starts, c.expectedStarts) << c.name;
    }
}

TEST(QUORGeneratable, EmptyListGivesAnEmptySection)
{
    // No passes must still give a section of the requested type, not null.
    ProfileList none;
    QUORGeneratable generatable;
    auto const section = generatable.GenerateToolpathInstructions(
        none, Controller(), PassTypeFlag::boundaryPass, 0.01, 2.0, ToolpathType::boundary);
    ASSERT_TRUE(section);
    EXPECT_TRUE(section->Segments().empty());
    EXPECT_EQ(section->GetToolpathType(), ToolpathType::boundary);
}
