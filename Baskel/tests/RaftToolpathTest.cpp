/*
 * Checks the two raft strategies and the parameters that steer them. The hatch raft lays a grid of
 * square patches over the slice regions and fills each with parallel lines, turning neighbouring
 * patches by 90 degrees. The offset raft grows the regions, merges them and hands the outline to a
 * boundary toolpath, whose geometry and section it then shares. A raft is built from parameters,
 * given a seed through MakeBeadPaths and read back through GetToolpathGeometry; as later calls
 * keep existing paths, each new setting gets a fresh raft. The parameter tests write to XML, read
 * into a second object and compare.
 */
#include "Baskel/Engines/Slice2DSeedGeometry.h"
#include "Baskel/Strategies/HatchRaftToolpath.h"
#include "Baskel/Strategies/OffsetRaftToolpath.h"
#include "Baskel/Strategies/TpLineEntity.h"
#include "Baskel/Toolpath/TpSection.h"

#include "Baskel/tests/StrategyFixtures.h"
#include "Baskel/tests/XmlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using strategytest::Rectangle;
using strategytest::TestBoundaryToolpath;
using strategytest::TestController;

namespace
{
// Makes MakePatch callable from the tests and returns the section as it stands, so that the tests
// look at patches and bead paths without building instructions.
class TestHatchRaft : public HatchRaftToolpath
{
public:
    using HatchRaftToolpath::HatchRaftToolpath;
    std::shared_ptr<TpSection> GenerateToolpathInstructions() override { return m_toolpath; }
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<TestHatchRaft>(*this); }
    using HatchRaftToolpath::MakePatch;
};

class TestOffsetRaft : public OffsetRaftToolpath
{
public:
    // The pass parameters are held by reference, so they must outlive the raft and its clones,
    // which refer to the same object.
    TestOffsetRaft(OffsetRaftToolpathParams const& params, BoundaryToolpathParams const& passes, bool order,
                   bool direction)
        : OffsetRaftToolpath(params, 1.0, 2.0, order, direction), m_passes(passes)
    {
    }
    std::shared_ptr<Toolpath> Clone() override { return std::make_shared<TestOffsetRaft>(*this); }
    // Supplies the boundary toolpath that the raft delegates to. Each call makes a new one from
    // the same pass parameters, or returns null when m_none is set.
    std::shared_ptr<BoundaryToolpath> MakeBoundaryToolpath() override
    {
        return m_none ? nullptr : std::make_shared<TestBoundaryToolpath>(m_passes);
    }
    // Must be set before MakeBeadPaths, as that is the call whose outcome it changes.
    bool m_none = false;

private:
    BoundaryToolpathParams const& m_passes;
};

// Rectangle runs counter-clockwise, so the reversal gives a clockwise outer profile. The height z
// is carried by the profile's points and ends up in the bead paths.
Surface RaftRegion(double x0, double y0, double x1, double y1, double z = 0.0)
{
    Surface s;
    s.m_outerProfile = Rectangle(x0, y0, x1, y1, z);
    s.m_outerProfile.Reverse();
    return s;
}

// Cuts the fill angle down to whole degrees. The angles compared here are 0, 90 and 10, so nothing
// is lost by the cast.
int Parity(Patch const& patch)
{
    return static_cast<int>(patch.getFillAngle());
}
} // namespace

