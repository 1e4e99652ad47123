/*
 * Checks single toolpath moves: what construction sets up, what copies and clones share, and how
 * geometry and vectors respond to offsets and mapping. A move refers to the settings it was given
 * and also holds a separate feed copy taken at construction. Copies and clones of the move keep
 * pointing to that same feed copy, while their geometry is their own. Mapping treats points and
 * directions differently, since only points receive the origin.
 */
#include "Baskel/Toolpath/TpMovement.h"
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <utility>

using tptest::ExpectNear;
using tptest::Move;

// The controller settings stay the caller's object, while the feed settings are a clone with the
// same speed of 600. The other values are the defaults a new move starts from, with -1 standing
// for a pass number not yet given.
TEST(TpMovement, ConstructionTakesDefaultsAndClonesTheSettings)
{
    auto settings = tptest::Speed(600.0);
    TpLinearMove move(LineEnt(VectorEnt(0, 0, 0), VectorEnt(1, 0, 0), 6, 1111), VectorEnt(0, 0, 1), settings,
                      false);
    EXPECT_EQ(move.Type(), TpInstructionType::linearMove);
    EXPECT_EQ(move.controllerParams.get(), settings.get());
    ASSERT_NE(move.feedControllerParams, nullptr);
    EXPECT_NE(move.feedControllerParams.get(), settings.get());
    EXPECT_EQ(move.feedControllerParams->TravelSpeed(), 600.0);
    EXPECT_EQ(move.secondaryToolVector.z, 1.0);
    EXPECT_EQ(move.lineKind, 2);
    EXPECT_EQ(move.passNumber, -1);
    EXPECT_EQ(move.stackingNumber, 0);
    EXPECT_FALSE(move.isFeedMove);
    EXPECT_EQ(move.GetPathPosition(), TpMovement::PathPosition::Undefined);
    EXPECT_EQ(move.Geometry().GetLevel(), 1111);

    // Without settings there is nothing to clone, so both pointers stay null and have to be
    // checked before use.
    TpLinearMove bare(LineEnt(), VectorEnt(0, 0, 1), nullptr, true);
    EXPECT_EQ(bare.controllerParams, nullptr);
    EXPECT_EQ(bare.feedControllerParams, nullptr);
}

// The copy constructor and Clone agree on what is shared: both settings and the instruction
// objects. Clone returns the base type but keeps the linear move's code and values.
TEST(TpMovement, CopiesShareBothSettingsAndClonesKeepEveryValue)
{
    auto move = Move(VectorEnt(0, 0, 0), VectorEnt(2, 0, 0), tptest::Speed(5.0));
    move->passNumber = 7;
    move->lineKind = 0;
    move->auxiliaryVector = VectorEnt(1, 2, 3);
    move->SetPathPosition(TpMovement::PathPosition::Contour);
    move->AddPostInstruction(std::make_shared<TpToolOnOff>(false));

    TpLinearMove copy(*move);
    EXPECT_EQ(copy.feedControllerParams.get(), move->feedControllerParams.get());
    EXPECT_EQ(copy.controllerParams.get(), move->controllerParams.get());

    auto clone = move->Clone();
    EXPECT_EQ(clone->Type(), TpInstructionType::linearMove);
    EXPECT_EQ(clone->passNumber, 7);
    EXPECT_EQ(clone->lineKind, 0);
    EXPECT_EQ(clone->auxiliaryVector.y, 2.0);
    EXPECT_EQ(clone->GetPathPosition(), TpMovement::PathPosition::Contour);
    EXPECT_EQ(clone->feedControllerParams.get(), move->feedControllerParams.get());
    EXPECT_EQ(clone->PostInstructions()->front().get(), move->PostInstructions()->front().get());
    // The geometry is held per move, so stretching the clone to x = 9 leaves the source ending at
    // 2.
    clone->Geometry().SetEndPt(VectorEnt(9, 0, 0));
    EXPECT_EQ(move->Geometry().EndPt().x, 2.0);
}

