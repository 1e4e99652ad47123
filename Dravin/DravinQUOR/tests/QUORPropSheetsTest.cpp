/*
 * Drives the planar slice, outline and surface outline property sheets through a simulated user,
 * then checks what they show and what reaches the parameter objects. Calls on `user` queue steps
 * that play back in order while DoModal runs, so a test writes its script first, opens the sheet,
 * and asserts afterwards. Lambdas given to user.Do inspect the sheet while it is still open and
 * leave their findings in locals captured by reference. The fixture keeps one parameter object and
 * one operation for each sheet; the sheets write into those objects, so an edit made through one
 * sheet is still there for the next in the same test.
 */
#include "Dravin/DravinQUOR/sheets/QUOROutlinePropSheet.h"
#include "Dravin/DravinQUOR/sheets/QUORPlanarSlicePropSheet.h"
#include "Dravin/DravinQUOR/sheets/QUORSurfaceOutlinePropSheet.h"

#include "Baskel/QUORCore/Params/QUOROutlineEngineParams.h"
#include "Baskel/QUORCore/Params/QUORPlanarSliceEngineParams.h"
#include "Baskel/QUORCore/Params/QUORSurfaceOutlineEngineParams.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/pages/ControlParamsPropPage.h"
#include "Dravin/DravinGeneric/pages/ToolPropPage.h"
#include "Dravin/DravinQUOR/pages/QUOROutlinePropPages.h"
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceBoundaryPassesPropPage.h"
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceFillPassesPropPage.h"
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceGeometryPropPage.h"
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceProcessPropPage.h"
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceThinwallPassesPropPage.h"
#include "Dravin/DravinQUOR/pages/QUORPlanarSliceToolpathPropPage.h"
#include "Dravin/DravinQUOR/pages/QUORSurfaceOutlinePropPages.h"
#include "Dravin/DravinQUOR/tests/QUORSectionTestSupport.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Chains.h"
#include "platform/host/sdk/Messages.h"
#include "platform/ui/SuspendWindow.h"
#include "platform/win/Help.h"
#include "platform/win/KeyState.h"

#include <functional>
#include <optional>
#include <typeindex>

