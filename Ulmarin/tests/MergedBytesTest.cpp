// The merged run byte for byte: two operations written through the large-format road's writers (toolpath
// info, the NC markers, the NCI writer) and two in the writer's layout at larger sizes, merged, and every
// byte of the merged run checked against its stored text (data/merged-runs/, a line a record). The merge's
// reading of the runs may change for speed; what it writes may not.
#include "Ulmarin/ConcurrentMerger.h"
#include "Ulmarin/tests/UlmarinFixture.h"

#include "Baskel/Engines/ToolpathEngine.h"
#include "Baskel/QUORCore/Engines/QUORNCMarkers.h"
#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Baskel/Strategies/BoundaryToolpathParams.h"
#include "Dravin/DravinGeneric/nci/NciToolpathWriter.h"
#include "Dravin/DravinGeneric/tests/ToolpathFixtures.h"
#include "platform/host/sdk/Post.h"
#include "platform/tests/ExpectedText.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace toolpathtest;

// One line a record: its code and operation, the fields its code has in words (numbers to their last
// digit), then every other byte that is not zero as its offset and hex digits: two records differ exactly
// where their lines do.
std::string RecordLine(nci_bin const& record)
{
    // The record is also viewed as plain bytes. told marks each byte that the words have already
    // covered, and the loop at the end prints what is left.
    auto const* const bytes = reinterpret_cast<unsigned char const*>(&record);
    std::vector<bool> told(sizeof record, false);
    std::string line;
    char buffer[64];
    // Turns a field's address into its offset in the record, so the field must lie inside this
    // record and not in a copy of it.
    auto tell = [&](void const* field, std::size_t size)
    {
        std::size_t const at = static_cast<std::size_t>(static_cast<unsigned char const*>(field) - bytes);
        std::fill(told.begin() + static_cast<std::ptrdiff_t>(at),
                  told.begin() + static_cast<std::ptrdiff_t>(at + size), true);
    };
    auto whole = [&](char const* name, long long value, void const* field, std::size_t size)
    {
        std::snprintf(buffer, sizeof buffer, " %s %lld", name, value);
        line += buffer;
        tell(field, size);
    };
    // Not a finite number: its bytes follow in hex.
    auto number = [&](double const& value)
    {
        // Seventeen significant digits are enough to tell any two different doubles apart.
        std::snprintf(buffer, sizeof buffer, " %.17g", value);
        line += buffer;
        // All NaNs print alike whatever their bits. Leaving the bytes unmarked lets the hex part
        // show which one it is.
        if (std::isfinite(value))
            tell(&value, sizeof value);
    };
    auto point = [&](char const* name, nci_point const& p)
    {
        line += std::string(" ") + name;
        number(p.x);
        number(p.y);
        number(p.z);
    };
    std::snprintf(buffer, sizeof buffer, "%d op %d", record.code, record.op_idn);
    line = buffer;
    // The code and the operation number stand at the head of each line, so they are marked before
    // the fields that depend on the code.
    tell(&record.code, sizeof record.code);
    tell(&record.op_idn, sizeof record.op_idn);
    nci_payload const& u = record.u;
    // The payload's members share their storage, so the code decides which of them may be read. A
    // code without a case here is told entirely in hex by the loop below.
    switch (record.code)
    {
    case 11:
        point("tip", u.move.tip);
        point("axis", u.move.axis);
        line += " feed";
        number(u.move.feed);
        whole("kind", u.move.kind, &u.move.kind, sizeof u.move.kind);
        whole("flags", u.move.flags, &u.move.flags, sizeof u.move.flags);
        point("secondary", u.move.secondary);
        point("auxiliary", u.move.auxiliary);
        break;
    case 4:
        line += " dwell";
        number(u.reals.dwell);
        line += " power";
        number(u.reals.laser_power);
        line += " third";
        number(u.reals.third);
        break;
    case 1000:
    case 1011:
        whole("type", u.start.op_type, &u.start.op_type, sizeof u.start.op_type);
        whole("tool", u.start.tool_number, &u.start.tool_number, sizeof u.start.tool_number);
        line += " diameter";
        number(u.start.diameter);
        line += " feed";
        number(u.start.first_feed);
        break;
    case 1012:
        whole("layers", u.layers.count, &u.layers.count, sizeof u.layers.count);
        break;
    case 1005:
    case 1006:
    {
        line += " \"";
        std::size_t n = 0;
        for (; n < NciCommentRoom && u.text[n] != 0; ++n)
        {
            char16_t const c = u.text[n];
            if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\')
                line += static_cast<char>(c);
            else
            {
                std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
                line += buffer;
            }
        }
        line += '"';
        // The terminator is marked with the text. Characters behind it are not, so remains of a
        // longer comment appear in hex.
        tell(u.text, (n + 1) * sizeof(char16_t));
        break;
    }
    default:
        break;
    }
    // Zero bytes are skipped and end a group: bytes 05 00 07 at offset 40 give " @40:05 @42:07".
    // Since each group has its offset, the zeros between can be inferred. Padding is covered as
    // well, so a stray value there changes the line.
    for (std::size_t b = 0; b < sizeof record;)
    {
        if (told[b] || bytes[b] == 0)
        {
            ++b;
            continue;
        }
        std::snprintf(buffer, sizeof buffer, " @%zu:", b);
        line += buffer;
        for (; b < sizeof record && !told[b] && bytes[b] != 0; ++b)
        {
            std::snprintf(buffer, sizeof buffer, "%02x", bytes[b]);
            line += buffer;
        }
    }
    return line + '\n';
}