TEST(HatchRaftToolpathParams, DefaultsRefusalsAndRoundTrip)
{
    TestController controller;
    HatchRaftToolpathParams metric(true, controller), inch(false, controller);
    std::string const xml = xmltest::Exported(metric);
    // Searching backwards from position 0 can match at index 0 alone, so this asks whether the
    // text starts with the given element. The order of the attributes is therefore part of what is
    // checked.
    EXPECT_EQ(
        xml.rfind("<HatchRaftToolpathParams userDefined=\"false\" minimizePatches=\"true\" doTrim=\"false\" "
                  "startingFillAngle=\"0\" startingY=\"0\" startingX=\"0\" minHeight=\"50\" minWidth=\"50\" "
                  "minBeadOverlap=\"0\" patchSize=\"50\"><ToolpathParams ",
                  0),
        0u)
        << xml;
    // The inch defaults are round figures of their own: 2.0, not the metric 50 converted, which
    // would be about 1.97.
    EXPECT_DOUBLE_EQ(inch.PatchSize(), 2.0);
    EXPECT_DOUBLE_EQ(inch.MinWidth(), 2.0);

    // A patch size that is not positive is refused by the setter and on import alike.
    EXPECT_FALSE(metric.SetPatchSize(0.0));
    EXPECT_FALSE(metric.SetPatchSize(-1.0));
    EXPECT_TRUE(metric.SetPatchSize(0.5));
    EXPECT_DOUBLE_EQ(metric.PatchSize(), 0.5);
    // Three attributes are read in one go: the zero patch size leaves the 0.5 set above,
    // \"TRUEish\" counts as true, and \"yes\" does not.
    xmltest::Imported(metric,
                      "<HatchRaftToolpathParams patchSize=\"0\" userDefined=\"TRUEish\" doTrim=\"yes\"/>");
    EXPECT_DOUBLE_EQ(metric.PatchSize(), 0.5);
    EXPECT_TRUE(metric.UserDefined());
    EXPECT_FALSE(metric.DoTrim());

    // With the flag set the value is a percentage: 20 is read back as 20.0 in percent and as the
    // fraction 0.2 otherwise.
    metric.SetMinOverlap(20, true);
    EXPECT_DOUBLE_EQ(metric.MinOverlap(false), 0.2);
    EXPECT_DOUBLE_EQ(metric.MinOverlap(true), 20.0);
    metric.SetStartingFillAngle(30);
    metric.SetStartingX(-4);
    metric.SetMinHeight(7);
    metric.SetDoTrim(true);
    metric.Bead().width = 1.5;
    HatchRaftToolpathParams read(true, controller);
    // The same extra argument goes to export and import, so the reader looks for what the writer
    // wrote. The comparison below then exports both objects without it.
    xmltest::Imported(read, xmltest::Exported(metric, L"2"), L"2");
    EXPECT_EQ(xmltest::Exported(read), xmltest::Exported(metric));
    // The bead width sits in the nested bead settings, so this shows that the import reaches below
    // the hatch raft's own attributes.
    EXPECT_DOUBLE_EQ(read.BeadWidth(), 1.5);
}