namespace
{
// These ids repeat on the pages of each pass strategy, so the page chosen beforehand decides which
// strategy an edit reaches.
constexpr int kSheetBeadWidthEdit = 18605;
constexpr int kSheetLeadInEdit = 18276;
constexpr int kSheetUpperZEdit = 18343;
constexpr int kSheetLowerZEdit = 18344;

// The tree as one line a category: "category: page, page".
std::vector<std::wstring> TreeLines(CMFCPropertySheet& sheet)
{
    std::vector<std::wstring> lines;
    // A missing tree yields no lines, so the comparison with the expected tree fails instead of
    // the test crashing.
    CTreeCtrl* tree = sheet.GetNavigationTree();
    if (!tree)
        return lines;
    for (HTREEITEM category = tree->GetRootItem(); category; category = tree->GetNextSiblingItem(category))
    {
        std::wstring line = tree->GetItemText(category) + L":";
        // The last character tells whether a page is the first of its category: "Fill:" takes "
        // Fill passes", and after that ", Leads".
        for (HTREEITEM page = tree->GetChildItem(category); page; page = tree->GetNextSiblingItem(page))
            line += (line.back() == L':' ? L" " : L", ") + tree->GetItemText(page);
        lines.push_back(line);
    }
    return lines;
}

// typeid on the dereferenced page gives its run-time class, so the result lists the concrete page
// classes in sheet order. It works before DoModal, as the pages are already in place once the
// sheet is constructed.
std::vector<std::type_index> PageTypes(CPropertySheet& sheet)
{
    std::vector<std::type_index> types;
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        types.emplace_back(typeid(*sheet.GetPage(i)));
    return types;
}

// The index of the sheet's `nth` page (from 0) of the type.
template <class Page> int NthPage(CPropertySheet& sheet, int nth)
{
    // The && lets nth count down on a type match alone. In the planar slice sheet the bead pages
    // sit at 7, 11 and 15, so nth = 2 passes over two of them and returns 15. The type must match
    // exactly; a class derived from Page does not count.
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        if (typeid(*sheet.GetPage(i)) == typeid(Page) && nth-- == 0)
            return i;
    // ADD_FAILURE marks the test as failed without stopping it, so a valid index still has to be
    // returned; the script then goes on with the first page.
    ADD_FAILURE() << "no such page";
    return 0;
}

// What the pages of one pass strategy edit, read from the parameter object.
struct StrategyValues
{
    double leadIn = 0.0;
    double travelSpeed = 0.0;
    double beadWidth = 0.0;
    // Compares the doubles exactly. The values the tests type, 4.5, 1234 and 31, have exact binary
    // forms, so no tolerance is needed for them.
    bool operator==(StrategyValues const&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, so it has to
// stay in the same namespace as StrategyValues.
void PrintTo(StrategyValues const& values, std::ostream* out)
{
    *out << "{lead-in " << values.leadIn << ", travel speed " << values.travelSpeed << ", bead width "
         << values.beadWidth << "}";
}

// Collects the addresses of the controllers offered on the tool pages, in page order. The pointers
// are borrowed and must not outlive the controllers; callers compare them with addresses inside
// the parameter object, which tells the very same controller from an equal copy.
std::vector<ControllerParams const*> ToolPageControllers(CPropertySheet& sheet)
{
    std::vector<ControllerParams const*> controllers;
    for (int i = 0; i < sheet.GetPageCount(); ++i)
        if (auto* tool = dynamic_cast<ToolPropPage*>(sheet.GetPage(i)))
            for (auto const& controller : tool->Controllers())
                controllers.push_back(controller.get());
    return controllers;
}

// The process parameters come in separately because their getter differs by strategy:
// GetProcessParams, GetFillProcessParams or GetPassProcessParams.
template <class Strategy> StrategyValues ValuesOf(Strategy const& strategy, ControllerParams const& process)
{
    return {strategy.GetLeadInLength(), process.TravelSpeed(), strategy.Bead().width};
}

// Supplies default parameters and an operation for each of the three sheets. Tests pass both to a
// sheet's constructor and later read the parameters back.
class QUORPropSheetsTest : public QUORSectionTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first and the base tear-down last, so the add-in folder is set and
        // put back while the base fixture is still in force.
        QUORSectionTest::SetUp();
        std::filesystem::create_directories(m_folder / "chooks");
        // This setting is held outside the fixture and would carry over into the next test, which
        // is why TearDown sets it again.
        hostsdk::SetAddInFolder((m_folder / "chooks").wstring() + L"/");
        planarOp.emplace(QUOROpInfo(), planar);
        outlineOp.emplace(QUOROpInfo(), outline);
        surfaceOp.emplace(QUOROpInfo(), surface);
    }
    void TearDown() override
    {
        hostsdk::SetAddInFolder(L"");
        QUORSectionTest::TearDown();
    }

    // Snapshots the three strategies in the order boundary, thin walls, fill. That is also the
    // order of their page groups in the sheet, so an index into this vector and the `nth` given to
    // EditStrategyPages mean the same strategy; keep the two in step.
    std::vector<StrategyValues> PlanarValues()
    {
        return {ValuesOf(planar.GetBoundaryParams(), planar.GetBoundaryParams().GetProcessParams()),
                ValuesOf(planar.GetThinWallParams(), planar.GetThinWallParams().GetProcessParams()),
                ValuesOf(planar.GetFillParams(), planar.GetFillParams().GetFillProcessParams())};
    }

