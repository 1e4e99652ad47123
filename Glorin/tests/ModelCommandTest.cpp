// The part model command as the host runs it: gathering, options, session file, the meshes on levels and the
// dialogs that keep or drop them.
#include "Glorin/GlorinResources.h"
#include "Glorin/GlorinViewerDlg.h"
#include "Glorin/ModelBuild.h"
#include "Glorin/ModelBuildProgress.h"
#include "Glorin/STLSavingDlg.h"
#include "Glorin/StockFileNames.h"
#include "Glorin/tests/EngineBindingSupport.h"
#include "Glorin/tests/GlorinTestSupport.h"

#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Associations.h"
#include "platform/host/sdk/Solids.h"
#include "platform/host/sdk/Events.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Host.h"
#include "platform/host/sdk/HostUser.h"
#include "platform/host/sdk/Levels.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Operations.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/WinUser.h"
#include "platform/win/HostFolders.h"
#include "platform/win/KeyState.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace
{
class ModelCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hostsdk::ResetHost();
        previousData = winstub::GetHostDataFolder();
        // Files written to the host's data folder go to this test's scratch folder from here on;
        // the former folder was read first because TearDown has to restore it.
        winstub::SetHostDataFolder(data.Path().wstring() + L"/");
        module = uistub::LoadResourceFile(GLORIN_RESOURCES);
        // A fatal failure here skips the test body, but TearDown still runs, so what was already
        // replaced is put back.
        ASSERT_NE(module, nullptr);
        SetGlorinResourceHandle(module);
    }
    void TearDown() override
    {
        SetGlorinResourceHandle(nullptr);
        // The scratch folder is a member and goes only after TearDown, so the host stops pointing
        // at it before it is deleted.
        winstub::SetHostDataFolder(previousData);
        hostsdk::ResetHost();
    }

    // A family operation whose NCI holds one straight bead of that many moves.
    int32_t AddBeadOperation(std::wstring const& owner = L"DravinQUOR", bool selected = true, int moves = 5)
    {
        int32_t const id = hostsdk::AddOperation(16);
        // A reference into the host's own list: the owner name and selection set below change the
        // listed operation, not a copy.
        operation& op = Listed(id);
        SetText(op.ownerName, owner);
        op.selected = selected ? 1 : 0;
        // Order matters: the toolpath info defines the Boundary bead, 3 wide and 1 high, the
        // process comment selects it by that type word, and only then can moves use it.
        std::vector<nci_bin> records{GlorinInfo(L"Boundary", 3, 1), NciComment(L"QUOR 1 0.5 Boundary")};
        // Five moves put the tips at x = 0, 5, 10, 15 and 20, the first flagged as the start and
        // the last as the end. One move gets the start flag alone, and a count of 0 leaves just
        // the two comments.
        for (nci_bin const& move : GlorinPass({0, 0, 0}, {5, 0, 0}, moves))
            records.push_back(move);
        // The comments and moves are built without an operation number, so each is stamped with
        // this one before it is appended.
        for (nci_bin& record : records)
            record.op_idn = id;
        EXPECT_TRUE(hostsdk::AppendNci(id, records));
        return id;
    }

    // Dereferences the lookup without a check, so the id must be that of an operation still in the
    // list; after ResetHost an older id no longer qualifies.
    static operation& Listed(int32_t id) { return *Cnc::Globals::Database::MainOpMgr().GetMainOpList().OpByID(id); }

    static void WriteSession(std::vector<std::string> const& lines)
    {
        // The folder is made first because an ofstream does not create missing folders, and its
        // failure to open would go unnoticed here.
        std::filesystem::create_directories(ModelBuild::SessionFile().parent_path());
        // Binary mode writes the CR LF below unchanged. Opening truncates, so a second
        // WriteSession in one test replaces the first instead of adding to it.
        std::ofstream file(ModelBuild::SessionFile(), std::ios::binary);
        for (std::string const& line : lines)
            file << line << "\r\n";
    }

    static std::string SessionText()
    {
        // Read in binary as well, so that a comparison sees the exact line ends.
        std::ifstream file(ModelBuild::SessionFile(), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    static std::vector<int> Warnings()
    {
        std::vector<int> ids;
        // The first value of a warning is its text number. One posted without values becomes -1,
        // so it still counts and cannot pass for an expected number.
        for (auto const& call : hostsdk::HostCalls(L"post_warning"))
            ids.push_back(call.values.empty() ? -1 : static_cast<int>(call.values[0]));
        return ids;
    }

    // A binary STL of one facet.
    static void WriteFacet(std::filesystem::path const& path)
    {
        // The binary STL layout: an 80 byte header, a 4 byte facet count, then 50 bytes a facet,
        // here 134 bytes in all. Floats and count are written in the machine's byte order, which
        // must be little-endian to match the format.
        std::ofstream file(path, std::ios::binary);
        char header[80] = {};
        file.write(header, 80);
        std::uint32_t const count = 1;
        file.write(reinterpret_cast<char const*>(&count), 4);
        // The normal comes first, then the corners (0,0,0), (1,0,0) and (0,1,0), which run
        // counter-clockwise seen from +z and so agree with that normal.
        float const facet[12] = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
        file.write(reinterpret_cast<char const*>(facet), sizeof facet);
        char attribute[2] = {};
        file.write(attribute, 2);
    }

    static std::vector<int32_t> MeshLevels()
    {
        std::vector<int32_t> levels;
        DB_LIST_ENT* entry = nullptr;
        ent e{};
        // The first call starts the walk and later ones continue from entry, so entry must be kept
        // between them. One level is added per mesh in the host's order: two meshes on a level
        // give it twice, and the tests compare that order too.
        for (bool first = true; get_raw_ent(first, &entry, e, EntKind::Mesh, 0); first = false)
            levels.push_back(e.level);
        return levels;
    }

    ScratchFolder data;
    std::wstring previousData;
    HINSTANCE module = nullptr;
};
} // namespace