TEST(Patch, MarksSizesAndFill)
{
    // The arguments are fill angle, patch size, bead width, overlap and side marks. The width is
    // the size less one bead plus the overlap: 50 - 1 = 49 here and 50 - 1 + 0.2 = 49.2 below.
    Patch open(0, 50, 1, 0, L"1111");
    EXPECT_DOUBLE_EQ(open.getWidth(), 49.0);
    Patch overlapping(0, 50, 1, 0.2, L"1111");
    EXPECT_DOUBLE_EQ(overlapping.getWidth(), 49.2);
    EXPECT_DOUBLE_EQ(overlapping.getHeight(), 49.2);

    Patch plain(0, 50, 1, 0, L"0000");
    // Lines start half a bead inside the patch and step by one bead: y = 0.5, 1.5, up to 49.5
    // gives 50 lines. They fit exactly, so no overlap is needed to fill the height.
    plain.fill();
    ProfileList const lines = plain.getProfileList();
    ASSERT_EQ(lines.Size(), 50);
    EXPECT_EQ(lines[0]->StartPt(), VectorEnt(0.5, 0.5, 0));
    EXPECT_EQ(lines[0]->EndPt(), VectorEnt(49.5, 0.5, 0));
    EXPECT_EQ(lines[49]->StartPt(), VectorEnt(0.5, 49.5, 0));
    EXPECT_DOUBLE_EQ(plain.getActualOverlap(), 0.0);

    // At 45 degrees each line must cover equal distances in x and y. Its ends are clipped to half
    // a bead inside the patch, which is 0.5 to 9.5 for size 10.
    Patch turned(45, 10, 1, 0, L"0000");
    turned.fill();
    for (auto const& line : turned.getProfileList())
    {
        VectorEnt const d = line->EndPt() - line->StartPt();
        EXPECT_NEAR(std::fabs(d.x), std::fabs(d.y), 1e-6);
        for (VectorEnt const& p : {line->StartPt(), line->EndPt()})
        {
            EXPECT_GE(p.x, 0.5 - 1e-6);
            EXPECT_LE(p.x, 9.5 + 1e-6);
        }
    }

    // Zero bead width: no spacing to step by, so no lines (and no endless loop).
    Patch degenerate(0, 10, 0, 0, L"0000");
    degenerate.fill();
    EXPECT_EQ(degenerate.getProfileList().Size(), 0);

    // Fill angles are stored in the half-open range from 0 to 180, because a line turned by 180
    // degrees is the same line: -30 becomes 150, and 270 becomes 90.
    struct Angle
    {
        double given, stored;
    };
    for (Angle a : {Angle{-30, 150}, Angle{180, 0}, Angle{270, 90}})
        EXPECT_DOUBLE_EQ(Patch(a.given, 1, 1, 0, L"0000").getFillAngle(), a.stored);

    // The mark string is read as four bits with the leftmost highest, so \"1000\" is 8 and sets
    // bit 3, the top side.
    Patch marks(30, 10, 1, 0, L"1000");
    // Too short, a character other than 0 and 1, and too long: each is refused as a whole and the
    // earlier marks stay.
    for (wchar_t const* bad : {L"101", L"10a1", L"11110"})
    {
        marks.setDirections(bad);
        EXPECT_EQ(marks.getDirections().to_ulong(), 8u);
        EXPECT_FALSE(marks.canTransformTo(30, bad));
    }
    EXPECT_TRUE(marks.isSet(Patch::top));
    EXPECT_TRUE(marks.isSet(3));
    EXPECT_FALSE(marks.isSet(0));
    // An index beyond the four sides answers false instead of failing.
    EXPECT_FALSE(marks.isSet(7));
    // A quarter turn moves the mark one place to the right and adds 90 degrees, so 30 with
    // \"1000\" reaches 120 with \"0100\". The same mark with 150 degrees is not reachable.
    EXPECT_TRUE(marks.canTransformTo(120, L"0100"));
    EXPECT_FALSE(marks.canTransformTo(150, L"0100"));
    Patch rotated(marks);
    rotated.rotate(1);
    EXPECT_EQ(rotated.getDirections().to_ulong(), 4u);
    EXPECT_DOUBLE_EQ(rotated.getFillAngle(), 120.0);
    // Four quarter turns bring the marks back to where they were.
    rotated.rotate(4);
    EXPECT_EQ(rotated.getDirections().to_ulong(), 4u);
    marks.transformTo(120, L"0100");
    EXPECT_TRUE(marks == rotated);
    // Reflection takes the angle to 180 minus itself, here 180 - 120 = 60.
    marks.reflect();
    EXPECT_DOUBLE_EQ(marks.getFillAngle(), 60.0);
}

