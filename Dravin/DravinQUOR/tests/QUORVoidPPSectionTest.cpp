/*
 * Shows the void section on a host page for stored overlaps of 60 and 25 percent, reads both
 * overlap fields while the page is open, and checks after the run that the parameters still hold
 * the stored values.
 */
#include "Dravin/DravinQUOR/sections/QUORVoidPPSection.h"

#include "Baskel/Strategies/VoidToolpathParams.h"
#include "Dravin/DravinGeneric/tests/PageTestSupport.h"

namespace
{
class QUORVoidSectionTest : public PageTest
{
protected:
    // The controller comes from the base fixture, which is constructed before this member and so
    // can be passed to it.
    QUORVoidSectionTest() : voids(true, controller) {}
    VoidToolpathParams voids;
};
} // namespace

TEST_F(QUORVoidSectionTest, TheOverlapsAreShownAsStoredAndKeptOnApplying)
{
    struct Case
    {
        double storedPercent;
        std::wstring shown;
    };
    for (Case c : {Case{60.0, L"60"}, Case{25.0, L"25"}})
    {
        SCOPED_TRACE(c.storedPercent);
        voids.SetDoToolpath(true);
        ASSERT_TRUE(voids.SetOverlapPercent(c.storedPercent, false));
        // An extension overlap above 100 percent is shown and kept without being cut.
        voids.SetExtensionOverlapPercent(120.0);
        QUORVoidPPSection section(voids);
        SectionHostPage page(7322, {&section});
        std::wstring shown, extension;
        user.Do(
            [&](HWND)
            {
                shown = TextOf(page, 18311);
                extension = TextOf(page, 18312);
            });
        RunPage(page);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(extension, L"120");
        EXPECT_DOUBLE_EQ(voids.OverlapPercent(), c.storedPercent);
        EXPECT_DOUBLE_EQ(voids.ExtensionOverlapPercent(), 120.0);
    }
}
