/*
 * Checks how the surface-outline settings start out, how they pass through XML and what they
 * report about the tool. Every test builds its own TestSurfaceParams, so no state carries over
 * from one to the next. Settings leave through Exported as text and return through Imported into
 * another set, where the element's suffix decides whether they are read.
 */
#include "Baskel/Params/SurfaceOutlineEngineParams.h"

#include "Baskel/tests/SurfaceOutlineTestSupport.h"
#include "Baskel/tests/XmlTestSupport.h"

#include <gtest/gtest.h>

using surfacetest::TestSurfaceParams;
using xmltest::Exported;
using xmltest::Imported;

TEST(SurfaceOutlineEngineParams, DefaultsAndExportLayout)
{
    TestSurfaceParams params;
    EXPECT_FALSE(params.slicingSolids);
    EXPECT_EQ(params.GetNumTopLayers(), 0);
    EXPECT_EQ(params.GetStockOnTopOption(), StockOnTopOption::addLayers);
    EXPECT_EQ(params.GetStrategy(), ToolpathOperation::surfaceOutline);
    EXPECT_FALSE(params.reverseAlternatingLayerDir || params.reverseOrderEachLayer ||
                 params.reverseContoursEachLayer);

    std::string const xml = Exported(params);
    // A search from the back limited to position 0 can match just the beginning, so this is a
    // prefix check: the three switches come first, in this order, directly before the engine
    // element.
    EXPECT_EQ(
        xml.rfind("<SurfaceOutlineEngineParams reverseAlternatingLayerDir=\"false\" "
                  "reverseOrderEachLayer=\"false\" reverseContoursEachLayer=\"false\"><ToolpathEngineParams",
                  0),
        0u)
        << xml;
    std::size_t const engine = xml.find("<ToolpathEngineParams"), slicer = xml.find("<SlicerParams"),
                      top = xml.find("<TopLayerableParams"), seam = xml.find("<SeamAvoidableParams");
    // A missing element gives npos, the largest value, which breaks one of the comparisons for the
    // first three; the last one needs its own test.
    EXPECT_TRUE(engine < slicer && slicer < top && top < seam && seam != std::string::npos) << xml;
    EXPECT_NE(xml.find("slicingSolids=\"false\""), std::string::npos);
}

TEST(SurfaceOutlineEngineParams, SwitchesReadByTheirLeadingWord)
{
    struct Case
    {
        char const* value;
        bool before;
        bool after;
    };
    // The before column tells a value that clears the switch from one that is ignored: "falsehood"
    // turns true into false, while "tru" and the empty text leave true standing. The "yes" row
    // starts from false, so it shows that such a word does not set the switch.
    Case const cases[] = {
        {"TRUE", false, true}, {"True", false, true},      {"yes", false, false},
        {"", true, true},      {"falsehood", true, false}, {"tru", true, true},
    };
    for (Case const& c : cases)
    {
        TestSurfaceParams params;
        params.reverseContoursEachLayer = c.before;
        Imported(params,
                 std::string("<SurfaceOutlineEngineParams reverseContoursEachLayer=\"") + c.value + "\"/>");
        EXPECT_EQ(params.reverseContoursEachLayer, c.after) << c.value;
        EXPECT_FALSE(params.reverseAlternatingLayerDir) << "an absent attribute is left alone";
    }
}

TEST(SurfaceOutlineEngineParams, RoundTripWithSuffix)
{
    TestSurfaceParams source;
    // One switch stays false, so that a reader setting all three would be noticed.
    source.reverseAlternatingLayerDir = true;
    source.reverseContoursEachLayer = true;
    source.SetLayerHeight(0.75);
    source.SetNumTopLayers(2);
    source.SetSurfaceTolerance(0.125);
    std::string const xml = Exported(source, L"_3");
    EXPECT_EQ(xml.rfind("<SurfaceOutlineEngineParams_3 ", 0), 0u) << xml;

    TestSurfaceParams other;
    Imported(other, xml, L"_4");
    EXPECT_FALSE(other.reverseAlternatingLayerDir) << "an element of another suffix is not read";

    TestSurfaceParams read;
    Imported(read, xml, L"_3");
    EXPECT_TRUE(read.reverseAlternatingLayerDir);
    EXPECT_FALSE(read.reverseOrderEachLayer);
    EXPECT_TRUE(read.reverseContoursEachLayer);
    EXPECT_DOUBLE_EQ(read.LayerHeight(), 0.75);
    EXPECT_EQ(read.GetNumTopLayers(), 2);
    EXPECT_DOUBLE_EQ(read.SurfaceTolerance(), 0.125);

    TestSurfaceParams copy(source);
    EXPECT_TRUE(copy.reverseAlternatingLayerDir && copy.reverseContoursEachLayer);
    EXPECT_DOUBLE_EQ(copy.LayerHeight(), 0.75);
}

TEST(SurfaceOutlineEngineParams, ToolInformationFollowsTheOutlineSettings)
{
    TestSurfaceParams params;
    params.outline.Bead().width = 2.5;
    params.controller.SetTravelSpeed(1234.0);
    ToolpathEngineParams::ToolInfo info;
    params.ExtractToolInformation(info);
    EXPECT_DOUBLE_EQ(info.beadWidth, 2.5);
    // The expected speed is read back from the outline settings, so the check holds whether or not
    // they share the controller changed above.
    EXPECT_DOUBLE_EQ(info.travelSpeed, params.outline.Controller().TravelSpeed());
    auto const beads = params.PossibleBeadDimensions();
    ASSERT_EQ(beads.size(), 1u);
    // Compared by address: the list has to point at the outline's own bead, not at a copy.
    EXPECT_EQ(beads[0], &params.outline.Bead());
}