// Three speeds are followed here: the supplier's settings, the copy made for a, and the copy made
// for b. Each changes alone until two moves share one copy.
TEST(TpMovement, FeedSettingsAreCopiedAtConstructionAndCopiesOfAMoveShareThatCopy)
{
    auto settings = tptest::Speed(600.0);
    auto a = Move(VectorEnt(0, 0, 0), VectorEnt(1, 0, 0), settings);
    auto b = Move(VectorEnt(1, 0, 0), VectorEnt(2, 0, 0), settings);
    TpMovement const& readA = *a;
    EXPECT_TRUE(readA.feedControllerParams.IsCopied());
    EXPECT_NE(readA.feedControllerParams.get(), settings.get());

    // The supplier's settings change after the moves exist: the moves keep what they were made with.
    settings->SetTravelSpeed(900.0);
    EXPECT_EQ(readA.feedControllerParams->TravelSpeed(), 600.0);
    EXPECT_EQ(std::as_const(*b).feedControllerParams->TravelSpeed(), 600.0);

    // A change to one move's copy reaches neither the settings nor the other move made from them.
    a->feedControllerParams->SetTravelSpeed(450.0);
    EXPECT_EQ(readA.feedControllerParams->TravelSpeed(), 450.0);
    EXPECT_EQ(settings->TravelSpeed(), 900.0);
    EXPECT_EQ(std::as_const(*b).feedControllerParams->TravelSpeed(), 600.0);

    // A copy of a move and the move share one copy: a change through either shows in both.
    TpLinearMove copy(*b);
    copy.feedControllerParams->SetTravelSpeed(750.0);
    EXPECT_EQ(std::as_const(*b).feedControllerParams->TravelSpeed(), 750.0);
    EXPECT_EQ(settings->TravelSpeed(), 900.0);
    EXPECT_TRUE(copy.feedControllerParams == b->feedControllerParams);

    // Settings given to the move become its own as they are.
    auto replacement = tptest::Speed(1200.0);
    // The right-hand assignment runs first, so both members end up pointing to the replacement
    // itself, with no clone made. Only b is redirected: the move copied from it keeps the former
    // shared settings at 750.
    b->controllerParams = b->feedControllerParams = replacement;
    EXPECT_TRUE(b->feedControllerParams == replacement);
    EXPECT_EQ(b->controllerParams, replacement);
    EXPECT_EQ(std::as_const(copy).feedControllerParams->TravelSpeed(), 750.0);

    TpLinearMove bare(LineEnt(), VectorEnt(0, 0, 1), nullptr, true);
    EXPECT_FALSE(bare.feedControllerParams);
    EXPECT_EQ(bare.feedControllerParams.get(), nullptr);
}

// The first position set wins and later calls are ignored without any sign, so a contour position
// cannot overwrite a lead-in. A move that should change position needs another route than this
// setter.
TEST(TpMovement, PathPositionOnceSetIsKept)
{
    auto move = Move(VectorEnt(), VectorEnt(1, 0, 0));
    move->SetPathPosition(TpMovement::PathPosition::LeadIn);
    move->SetPathPosition(TpMovement::PathPosition::Contour);
    EXPECT_EQ(move->GetPathPosition(), TpMovement::PathPosition::LeadIn);
}

// The distance is measured along the direction of the tool vector: (0, 0, 2) with 1.5 lifts the
// move by 1.5, not 3. A zero vector has no direction, so the curve stays where it is.
TEST(TpMovement, ApplyCTWDShiftsTheCurveAlongTheUnitToolVector)
{
    struct Case
    {
        VectorEnt toolVector;
        double distance;
        double z;
    } const cases[] = {
        {VectorEnt(0, 0, 2), 1.5, 1.5},   // the tool vector's length does not matter
        {VectorEnt(0, 0, 0), 1.5, 0.0},   // a zero tool vector stays put
        {VectorEnt(0, 0, 1), -0.5, -0.5}, // against the tool vector
    };
    for (Case const& c : cases)
    {
        auto move = Move(VectorEnt(0, 0, 0), VectorEnt(10, 0, 0), nullptr, c.toolVector);
        move->ApplyCTWD(c.distance);
        ExpectNear(move->Geometry().StartPt(), VectorEnt(0, 0, c.z));
        ExpectNear(move->Geometry().EndPt(), VectorEnt(10, 0, c.z));
        // The unit vector is used only for the shift; the stored tool vector keeps its length of 2
        // in the first case.
        ExpectNear(move->toolVector, c.toolVector);
    }
}