    // Enters a lead-in, a travel speed and a bead width on the `nth` strategy's three pages, each with Enter.
    void EditStrategyPages(CPropertySheet& sheet, int nth)
    {
        // NthPage is resolved right here, while the typing and key steps wait for DoModal. The
        // sheet must therefore exist with its pages before this is called, and DoModal must
        // follow.
        user.ChoosePage(NthPage<QUORLeadsPropPage>(sheet, nth));
        user.Type(kSheetLeadInEdit, L"4.5");
        user.Key(VK_RETURN);
        user.ChoosePage(NthPage<QUORControllerPropPage>(sheet, nth));
        user.Type(ControlParamsPropPage::kTravelSpeedEdit, L"1234");
        user.Key(VK_RETURN);
        user.ChoosePage(NthPage<QUORBeadPropPage>(sheet, nth));
        user.Type(kSheetBeadWidthEdit, L"31");
        user.Key(VK_RETURN);
    }

    QUORPlanarSliceEngineParams planar{true};
    QUOROutlineEngineParams outline{true};
    QUORSurfaceOutlineEngineParams surface{true};
    // Optionals let the operations be constructed in SetUp, once the base fixture and the add-in
    // folder are ready.
    std::optional<MCAMOp> planarOp, outlineOp, surfaceOp;
};

// Counts the sheet's saving exchanges.
class CountingPlanarSliceSheet : public QUORPlanarSlicePropSheet
{
public:
    using QUORPlanarSlicePropSheet::QUORPlanarSlicePropSheet;
    void DoDataExchange(CDataExchange* exchange) override
    {
        // MFC sets m_bSaveAndValidate when data moves from the controls into the program, and
        // clears it when the controls are being filled; the latter is not counted.
        if (exchange->m_bSaveAndValidate)
            ++saves;
    }
    int saves = 0;
};
} // namespace