TEST(HatchRaftToolpath, CheckerboardOverA100By40Region)
{
    TestController controller;
    HatchRaftToolpathParams params(true, controller);
    // Without minimising, the grid gets one column and one row more than the two by one that would
    // cover 100 by 40.
    params.SetMinimizePatches(false);
    TestHatchRaft raft(params, false);
    Slice2DSeedGeometry const seed({RaftRegion(10, 20, 110, 60, 3.0)});
    raft.MakeBeadPaths(seed);
    auto const lines = raft.GetToolpathGeometry();
    // Three by two patches of 50, centred: the grid runs from x -15 to 135 and y -10 to 90.
    ASSERT_GT(lines->Size(), 0);
    // The region's centre is (60, 40), so a grid of 150 by 100 starts at 60 - 75 = -15 and 40 - 50
    // = -10. The lines stay half a bead of 0.5 inside its edges.
    EXPECT_NEAR(lines->XMin(), -15.0 + 0.5, 1e-9);
    EXPECT_NEAR(lines->XMax(), 135.0 - 0.5, 1e-9);
    EXPECT_NEAR(lines->YMin(), -10.0 + 0.5, 1e-9);
    EXPECT_NEAR(lines->YMax(), 90.0 - 0.5, 1e-9);
    // Lines of equal y at both ends are counted as horizontal, all others as vertical.
    int horizontal = 0, vertical = 0;
    for (auto const& line : *lines)
    {
        EXPECT_DOUBLE_EQ(line->StartPt().z, 3.0);
        auto const ent = std::dynamic_pointer_cast<TpLineEntity>(line->Entities().front());
        ASSERT_TRUE(ent);
        EXPECT_EQ(ent->PassNumber(), 0);
        (std::fabs(line->StartPt().y - line->EndPt().y) < 1e-9 ? horizontal : vertical) += 1;
    }
    // Six patches alternate like a checkerboard, so three lie each way, with 50 lines of bead
    // width 1 in each.
    EXPECT_EQ(horizontal, 3 * 50);
    EXPECT_EQ(vertical, 3 * 50);
    // A second call keeps the paths.
    raft.MakeBeadPaths(seed);
    EXPECT_EQ(raft.GetToolpathGeometry()->Size(), 300);

    // The angle depends on whether the sum of the two grid indices is even or odd: (0, 0) gives 0,
    // while (1, 0) and (0, 1) both give 90.
    EXPECT_EQ(Parity(raft.MakePatch(0, 0, 0, 2, 3)), 0);
    EXPECT_EQ(Parity(raft.MakePatch(0, 1, 0, 2, 3)), 90);
    EXPECT_EQ(Parity(raft.MakePatch(0, 0, 1, 2, 3)), 90);
    // A corner patch has two adjacent sides marked, while the middle one of three in a row has two
    // opposite sides marked.
    EXPECT_EQ(raft.MakePatch(0, 0, 0, 2, 3).getDirections().to_ulong(), 0b1001u);
    EXPECT_EQ(raft.MakePatch(0, 1, 0, 1, 3).getDirections().to_ulong(), 0b0101u);
    // The existing raft sees this change, so it reads the parameters when a patch is made. For the
    // odd patch 100 + 90 = 190, which is stored as 10.
    params.SetStartingFillAngle(100);
    EXPECT_EQ(Parity(raft.MakePatch(0, 1, 0, 2, 3)), 10);

    // Minimised: two by one; trimmed to the region.
    params.SetStartingFillAngle(0);
    params.SetMinimizePatches(true);
    params.SetDoTrim(true);
    TestHatchRaft trimmed(params, false);
    trimmed.MakeBeadPaths(seed);
    auto const inside = trimmed.GetToolpathGeometry();
    ASSERT_GT(inside->Size(), 0);
    EXPECT_GE(inside->XMin(), 10.0 - 1e-6);
    EXPECT_LE(inside->YMax(), 60.0 + 1e-6);

    // User placed: 3 columns by 1 row from (startingX, startingY).
    params.SetUserDefined(true);
    params.SetDoTrim(false);
    params.SetMinWidth(120);
    params.SetStartingX(-100);
    params.SetStartingY(-50);
    TestHatchRaft placed(params, false);
    placed.MakeBeadPaths(seed);
    EXPECT_NEAR(placed.GetToolpathGeometry()->XMin(), -99.5, 1e-9);
    EXPECT_NEAR(placed.GetToolpathGeometry()->XMax(), 49.5, 1e-9);
    EXPECT_NEAR(placed.GetToolpathGeometry()->YMax(), -0.5, 1e-9);

    // Seeds of another kind, or without regions, give nothing.
    TestHatchRaft other(params, false);
    other.MakeBeadPaths(Surface2DSeedGeometry(RaftRegion(0, 0, 1, 1)));
    other.MakeBeadPaths(Slice2DSeedGeometry(std::vector<Surface>{}));
    EXPECT_EQ(other.GetToolpathGeometry()->Size(), 0);
}

TEST(OffsetRaftToolpathParams, CountsRoundTrip)
{
    TestController controller;
    OffsetRaftToolpathParams params(true, controller);
    EXPECT_EQ(xmltest::Exported(params).rfind(
                  "<OffsetRaftToolpathParams numInnerPasses=\"0\" numOuterPasses=\"0\">", 0),
              0u);
    // The two counts differ so that an import which swapped them would show.
    params.SetNumInnerPasses(2);
    params.SetNumOutterPasses(5);
    OffsetRaftToolpathParams read(true, controller);
    xmltest::Imported(read, xmltest::Exported(params, L"x"), L"x");
    EXPECT_EQ(read.NumInnerPasses(), 2);
    EXPECT_EQ(read.NumOutterPasses(), 5);
}

