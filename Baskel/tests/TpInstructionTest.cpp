/*
 * Checks the instruction kinds and the holder that keeps lists of them before and after a toolpath
 * element. Instructions carry a type code that tells which class to cast to, and their setters
 * refuse bad values where the constructors may not. The holder creates each list on first use, so
 * a null list and an empty one are different states. Copying a holder gives new lists that point
 * to the same instruction objects.
 */
#include "Baskel/Toolpath/PrePostInstructable.h"
#include "Baskel/Toolpath/TpMovement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
std::shared_ptr<TpInstruction> CommentInstruction(wchar_t const* text)
{
    return std::make_shared<TpComment>(CString(text));
}

// Joins the texts in list order, so a test can compare a whole order as one string. The list must
// not be null and must hold only comments, since neither is checked before the cast.
std::wstring InstructionTexts(TpInstructionList const* list)
{
    std::wstring out;
    for (auto const& i : *list)
        out += static_cast<TpComment const&>(*i).comment.GetString();
    return out;
}
} // namespace

// Each kind sets its own code when constructed, and slice and surface numbers start at -1, meaning
// not set.
TEST(TpInstruction, KindsCarryTheirCodesAndDefaults)
{
    EXPECT_EQ(TpInstruction().Type(), TpInstructionType::none);
    EXPECT_EQ(TpHeaderInfo().Type(), TpInstructionType::headerInfo);
    TpComment comment;
    EXPECT_EQ(comment.Type(), TpInstructionType::comment);
    EXPECT_TRUE(comment.Comment().IsEmpty());
    EXPECT_EQ(TpToolOnOff(true).Type(), TpInstructionType::toolOnOff);
    EXPECT_EQ(TpLaserPower().laserPower, 0.0);
    EXPECT_EQ(TpLaserPower(-3.0).laserPower, -3.0); // the constructor does not check
    EXPECT_EQ(TpMaterialFeedONOFF(false).Type(), TpInstructionType::materialFeedOnOff);
    EXPECT_EQ(TpMaterialDwell().dwellTime, 0.0);
    EXPECT_EQ(TpMaterialDwell(3).dwellTime, 3.0);
    EXPECT_EQ(TpMaterialDwell(3).Type(), TpInstructionType::materialDwell);
    TpStartOfSection start;
    EXPECT_EQ(start.Type(), TpInstructionType::startOfSection);
    EXPECT_EQ(start.sliceNumber, -1);
    EXPECT_EQ(start.surfaceNumber, -1);
    EXPECT_EQ(TpEndOfSection().Type(), TpInstructionType::endOfSection);
    TpOutputReductionOnOff reduction(true, 0.25);
    EXPECT_EQ(reduction.Type(), TpInstructionType::outputReductionOnOff);
    EXPECT_EQ(reduction.reduction, 0.25);
    EXPECT_EQ(TangentialFollowingCommand(TanFollowState::follow).Type(),
              TpInstructionType::tangentialFollowing);
    // The numeric value is pinned as well, so inserting a kind earlier in the enumeration would
    // show up here.
    EXPECT_EQ(static_cast<int>(TpInstructionType::tangentialFollowing), 10);

    TpInstruction base;
    // The code is ordinary data that can be overwritten, and a copy takes the current value, not
    // the class default.
    base.SetInstructionType(TpInstructionType::endOfSection);
    TpInstruction copy(base);
    EXPECT_EQ(copy.Type(), TpInstructionType::endOfSection);
}

