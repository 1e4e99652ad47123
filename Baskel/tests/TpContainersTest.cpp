/*
 * Exercises the nesting of a toolpath, where layers hold sections, sections hold segments and
 * segments hold moves, and then the two togglers that hang on/off instructions on those moves.
 * Copy depth differs by level: copying a segment clones its moves, copying a section copies its
 * segments, but copying a layer shares its sections. Changes made through one holder can therefore
 * show in another. The geometric tests use a 2 by 2 square, so lengths, times and extents can be
 * worked out by hand.
 */
#include "Baskel/Toolpath/ToolMaterialTogglable.h"
#include "Baskel/Toolpath/ToolOutputTogglable.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>

using tptest::ExpectNear;
using tptest::Move;

namespace
{
// A closed square of side 2 at height z, one contour move per side.
std::shared_ptr<TpSegment> ContainerSquare(double z, std::shared_ptr<ControllerParams> settings = nullptr)
{
    auto segment = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
    VectorEnt const c[] = {VectorEnt(0, 0, z), VectorEnt(2, 0, z), VectorEnt(2, 2, z), VectorEnt(0, 2, z)};
    // The modulo brings the last side back to the first corner: for i = 3 the move runs from (0,
    // 2, z) to (0, 0, z), which is what makes the contour closed.
    for (int i = 0; i < 4; ++i)
        segment->contourMoves.push_back(Move(c[i], c[(i + 1) % 4], settings));
    return segment;
}

std::shared_ptr<TpSection> TpSectionOf(std::vector<std::shared_ptr<TpSegment>> segments,
                                     ToolpathType type = ToolpathType::boundary)
{
    auto section = std::make_shared<TpSection>(type);
    for (auto& s : segments)
        section->Add(s);
    return section;
}

// Counts the instructions of one kind that have the given state. A null list counts as 0, because
// an owner has no list until something is added to it. Pass only toolOnOff or materialFeedOnOff as
// the type.
int CountOf(TpInstructionList const* list, TpInstructionType type, bool on)
{
    int n = 0;
    if (!list)
        return 0;
    for (auto const& i : *list)
    {
        if (i->Type() != type)
            continue;
        // The cast is unchecked and relies on the type filter above: anything that is not
        // toolOnOff is read as a material feed instruction, so a third kind would need its own
        // branch here.
        bool const value = type == TpInstructionType::toolOnOff ? static_cast<TpToolOnOff&>(*i).on
                                                                : static_cast<TpMaterialFeedONOFF&>(*i).on;
        n += value == on ? 1 : 0;
    }
    return n;
}
} // namespace

// The sequence runs lead-ins, contour, lead-outs, retract, and the first and last moves are taken
// from whichever of these groups are filled. A segment without moves answers with null pointers
// and counts as not closed, so callers have to check before dereferencing.
TEST(TpSegment, FirstAndLastMoveFollowTheSequenceOrder)
{
    TpSegment segment(nullptr, PassTypeFlag::fillPass);
    EXPECT_EQ(segment.FirstMove(), nullptr);
    EXPECT_EQ(segment.StartPt(), nullptr);
    EXPECT_EQ(segment.EndPt(), nullptr);
    EXPECT_FALSE(segment.IsClosed());

    auto lead = Move(VectorEnt(-1, 0, 0), VectorEnt(0, 0, 0));
    auto c1 = Move(VectorEnt(0, 0, 0), VectorEnt(1, 0, 0));
    auto leadOut = Move(VectorEnt(1, 0, 0), VectorEnt(1, 1, 0));
    auto retract = Move(VectorEnt(1, 1, 0), VectorEnt(1, 1, 5));
    segment.contourMoves.push_back(c1);
    EXPECT_EQ(segment.FirstMove(), c1.get());
    EXPECT_EQ(segment.LastMove(), c1.get());
    segment.SetLeadIns({lead});
    segment.SetLeadOuts({leadOut}, 3);
    EXPECT_EQ(segment.TypesOfLeadOut(), 3);
    EXPECT_EQ(segment.FirstMove(), lead.get()); // no approach: the first lead-in
    EXPECT_EQ(segment.LastMove(), leadOut.get());
    segment.retractMove = retract;
    EXPECT_EQ(segment.GetLastMove(), retract); // the retract even with lead-outs
    // The end point follows the retract too: it is (1, 1, 5), not the lead-out's end at z = 0.
    EXPECT_EQ(segment.EndPt()->z, 5.0);
    EXPECT_EQ(segment.SequenceMovements(), (TpMovementList{lead, c1, leadOut, retract}));

    // Setting the tool vectors must reach every group, so the whole sequence is checked and not
    // just the contour.
    segment.SetToolVectors(VectorEnt(1, 0, 0));
    for (auto const& m : segment.SequenceMovements())
        EXPECT_EQ(m->toolVector.x, 1.0);
}

