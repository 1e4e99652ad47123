/*
 * Checks that the debugger page turns the option words of the process-wide TivuDebugger into check
 * boxes and back. Most of this is a table: each case loads one word, samples some boxes, may let
 * the user press one, closes with OK and compares the rebuilt word. Further tests cover Enter and
 * Cancel, which must write nothing, and the colours of the swatches. The instance is shared, so
 * the fixture swaps in blank switches and puts a saved copy back afterwards.
 */
#include "Dravin/DravinGeneric/pages/DebuggerPropPage.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/tests/DialogPageTestSupport.h"
#include "platform/win/KeyState.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace
{
class DebugPage : public DebuggerPropPage
{
public:
    std::optional<COLORREF> SwatchColour(int id) const
    {
        for (UILabel const& swatch : m_swatches)
            if (swatch.GetDlgCtrlID() == id)
                return swatch.BackgroundColor();
        // Answers an unknown id with a colour that no test expects, so it cannot be mistaken for
        // nullopt, which a swatch without its own background gives.
        return RGB(1, 2, 3);
    }
};

class DebuggerPropPageTest : public DialogPageTest
{
protected:
    // The debugger is the process's: each case starts from cleared switches and leaves them as they were.
    void SetUp() override
    {
        DialogPageTest::SetUp();
        // The copy has to be taken before the blank one is assigned, or TearDown would restore
        // cleared switches.
        saved = std::make_unique<TivuDebugger>(TivuDebugger::Instance());
        TivuDebugger blank;
        TivuDebugger::Instance() = blank;
    }
    void TearDown() override
    {
        TivuDebugger::Instance() = *saved;
        DialogPageTest::TearDown();
    }
    std::unique_ptr<DebugPage> Make()
    {
        DravinGeneric::ResourceSwitch const resources;
        return std::make_unique<DebugPage>();
    }
    static int Checked(CWnd& page, int id)
    {
        // Needs the page's window, so it is called from within a step. The answers 0 and 1 are the
        // values used in the case tables.
        return static_cast<int>(::SendMessageW(::GetDlgItem(page.m_hWnd, id), BM_GETCHECK, 0, 0));
    }

    std::unique_ptr<TivuDebugger> saved;
};
} // namespace

TEST_F(DebuggerPropPageTest, BoxesShowTheirBitsAndOkRebuildsEveryWordFromThem)
{
    TivuDebugger& debugger = TivuDebugger::Instance();
    struct Case
    {
        const char* what;
        // A pointer to member names the word under test, so one loop can load and compare
        // different words.
        uint32_t TivuDebugger::*word;
        uint32_t before;
        std::map<int, int> shown; // box -> check
        std::function<void(uistub::ScriptedUser&)> work;
        uint32_t after;
    };
    auto none = [](uistub::ScriptedUser&) {};
    // The slicer words do not come back as loaded: 2 becomes 42 (2 + 8 + 32) and 4 becomes 21 (1 +
    // 4 + 16). Bits without a box differ: the toolpath word loses its 1, so 3 becomes 2, while the
    // research word keeps its 2, and checking 18519 makes it 3.
    Case const cases[] = {
        {"slicer good geometry alone",
         &TivuDebugger::m_slicerOptions,
         2,
         {{18460, 1}, {18469, 0}, {18470, 0}, {18471, 0}, {18472, 0}, {18473, 0}},
         none,
         42},
        {"slicer failed contour files",
         &TivuDebugger::m_slicerOptions,
         4,
         {{18460, 0}, {18469, 1}, {18473, 1}},
         none,
         21},
        {"comments have no box", &TivuDebugger::m_toolpathGenerationOptions, 1 | 2, {{18528, 1}}, none, 2},
        {"void optimisation has no box", &TivuDebugger::m_researchOptions, 2, {{18519, 0}}, none, 2},
        {"research analysis checked by the user",
         &TivuDebugger::m_researchOptions,
         2,
         {{18519, 0}},
         [](uistub::ScriptedUser& u) { u.Press(18519); },
         3},
        {"fill bits in their table order",
         &TivuDebugger::m_fillOptions,
         8 | 1024,
         {{18484, 1}, {18482, 1}, {18481, 0}},
         [](uistub::ScriptedUser& u) { u.Press(18481); },
         8 | 1024 | 16},
        {"a radial box cleared",
         &TivuDebugger::m_radialOptions,
         3,
         {{18555, 1}, {18556, 1}},
         [](uistub::ScriptedUser& u) { u.Press(18556); },
         1},
    };
    for (Case const& c : cases)
    {
        // Clears the words that the previous case's OK rebuilt, so that just this case's bits are
        // set.
        debugger = TivuDebugger();
        debugger.*c.word = c.before;
        auto page = Make();
        std::map<int, int> shown;
        user.Do(
            [&](HWND)
            {
                for (auto const& [id, check] : c.shown)
                    shown[id] = Checked(*page, id);
            });
        // Queued after the sampling step, so shown holds the boxes as loaded, before any press.
        c.work(user);
        EXPECT_EQ(RunPages({page.get()}), IDOK) << c.what;
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_EQ(debugger.*c.word, c.after) << c.what;
    }
}

TEST_F(DebuggerPropPageTest, EnterAndCancelLeaveTheSwitchesAlone)
{
    TivuDebugger& debugger = TivuDebugger::Instance();
    // OK would drop this bit, which has no box, so finding it unchanged shows that nothing was
    // written.
    debugger.m_toolpathGenerationOptions = 1;
    debugger.m_boundaryOptions = 64;
    auto page = Make();
    uint32_t afterEnter = 0;
    user.Focus(18466); // the key goes to the page
    // Changes a box so that there is something pending which neither Enter nor Cancel may store.
    user.Press(18466);
    user.Key(VK_RETURN);
    user.Do([&](HWND) { afterEnter = debugger.m_boundaryOptions; });
    EXPECT_EQ(RunPages({page.get()}, IDCANCEL), IDCANCEL);
    EXPECT_EQ(afterEnter, 64u);
    EXPECT_EQ(debugger.m_boundaryOptions, 64u);
    EXPECT_EQ(debugger.m_toolpathGenerationOptions, 1u);
}

TEST_F(DebuggerPropPageTest, SwatchesTakeTheirColoursOrKeepTheDefault)
{
    auto page = Make();
    std::vector<std::optional<COLORREF>> colours;
    user.Do(
        [&](HWND)
        {
            // The last two swatches have no colour of their own and are expected to answer
            // nullopt.
            for (int id : {18529, 18527, 18502, 18503, 18498, 18504})
                colours.push_back(page->SwatchColour(id));
        });
    RunPages({page.get()});
    EXPECT_EQ(colours,
              (std::vector<std::optional<COLORREF>>{RGB(10, 10, 10), RGB(255, 0, 255), RGB(75, 0, 130),
                                                    RGB(255, 255, 0), std::nullopt, std::nullopt}));
}
