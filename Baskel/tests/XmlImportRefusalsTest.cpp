// The values parameter imports keep out are reported to a collector with the element, the attribute, the
// text, the reason and the line, and only while one collects; the sets keep their values.
#include "Baskel/Params/XmlImportRefusals.h"
#include "Baskel/Params/BeadParams.h"
#include "Baskel/Params/ThreeAxisParams.h"
#include "Baskel/Strategies/Fill/FillToolpathParams.h"
#include "Baskel/Strategies/HatchRaftToolpathParams.h"
#include "Baskel/tests/FillFixtures.h"
#include "Baskel/tests/XmlTestSupport.h"
#include "platform/win/WideText.h"

#include <functional>
#include <string>

using xmltest::Exported;
using xmltest::Imported;

TEST(XmlImportRefusals, EverySetReportsWhatItKeepsOut)
{
    // Captured by reference in the raft runner, so it has to outlive the calls made through it.
    strategytest::TestController const controller;
    // Imports the document into a fresh set and answers its export before and after.
    using Run = std::function<std::pair<std::string, std::string>(std::string const&)>;
    // A new set is built on every call, so one document cannot affect the next. Comparing exports
    // covers all the exported values at once, not just the attribute under test.
    Run const fill = [&](std::string const& document)
    {
        filltest::TestFillParams set(true);
        std::string const before = Exported(set);
        Imported(set, document);
        return std::pair(before, Exported(set));
    };
    Run const raft = [&](std::string const& document)
    {
        HatchRaftToolpathParams set(true, controller);
        std::string const before = Exported(set);
        Imported(set, document);
        return std::pair(before, Exported(set));
    };
    Run const threeAxis = [&](std::string const& document)
    {
        ThreeAxisParams set(true);
        std::string const before = Exported(set);
        Imported(set, document);
        return std::pair(before, Exported(set));
    };
    struct Case
    {
        char const* what;
        // Refers to one of the named runners above, which outlive the table.
        Run const& run;
        std::string document;
        char const* refusal; // nullptr: taken without a word
    } const cases[] = {
        {"unknown fill style", fill, "<FillToolpathParams style=\"Diagonal\"/>",
         "FillToolpathParams style=\"Diagonal\" (line 1) is not a fill style"},
        {"negative fillet", fill, "<FillToolpathParams\nfilletRadiusRatio=\"-0.5\"/>",
         "FillToolpathParams filletRadiusRatio=\"-0.5\" (line 2) is negative"},
        {"overlap of a whole bead", fill,
         "<FillToolpathParams>\n  <ToolpathParams overlapRatio=\"1\"/>\n</FillToolpathParams>",
         "ToolpathParams overlapRatio=\"1\" (line 2) is not an overlap ratio from 0 up to 1"},
        {"negative least pass", fill,
         "<FillToolpathParams><ToolpathParams minPassLength=\"-3\"/></FillToolpathParams>",
         "ToolpathParams minPassLength=\"-3\" (line 1) is negative"},
        {"bead width not a number", fill,
         "<FillToolpathParams><ToolpathParams><BeadParams "
         "width=\"wide\"/></ToolpathParams></FillToolpathParams>",
         "BeadParams width=\"wide\" (line 1) is not a number"},
        {"unknown bead shape", fill,
         "<FillToolpathParams><ToolpathParams><BeadParams "
         "shape=\"Round\"/></ToolpathParams></FillToolpathParams>",
         "BeadParams shape=\"Round\" (line 1) is none of Obround, Oval or Rectangular"},
        {"zero patch", raft, "<HatchRaftToolpathParams patchSize=\"0\"/>",
         "HatchRaftToolpathParams patchSize=\"0\" (line 1) is not a positive number"},
        {"unknown selection", threeAxis, "<ThreeAxisParams toolVectorSelectionMethod=\"Plane\"/>",
         "ThreeAxisParams toolVectorSelectionMethod=\"Plane\" (line 1) is none of plane, line or arc"},
        {"a sound fill", fill, "<FillToolpathParams style=\"OneWay\" filletRadiusRatio=\"0.3\"/>", nullptr},
    };
    for (Case const& c : cases)
    {
        // Has to exist before the import runs, since refusals are gathered only while a collector
        // lives. A new one for each case keeps earlier refusals out of the text.
        XmlImportRefusals refusals;
        auto const [before, after] = c.run(c.document);
        if (!c.refusal)
        {
            // A sound document may change the set, so before and after are not compared here; only
            // silence is required.
            EXPECT_TRUE(refusals.List().empty()) << c.what << ": " << winstub::WideToUtf8(refusals.Text());
            continue;
        }
        // The whole text is compared, so a second, unexpected refusal would fail the case too.
        EXPECT_EQ(winstub::WideToUtf8(refusals.Text()), c.refusal) << c.what;
        EXPECT_EQ(after, before) << c.what; // the set keeps its values
    }

    // Nested collectors: the inner one takes the refusals while it lives.
    XmlImportRefusals outer;
    {
        // The inner scope matters: when this collector is destroyed, refusals go to the outer one
        // again.
        XmlImportRefusals inner;
        raft("<HatchRaftToolpathParams patchSize=\"-1\"/>");
        EXPECT_EQ(inner.List().size(), 1u);
    }
    raft("<HatchRaftToolpathParams patchSize=\"-2\"/>");
    // One entry, holding -2, shows both halves of the rule: the -1 refused earlier did not reach
    // the outer collector, and the -2 did. The size is asserted first because the next line
    // indexes the list.
    ASSERT_EQ(outer.List().size(), 1u);
    EXPECT_EQ(outer.List()[0].value, L"-2");
}