TEST(TpSegment, IsClosedComparesTheEndsWithTheCloseTolerance)
{
    auto segment = ContainerSquare(0.0);
    EXPECT_TRUE(segment->IsClosed());
    segment->closeTolerance = 0.0; // no tolerance: never closed
    EXPECT_FALSE(segment->IsClosed());
    // The tolerance is raised again so that the next refusal comes from the gap alone: without its
    // last side the square starts at (0, 0) and ends at (0, 2), and 2 exceeds 1.
    segment->closeTolerance = 1.0;
    segment->contourMoves.pop_back(); // ends 2 apart
    EXPECT_FALSE(segment->IsClosed());
}

// Instructions attached to the segment itself do not travel with a copy, while those attached to
// its moves do. The cloned moves have their own geometry but still point to the same instruction
// objects, so editing such an instruction affects both segments.
TEST(TpSegment, CopyClonesTheMovesAndDropsTheSegmentInstructions)
{
    auto segment = ContainerSquare(0.0);
    segment->AddPreInstruction(std::make_shared<TpComment>(CString(L"segment")));
    segment->contourMoves[0]->AddPreInstruction(std::make_shared<TpComment>(CString(L"move")));
    segment->retractMove = Move(VectorEnt(0, 0, 0), VectorEnt(0, 0, 3));
    segment->mergeTolerance = 0.5;
    segment->typesOfLeadOut = 2;

    TpSegment copy(*segment);
    EXPECT_EQ(copy.PreInstructions(), nullptr);
    EXPECT_EQ(copy.PostInstructions(), nullptr);
    EXPECT_EQ(copy.mergeTolerance, 0.5);
    EXPECT_EQ(copy.typesOfLeadOut, 2);
    ASSERT_EQ(copy.contourMoves.size(), 4u);
    EXPECT_NE(copy.contourMoves[0].get(), segment->contourMoves[0].get());
    EXPECT_NE(copy.retractMove.get(), segment->retractMove.get());
    EXPECT_EQ(copy.contourMoves[0]->PreInstructions()->front().get(),
              segment->contourMoves[0]->PreInstructions()->front().get());
    // Only the copy moves: its retract end goes from z = 3 to 4 while the source contour stays at
    // z = 0.
    copy.Translate(VectorEnt(0, 0, 1));
    EXPECT_EQ(segment->contourMoves[0]->Geometry().StartPt().z, 0.0);
    EXPECT_EQ(copy.retractMove->Geometry().EndPt().z, 4.0);
}

// Speeds are units per minute and times are seconds. The square is 8 long and the retract 2, so 10
// units at 60 per minute take 10 s.
TEST(TpSegment, CalculateTimeCoversTheWholeSequenceAtSpeedPerMinute)
{
    auto segment = ContainerSquare(0.0, tptest::Speed(60.0)); // one unit per second
    segment->retractMove = Move(VectorEnt(0, 0, 0), VectorEnt(0, 0, 2));
    EXPECT_DOUBLE_EQ(segment->CalculateTime(), 10.0);
    EXPECT_EQ(TpSegment(nullptr, PassTypeFlag::boundaryPass).CalculateTime(), 0.0);
    EXPECT_EQ(ContainerSquare(0.0)->CalculateTime(), 0.0); // no settings: no time rather than a division by zero

    // The second square covers 8 units at 120 per minute, or 2 per second, and adds 4 s to the
    // first segment's 10 s.
    auto section = TpSectionOf({segment, ContainerSquare(0.0, tptest::Speed(120.0))});
    EXPECT_DOUBLE_EQ(section->CalculateTime(), 14.0);
    TpLayer layer;
    EXPECT_EQ(layer.CalculateTime(), 0.0);
    layer.Add(section);
    // The same section is added twice on purpose: the layer does not look for duplicates, so its
    // 14 s count twice.
    layer.Add(section);
    EXPECT_DOUBLE_EQ(layer.CalculateTime(), 28.0);
}