// Checks each sheet twice: page types, controllers and template modules straight after
// construction, then the navigation tree, which is read from a step while the sheet is open.
TEST_F(QUORPropSheetsTest, EachSheetHangsItsPagesUnderItsCategoriesInOrder)
{
    using Leads = QUORLeadsPropPage;
    using Controller = QUORControllerPropPage;
    using Bead = QUORBeadPropPage;
    // Both outline sheets share one layout of eight pages and differ in four classes, so the rows
    // pass in just those four.
    auto outlineTypes = [](std::type_index geometry, std::type_index toolpath, std::type_index process,
                           std::type_index passes)
    {
        return std::vector<std::type_index>{
            geometry,      toolpath,           process,     typeid(ToolPropPage), passes,
            typeid(Leads), typeid(Controller), typeid(Bead)};
    };
    std::vector<std::wstring> const outlineTree{L"Toolpath parameters: Geometry, Toolpath, Process, Tool",
                                                L"Outline passes: Passes, Leads, Controller, Bead"};
    struct Row
    {
        // A factory rather than a finished sheet, so that construction happens inside the loop,
        // between the two readings of the resource handle.
        std::function<std::unique_ptr<DravinPropSheet>()> make;
        std::wstring caption;
        char const* className;
        std::vector<std::type_index> types;
        std::vector<std::wstring> tree;
        // Expected controllers by address. The planar slice row names two, boundary and fill,
        // although that sheet has three pass strategies.
        std::vector<ControllerParams const*> controllers;
    };
    std::vector<Row> const rows{
        {[&] { return std::make_unique<QUORPlanarSlicePropSheet>(*planarOp, planar); },
         L"Large-format planar slice parameters",
         "QUORPlanarSlicePropSheet",
         {typeid(QUORPlanarSliceGeometryPropPage), typeid(QUORPlanarSliceToolpathPropPage),
          typeid(QUORPlanarSliceProcessPropPage), typeid(ToolPropPage),
          typeid(QUORPlanarSliceBoundaryPassesPropPage), typeid(Leads), typeid(Controller), typeid(Bead),
          typeid(QUORPlanarSliceThinwallPassesPropPage), typeid(Leads), typeid(Controller), typeid(Bead),
          typeid(QUORPlanarSliceFillPassesPropPage), typeid(Leads), typeid(Controller), typeid(Bead)},
         {L"Toolpath parameters: Geometry, Toolpath, Process, Tool",
          L"Boundary: Boundary passes, Leads, Controller, Bead",
          L"Thin walls: Thin walls, Leads, Controller, Bead", L"Fill: Fill passes, Leads, Controller, Bead"},
         {&planar.GetBoundaryParams().GetProcessParams(), &planar.GetFillParams().GetFillProcessParams()}},
        {[&] { return std::make_unique<QUOROutlinePropSheet>(*outlineOp, outline); },
         L"Large-format outline parameters",
         "QUOROutlinePropSheet",
         outlineTypes(typeid(QUOROutlineGeometryPropPage), typeid(QUOROutlineToolpathPropPage),
                      typeid(QUOROutlineProcessPropPage), typeid(QUOROutlinePassesPropPage)),
         outlineTree,
         {&outline.GetOutlineParams().GetPassProcessParams()}},
        {[&] { return std::make_unique<QUORSurfaceOutlinePropSheet>(*surfaceOp, surface); },
         L"Large-format surface outline parameters",
         "QUORSurfaceOutlinePropSheet",
         outlineTypes(typeid(QUORSurfaceOutlineGeometryPropPage), typeid(QUORSurfaceOutlineToolpathPropPage),
                      typeid(QUORSurfaceOutlineProcessPropPage), typeid(QUORSurfaceOutlinePassesPropPage)),
         outlineTree,
         {&surface.GetOutlineParams().GetPassProcessParams()}},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.className);
        // Building a sheet must leave the module's resource handle as it found it, or later
        // resource lookups would search the wrong module.
        HINSTANCE const before = AfxGetResourceHandle();
        std::unique_ptr<DravinPropSheet> sheet = row.make();
        EXPECT_EQ(AfxGetResourceHandle(), before);
        EXPECT_EQ(sheet->Caption(), row.caption);
        EXPECT_STREQ(sheet->GetRuntimeClass()->m_lpszClassName, row.className);
        EXPECT_EQ(PageTypes(*sheet), row.types);
        EXPECT_EQ(ToolPageControllers(*sheet), row.controllers);
        // The tool page's template is the operation library's, the others the add-in's.
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            EXPECT_EQ(sheet->GetPage(i)->TemplateModule(), typeid(*sheet->GetPage(i)) == typeid(ToolPropPage)
                                                               ? DravinGeneric::GetChookResourceHandle()
                                                               : DravinQUOR::ResourceHandle())
                << i;
        std::vector<std::wstring> tree;
        // The tree is copied out as text during DoModal and compared once the sheet has closed.
        user.Do([&](HWND) { tree = TreeLines(*sheet); });
        user.Press(IDCANCEL);
        EXPECT_EQ(sheet->DoModal(), IDCANCEL);
        EXPECT_EQ(tree, row.tree);
    }
}

// Walks through the pages of each sheet in index order and then presses OK, so OK is answered
// after the pages have been shown with untouched default values.
TEST_F(QUORPropSheetsTest, EveryPageOfEachSheetOpensAndOkIsAcceptedOnTheDefaults)
{
    std::vector<std::function<std::unique_ptr<DravinPropSheet>()>> const makers{
        [&] { return std::make_unique<QUORPlanarSlicePropSheet>(*planarOp, planar); },
        [&] { return std::make_unique<QUOROutlinePropSheet>(*outlineOp, outline); },
        [&] { return std::make_unique<QUORSurfaceOutlinePropSheet>(*surfaceOp, surface); }};
    for (auto const& make : makers)
    {
        std::unique_ptr<DravinPropSheet> sheet = make();
        SCOPED_TRACE(sheet->GetRuntimeClass()->m_lpszClassName);
        std::vector<int> shown;
        for (int i = 0; i < sheet->GetPageCount(); ++i)
        {
            user.ChoosePage(i);
            // Records the index the sheet itself reports, so a page that failed to open shows up
            // as a wrong number in the list.
            user.Do([&](HWND) { shown.push_back(sheet->GetActiveIndex()); });
        }
        user.Press(IDOK);
        EXPECT_EQ(sheet->DoModal(), IDOK);
        EXPECT_FALSE(user.RanDry());
        // Without this count the loop below would pass on an empty or shortened list.
        EXPECT_EQ(static_cast<int>(shown.size()), sheet->GetPageCount());
        for (int i = 0; i < static_cast<int>(shown.size()); ++i)
            EXPECT_EQ(shown[i], i);
    }
    EXPECT_TRUE(hostsdk::HostCalls(L"post_warning").empty());
}

