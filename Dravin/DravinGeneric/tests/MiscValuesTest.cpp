/*
 * Checks how MCAMOp reads and writes the numbered integers and reals, the flag and the plane of a
 * host operation. A record is filled and added to the host, which gives its id; the operation
 * found under that id is wrapped in an MCAMOp together with engine parameters. Values are then
 * read through the accessors, or from Operation() once WriteMiscValuesToOp has run.
 */
#include "Dravin/DravinGeneric/binding/MCAMOp.h"
#include "Dravin/DravinGeneric/tests/BindingTestSupport.h"
#include "MCTivu/HostDatabase.h"
#include "platform/host/sdk/Planes.h"

#include <memory>

namespace
{
using MiscValuesTest = BindingTest;

// The slots hold different values, 100 to 109 and 0.0 to 4.5, so a read that is off by one slot
// shows up as a wrong number.
std::unique_ptr<operation> RecordWithMiscValues(int32_t process, uint8_t flag)
{
    auto record = std::make_unique<operation>();
    record->op_type = 16;
    record->process = process;
    record->misc_flag = flag;
    for (int i = 0; i < 10; ++i)
    {
        record->misc_ints[i] = 100 + i;
        record->misc_reals[i] = 0.5 * i;
    }
    return record;
}
} // namespace

TEST_F(MiscValuesTest, ValuesAreNumberedFromOneAndOutsideNumbersChangeNothing)
{
    int32_t const id = hostsdk::AddOperation(*RecordWithMiscValues(1, 0));
    TestEngineParams params(OperationType::laserPowder);
    MCAMOp op(*OpList().OpByID(id), params);
    // Number n reads slot n - 1: number 10 is slot 9, which holds 100 + 9.
    EXPECT_EQ(op.MiscInt(1), 100);
    EXPECT_EQ(op.MiscInt(10), 109);
    EXPECT_EQ(op.MiscReal(10), 4.5);
    for (int n : {0, 11, -1})
    {
        EXPECT_EQ(op.MiscInt(n), 0) << n;
        EXPECT_EQ(op.MiscReal(n), 0.0) << n;
        EXPECT_FALSE(op.SetMiscInt(n, 7)) << n;
        EXPECT_FALSE(op.SetMiscReal(n, 7.0)) << n;
    }
    EXPECT_TRUE(op.SetMiscInt(10, -4));
    EXPECT_TRUE(op.SetMiscReal(1, 2.25));
    op.WriteMiscValuesToOp();
    EXPECT_EQ(op.Operation().misc_ints[9], -4);
    EXPECT_EQ(op.Operation().misc_reals[0], 2.25);
    // Real number 1 was set, but integer number 1 keeps its 100: the two kinds are numbered
    // separately.
    EXPECT_EQ(op.Operation().misc_ints[0], 100);
    // A laser/powder operation on the defaults keeps its flag at 0.
    EXPECT_EQ(op.Operation().misc_flag, 0);
}

TEST_F(MiscValuesTest, TheFlagIsTheNegationOfTheDefaultsAndAlwaysSetForLargeFormat)
{
    struct Case
    {
        int32_t process;
        uint8_t flag;
        uint8_t written;
    };
    // Process 3 is written as 1 even from a flag of 0; the other processes here keep the flag they
    // came with.
    Case const cases[] = {{1, 0, 0}, {1, 1, 1}, {2, 0, 0}, {3, 0, 1}, {3, 1, 1}, {0, 0, 0}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.process);
        int32_t const id = hostsdk::AddOperation(*RecordWithMiscValues(c.process, c.flag));
        TestEngineParams params(static_cast<OperationType>(c.process));
        MCAMOp op(*OpList().OpByID(id), params);
        op.WriteMiscValuesToOp();
        EXPECT_EQ(op.Operation().misc_flag, c.written);
    }
}

TEST_F(MiscValuesTest, PlaneIdsBelowOneReadAsOneAndAreNotSet)
{
    auto record = RecordWithMiscValues(3, 0);
    record->planeId = 0;
    int32_t const id = hostsdk::AddOperation(*record);
    TestEngineParams params;
    MCAMOp op(*OpList().OpByID(id), params);
    EXPECT_EQ(op.PlaneId(), 1);
    op.SetPlaneId(4);
    EXPECT_EQ(op.PlaneId(), 4);
    // Setting 0 or -3 is ignored, so the 4 set before stays.
    op.SetPlaneId(0);
    EXPECT_EQ(op.PlaneId(), 4);
    op.SetPlaneId(-3);
    EXPECT_EQ(op.PlaneId(), 4);
}

TEST_F(MiscValuesTest, ThePlaneMatrixHasTheAxesAsRowsWithTinyComponentsZero)
{
    double const c = std::sqrt(0.5);
    PlaneID const tilted =
        hostsdk::AddPlane(Matrix33{{P3D{c, 1e-12, -c}, P3D{-2e-5, 1, 0}, P3D{c, 0, c}}}, P3D{5, 5, 5});
    int32_t const id = hostsdk::AddOperation(*RecordWithMiscValues(3, 0));
    TestEngineParams params;
    MCAMOp op(*OpList().OpByID(id), params);
    op.SetPlaneId(tilted);
    VectorEnt::Matrix3 const m = op.GetPlane();
    EXPECT_EQ(m(0, 0), c);
    EXPECT_EQ(m(0, 1), 0.0);
    EXPECT_EQ(m(0, 2), -c);
    // Above the host tolerance a small component stays.
    EXPECT_EQ(m(1, 0), -2e-5);
    EXPECT_EQ(m(2, 2), c);
    // The plane was added with P3D{5, 5, 5}, yet the origin reads as zero here.
    VectorEnt const origin = op.GetPlaneOrigin();
    EXPECT_EQ(origin.x, 0.0);
    EXPECT_EQ(origin.z, 0.0);

    // Without a host plane of the id, the default plane.
    op.SetPlaneId(99);
    VectorEnt::Matrix3 const fallback = op.GetPlane();
    EXPECT_EQ(fallback(0, 0), 1.0);
    EXPECT_EQ(fallback(1, 1), 1.0);
    EXPECT_EQ(fallback(0, 1), 0.0);
}
