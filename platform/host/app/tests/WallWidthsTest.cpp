// Walls of every width, on both bead sets a user meets (the large-format defaults' 21 mm bead in 5.08 mm
// layers, and a desktop bead of 0.45 mm in 0.2 mm layers): a slab from a fifth of a bead to three beads
// wide lays every layer it is sliced into, and from one bead up its beads cover most of the section. A block
// with a rib in that band lays the rib, and the layers a part's tip leaves bare are named on both roads.
#include "platform/host/app/CamHost.h"
#include "platform/host/app/PlanarSliceJob.h"
#include "platform/host/app/tests/CamHostTestSupport.h"
#include "platform/host/app/tests/WallFixtures.h"

#include "Baskel/BaskelGlobals.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/WideText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The set the desktop comparisons run at: 0.45 mm beads in 0.2 mm layers.
QUORPlanarSliceEngineParams DesktopBeadParams()
{
    QUORPlanarSliceEngineParams params(true);
    std::wstring error;
    EXPECT_TRUE(
        LoadPlanarSliceParams((camhosttest::DataFolder() / "desktop-bead.xml").wstring(), params, error))
        << winstub::WideToUtf8(error);
    return params;
}

struct WallRun
{
    std::size_t sliced = 0;
    HostLayerList layers;
    BareSectionNotes bare;
    std::string error;
};

WallRun RunWall(QUORPlanarSliceEngineParams params, std::vector<STLFacet> facets)
{
    WallRun run;
    std::vector<Slice> const slices = SlicePart(std::move(facets), params);
    run.sliced = slices.size();
    std::wstring error;
    winstub::DebugOutputCapture quiet([](wchar_t const*) {}, false);
    if (!RunLargeFormatEngine(params, slices, CamHostOperationId, run.layers, error, &run.bare))
        run.error = winstub::WideToUtf8(error);
    return run;
}

double WallNumber(std::string const& text, std::string const& key)
{
    std::size_t const at = text.find(key);
    return at == std::string::npos ? -1.0 : std::strtod(text.c_str() + at + key.size(), nullptr);
}

bool WallSays(std::string const& text, std::string const& part)
{
    return text.find(part) != std::string::npos;
}
} // namespace

// The boundary pass keeps only what is wider than twice its first offset, (2 - 0.5) bead widths at its
// largest overlap of a half, and the thin walls take walls only up to (2 - 0.75) bead widths and the
// surface tolerance. Left to those limits a slab between 1.25 and 1.5 beads wide took no bead: at the 21 mm
// bead the 27 to 31 mm slabs were refused, and at 0.45 mm the 0.60 and 0.65 mm slabs laid 1 of 20 layers
// and the run succeeded. A part that can be built was not, without a word. Now the thin walls take every wall
// the boundary pass leaves. The deposited area of a layer is its bead length times the bead width.
TEST(WallWidths, EveryWidthLaysEveryLayerOverItsSection)
{
    g_endTivuToolpathProcessing.store(false);
    struct BeadSet
    {
        char const* what;
        QUORPlanarSliceEngineParams params;
        double bead;
        double length;
        double height;
    } const sets[] = {
        {"the large-format defaults", QUORPlanarSliceEngineParams(true), 21.0, 400.0, 15.24},
        {"a desktop bead", DesktopBeadParams(), 0.45, 20.0, 4.0},
    };
    for (BeadSet const& set : sets)
    {
        // Each width that falls short, as a row: beads across, layers laid of those sliced, the least share
        // of a layer's section its beads cover.
        std::ostringstream faults;
        for (int step = 4; step <= 60; ++step)
        {
            double const across = 0.05 * step;
            double const width = across * set.bead;
            WallRun const run = RunWall(set.params, wallfixtures::Slab(set.length, width, set.height));
            double least = 1e300;
            for (auto const& layer : run.layers)
            {
                double const deposited = LayerTotals(*layer).beadLength * set.bead;
                least = std::min(least, deposited / (width * set.length));
            }
            bool const everyLayer = run.sliced > 0 && run.layers.size() == run.sliced;
            bool const covered = across < 1.0 - 1e-9 || least >= 0.7;
            if (!everyLayer || !covered || !run.bare.sections.empty() || !run.error.empty())
                faults << "\n  " << across << " beads (" << width << " mm): " << run.layers.size() << " of "
                       << run.sliced << " layers, least cover " << (run.layers.empty() ? 0.0 : least)
                       << ", bare " << run.bare.sections.size() << " " << run.error;
        }
        EXPECT_EQ(faults.str(), "") << set.what << ": widths that fall short:";
    }
}

namespace
{
class WallRoad : public camhosttest::ScratchTest
{
protected:
    struct Outcome
    {
        int status = -1;
        std::string out, err;
        double beadLength = -1.0;
        long layers = -1;
    };