// Complements the test above: no page is chosen before OK, so the sheet has to accept its defaults
// with just the start page visited.
TEST_F(QUORPropSheetsTest, TheStartPageAloneAnswersOkOnThePlanarSliceDefaults)
{
    QUORPlanarSlicePropSheet sheet(*planarOp, planar);
    user.Press(IDOK);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_FALSE(user.RanDry());
}

TEST_F(QUORPropSheetsTest, EachStrategysLeadsControllerAndBeadPagesEditThatStrategyOnly)
{
    for (int nth = 0; nth < 3; ++nth)
    {
        SCOPED_TRACE(nth);
        // Taken afresh on each round because earlier edits persist. In round 1 the boundary entry
        // already holds {4.5, 1234, 31}, the thin wall entry is overwritten with those values, and
        // the fill entry must still be the default.
        std::vector<StrategyValues> expected = PlanarValues();
        expected[nth] = {4.5, 1234.0, 31.0};
        QUORPlanarSlicePropSheet sheet(*planarOp, planar);
        EditStrategyPages(sheet, nth);
        user.Press(IDOK);
        EXPECT_EQ(sheet.DoModal(), IDOK);
        EXPECT_EQ(PlanarValues(), expected);
    }
    // The outline sheets have a single pass strategy, so their leads, controller and bead pages
    // are found at nth = 0.
    QUOROutlinePropSheet outlineSheet(*outlineOp, outline);
    EditStrategyPages(outlineSheet, 0);
    user.Press(IDOK);
    EXPECT_EQ(outlineSheet.DoModal(), IDOK);
    QUOROutlineToolpathParams& passes = outline.GetOutlineParams();
    EXPECT_EQ(ValuesOf(passes, passes.GetPassProcessParams()), (StrategyValues{4.5, 1234.0, 31.0}));

    QUORSurfaceOutlinePropSheet surfaceSheet(*surfaceOp, surface);
    EditStrategyPages(surfaceSheet, 0);
    user.Press(IDOK);
    EXPECT_EQ(surfaceSheet.DoModal(), IDOK);
    QUOROutlineToolpathParams& surfacePasses = surface.GetOutlineParams();
    EXPECT_EQ(ValuesOf(surfacePasses, surfacePasses.GetPassProcessParams()),
              (StrategyValues{4.5, 1234.0, 31.0}));
}

TEST_F(QUORPropSheetsTest, TheBoundaryAndFillPassPagesWorkOnTheirOwnSpirals)
{
    constexpr int kInsideOutCheck = 18273;
    // Boundary and fill start with opposite settings, so a page bound to the wrong spiral shows
    // the wrong check state.
    planar.GetBoundaryParams().SetInsideOutPasses(false);
    planar.GetBoundarySpiralParams().makePassesInsideOut = false;
    planar.GetFillSpiralParams().makePassesInsideOut = true;
    QUORPlanarSlicePropSheet sheet(*planarOp, planar);
    // -1 is none of the button check states, so the comparison fails if the step that reads the
    // box never runs.
    int fillShows = -1;
    user.ChoosePage(NthPage<QUORPlanarSliceFillPassesPropPage>(sheet, 0));
    user.Do(
        [&](HWND) {
            fillShows = static_cast<CButton*>(sheet.GetActivePage()->GetDlgItem(kInsideOutCheck))->GetCheck();
        });
    user.ChoosePage(NthPage<QUORPlanarSliceBoundaryPassesPropPage>(sheet, 0));
    // The check box has the same id on both pass pages; with the boundary page now active, the
    // press turns the boundary setting from off to on.
    user.Press(kInsideOutCheck);
    user.Press(IDOK);

    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(fillShows, BST_CHECKED);
    // One box drives two values here, the flag in the boundary parameters and the one in the
    // boundary spiral, and both must follow it.
    EXPECT_TRUE(planar.GetBoundaryParams().InsideOutPasses());
    EXPECT_TRUE(planar.GetBoundarySpiralParams().makePassesInsideOut);
    EXPECT_TRUE(planar.GetFillSpiralParams().makePassesInsideOut);
}