TEST(OffsetRaftToolpath, GrowsMergesAndMovesSharedObjectsOnce)
{
    TestController controller;
    OffsetRaftToolpathParams params(true, controller);
    // Three outer passes of bead width 1 that overlap by a quarter give a growth of 3 * 0.75 =
    // 2.25.
    params.SetOverlapPercent(0.25, true);
    params.SetNumOutterPasses(3);
    BoundaryToolpathParams passes(true, controller);
    passes.SetNumBeads(1);
    TestOffsetRaft raft(params, passes, false, false);
    // Two regions 4 apart: grown by 2.25 each they merge into one.
    Slice2DSeedGeometry const seed({RaftRegion(0, 0, 10, 10), RaftRegion(14, 0, 24, 10)});
    raft.MakeBeadPaths(seed);
    ASSERT_TRUE(raft.GetBoundaryToolpath());
    auto const geometry = raft.GetToolpathGeometry();
    // The merged outline with one bead gives a single pass; two separate outlines would give two.
    ASSERT_EQ(geometry->Size(), 1);
    // The raft hands out the boundary toolpath's own list, not a copy. This sharing is why
    // Translate has to take care below.
    EXPECT_EQ(geometry, raft.GetBoundaryToolpath()->GetToolpathGeometry());
    // The first pass lies half a bead width inside the grown outline.
    EXPECT_NEAR(geometry->XMin(), -2.25 + 0.5, 1e-6);
    EXPECT_NEAR(geometry->XMax(), 24 + 2.25 - 0.5, 1e-6);

    std::shared_ptr<TpSection> const section = raft.GenerateToolpathInstructions();
    EXPECT_EQ(section->GetToolpathType(), ToolpathType::offsetRaft);
    EXPECT_EQ(section, raft.GetBoundaryToolpath()->GetToolpath());
    // Copied by value, because the point in the section is itself moved by Translate.
    VectorEnt const before = *section->Segments().front()->StartPt();
    // Raft and boundary toolpath hold the same geometry and section. Moving both owners in turn
    // would lift the points by 10 instead of 5.
    raft.Translate({0, 0, 5});
    EXPECT_NEAR(geometry->GetAt(0)->StartPt().z, 5.0, 1e-12);
    EXPECT_NEAR(section->Segments().front()->StartPt()->z, before.z + 5.0, 1e-12);

    // Seeds of another kind, or bead paths already made, change nothing; no boundary toolpath, no paths.
    raft.MakeBeadPaths(Slice2DSeedGeometry({RaftRegion(50, 50, 60, 60)}));
    EXPECT_EQ(raft.GetToolpathGeometry(), geometry);
    TestOffsetRaft none(params, passes, false, false);
    none.m_none = true;
    none.MakeBeadPaths(seed);
    EXPECT_EQ(none.GetToolpathGeometry()->Size(), 0);
    // Without a boundary toolpath there is still a section, empty but labelled as an offset raft,
    // so callers need not test for null.
    EXPECT_EQ(none.GenerateToolpathInstructions()->Segments().size(), 0u);
    EXPECT_EQ(none.GenerateToolpathInstructions()->GetToolpathType(), ToolpathType::offsetRaft);
}

TEST(OffsetRaftToolpath, ReversesOrderAndDirection)
{
    TestController controller;
    OffsetRaftToolpathParams params(true, controller);
    BoundaryToolpathParams passes(true, controller);
    passes.SetNumBeads(2);
    Slice2DSeedGeometry const seed({RaftRegion(0, 0, 10, 10)});
    // The last two arguments ask for reversed order and reversed direction; everything else is
    // equal, so differences between the rafts come from these flags.
    TestOffsetRaft plain(params, passes, false, false), turned(params, passes, true, true);
    plain.MakeBeadPaths(seed);
    turned.MakeBeadPaths(seed);
    auto const a = plain.GetToolpathGeometry(), b = turned.GetToolpathGeometry();
    ASSERT_EQ(a->Size(), 2);
    ASSERT_EQ(b->Size(), 2);
    // The two nested passes differ in length, so equal lengths across the indices 0 and 1 show
    // that the order was turned round.
    EXPECT_NEAR(b->GetAt(0)->GetLength(), a->GetAt(1)->GetLength(), 1e-9);
    EXPECT_EQ(b->GetAt(0)->StartPt(), a->GetAt(1)->EndPt());
}