// Both tests build two source runs, merge them with MergedText and compare the result with a
// stored text. Operation numbers are part of each line, so the operations must be created in a
// fixed order on a freshly reset host.
class MergedBytesTest : public UlmarinTest
{
protected:
    void SetUp() override
    {
        UlmarinTest::SetUp();
        // Without a post file the merge writes no start and end markers, and the stored texts have
        // none.
        hostsdk::SetPostFile(L"");
    }

    // A large-format operation whose run the road's writers make: `layers` layers from `base` up, 0.5 apart,
    // each two square beads with an approach, a lead-in, material switches and a dwell, at x offset `x`.
    int32_t AddWrittenOp(int layers, double base, double x)
    {
        int32_t const id = hostsdk::AddOperation(16);
        operation& op = Listed(id);
        SetText(op.ownerName, L"DravinQUOR");
        op.planeId = static_cast<int32_t>(hostsdk::AddPlane(Matrix33::Identity()));
        LayerList list;
        auto const controller = Controller(900.0, L"QUOR ");
        for (int k = 0; k < layers; ++k)
        {
            // Layer k lies at base + 0.5 k: from base 3.0 the third layer, k = 2, is at 4.0.
            double const z = base + 0.5 * k;
            std::vector<std::shared_ptr<TpSegment>> segments;
            for (double y : {0.0, 8.0})
            {
                // A closed outline 10 wide and 4 deep, ending where it starts. One corner moves
                // out by 0.1 a layer, so no two layers of an operation have the same shape. At k =
                // 39, the highest layer used, it reaches y + 7.9 and stays just short of the
                // second bead at 8.
                auto segment = Segment(
                    {{x, y, z}, {x + 10, y, z}, {x + 10, y + 4 + 0.1 * k, z}, {x, y + 4, z}, {x, y, z}}, controller);
                segment->approachMoves.push_back(Move({x, y, z + 20}, {x, y, z}, nullptr, false));
                segment->leadIns.push_back(Move({x - 1, y, z}, {x, y, z}, controller));
                // The switches sit at fixed moves: tool on after the lead-in, material on after
                // the first contour move and off after the third, tool off after the last. The
                // contour therefore needs at least three moves.
                segment->leadIns.back()->AddPostInstruction(std::make_shared<TpToolOnOff>(true));
                segment->contourMoves.front()->AddPostInstruction(std::make_shared<TpMaterialFeedONOFF>(true));
                segment->contourMoves[2]->AddPostInstruction(std::make_shared<TpMaterialFeedONOFF>(false));
                segment->contourMoves.back()->AddPostInstruction(std::make_shared<TpToolOnOff>(false));
                segments.push_back(segment);
            }
            auto layer = Layer(segments, ToolpathType::boundary, z);
            auto dwell = std::make_shared<TpMaterialDwell>();
            dwell->SetDwellTime(1.5);
            layer->AddPostInstruction(dwell);
            list.push_back(layer);
        }
        QUORPlanarSliceEngineParams settings(true);
        // The same height as the step between the layers above. The info text and the markers are
        // both made from these settings.
        settings.SetLayerHeight(0.5);
        // The info text goes in front of the first layer and so heads the run. The list must not
        // be empty here, so an operation needs at least one layer.
        list.front()->AddPreInstruction(std::make_shared<TpComment>(
            CString(GlorinToolpathInfoText(ToolpathType::boundary, settings.GetcBoundaryParams(), settings))));
        // The markers become part of the list and have to be in it before the writer is built from
        // it. The run in turn has to be open before the writer writes.
        QUORNCMarkers::AddNCMarkers(list, settings);
        EXPECT_TRUE(hostsdk::BeginRun(id));
        NciToolpathWriter writer(list, id, 0, 2.0);
        EXPECT_TRUE(writer.Write());
        EXPECT_TRUE(hostsdk::CloseRun(id));
        return id;
    }