// The identity matrix isolates the origin: the start (1, 0, 0) becomes (2, 2, 3), while the tool
// vector stays (1, 0, 0) because a direction has no place to shift.
TEST(TpMovement, MapToWCSMapsPointsWithTheOriginAndVectorsWithout)
{
    auto move = Move(VectorEnt(1, 0, 0), VectorEnt(1, 1, 0), nullptr, VectorEnt(1, 0, 0));
    move->secondaryToolVector = VectorEnt(0, 1, 0);
    move->auxiliaryVector = VectorEnt(1, 0, 0);
    move->MapToWCS(mathkit::Matrix<3, 3, double>::Identity(), VectorEnt(1, 2, 3));
    ExpectNear(move->Geometry().StartPt(), VectorEnt(2, 2, 3));
    ExpectNear(move->Geometry().EndPt(), VectorEnt(2, 3, 3));
    ExpectNear(move->toolVector, VectorEnt(1, 0, 0));

    // Columns (0, 1, 0), (-1, 0, 0), (0, 0, 1): component i is the dot product with column i.
    mathkit::Matrix<3, 3, double> m{0, -1, 0, 1, 0, 0, 0, 0, 1};
    auto turned = Move(VectorEnt(1, 0, 0), VectorEnt(0, 1, 0), nullptr, VectorEnt(1, 0, 0));
    turned->secondaryToolVector = VectorEnt(0, 1, 0);
    turned->auxiliaryVector = VectorEnt(1, 0, 0);
    turned->MapToWCS(m, VectorEnt(0, 0, 5));
    // Start (1, 0, 0) gives 0 with the first column and -1 with the second, and the origin then
    // adds 5 to z.
    ExpectNear(turned->Geometry().StartPt(), VectorEnt(0, -1, 5));
    ExpectNear(turned->Geometry().EndPt(), VectorEnt(1, 0, 5));
    ExpectNear(turned->toolVector, VectorEnt(0, -1, 0));
    ExpectNear(turned->secondaryToolVector, VectorEnt(1, 0, 0));
    ExpectNear(turned->auxiliaryVector, VectorEnt(1, 0, 0)); // never transformed
}

namespace
{
// The arc kind stays abstract; a kind that supplies Clone shows its operations.
class ArcMove : public TpArcMove
{
public:
    using TpArcMove::TpArcMove;
    std::shared_ptr<TpMovement> Clone() override { return std::make_shared<ArcMove>(*this); }
};
} // namespace

TEST(TpMovement, ArcMovesMapTheirCentreAndEnds)
{
    ArcEnt arc;
    // A quarter circle of radius 1 that runs from (1, 0, 0) to (0, 1, 0).
    arc.Set(1.0, VectorEnt(0, 0, 0), 0.0, TivuNum::HalfPi);
    ArcMove move(arc, VectorEnt(0, 0, 1), nullptr, true);
    // Unlike the linear move, this kind reports no code of its own, so code that switches on the
    // type will not recognise it as an arc.
    EXPECT_EQ(move.Type(), TpInstructionType::none);
    move.ApplyCTWD(2.0);
    ExpectNear(move.Geometry().Center(), VectorEnt(0, 0, 2));
    // A quarter turn about z: columns (0, 1, 0), (-1, 0, 0), (0, 0, 1), then the origin.
    move.MapToWCS(mathkit::Matrix<3, 3, double>{0, -1, 0, 1, 0, 0, 0, 0, 1}, VectorEnt(10, 0, 0));
    ExpectNear(move.Geometry().Center(), VectorEnt(10, 0, 2));
    // The start was (1, 0, 2) after the offset; the turn makes it (0, -1, 2) and the origin adds
    // 10 to x. Likewise the end goes from (0, 1, 2) through (1, 0, 2) to (11, 0, 2).
    ExpectNear(move.Geometry().StartPt(), VectorEnt(10, -1, 2));
    ExpectNear(move.Geometry().EndPt(), VectorEnt(11, 0, 2));
    EXPECT_NEAR(move.Geometry().Radius(), 1.0, 1e-12);
    // Mapping is a rigid motion here, so the radius and the sweep come through unchanged.
    EXPECT_NEAR(move.Geometry().SweepAngle(), TivuNum::HalfPi, 1e-12);
    ExpectNear(move.toolVector, VectorEnt(0, 0, 1));
}