// Selecting start lines needs the host's own window, so the sheet must be suspended during the
// selection and resumed afterwards, and the chains must land in the operation that belongs to that
// sheet.
TEST_F(QUORPropSheetsTest, EachGeometryPageSelectsStartLinesWithItsOwnSheetSetAside)
{
    struct Row
    {
        std::function<std::unique_ptr<DravinPropSheet>()> make;
        MCAMOp* op;
    };
    std::vector<Row> const rows{
        {[&] { return std::make_unique<QUORPlanarSlicePropSheet>(*planarOp, planar); }, &*planarOp},
        {[&] { return std::make_unique<QUOROutlinePropSheet>(*outlineOp, outline); }, &*outlineOp},
        {[&] { return std::make_unique<QUORSurfaceOutlinePropSheet>(*surfaceOp, surface); }, &*surfaceOp},
    };
    for (Row const& row : rows)
    {
        std::unique_ptr<DravinPropSheet> sheet = row.make();
        SCOPED_TRACE(sheet->GetRuntimeClass()->m_lpszClassName);
        // The call log keeps growing from row to row, so this row's calls are found from their
        // starting index.
        std::size_t const before = uistub::SuspendCalls().size();
        std::vector<std::vector<int32_t>> lines;
        // Two separate lines, from (0,0,0) to (1,0,0) and from (0,2,0) to (1,2,0), each in a list
        // of its own. They make two chains, which is the count expected below.
        for (int i = 0; i < 2; ++i)
            lines.push_back({hostsdk::AddLine(P3D{0, 2.0 * i, 0}, P3D{1, 2.0 * i, 0})});
        hostsdk::Chain(lines);
        user.Press(DravinQUOR::kStartLineSelect);
        user.Press(IDOK);

        EXPECT_EQ(sheet->DoModal(), IDOK);
        EXPECT_EQ(row.op->GetChainCountOfType(MCChainType::startLine), 2);
        std::vector<uistub::SuspendCall> const& calls = uistub::SuspendCalls();
        // Demands at least one suspend and one resume, and stops the test before calls[before]
        // could read past the end.
        ASSERT_GE(calls.size(), before + 2);
        EXPECT_TRUE(calls[before].suspend);
        EXPECT_EQ(calls[before].window, sheet.get());
        EXPECT_FALSE(calls.back().suspend);
        EXPECT_TRUE(uistub::SuspendedWindows().empty());
    }
}