// GatherOperations returns an empty list for three different reasons, and only the warnings and
// the yes/no question tell them apart. Host calls pile up until they are cleared, so the stages
// clear them before counting.
TEST_F(ModelCommandTest, GatheringKeepsTheFamilysOperationsOnly)
{
    // Only a whole owner name counts: "Dravin" is a prefix of accepted ones.
    AddBeadOperation(L"Dravin");
    bool rotary = false;
    EXPECT_TRUE(ModelBuild::GatherOperations(rotary).empty());
    EXPECT_EQ(Warnings(), std::vector<int>{GlorinText::NoFamilyOperation});

    // None selected and "no": nothing and no warning.
    hostsdk::ClearHostCalls();
    // The selected "Dravin" operation is still listed but does not count as a selection: with the
    // family's only operation unselected, the question is asked.
    int32_t const family = AddBeadOperation(L"DravinQUOR", false);
    hostsdk::Answer(false);
    EXPECT_TRUE(ModelBuild::GatherOperations(rotary).empty());
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(hostsdk::HostCalls(L"message_box_yes_no").size(), 1u);

    // "yes" takes them all; a rotary regenerate entry sets the flag.
    SetText(Listed(family).regenEntry, L"PellowenRegen");
    hostsdk::Answer(true);
    std::vector<operation> const all = ModelBuild::GatherOperations(rotary);
    // Fatal, because the next line reads the first element. The size of 1 also shows that "yes"
    // does not bring in the "Dravin" operation.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].op_idn, family);
    EXPECT_TRUE(rotary);

    // One out-of-date operation stops it all with warning 178.
    Listed(family).selected = 1;
    // The other family operation is selected and up to date, yet it is not returned either: the
    // result is all or nothing.
    int32_t const dirty = AddBeadOperation(L"Ulmarin");
    Listed(dirty).dirty = 1;
    hostsdk::ClearHostCalls();
    EXPECT_TRUE(ModelBuild::GatherOperations(rotary).empty());
    EXPECT_EQ(Warnings(), std::vector<int>{GlorinText::OperationOutOfDate});
}