// A setter answers false and leaves the stored value alone when it refuses. Callers that ignore
// the result go on with the old value, for example a power of 2 after trying -0.5.
TEST(TpInstruction, ValidatingSettersKeepTheOldValueOnRefusal)
{
    TpComment comment(CString(L"first"));
    EXPECT_FALSE(comment.SetComment(CString()));
    EXPECT_EQ(comment.Comment(), CString(L"first"));
    EXPECT_TRUE(comment.SetComment(CString(L"LC 1")));
    EXPECT_EQ(comment.Comment(), CString(L"LC 1"));

    TpLaserPower power(2.0);
    EXPECT_FALSE(power.SetLaserPower(-0.5));
    // NaN needs its own attention: every ordering comparison with it is false, so a bare test for
    // a negative value would let it through.
    EXPECT_FALSE(power.SetLaserPower(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(power.LaserPower(), 2.0);
    // Zero is the lowest accepted value, not a refused one.
    EXPECT_TRUE(power.SetLaserPower(0.0));
    EXPECT_EQ(power.LaserPower(), 0.0);

    TpMaterialDwell dwell(4);
    EXPECT_FALSE(dwell.SetDwellTime(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(dwell.SetDwellTime(-1.0));
    EXPECT_EQ(dwell.DwellTime(), 4.0);
    EXPECT_TRUE(dwell.SetDwellTime(1.5));
    EXPECT_EQ(dwell.DwellTime(), 1.5);

    TpStartOfSection start;
    EXPECT_FALSE(start.SetSliceNumber(-1)); // the default cannot be set back
    EXPECT_TRUE(start.SetSliceNumber(0));
    EXPECT_FALSE(start.SetSurfaceNumber(-2));
    EXPECT_TRUE(start.SetSurfaceNumber(7));
    // The refusal comes after a valid 0 was stored, so the next check shows that the 0 survives
    // and does not fall back to -1.
    EXPECT_FALSE(start.SetSliceNumber(-5));
    EXPECT_EQ(start.SliceNumber(), 0);
    EXPECT_EQ(start.SurfaceNumber(), 7);
}

// The first position and the slice normal are both multiplied by the matrix alone. There is no
// origin to add, so a position that also needs shifting has to be shifted separately.
TEST(TpInstruction, StartOfSectionTransformRotatesWithoutTranslating)
{
    TpStartOfSection start;
    start.SetFirstPosition(VectorEnt(1, 0, 0));
    start.SetSliceNormal(VectorEnt(0, 0, 1));
    start.Transform(mathkit::Matrix<3, 3, double>::Identity());
    EXPECT_EQ(start.FirstPosition().x, 1.0);
    EXPECT_EQ(start.SliceNormal().z, 1.0);

    // 90 degrees about z, written by rows: M·(1, 0, 0) = (0, 1, 0).
    start.Transform(mathkit::Matrix<3, 3, double>{0, -1, 0, 1, 0, 0, 0, 0, 1});
    EXPECT_NEAR(start.FirstPosition().x, 0.0, 1e-15);
    EXPECT_NEAR(start.FirstPosition().y, 1.0, 1e-15);
    // The normal lies on the rotation axis and therefore keeps its direction.
    EXPECT_NEAR(start.SliceNormal().z, 1.0, 1e-15);
}

// Adding to one side creates only that side's list. Readers must test for null before walking a
// list.
TEST(PrePostInstructable, ListsExistOnlyOnceUsed)
{
    PrePostInstructable owner;
    EXPECT_EQ(owner.PreInstructions(), nullptr);
    EXPECT_EQ(owner.PostInstructions(), nullptr);
    owner.AddPostInstruction(CommentInstruction(L"p"));
    EXPECT_EQ(owner.PreInstructions(), nullptr);
    ASSERT_NE(owner.PostInstructions(), nullptr);
    EXPECT_EQ(owner.PostInstructions()->size(), 1u);

    // A null batch is accepted as nothing to add: it neither creates the missing list nor changes
    // the existing one.
    owner.AddPreInstructions(nullptr);
    owner.AddPostInstructions(nullptr);
    EXPECT_EQ(owner.PreInstructions(), nullptr);
    EXPECT_EQ(owner.PostInstructions()->size(), 1u);

    owner.ClearPrePostInstructions();
    ASSERT_NE(owner.PostInstructions(), nullptr); // cleared lists stay allocated
    EXPECT_TRUE(owner.PostInstructions()->empty());
    EXPECT_EQ(owner.PreInstructions(), nullptr);
}

// Single pre-instructions stack up in reverse: a, then b, gives "ba". A batch goes in front as a
// block with its inner order kept, so c and d give "cdba" and not "dcba". Post-instructions are
// simply appended.
TEST(PrePostInstructable, PreInstructionsPrependAndBatchesKeepTheirOrder)
{
    PrePostInstructable owner;
    owner.AddPreInstruction(CommentInstruction(L"a"));
    owner.AddPreInstruction(CommentInstruction(L"b"));
    TpInstructionList batch{CommentInstruction(L"c"), CommentInstruction(L"d")};
    owner.AddPreInstructions(&batch);
    EXPECT_EQ(InstructionTexts(owner.PreInstructions()), L"cdba");

    owner.AddPostInstruction(CommentInstruction(L"1"));
    owner.AddPostInstructions(&batch);
    owner.AddPostInstruction(CommentInstruction(L"2"));
    EXPECT_EQ(InstructionTexts(owner.PostInstructions()), L"1cd2");

    // A list given its own contents doubles them instead of reading freed storage.
    owner.AddPreInstructions(owner.PreInstructions());
    EXPECT_EQ(InstructionTexts(owner.PreInstructions()), L"cdbacdba");
}

// Editing an instruction reaches every holder that points to it, whereas adding one to a holder
// stays local. Code that wants to change an instruction for one copy has to replace the object.
TEST(PrePostInstructable, CopiesShareTheInstructionObjectsButNotTheLists)
{
    PrePostInstructable source;
    auto shared = std::make_shared<TpComment>(CString(L"x"));
    source.AddPreInstruction(shared);
    PrePostInstructable copy(source);
    EXPECT_EQ(copy.PostInstructions(), nullptr);
    ASSERT_EQ(copy.PreInstructions()->size(), 1u);
    EXPECT_EQ(copy.PreInstructions()->front().get(), shared.get());

    shared->comment = CString(L"changed");
    EXPECT_EQ(static_cast<TpComment&>(*copy.PreInstructions()->front()).comment, CString(L"changed"));
    copy.AddPreInstruction(CommentInstruction(L"only in the copy"));
    EXPECT_EQ(source.PreInstructions()->size(), 1u);
}

// Assignment replaces both sides completely. The target's own post list disappears because the
// source has none, and its pre list is a separate list with the source's contents.
TEST(PrePostInstructable, AssignmentMakesAndRemovesListsAsTheSourceHasThem)
{
    PrePostInstructable source;
    source.AddPreInstruction(CommentInstruction(L"s"));
    PrePostInstructable target;
    target.AddPostInstruction(CommentInstruction(L"t"));
    target = source;
    EXPECT_EQ(target.PostInstructions(), nullptr);
    ASSERT_NE(target.PreInstructions(), nullptr);
    EXPECT_EQ(InstructionTexts(target.PreInstructions()), L"s");
    EXPECT_NE(target.PreInstructions(), source.PreInstructions());

    // A list set whole, as the writers and engines set one, exists even when empty; null removes it.
    target.postInstructions = std::make_unique<TpInstructionList>();
    ASSERT_NE(target.PostInstructions(), nullptr);
    EXPECT_TRUE(target.PostInstructions()->empty());
    target.preInstructions = std::make_unique<TpInstructionList>(TpInstructionList{CommentInstruction(L"u")});
    EXPECT_EQ(InstructionTexts(target.PreInstructions()), L"u");
    target.preInstructions = nullptr;
    EXPECT_EQ(target.PreInstructions(), nullptr);
    target.postInstructions.reset();
    EXPECT_EQ(target.PostInstructions(), nullptr);
    // Removing a list is not final: the next addition creates a new one holding just that
    // instruction.
    target.AddPostInstruction(CommentInstruction(L"v"));
    EXPECT_EQ(InstructionTexts(target.PostInstructions()), L"v");
}