// A copied section gets new segments and keeps its type, its flags and its own instructions, the
// latter as shared objects. The start-of-section data is not carried over: slice number 4 becomes
// the default -1 in the copy. Append, by contrast, puts the very same segment objects into the
// other section.
TEST(TpSection, CopyDeepCopiesSegmentsWhileAppendShares)
{
    auto section = TpSectionOf({ContainerSquare(0.0), ContainerSquare(1.0)}, ToolpathType::fill);
    section->threeAxisToolVectors = true;
    section->reversed = true;
    section->startOfSection.SetSliceNumber(4);
    section->AddPostInstruction(std::make_shared<TpEndOfSection>());

    TpSection copy(*section);
    EXPECT_EQ(copy.GetToolpathType(), ToolpathType::fill);
    EXPECT_TRUE(copy.threeAxisToolVectors);
    EXPECT_TRUE(copy.reversed);
    EXPECT_EQ(copy.startOfSection.SliceNumber(), -1);
    EXPECT_EQ(copy.PostInstructions()->front().get(), section->PostInstructions()->front().get());
    ASSERT_EQ(copy.Segments().size(), 2u);
    EXPECT_NE(copy.Segments()[0].get(), section->Segments()[0].get());

    TpSection joined(ToolpathType::boundary);
    joined.Append(*section);
    EXPECT_EQ(joined.Segments()[1].get(), section->Segments()[1].get());
    // Reversal reorders only the list of the joined section. The source keeps its order, which is
    // why its segment 1 is now found at index 0 here.
    joined.ReverseSegmentOrder();
    EXPECT_EQ(joined.Segments()[0].get(), section->Segments()[1].get());
    joined.Clear();
    EXPECT_TRUE(joined.Segments().empty());
}

// Fixes both the number and the wording of each type. Code 0 is a real type and reads "Undefined
// tool path", whereas numbers outside 0 to 10 fall back to the bare "Undefined".
TEST(TpSection, ToolpathTypeWords)
{
    struct Case
    {
        // Held as a plain int so that the table can also hold values that name no type, such as 11
        // and -1.
        int type;
        wchar_t const* word;
    } const cases[] = {{0, L"Undefined tool path"},
                       {1, L"Thin wall tool path"},
                       {2, L"Boundary tool path"},
                       {3, L"Fill tool path"},
                       {4, L"Void tool path"},
                       {5, L"Outline tool path"},
                       {6, L"Offset raft tool path"},
                       {7, L"Hatch raft tool path"},
                       {8, L"Rotary tool path"},
                       {9, L"Multi axis tool path"},
                       {10, L"Exact overlap tool path"},
                       {11, L"Undefined"},
                       {-1, L"Undefined"}};
    for (Case const& c : cases)
        EXPECT_EQ(TpSection(static_cast<ToolpathType>(c.type)).ToolpathTypeAsString(), c.word) << c.type;
}

// Without the flag the call leaves the tool vectors as they were. With it, the vector is
// multiplied by the matrix, brought to unit length and given to the moves.
TEST(TpSection, ThreeAxisToolVectorsOnlyWhenEnabled)
{
    auto section = TpSectionOf({ContainerSquare(0.0)});
    // Written by rows. This call uses M·v, so +x turns to +y; MapToWCS takes dot products with the
    // columns instead and would turn +x to -y with the same matrix.
    mathkit::Matrix<3, 3, double> m{0, -1, 0, 1, 0, 0, 0, 0, 1};
    section->Set3AxisToolVectors(VectorEnt(2, 0, 0), m);
    ExpectNear(section->Segments()[0]->contourMoves[0]->toolVector, VectorEnt(0, 0, 1));
    section->threeAxisToolVectors = true;
    section->Set3AxisToolVectors(VectorEnt(2, 0, 0), m); // M·v = (0, 2, 0), normalised
    ExpectNear(section->Segments()[0]->contourMoves[3]->toolVector, VectorEnt(0, 1, 0));
}

// A null section is dropped and leaves the size at 0. A copied layer has its own values, such as
// the height, but points to the same sections, so translating the copy also moves the geometry
// seen through the source.
TEST(TpLayer, CopySharesSectionsAndAddIgnoresNull)
{
    TpLayer layer;
    EXPECT_EQ(layer.layerNumber, -1);
    EXPECT_EQ(layer.buildPlane, (mathkit::Matrix<3, 3, double>::Identity()));
    layer.Add(nullptr, 5);
    EXPECT_EQ(layer.Size(), 0);
    layer.Add(TpSectionOf({ContainerSquare(0.0)}), 0);
    layer.zHeight = 3.0;
    TpLayer copy(layer);
    EXPECT_EQ(copy.zHeight, 3.0);
    EXPECT_EQ(copy.Sections()[0].get(), layer.Sections()[0].get());
    copy.Translate(VectorEnt(0, 0, 1)); // seen through both
    EXPECT_EQ(layer.Sections()[0]->Segments()[0]->contourMoves[0]->Geometry().StartPt().z, 1.0);
}