TEST(XmlImportRefusals, BeadWidthMustBeAPositiveNumber)
{
    // A bead of no width steps its passes by nothing: the walks built on it would never end.
    struct Case
    {
        // The refused texts fail for different reasons. "-0" compares equal to zero, so it is not
        // positive; "nan" and "inf" parse but are not finite; "1e999" exceeds the largest double,
        // about 1.8e308. "1e-300" is tiny but still a positive double, so it is taken.
        char const* width;
        char const* refusal; // nullptr: taken
    } const cases[] = {
        {"0", "BeadParams width=\"0\" (line 1) is not a positive number"},
        {"-0", "BeadParams width=\"-0\" (line 1) is not a positive number"},
        {"-1.5", "BeadParams width=\"-1.5\" (line 1) is not a positive number"},
        {"nan", "BeadParams width=\"nan\" (line 1) is not a finite number"},
        {"inf", "BeadParams width=\"inf\" (line 1) is not a finite number"},
        {"1e999", "BeadParams width=\"1e999\" (line 1) is beyond the range of a double"},
        {"1e-300", nullptr},
        {"0.8", nullptr},
    };
    for (Case const& c : cases)
    {
        // The starting width of 1.2 appears in none of the cases, so a width that was kept can be
        // told from one that was read.
        BeadParams bead(BeadShape::oval, 1.2, 1.0, 0.5);
        XmlImportRefusals refusals;
        // The height follows the width in the element, so reading it shows that a refused width
        // does not end the import. 0.25 is exact in binary and can be compared without a
        // tolerance.
        Imported(bead, std::string("<BeadParams width=\"") + c.width + "\" height=\"0.25\"/>");
        EXPECT_EQ(bead.height, 0.25) << c.width; // the other values are read all the same
        if (c.refusal)
        {
            EXPECT_EQ(winstub::WideToUtf8(refusals.Text()), c.refusal) << c.width;
            EXPECT_EQ(bead.width, 1.2) << c.width;
        }
        else
        {
            EXPECT_TRUE(refusals.List().empty()) << c.width << ": " << winstub::WideToUtf8(refusals.Text());
            // Converting the same text again gives the expected double, so exact equality holds.
            // Only accepted widths get here; std::stod would throw on "1e999".
            EXPECT_EQ(bead.width, std::stod(c.width)) << c.width;
        }
    }
}