TEST_F(ModelCommandTest, TheSessionFileKeepsTheOptions)
{
    // Thirteen lines set thirteen options; the rest keep their defaults.
    WriteSession({"7", "12", "3", "0", "1", "name", "1", "0", "1", "2.5", "9.25", "1", "1"});
    ModelBuild build;
    // Set before loading, on a field whose line is not in the file: it must still be 0.005
    // afterwards, so a short file leaves later fields as they were.
    build.simplifyTolerance = 0.005;
    build.LoadSession();
    EXPECT_EQ(build.colour, 7);
    EXPECT_EQ(build.level, 12);
    EXPECT_EQ(build.creaseAngleIndex, 3);
    EXPECT_EQ(build.keepMeshes, 0);
    EXPECT_EQ(build.saveAsOperation, 1);
    EXPECT_EQ(build.operationName, L"name");
    EXPECT_TRUE(build.layerMeshes);
    EXPECT_FALSE(build.levelPerLayer);
    EXPECT_TRUE(build.zRangeOn);
    EXPECT_DOUBLE_EQ(build.zLow, 2.5);
    EXPECT_DOUBLE_EQ(build.zHigh, 9.25);
    EXPECT_TRUE(build.reduced);
    EXPECT_TRUE(build.simplifyOn);
    EXPECT_DOUBLE_EQ(build.simplifyTolerance, 0.005);
    EXPECT_EQ(build.creaseAngles, (std::vector<int>{3, 4, 5, 10, 20}));
    EXPECT_FALSE(build.useEngine);

    // Written back: 20 lines, CR LF, reals with six decimals.
    build.zLow = 0.5;
    // A value large enough to show that reals are written in plain fixed notation, 12345.000000,
    // with no exponent and no digit grouping.
    build.zHigh = 12345.0;
    build.SaveSession();
    EXPECT_EQ(SessionText(), "7\r\n12\r\n3\r\n0\r\n1\r\nname\r\n1\r\n0\r\n1\r\n0.500000\r\n12345.000000\r\n1\r\n1\r\n"
                             "0.005000\r\n3\r\n4\r\n5\r\n10\r\n20\r\n0\r\n");

    // A FIFO in the session's place waited for a writer for ever: it is taken as no session.
    std::filesystem::remove(ModelBuild::SessionFile());
    // Opening a FIFO for reading blocks until a writer opens it, and none ever does here.
    // LoadSession therefore has to look at the kind of file before opening it, or this test would
    // hang rather than fail.
    ASSERT_EQ(::mkfifo(ModelBuild::SessionFile().c_str(), 0600), 0);
    ModelBuild fresh;
    int const defaultColour = fresh.colour;
    fresh.LoadSession();
    EXPECT_EQ(fresh.colour, defaultColour);
    std::filesystem::remove(ModelBuild::SessionFile());
}

// The crease table is taken whole or not at all: it needs five different values, none below 2 and
// the smallest below 30. One value that breaks this brings back all five defaults. Large values
// are no obstacle by themselves, as 40 in the second case shows.
TEST_F(ModelCommandTest, CreaseTablesFromTheSessionFile)
{
    struct Case
    {
        std::vector<std::string> values;
        std::vector<int> table;
    };
    std::vector<int> const defaults{3, 4, 5, 10, 20};
    for (Case const& c : std::vector<Case>{
             {{"20", "10", "5", "4", "3"}, {3, 4, 5, 10, 20}},
             {{"2", "6", "8", "12", "40"}, {2, 6, 8, 12, 40}},
             {{"3", "3", "5", "10", "20"}, defaults},     // a repeat leaves four values
             {{"40", "50", "60", "70", "80"}, defaults},  // smallest not below 30
             {{"0", "1", "3", "4", "5"}, defaults},       // 0 or 1 segments make no section
             {{"-4", "3", "5", "10", "20"}, defaults},
             {{"3", "4", "5", "10"}, defaults},           // four lines
         })
    {
        std::vector<std::string> lines{"10", "1", "2", "1", "0", "n", "0", "1", "0", "0", "1", "0", "0", "0.005"};
        lines.insert(lines.end(), c.values.begin(), c.values.end());
        WriteSession(lines);
        ModelBuild build;
        build.LoadSession();
        EXPECT_EQ(build.creaseAngles, c.table) << c.values[0] << " " << c.values[1];
    }
}