TEST(TpLayer, MoveSectionsForwardRotatesOnlyValidRanges)
{
    // Sections first to last, both included, are taken out and put back before the destination: 3
    // to 4 moved to 1 turns ABCDEF into ADEBCF. Nothing changes when the destination is not in
    // front of the range, when last is below first, or when last is past the final index 5.
    struct Case
    {
        uint64_t first, last, destination;
        char const* order;
    } const cases[] = {
        {3, 4, 1, "ADEBCF"}, {1, 2, 1, "ABCDEF"}, {4, 3, 1, "ABCDEF"},
        {5, 5, 0, "FABCDE"}, {5, 6, 0, "ABCDEF"}, {2, 2, 3, "ABCDEF"},
    };
    for (Case const& c : cases)
    {
        TpLayer layer;
        for (int i = 0; i < 6; ++i)
        {
            auto section = std::make_shared<TpSection>(ToolpathType::boundary);
            // The slice number serves as a label here, turned into the letters A to F below, so
            // the resulting order can be read as a string.
            section->startOfSection.sliceNumber = i;
            layer.Add(section);
        }
        layer.MoveSectionsForward(c.first, c.last, c.destination);
        std::string order;
        for (auto const& s : layer)
            order += static_cast<char>('A' + s->startOfSection.sliceNumber);
        EXPECT_EQ(order, c.order) << c.first << " " << c.last << " " << c.destination;
    }
}

// Extents are worked out at each call from the contour moves, seen in the current build plane.
// With no moves the minimum stays at DBL_MAX and the maximum at -DBL_MAX, so an empty layer is
// recognised by a minimum above its maximum. The segment without moves adds nothing.
TEST(TpLayer, ExtentsOfTheContourMovesInTheBuildPlane)
{
    TpLayer layer;
    EXPECT_EQ(layer.MinPt().x, DBL_MAX);
    EXPECT_EQ(layer.MaxPt().z, -DBL_MAX);
    auto segment = ContainerSquare(1.0);
    segment->retractMove = Move(VectorEnt(0, 0, 1), VectorEnt(0, 0, 50)); // not a contour move
    layer.Add(TpSectionOf({segment, std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass)}));
    ExpectNear(layer.MinPt(), VectorEnt(0, 0, 1));
    ExpectNear(layer.MaxPt(), VectorEnt(2, 2, 1));
    layer.buildPlane = mathkit::Matrix<3, 3, double>{0, -1, 0, 1, 0, 0, 0, 0, 1}; // (x, y) -> (y, -x)
    // Corner (2, 0) maps to (0, -2) and corner (0, 2) to (2, 0), so y now spans -2 to 0 while x
    // still spans 0 to 2.
    ExpectNear(layer.MinPt(), VectorEnt(0, -2, 1));
    ExpectNear(layer.MaxPt(), VectorEnt(2, 0, 1));
}

TEST(TpLayer, CTWDAndWorldMappingReachEveryMove)
{
    TpLayer layer;
    auto segment = ContainerSquare(0.0);
    segment->approachMoves.push_back(Move(VectorEnt(0, 0, 10), VectorEnt(0, 0, 0)));
    layer.Add(TpSectionOf({segment}));
    layer.origin = VectorEnt(100, 0, 0);
    // The shift runs along each move's tool vector, here +z, so the approach start goes from z =
    // 10 to 12. The mapping then adds the origin and gives (100, 0, 12); the identity plane turns
    // nothing.
    layer.ApplyCTWD(2.0);
    layer.MapToWCS(layer.buildPlane, layer.origin);
    ExpectNear(segment->approachMoves[0]->Geometry().StartPt(), VectorEnt(100, 0, 12));
    ExpectNear(segment->contourMoves[2]->Geometry().EndPt(), VectorEnt(100, 2, 2));
}