// Covers Enter and Escape in two places, on the navigation tree and in a page's edit field. In
// both the sheet has to stay open until Cancel is pressed.
TEST_F(QUORPropSheetsTest, EnterAndEscapeNeverCloseThePlanarSliceSheet)
{
    CountingPlanarSliceSheet sheet(*planarOp, planar);
    double const width = planar.GetBoundaryParams().Bead().width;
    std::vector<bool> open;
    int savesAfterEnter = -1;
    // Appends one entry each time it runs. The four entries compared at the end thus prove both
    // that the sheet stayed open and that all four checks took place.
    auto stillOpen = [&](HWND dialog) { open.push_back(::IsWindow(dialog) && sheet.GetActiveIndex() >= 0); };
    // On the tree, which takes no key itself: the sheet's own handling.
    user.Focus(CPropertySheet::kNavigationTreeId);
    user.Key(VK_RETURN);
    // Reads the save count right after Enter, before later steps can add to it: Enter on the tree
    // has to trigger a saving exchange instead of closing the sheet.
    user.Do([&](HWND dialog) { stillOpen(dialog), savesAfterEnter = sheet.saves; });
    user.Key(VK_ESCAPE);
    user.Do(stillOpen);
    // In a field of a page: typed but not stored, and Escape leaves it so.
    user.ChoosePage(NthPage<QUORBeadPropPage>(sheet, 0));
    user.Type(kSheetBeadWidthEdit, L"33");
    user.Key(VK_ESCAPE);
    user.Do(stillOpen);
    user.Key(VK_RETURN);
    user.Do(stillOpen);
    double afterEnter = 0.0;
    // Read before Cancel is pressed, so it shows that Enter alone stores the typed width, without
    // waiting for OK.
    user.Do([&](HWND) { afterEnter = planar.GetBoundaryParams().Bead().width; });
    user.Press(IDCANCEL);

    EXPECT_EQ(sheet.DoModal(), IDCANCEL);

    EXPECT_EQ(open, (std::vector<bool>{true, true, true, true}));
    EXPECT_GT(savesAfterEnter, 0);
    // Guards the next check: had the default width been 33 already, finding 33 after Enter would
    // prove nothing.
    EXPECT_NE(width, 33.0);
    EXPECT_EQ(afterEnter, 33.0);
}

TEST_F(QUORPropSheetsTest, EscapeOnAPlanarSlicePageChangesNothing)
{
    QUORPlanarSlicePropSheet sheet(*planarOp, planar);
    double const width = planar.GetFillParams().Bead().width;
    double widthAfterEscape = 0.0;
    // Index 2 is the fill strategy's bead page, the third of its kind in the sheet, matching the
    // GetFillParams reads around it.
    user.ChoosePage(NthPage<QUORBeadPropPage>(sheet, 2));
    user.Type(kSheetBeadWidthEdit, L"33");
    user.Key(VK_ESCAPE);
    // The width is taken while the sheet is open, so the result is due to Escape and not to the
    // Cancel that follows.
    user.Do([&](HWND) { widthAfterEscape = planar.GetFillParams().Bead().width; });
    user.Press(IDCANCEL);

    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(widthAfterEscape, width);
}

TEST_F(QUORPropSheetsTest, AClickInThePlanarSliceTreeExpandsEveryCategory)
{
    QUORPlanarSlicePropSheet sheet(*planarOp, planar);
    std::vector<bool> collapsed, afterClick;
    // Appends one flag for each top-level item, true when it is expanded, so the vector's length
    // also gives the number of categories.
    auto states = [&](std::vector<bool>& into)
    {
        CTreeCtrl* tree = sheet.GetNavigationTree();
        for (HTREEITEM item = tree->GetRootItem(); item; item = tree->GetNextSiblingItem(item))
            into.push_back(tree->GetItemState(item, TVIS_EXPANDED) != 0);
    };
    user.Do(
        [&](HWND)
        {
            CTreeCtrl* tree = sheet.GetNavigationTree();
            // Collapses the categories first; otherwise ones that were already open would hide
            // whether the click did anything.
            for (HTREEITEM item = tree->GetRootItem(); item; item = tree->GetNextSiblingItem(item))
                tree->Expand(item, TVE_COLLAPSE);
            states(collapsed);
        });
    user.ClickTree();
    user.Do([&](HWND) { states(afterClick); });
    user.Press(IDCANCEL);

    EXPECT_EQ(sheet.DoModal(), IDCANCEL);

    // Four entries stand for the sheet's categories: toolpath parameters, boundary, thin walls and
    // fill.
    EXPECT_EQ(collapsed, std::vector<bool>(4, false));
    EXPECT_EQ(afterClick, std::vector<bool>(4, true));
}