TEST_F(ModelCommandTest, AHandEditedCreaseValueBeyondTheFacetLimitIsRefusedNamingIt)
{
    // The command looks for the engine builds by the host program even when the sweep is used, and
    // throws when they are missing, so each test that builds a model sets this first.
    HostProgramAt const host(GLORIN_HOST_PROGRAM);
    AddBeadOperation();
    // The fifth crease value chosen: 5000 segments a half section.
    WriteSession({"10", "1", "4", "1", "0", "n", "0", "1", "0", "0", "1", "0", "0", "0.005", "3", "4", "5", "10",
                  "5000", "0"});
    {
        // The session's table 3, 4, 5, 10, 5000 meets the table rules, so loading accepts it.
        // Index 4 picks the 5000 and the last line turns the engine off; the refusal comes only
        // once OK starts the build.
        uistub::ScriptedUser user;
        user.Press(IDOK);
        ModelBuild const build{ModelBuild::Command{}};
    }
    std::vector<hostsdk::HostCall> const warnings = hostsdk::HostCalls(L"post_warning");
    ASSERT_EQ(warnings.size(), 1u);
    // rfind from position 0 with result 0 is a prefix test, so the facet count that follows is
    // left open here.
    EXPECT_EQ(warnings[0].text.rfind(L"Crease value 5000 would make ", 0), 0u) << warnings[0].text;
    EXPECT_TRUE(MeshLevels().empty());
}

TEST_F(ModelCommandTest, TheCommandEndsAsItsOptionsSay)
{
    HostProgramAt const host(GLORIN_HOST_PROGRAM);
    AddBeadOperation();
    main_level = 4;

    // Cancel: nothing built, the session written with the unchanged options, the main level restored.
    WriteSession({"7", "12"});
    {
        uistub::ScriptedUser user;
        user.Press(IDCANCEL);
        // The constructor that takes a Command runs the whole command, dialog included. That is
        // why the script stands before it and the results are checked after it.
        ModelBuild const build{ModelBuild::Command{}};
    }
    EXPECT_TRUE(MeshLevels().empty());
    std::string const text = SessionText();
    // These eight characters are the two values read and, on the third line, the crease index,
    // which the file did not hold and which was therefore written from its default. The 20 line
    // ends below show that even a cancelled command completes a short file.
    EXPECT_EQ(text.substr(0, 8), "7\r\n12\r\n2");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 20);
    EXPECT_EQ(main_level, 4);

    // zLow 5 over zHigh 2: the dialog lifts zHigh to 6 before the command sees them.
    WriteSession({"10", "1", "2", "1", "0", "n", "0", "1", "1", "5", "2"});
    {
        // The eleven lines turn the height range on with 5 and 2. This cancelled run writes the
        // session again, so the run after it starts from what was written here.
        uistub::ScriptedUser user;
        user.Press(IDCANCEL);
        ModelBuild const build{ModelBuild::Command{}};
    }
    {
        uistub::ScriptedUser user;
        user.Press(IDOK);
        ModelBuild build{ModelBuild::Command{}};
        // The bead lies at z = 0, outside the range 5 to 6, so only the options are compared and
        // no mesh is expected.
        EXPECT_DOUBLE_EQ(build.zLow, 5.0);
        EXPECT_DOUBLE_EQ(build.zHigh, 6.0);
    }
}

TEST_F(ModelCommandTest, AMissingEngineBuildFailsEvenWithoutTheEngine)
{
    // An empty folder: the program named below does not exist in it and neither does an engine
    // build. No session is written, so useEngine keeps its default, false, and the missing build
    // must still end the command with an exception.
    ScratchFolder program;
    std::string const fake = (program.Path() / "camhost").string();
    HostProgramAt const host(fake.c_str());
    AddBeadOperation();
    uistub::ScriptedUser user;
    user.Press(IDOK);
    EXPECT_THROW(ModelBuild{ModelBuild::Command{}}, std::runtime_error);
}