    Outcome Direct(std::wstring const& model, std::wstring const& params)
    {
        std::vector<std::wstring> args{L"--data-folder", WPath("direct" + std::to_string(++m_runs))};
        if (!params.empty())
            args.insert(args.end(), {L"--params", params});
        args.push_back(model);
        return Run(args);
    }

    Outcome AddIn(std::wstring const& model, std::wstring const& params)
    {
        return Run(camhosttest::PlanarSliceAddInArgs(
            L"" CAMHOST_ADDINS, WPath("addin" + std::to_string(++m_runs)), model, params));
    }

    std::string AddInReport() const
    {
        return camhosttest::ReadAll(Path("addin" + std::to_string(m_runs)) / "Orvex" / "ToolpathReport.txt");
    }

    std::wstring Model(std::string const& name, std::vector<STLFacet> const& facets)
    {
        return Write(name, wallfixtures::AsciiStlOf(facets));
    }

    int m_runs = 0;

private:
    static Outcome Run(std::vector<std::wstring> const& args)
    {
        std::ostringstream out, err;
        Outcome run;
        run.status = RunCamHost(args, out, err);
        run.out = out.str();
        run.err = err.str();
        run.beadLength = WallNumber(run.out, "Bead length: ");
        run.layers = static_cast<long>(WallNumber(run.out, "Layers: "));
        return run;
    }
};
} // namespace