// Material feed spans the whole deposit, from before the first lead-in to after the last lead-out,
// while tool output spans only the contour moves. Confusing the two ranges would switch the tool
// on during the leads.
TEST(ToolToggling, OnAndOffInstructionsGoToTheEndsOfTheRightMoves)
{
    TpSegment segment(nullptr, PassTypeFlag::boundaryPass);
    auto l1 = Move(VectorEnt(), VectorEnt(1, 0, 0)), l2 = Move(VectorEnt(1, 0, 0), VectorEnt(2, 0, 0));
    auto c1 = Move(VectorEnt(2, 0, 0), VectorEnt(3, 0, 0)), c2 = Move(VectorEnt(3, 0, 0), VectorEnt(4, 0, 0));
    auto o1 = Move(VectorEnt(4, 0, 0), VectorEnt(5, 0, 0));
    segment.leadIns = {l1, l2};
    segment.contourMoves = {c1, c2};
    segment.leadOuts = {o1};
    c1->AddPreInstruction(std::make_shared<TpComment>(CString(L"earlier")));

    ToolMaterialTogglable material;
    material.ToggleMaterialBeginOn(segment);
    material.ToggleMaterialEndOff(segment);
    EXPECT_EQ(CountOf(l1->PreInstructions(), TpInstructionType::materialFeedOnOff, true), 1);
    EXPECT_EQ(CountOf(o1->PostInstructions(), TpInstructionType::materialFeedOnOff, false), 1);
    EXPECT_EQ(c1->PostInstructions(), nullptr);

    ToolOutputTogglable output;
    output.ToggleToolOutput(segment);
    EXPECT_EQ(c1->PreInstructions()->front()->Type(), TpInstructionType::toolOnOff); // before what was there
    EXPECT_EQ(CountOf(c2->PostInstructions(), TpInstructionType::toolOnOff, false), 1);
    // Still only the material instruction: the tool output toggler has left the lead-in alone.
    EXPECT_EQ(l1->PreInstructions()->size(), 1u);

    // A single contour move without leads takes both ends of both kinds.
    TpSegment single(nullptr, PassTypeFlag::boundaryPass);
    single.contourMoves = {Move(VectorEnt(), VectorEnt(1, 0, 0))};
    output.ToggleToolOutput(single);
    material.ToggleMaterialBeginOn(single);
    material.ToggleMaterialEndOff(single);
    EXPECT_EQ(single.contourMoves[0]->PreInstructions()->size(), 2u);
    EXPECT_EQ(single.contourMoves[0]->PostInstructions()->size(), 2u);
    // Pre-instructions are put in front, so the toggler called last comes first. Calling output
    // before material gives material on, then tool on; swapping the calls would swap that order.
    EXPECT_EQ(single.contourMoves[0]->PreInstructions()->front()->Type(),
              TpInstructionType::materialFeedOnOff);
}

TEST(ToolToggling, EverySegmentOfASectionGetsOnePairAndEmptyPartsNothing)
{
    auto section = TpSectionOf({ContainerSquare(0.0), ContainerSquare(1.0), ContainerSquare(2.0)});
    // Inserted straight into the list to place a null between real segments; the togglers have to
    // step over it and still reach the segments after it.
    section->Segments().insert(section->Segments().begin() + 1, nullptr);
    auto empty = std::make_shared<TpSegment>(nullptr, PassTypeFlag::boundaryPass);
    section->Add(empty);
    std::vector<std::shared_ptr<TpLayer>> layers{std::make_shared<TpLayer>(), std::make_shared<TpLayer>()};
    layers[0]->Add(section);
    layers[1]->Add(std::make_shared<TpSection>(ToolpathType::fill));

    ToolMaterialTogglable material;
    material.ToggleMaterial(layers);
    ToolOutputTogglable output;
    output.ToggleToolOutput(layers);
    int on = 0, off = 0, toolOn = 0, toolOff = 0;
    for (auto const& segment : section->Segments())
    {
        if (!segment)
            continue;
        // The squares have no leads, so both kinds of instruction land on contour moves. Summing
        // over all four sides also catches a pair repeated on an inner move, since the totals must
        // equal the three squares.
        for (auto const& m : segment->contourMoves)
        {
            on += CountOf(m->PreInstructions(), TpInstructionType::materialFeedOnOff, true);
            off += CountOf(m->PostInstructions(), TpInstructionType::materialFeedOnOff, false);
            toolOn += CountOf(m->PreInstructions(), TpInstructionType::toolOnOff, true);
            toolOff += CountOf(m->PostInstructions(), TpInstructionType::toolOnOff, false);
        }
        // The instructions belong to the moves; the segment's own list is not even created.
        EXPECT_EQ(segment->PreInstructions(), nullptr);
    }
    EXPECT_EQ(on, 3);
    EXPECT_EQ(off, 3);
    EXPECT_EQ(toolOn, 3);
    EXPECT_EQ(toolOff, 3);
    EXPECT_EQ(layers[1]->Sections()[0]->PreInstructions(), nullptr);
}