// Presses OK twice on one open sheet: first with crossed limits, which must be refused, then with
// corrected ones, which must be stored.
TEST_F(QUORPropSheetsTest, InvalidZLimitsWarnAndKeepThePlanarSliceSheetOpenWithItsValues)
{
    planar.sliceWholePart = false;
    ASSERT_TRUE(planar.SetMaxZ(20.0));
    ASSERT_TRUE(planar.SetMinZ(2.0));
    QUORPlanarSlicePropSheet sheet(*planarOp, planar);
    std::wstring upperShown;
    std::vector<hostsdk::HostCall> warnings;
    std::vector<double> storedWhileOpen;
    // An upper limit of 1 below a lower limit of 5 is the invalid pair; the stored limits are 2
    // and 20 at this point.
    user.Type(kSheetUpperZEdit, L"1");
    user.Type(kSheetLowerZEdit, L"5");
    user.Focus(kSheetUpperZEdit);
    user.Press(IDOK);
    // Runs between the two OK presses and captures the state after the refusal: the text still in
    // the field, the warnings so far and the limits still stored.
    user.Do(
        [&](HWND)
        {
            upperShown = ControlText(*sheet.GetActivePage(), kSheetUpperZEdit);
            warnings = hostsdk::HostCalls(L"post_warning");
            storedWhileOpen = {planar.MinZ(), planar.MaxZ()};
        });
    // Corrects the upper limit alone. The lower field keeps the 5 typed earlier, so the final
    // limits of 5 and 10 also show that the refused OK did not reset the fields.
    user.Type(kSheetUpperZEdit, L"10");
    user.Focus(kSheetLowerZEdit);
    user.Press(IDOK);

    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_FALSE(user.RanDry());

    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].values, (std::vector<double>{212, 0}));
    EXPECT_EQ(warnings[0].text, L"The upper limit lies below the lower one: the limits are not stored.");
    EXPECT_EQ(warnings[0].owner, nullptr);
    EXPECT_EQ(upperShown, L"1");
    EXPECT_EQ(storedWhileOpen, (std::vector<double>{2.0, 20.0}));
    // Still one warning after the sheet has closed, so the second OK raised none.
    EXPECT_EQ(hostsdk::HostCalls(L"post_warning").size(), 1u);
    EXPECT_EQ(planar.MinZ(), 5.0);
    EXPECT_EQ(planar.MaxZ(), 10.0);
}

TEST_F(QUORPropSheetsTest, EachSheetsHelpButtonOpensItsOwnHelpFile)
{
    // The expected path is this prefix joined directly to the relative file name, with no
    // separator added.
    std::wstring const folder = std::wstring(chook_prefix);
    struct Row
    {
        std::function<std::unique_ptr<DravinPropSheet>()> make;
        std::wstring file;
    };
    std::vector<Row> const rows{
        {[&] { return std::make_unique<QUORPlanarSlicePropSheet>(*planarOp, planar); },
         L"Orvex/QUOR_User_Interface_Parameters_AM_Slice.chm"},
        {[&] { return std::make_unique<QUOROutlinePropSheet>(*outlineOp, outline); },
         L"Orvex/QUOR_User_Interface_Parameters_AM_Outline.chm"},
        {[&] { return std::make_unique<QUORSurfaceOutlinePropSheet>(*surfaceOp, surface); },
         L"Orvex/QUOR_User_Interface_Parameters_AM_Surface_Outline.chm"},
    };
    for (Row const& row : rows)
    {
        std::unique_ptr<DravinPropSheet> sheet = row.make();
        // Cleared for each row so that the count of one below belongs to this sheet's help button
        // alone.
        winstub::ClearHelpCalls();
        user.Press(ID_HELP);
        // Help leaves the sheet open, so a further step is needed to end DoModal.
        user.Press(IDCANCEL);
        EXPECT_EQ(sheet->DoModal(), IDCANCEL);
        auto const calls = winstub::HelpCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_TRUE(calls[0].html);
        EXPECT_EQ(calls[0].file, folder + row.file);
    }
    // Leaves an empty log behind for whichever test runs next.
    winstub::ClearHelpCalls();
}