// A rib between 1.25 and 1.5 beads wide, standing from a block: the boundary pass's first offset cuts it
// off the block and the thin walls left it to the boundary, so the run laid the block's own bead length
// (the 0.6 mm rib at the 0.45 mm bead, the 28 mm wall at the 21 mm bead) and said nothing. On both roads the
// rib is now laid: more bead than the block alone, every layer, and no layer or region left bare.
TEST_F(WallRoad, ARibInTheBandIsLaidOnBothRoads)
{
    g_endTivuToolpathProcessing.store(false);
    std::wstring const desktop = (camhosttest::DataFolder() / "desktop-bead.xml").wstring();
    struct Case
    {
        char const* what;
        std::vector<STLFacet> block, withRib;
        std::wstring params;
        // The rib's beads: along its length at least once more on each layer.
        double ribLength;
    } const cases[] = {
        {"a 0.6 mm rib at the 0.45 mm bead", wallfixtures::Slab(10, 10, 10),
         wallfixtures::BlockWithRib(10, 20, 0.6, 10), desktop, 20.0},
        {"a 28 mm wall at the 21 mm bead", wallfixtures::Slab(200, 200, 60),
         wallfixtures::BlockWithRib(200, 300, 28, 60), L"", 300.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Outcome const block = Direct(Model("block.stl", c.block), c.params);
        ASSERT_EQ(block.status, CamHostExit::done) << block.err;
        std::wstring const model = Model("rib.stl", c.withRib);
        for (bool addIn : {false, true})
        {
            Outcome const rib = addIn ? AddIn(model, c.params) : Direct(model, c.params);
            char const* road = addIn ? "the add-in road" : "the direct road";
            ASSERT_EQ(rib.status, CamHostExit::done) << road << ": " << rib.err << rib.out;
            EXPECT_EQ(rib.layers, block.layers) << road << ": " << rib.out;
            EXPECT_GT(rib.beadLength, block.beadLength + block.layers * c.ribLength) << road << ": " << rib.out;
            EXPECT_FALSE(WallSays(rib.out, "laid no bead")) << road << ": " << rib.out;
        }
    }
}

// A band wall in a region where the thin walls' own limit takes another wall: the region was not left whole,
// so the band wall was not walked again and the run laid the block and the narrow wall alone, saying nothing
// (a 1.4 bead rib beside a 1.1 bead rib, a rib 1.1 beads wide over its first half and 1.4 beyond). On both
// roads the band wall is now laid too, its beads covering most of its section on every layer.
TEST_F(WallRoad, ABandWallBesideANarrowWallIsLaidOnBothRoads)
{
    g_endTivuToolpathProcessing.store(false);
    std::wstring const desktop = (camhosttest::DataFolder() / "desktop-bead.xml").wstring();
    double const bead = 0.45, narrowWidth = 1.1 * bead, bandWidth = 1.4 * bead;
    struct Case
    {
        char const* what;
        // The part without its band wall, and with it.
        std::vector<STLFacet> narrow, withBand;
        double bandLength;
    } const cases[] = {
        {"a band rib beside a narrow rib", wallfixtures::BlockWithRib(10, 20, narrowWidth, 10),
         wallfixtures::BlockWithTwoRibs(10, 20, narrowWidth, bandWidth, 10), 20.0},
        {"a rib narrow over its first half", wallfixtures::BlockWithRib(10, 10, narrowWidth, 10),
         wallfixtures::BlockWithSteppedRib(10, 10, 20, narrowWidth, bandWidth, 10), 10.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Outcome const narrow = Direct(Model("narrow.stl", c.narrow), desktop);
        ASSERT_EQ(narrow.status, CamHostExit::done) << narrow.err;
        ASSERT_GT(narrow.layers, 0) << narrow.out;
        std::wstring const model = Model("band.stl", c.withBand);
        for (bool addIn : {false, true})
        {
            Outcome const band = addIn ? AddIn(model, desktop) : Direct(model, desktop);
            char const* road = addIn ? "the add-in road" : "the direct road";
            ASSERT_EQ(band.status, CamHostExit::done) << road << ": " << band.err << band.out;
            EXPECT_EQ(band.layers, narrow.layers) << road << ": " << band.out;
            // The deposited area beyond the part without the band wall, as a share of the band wall's
            // section.
            double const cover = (band.beadLength - narrow.beadLength) * bead /
                                 (static_cast<double>(narrow.layers) * bandWidth * c.bandLength);
            EXPECT_GE(cover, 0.7) << road << ": " << band.out << "\nwithout the band wall: " << narrow.out;
            EXPECT_FALSE(WallSays(band.out, "laid no bead")) << road << ": " << band.out;
        }
    }
}

// A square pyramid's tip narrows below what a bead takes: the run said "Sliced into 50 layers" and laid 47
// with no word of the 3 it left (a part printed short without notice); a pin too thin for a bead beside a
// block was left out of every layer as silently. Both roads now name them with their
// heights and the widest of their sections against the bead, the direct road in its summary too, the add-in
// road in its status texts and its report; the run still succeeds with the layers it laid.
TEST_F(WallRoad, TheLayersATipLeavesBareAreNamedOnBothRoads)
{
    g_endTivuToolpathProcessing.store(false);
    std::wstring const desktop = (camhosttest::DataFolder() / "desktop-bead.xml").wstring();
    std::wstring const model = Model("pyramid.stl", wallfixtures::Pyramid(10, 10));
    std::string const bare =
        "Toolpath: 3 of 50 layers laid no bead, no strategy taking their sections: z = 9.5000, 9.7000, "
        "9.9000 mm; the widest of them is 0.4990 mm across (bounds 0.5000 x 0.5000 mm), for beads 0.4500 mm "
        "wide and passes longer than 0.4500 mm; a boundary pass needs 0.6750 mm";
    Outcome const direct = Direct(model, desktop);
    ASSERT_EQ(direct.status, CamHostExit::done) << direct.err;
    EXPECT_EQ(direct.layers, 47) << direct.out;
    EXPECT_TRUE(WallSays(direct.out, "Sliced into 50 layers of 0.2000 mm\n")) << direct.out;
    EXPECT_TRUE(WallSays(direct.out, "\n" + bare + "\nLayers: 47, ")) << direct.out;
    EXPECT_TRUE(WallSays(direct.out, "\nToolpath: 3 of 50 layers laid no bead\nOutput: ")) << direct.out;

    Outcome const addIn = AddIn(model, desktop);
    ASSERT_EQ(addIn.status, CamHostExit::done) << addIn.err;
    EXPECT_EQ(addIn.layers, 47) << addIn.out;
    EXPECT_TRUE(WallSays(addIn.out, "status: " + bare + "\n")) << addIn.out;
    EXPECT_TRUE(WallSays(AddInReport(), "\n" + bare + "\n")) << AddInReport();

    // A pin too thin for a bead beside a block: every layer lays the block, and the pin is named as a region
    // left bare on each of them.
    std::vector<STLFacet> pinned = wallfixtures::Slab(10, 10, 4);
    for (STLFacet const& f : wallfixtures::Prism({{15, 5}, {15.3, 5}, {15.3, 5.3}, {15, 5.3}}, 4))
        pinned.push_back(f);
    Outcome const pin = Direct(Model("pin.stl", pinned), desktop);
    ASSERT_EQ(pin.status, CamHostExit::done) << pin.err;
    EXPECT_EQ(pin.layers, 20) << pin.out;
    EXPECT_TRUE(WallSays(pin.out, "\nToolpath: 20 of 20 layers laid no bead in 20 regions of their sections: "
                                  "z = 0.1000, 0.3000, "))
        << pin.out;
    EXPECT_TRUE(WallSays(pin.out, " and 8 more; the widest of them is 0.2994 mm across (bounds 0.3000 x "
                                  "0.3000 mm), for beads 0.4500 mm wide and passes longer than 0.4500 mm; a "
                                  "boundary pass needs 0.6750 mm\nLayers: 20, "))
        << pin.out;
    EXPECT_TRUE(WallSays(pin.out, "\nToolpath: 20 of 20 layers laid none in part of their sections\nOutput: "))
        << pin.out;
}