TEST_F(ModelCommandTest, LayerMeshesGoToTheirLevelsAndTheViewerDropsThem)
{
    ScratchFolder folder;
    // Number 2 is missing on purpose. Only the files before the gap become meshes, so number 3 is
    // never stored and two levels are expected, not three.
    for (int k : {0, 1, 3})
        WriteFacet(LayerStockFile(folder.Path(), k));
    ModelBuild build;
    build.outputFolder = folder.Path();
    build.layerMeshes = true;
    build.levelPerLayer = true;
    // The layers are counted up from here: file 0 goes to level 20 and file 1 to 21.
    build.level = build.currentLevel = 20;
    SilentModelBuildProgress progress;

    // Cancel in the viewer deletes every layer mesh; the two stored ones lay on 20 and 21.
    {
        uistub::ScriptedUser user;
        // Runs while the viewer is open, the only moment at which the meshes can be seen, as
        // Cancel removes them before ShowLayerMeshes returns.
        user.Do([](HWND) { EXPECT_EQ(MeshLevels(), (std::vector<int32_t>{20, 21})); });
        user.Focus(IDCANCEL);
        user.Press(IDCANCEL);
        // Cancel is a normal end and returns true. The levels stay listed in layerLevels although
        // their meshes are gone.
        EXPECT_TRUE(build.ShowLayerMeshes(progress));
    }
    EXPECT_EQ(build.layerLevels, (std::vector<int>{20, 21}));
    EXPECT_TRUE(MeshLevels().empty());
    EXPECT_EQ(build.keepMeshes, 0);
}

TEST_F(ModelCommandTest, TheViewerListsAndDropsByLevel)
{
    GlorinResourceSwitch const resources;
    GlorinViewerDlg viewer(10, 14, nullptr);
    viewer.keepMeshes = 1;
    ASSERT_TRUE(viewer.Create(GlorinViewerDlg::IDD, nullptr));
    GlorinListCtrl& list = viewer.List();
    ASSERT_EQ(list.GetItemCount(), 5);
    // Rows run from the highest level down, and the layer number counts from the start level: 14 -
    // 10 + 1 = 5.
    EXPECT_EQ(std::wstring(list.GetItemText(0, 0)), L"Layer 5 (on level 14)");
    // While the viewer is open the main level is moved to one above the range, 14 + 1, so that
    // none of the listed levels is the main one.
    EXPECT_EQ(main_level, 15);

    // The end field at 12: levels 12, 11, 10, the selection of 14 gone.
    list.SetSelectedLayers({12, 14});
    // The handlers are called directly, with no message loop. This one copies the list's selection
    // into selectedLevels, which the change of the end level then has to prune.
    viewer.OnNMSetfocusLayerLc();
    viewer.GetDlgItem(GlorinViewerDlg::IDC_END_LEVEL)->SetWindowText(L"12");
    viewer.OnEnKillfocusEndLevelEd();
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(static_cast<int>(list.GetItemData(0)), 12);
    EXPECT_EQ(static_cast<int>(list.GetItemData(2)), 10);
    EXPECT_EQ(viewer.selectedLevels, std::vector<int>{12});

    // A start above the end: warning 304 and start := end.
    hostsdk::ClearHostCalls();
    viewer.GetDlgItem(GlorinViewerDlg::IDC_START_LEVEL)->SetWindowText(L"13");
    viewer.OnEnKillfocusStartLevelEd();
    EXPECT_EQ(Warnings(), std::vector<int>{GlorinText::StartAboveEnd});
    EXPECT_EQ(viewer.startLevel, 12);
    viewer.DestroyWindow();

    // OK with the keep check and rows 12 and 14 selected: positions 3, 1, 0 (levels 13, 11, 10).
    main_level = 1;
    // Positions count from the start level, so level 13 is 13 - 10 = 3, while rows count from the
    // top. The dropped positions come in descending order: erasing them one after another does not
    // shift those still to be erased.
    GlorinViewerDlg ok(10, 14, nullptr);
    ok.keepMeshes = 1;
    ASSERT_TRUE(ok.Create(GlorinViewerDlg::IDD, nullptr));
    ok.List().SetSelectedLayers({12, 14});
    ok.OnNMSetfocusLayerLc();
    {
        uistub::ScriptedUser user;
        user.Press(IDOK);
        MCEvent event;
        // The viewer is modeless, so its answer arrives as a posted event and the script plays
        // while get_event waits. Code 1 stands for OK and 2 for Cancel.
        ASSERT_EQ(get_event(L"", event, MCEventKind::Dialog, 0), 0);
        EXPECT_EQ(event.code, 1);
    }
    EXPECT_EQ(ok.droppedPositions, (std::vector<int>{3, 1, 0}));
    EXPECT_EQ(main_level, 1);
    ok.DestroyWindow();
}