    // The merged run between its start and end records, a line a record.
    std::string MergedText(std::vector<int32_t> const& ops)
    {
        int32_t const merged = AddMergedOp();
        EXPECT_TRUE(hostsdk::BeginRun(merged));
        cur_op = Listed(merged);
        ConcurrentMerger merger(ConcurrentOpParams{ops, 0.0, 0.0, false});
        EXPECT_TRUE(merger.WriteMergedNci());
        EXPECT_TRUE(hostsdk::CloseRun(merged));
        // Start values that describe an empty range: if the positions are not found, the loop runs
        // from 1 to -1 and reads nothing.
        int64_t first = 0, last = -1;
        EXPECT_TRUE(hostsdk::NciRunPositions(merged, first, last));
        std::string text;
        nci_bin record;
        // Starting one behind first and stopping before last leaves out the start and end records.
        for (int64_t i = first + 1; i < last; ++i)
        {
            Cnc::Globals::Database::NciBinFileClass().Read(i, record);
            text += RecordLine(record);
        }
        return text;
    }

    static std::filesystem::path Stored(char const* name)
    {
        return std::filesystem::path(ORVEX_TEST_DATA) / "merged-runs" / name;
    }
};
} // namespace

TEST_F(MergedBytesTest, RunsOfTheRoadsWritersMergeToTheSameBytes)
{
    struct Case
    {
        int layersA;
        double baseB;
        int layersB;
        char const* expected;
    };
    // Shared heights, heights between the other's, and one operation reaching past the other.
    Case const cases[] = {
        {3, 0.0, 3, "written-3-and-3.txt"},
        {40, 0.25, 25, "written-40-and-25-between.txt"},
        {12, 3.0, 30, "written-12-and-30-past.txt"},
    };
    // The second case has a at 0 to 19.5 and b at 0.25 to 12.25, so no height is shared and a goes
    // on alone above b. The third has a at 0 to 5.5 and b at 3.0 to 17.5: a alone, then both
    // together, then b alone.
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.layersA);
        hostsdk::ResetHost();
        hostsdk::SetPostFile(L"");
        int32_t const a = AddWrittenOp(c.layersA, 0.0, 0.0);
        // At x = 50 this operation lies clear of the first, which spans -1 to 10, so the
        // coordinates in a line also tell which source it came from.
        int32_t const b = AddWrittenOp(c.layersB, c.baseB, 50.0);
        EXPECT_TRUE(expectedtext::MatchesStored(MergedText({a, b}), Stored(c.expected)));
    }
}

TEST_F(MergedBytesTest, LargerRunsInTheWritersLayoutMergeToTheSameBytes)
{
    struct Case
    {
        int levels;
        char const* expected;
    };
    Case const cases[] = {
        {10, "layout-10-levels.txt"},
        {300, "layout-300-levels.txt"},
        {1000, "layout-1000-levels.txt"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.levels);
        hostsdk::ResetHost();
        hostsdk::SetPostFile(L"");
        std::vector<double> a, b;
        for (int k = 0; k < c.levels; ++k)
        {
            a.push_back(0.5 * (k + 1));
            // Every third level shares a's height and the others lie 0.25 above it: a has 0.5,
            // 1.0, 1.5, 2.0 where b has 0.5, 1.25, 1.75, 2.0. Ten levels each thus give 4 shared
            // and 12 single heights. All of them are multiples of a quarter and exact in a double,
            // so shared heights are equal to the last bit.
            b.push_back(k % 3 == 0 ? 0.5 * (k + 1) : 0.5 * (k + 1) + 0.25);
        }
        // Only the first operation has a leading comment, and it must be added first, since its
        // number appears in the stored text.
        int32_t const first = AddFamilyOp(a, L"DravinQUOR", {NciComment(L"QUORLayerThickness 0.5")});
        int32_t const second = AddFamilyOp(b);
        EXPECT_TRUE(expectedtext::MatchesStored(MergedText({first, second}), Stored(c.expected)));
    }
}