TEST_F(ModelCommandTest, TheViewerOfTheFilesMeshesListsTheirLevelsHoweverFarApart)
{
    GlorinResourceSwitch const resources;
    hostsdk::Triangles const facet{P3D{0, 0, 0}, P3D{1, 0, 0}, P3D{0, 1, 0}};
    hostsdk::AddMesh(facet, 10, 1);
    // The list must be made from the levels that hold meshes: a row for each level between 1 and
    // 2000000000 could not be held. The number still fits a 32 bit int. With no start level to
    // count from, the layer number is the level itself.
    hostsdk::AddMesh(facet, 10, 2'000'000'000);
    GlorinViewerDlg viewer(nullptr);
    ASSERT_TRUE(viewer.Create(GlorinViewerDlg::IDD, nullptr));
    GlorinListCtrl& list = viewer.List();
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(std::wstring(list.GetItemText(0, 0)), L"Layer 2000000000 (on level 2000000000)");
    EXPECT_EQ(std::wstring(list.GetItemText(1, 0)), L"Layer 1 (on level 1)");
    EXPECT_EQ(static_cast<int>(list.GetItemData(0)), 2'000'000'000);
    EXPECT_EQ(static_cast<int>(list.GetItemData(1)), 1);
    viewer.DestroyWindow();
}

TEST_F(ModelCommandTest, APreviewShowsTheModelUntilTheSpaceBar)
{
    ScratchFolder folder;
    WriteFacet(FullStockFile(folder.Path()));
    // A mesh that was there before the preview. It must outlive it with the same id, and its level
    // must be visible again afterwards.
    int32_t const other = hostsdk::AddMesh({P3D{0, 0, 0}, P3D{1, 0, 0}, P3D{0, 1, 0}}, 10, 3);
    ModelBuild build;
    build.outputFolder = folder.Path();
    build.currentLevel = 7;
    // With neither keeping nor saving as an operation chosen, the model on level 7 is only a
    // preview and is deleted after the wait.
    build.keepMeshes = 0;
    build.saveAsOperation = 0;
    SilentModelBuildProgress progress;
    // Queued ahead, because the wait happens inside ShowWholeModel, where nothing else could press
    // the key.
    hostsdk::Space();
    {
        uistub::ScriptedUser user;
        user.Do([](HWND) { EXPECT_EQ(MeshLevels(), (std::vector<int32_t>{3, 7})); });
        user.Focus(IDOK);
        user.Press(IDOK);
        EXPECT_TRUE(build.ShowWholeModel(progress));
    }
    EXPECT_EQ(hostsdk::HostCalls(L"wait_for_space").size(), 1u);
    EXPECT_EQ(MeshLevels(), std::vector<int32_t>{3});
    EXPECT_TRUE(is_level_visible(3));
    ent e{};
    EXPECT_TRUE(GetEntityByID(other, e));
}

TEST_F(ModelCommandTest, TheAddInRunsTheBuildAndItsViewerEntryEndsWithTheWait)
{
    HostProgramAt const host(GLORIN_HOST_PROGRAM);
    std::wstring const folder = hostsdk::AddInFolder();
    hostsdk::SetAddInFolder(std::filesystem::path(GLORIN_ADDIN).parent_path().wstring() + L"/");
    {
        // The inner block ends the add-in's life before the former folder is set again.
        hostsdk::AddIn addIn;
        std::wstring error;
        ASSERT_TRUE(addIn.Load(L"Glorin", error));
        int result = -1;
        // No dialog answer: the host's wait ends at once and the entry returns.
        ASSERT_TRUE(addIn.Run("GlorinViewerEntry", result));
        EXPECT_EQ(result, 0);

        // A build with the generator: the model stays on the options' level when the saving dialog is left.
        AddBeadOperation();
        {
            uistub::ScriptedUser user;
            // Typing 6 into this field of the options dialog is what puts the model on level 6, as
            // the check after the run shows.
            user.Do([](HWND dialog) { SetWindowTextW(GetDlgItem(dialog, 18158), L"6"); });
            user.Press(IDOK);
            ASSERT_TRUE(addIn.Run("X3DEntry", result));
        }
        EXPECT_EQ(result, 0);
        EXPECT_EQ(MeshLevels(), std::vector<int32_t>{6});
    }
    hostsdk::SetAddInFolder(folder);
}

// An operation of no move or of a single one holds no bead path. The build went on with nothing to sweep:
// no model, no word, and the entry answered 0 as if it had made one.
TEST_F(ModelCommandTest, AnOperationWithoutABeadPathFailsTheEntryAndSaysWhy)
{
    HostProgramAt const host(GLORIN_HOST_PROGRAM);
    std::wstring const folder = hostsdk::AddInFolder();
    hostsdk::SetAddInFolder(std::filesystem::path(GLORIN_ADDIN).parent_path().wstring() + L"/");
    {
        hostsdk::AddIn addIn;
        std::wstring error;
        ASSERT_TRUE(addIn.Load(L"Glorin", error));
        for (int moves : {0, 1})
            for (bool engine : {false, true})
            {
                SCOPED_TRACE(std::to_string(moves) + (engine ? " moves, engine" : " moves, sweep"));
                // Removes the operation of the previous round; otherwise the build would gather
                // several, and a bead path or a warning could come from the wrong one.
                hostsdk::ResetHost();
                hostsdk::ClearHostCalls();
                AddBeadOperation(L"DravinQUOR", true, moves);
                int result = -1;
                {
                    uistub::ScriptedUser user;
                    // Both builders have to refuse: the check box is set explicitly each time, so
                    // the result does not depend on the option a former round saved.
                    user.SetCheck(1004, engine);
                    user.Press(IDOK);
                    ASSERT_TRUE(addIn.Run("X3DEntry", result));
                }
                // The entry's result tells failure, 1, from a finished build, 0; Run itself
                // returns true in both cases.
                EXPECT_EQ(result, 1);
                std::vector<hostsdk::HostCall> const warnings = hostsdk::HostCalls(L"post_warning");
                ASSERT_EQ(warnings.size(), 1u);
                EXPECT_EQ(warnings[0].text, GlorinResourceText(GlorinText::NoBeadPath));
                EXPECT_TRUE(MeshLevels().empty());
            }
        // Two moves make a bead.
        hostsdk::ResetHost();
        // The smallest bead: one move flagged as the start and one as the end, which make a path
        // of two points.
        AddBeadOperation(L"DravinQUOR", true, 2);
        int result = -1;
        {
            uistub::ScriptedUser user;
            user.SetCheck(1004, false);
            user.Press(IDOK);
            ASSERT_TRUE(addIn.Run("X3DEntry", result));
        }
        EXPECT_EQ(result, 0);
        EXPECT_EQ(MeshLevels().size(), 1u);
    }
    hostsdk::SetAddInFolder(folder);
}

TEST_F(ModelCommandTest, TheViewerShowsTheLevelsOfTheRowsTheUserPicks)
{
    GlorinResourceSwitch const resources;
    GlorinViewerDlg viewer(10, 14, nullptr);
    ASSERT_TRUE(viewer.Create(GlorinViewerDlg::IDD, nullptr));
    std::vector<int> visibleAfterClick;
    std::vector<int> selectedAfterKey;
    {
        uistub::ScriptedUser user;
        // Row 1 is level 13, since row 0 is 14. After the click it is the only visible level of
        // the range; the down key then moves the selection to row 2, level 12.
        user.ClickRow(GlorinViewerDlg::IDC_LAYER_LIST, 1);
        user.Do(
            [&](HWND)
            {
                for (int level = 10; level <= 14; ++level)
                {
                    if (is_level_visible(level))
                        visibleAfterClick.push_back(level);
                }
            });
        user.Key(VK_DOWN);
        user.Do([&](HWND) { viewer.List().GetSelectedLayers(selectedAfterKey); });
        // Esc does not close the viewer; Cancel posts its event.
        user.Key(VK_ESCAPE);
        user.Focus(IDCANCEL);
        user.Press(IDCANCEL);
        MCEvent event;
        // The whole script above runs inside this call, so the two vectors are filled only once it
        // returns.
        ASSERT_EQ(get_event(L"", event, MCEventKind::Dialog, 0), 0);
        EXPECT_EQ(event.code, 2);
    }
    EXPECT_EQ(visibleAfterClick, std::vector<int>{13});
    EXPECT_EQ(selectedAfterKey, std::vector<int>{12});
    // Cancel shows the levels visible before again (the main level 1 among them).
    EXPECT_TRUE(is_level_visible(1));
    EXPECT_EQ(main_level, 1);
    viewer.DestroyWindow();
}

TEST_F(ModelCommandTest, TheModelKeptAsAnOperationIsTiedToItsMesh)
{
    ScratchFolder folder;
    WriteFacet(FullStockFile(folder.Path()));
    ModelBuild build;
    build.outputFolder = folder.Path();
    build.colour = 9;
    build.operationName = L"Kept model";
    DB_LIST_ENT* mesh = build.StoreMesh(FullStockFile(folder.Path()));
    ASSERT_NE(mesh, nullptr);
    ent stored{};
    // A copy taken now, because StoreAsOperation deletes the mesh; its id is needed below to check
    // the association.
    ASSERT_EQ(get_ent_from_eptr(mesh, stored), 0);
    EXPECT_EQ(stored.color, 9);

    build.StoreAsOperation(mesh);
    Cnc::Tool::TpPartOpList& ops = Cnc::Globals::Database::MainOpMgr().GetMainOpList();
    ASSERT_EQ(ops.GetSize(), 1);
    operation const& op = *ops.GetAt(0);
    EXPECT_EQ(op.op_type, 139);
    EXPECT_EQ(ToWide(op.comment), L"Kept model");
    EXPECT_EQ(op.colour, 9);
    std::vector<ent_assoc> const associations = hostsdk::StoredAssociations();
    ASSERT_EQ(associations.size(), 1u);
    EXPECT_EQ(associations[0].op_idn, op.op_idn);
    EXPECT_EQ(associations[0].ent_idn, stored.id);
    ASSERT_EQ(hostsdk::HostCalls(L"operation_manager").size(), 1u);
    EXPECT_EQ(hostsdk::HostCalls(L"operation_manager")[0].values[0], 11);
    // The NCI manager began the operation's NCI and the free mesh went.
    EXPECT_FALSE(hostsdk::HostCalls(L"nci_manager").empty());
    EXPECT_TRUE(MeshLevels().empty());

    // A host that refuses the operation keeps the mesh and adds nothing.
    hostsdk::RefuseOperationManagerMode(11, true);
    DB_LIST_ENT* second = build.StoreMesh(FullStockFile(folder.Path()));
    // The free mesh may be deleted only after the host has accepted the operation. Here it is
    // refused, so the mesh is all that is left of the model and has to stay.
    build.StoreAsOperation(second);
    hostsdk::RefuseOperationManagerMode(11, false);
    EXPECT_EQ(ops.GetSize(), 1);
    EXPECT_EQ(MeshLevels().size(), 1u);
}
