// The add-in as the host loads it: its exports, its start-up from the add-in folder, its ribbon at opening,
// and the one pattern of its operation entries (resources switched and restored, the guard, one command).
#include "Dravin/DravinQUOR/QUORLaunchers.h"
#include "Dravin/DravinQUOR/operations/QUORPlanarSliceOperation.h"
#include "Dravin/DravinQUOR/tests/QUOROperationFixtures.h"
#include "platform/host/sdk/AddIns.h"
#include "platform/host/sdk/Messages.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/win/LibraryStartup.h"
#include "platform/win/WideText.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace
{
// Taken from the path of the built library, so the ribbon file and the resource file installed
// beside it are found relative to the same place.
std::filesystem::path const kAddInFolder = std::filesystem::path(DRAVINQUOR_ADDIN).parent_path();

// Reads in binary so the bytes come back unchanged. A file that can't be opened gives an empty
// string, which is why the ribbon test asserts that its text isn't empty before using it.
std::string FileBytes(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Points the host at the build's add-in folder for the length of a test. Loading is left to the
// test, because several must first prepare files, operations or the host's answers that the
// start-up or opening will meet.
class DravinQUOREntries : public QUOROperationTest
{
protected:
    void SetUp() override
    {
        QUOROperationTest::SetUp();
        m_previousAddIns = hostsdk::AddInFolder();
        // parent_path drops the closing slash, so it is put back here.
        hostsdk::SetAddInFolder(kAddInFolder.wstring() + L"/");
        uistub::ClearMessageBoxLog();
    }
    void TearDown() override
    {
        // Unloads the add-in first, while the folder setting and the base fixture it was loaded
        // under are still in place.
        m_addIn.reset();
        hostsdk::SetAddInFolder(m_previousAddIns);
        QUOROperationTest::TearDown();
    }

    // Loads the add-in (which opens it); false with the reason traced.
    bool Load()
    {
        m_addIn = std::make_unique<hostsdk::AddIn>();
        std::wstring error;
        bool const loaded = m_addIn->Load(L"DravinQUOR", error);
        if (!loaded)
            ADD_FAILURE() << winstub::WideToUtf8(error);
        return loaded;
    }
    int Run(char const* entry)
    {
        // Starts at -1, so an entry that leaves the result untouched can't pass for one that
        // answered 0.
        int result = -1;
        EXPECT_TRUE(m_addIn->Run(entry, result)) << entry;
        return result;
    }
    template <class F>
    F Export(char const* name)
    {
        // RTLD_NOLOAD returns a handle only when the library is already in memory, so Load must
        // have succeeded before. It also keeps the lookup on the running add-in instead of
        // starting it a second time.
        void* module = dlopen(DRAVINQUOR_ADDIN, RTLD_NOW | RTLD_NOLOAD);
        EXPECT_NE(module, nullptr);
        void* symbol = module ? dlsym(module, name) : nullptr;
        // Gives back the reference dlopen added. The symbol stays valid because m_addIn still
        // holds the library, so it mustn't be used after m_addIn is reset.
        if (module)
            dlclose(module);
        return reinterpret_cast<F>(symbol);
    }
    // A planar slice of a 25 mm cube, created with the sheet accepted, made the host's current operation.
    int32_t CurrentCubeSlice()
    {
        int32_t const cube = hostsdk::AddMesh(CubeTriangles(25.0));
        int32_t const id = CreateWith<QUORPlanarSliceOperation>({cube}, [](QUORPlanarSliceEngineParams& p)
                                                                {
                                                                    p.SetLayerHeight(2.5);
                                                                    p.GetBoundaryParams().Bead().width = 5.0;
                                                                    p.GetBoundaryParams().Bead().minWidth = 4.0;
                                                                    p.GetFillParams().Bead().width = 5.0;
                                                                    p.GetFillParams().Bead().minWidth = 4.0;
                                                                });
        EXPECT_NE(id, 0);
        // An id of 0 means nothing was created: cur_op keeps its old value and OpByID isn't
        // dereferenced. The caller has to check the returned id.
        if (id != 0)
            cur_op = *OpList().OpByID(id);
        return id;
    }
    // Runs a regenerate entry as the host does, inside the operation's NCI run; the run's record count.
    int64_t RegenEntry(char const* entry, int32_t id)
    {
        // The entry has to run between BeginRun and CloseRun with the same id, and the section is
        // read back only after the run is closed.
        hostsdk::BeginRun(id);
        EXPECT_EQ(Run(entry), 0) << entry;
        hostsdk::CloseRun(id);
        CBnciReadWrite reader;
        return reader.ReadSection(id, false, 0);
    }

    std::unique_ptr<hostsdk::AddIn> m_addIn;
    std::wstring m_previousAddIns;
};

// Counts what the launcher does with an operation class.
struct LaunchCounts
{
    // The order of these five matters: the launcher test fills them by position. {1, 1, 0, 1, 0}
    // reads as made once, destroyed once, no create, one regeneration, no edit, with both switches
    // left false.
    int made = 0;
    int destroyed = 0;
    int creates = 0;
    int regens = 0;
    int edits = 0;
    bool throwOnMake = false;
    bool throwOnCommand = false;
};
// Global because the launcher constructs the operation itself, without arguments, so a test has no
// object of its own to set up or ask. Each case resets it.
LaunchCounts g_launch;

// Offers what the launcher's template needs of an operation class: a default constructor, Create,
// Regen and Edit. It does no work beyond counting and, on request, throwing.
class CountedOperation
{
public:
    CountedOperation()
    {
        // Throws before counting. A constructor that throws leaves no object to destroy, so such a
        // case ends with both made and destroyed at 0.
        if (g_launch.throwOnMake)
            throw std::runtime_error("construction failed");
        ++g_launch.made;
    }
    ~CountedOperation() { ++g_launch.destroyed; }
    void Create() { Command(g_launch.creates); }
    void Regen() { Command(g_launch.regens); }
    void Edit() { Command(g_launch.edits); }

private:
    static void Command(int& count)
    {
        // Counted before the throw, so a command that fails still shows that it was reached once.
        ++count;
        if (g_launch.throwOnCommand)
            throw std::logic_error("command failed");
    }
};
} // namespace

TEST_F(DravinQUOREntries, VersionsAreEchoedInTheHostsRangeAndTheQuietEntriesAnswer0)
{
    ASSERT_TRUE(Load());
    auto const version = Export<int (*)(int)>("m_version");
    ASSERT_NE(version, nullptr);
    // Versions from 2500 to 2599 come back as asked, and others are answered with 2500: 2599 stays
    // 2599, while 2600, 2499 and 0 all give 2500.
    for (auto const& [asked, answer] : {std::pair{2500, 2500}, {2599, 2599}, {2550, 2550}, {2600, 2500},
                                        {2499, 2500}, {0, 2500}})
        EXPECT_EQ(version(asked), answer) << asked;
    auto const notify = Export<int (*)(int)>("m_notify");
    ASSERT_NE(notify, nullptr);
    EXPECT_EQ(notify(7), 0);
    for (char const* entry : {"UtilitiesGroup", "UtilitiesGroupLauncher", "OperationsGroup", "OperationsGroupLauncher"})
        EXPECT_EQ(Run(entry), 0) << entry;
    // These are looked up but not run, since a bare call could open a sheet or need a current
    // operation. A name missing from the library's exports gives a null symbol.
    for (char const* entry :
         {"m_open", "m_main", "QUORPSliceCreate", "QUORPSliceRegen", "QUORPSliceGeom", "QUORPrmMgrPSlice",
          "QUOROutlineCreate", "QUOROutlineRegen", "QUOROutlineGeom", "QUORPrmMgrOutline", "QUORSurfOutCreate",
          "QUORSurfOutRegen", "QUORSurfOutGeom", "QUORPrmMgrSurfOut", "QUORTpChecker"})
        EXPECT_NE(Export<void*>(entry), nullptr) << entry;
    EXPECT_TRUE(hostsdk::HostCalls(L"post_warning").empty());
}

TEST_F(DravinQUOREntries, OpeningHandsTheRibbonFileOverWholeAndLogsARefusalOnce)
{
    std::filesystem::path const installed = kAddInFolder / "Orvex" / "QUORRibbon.xml";
    std::string const ribbon = FileBytes(installed);
    ASSERT_FALSE(ribbon.empty()) << installed;
    // The two group names are searched with their quotation marks. Without them \"UtilitiesGroup\"
    // would already be found inside UtilitiesGroupLauncher, and a missing group would go
    // unnoticed.
    for (char const* entry : {"QUORPSliceCreate", "QUOROutlineCreate", "QUORSurfOutCreate", "QUORTpChecker",
                              "\"UtilitiesGroup\"", "UtilitiesGroupLauncher", "\"OperationsGroup\"",
                              "OperationsGroupLauncher"})
        EXPECT_NE(ribbon.find(entry), std::string::npos) << entry;

    struct Case
    {
        char const* label;
        bool file;
        bool accepted;
    };
    // The description handed to the host is the copy in the data folder, so the cases write or
    // remove that one and use the installed file merely as the source of the text.
    std::filesystem::path const family = DataFolder() / "Orvex";
    for (Case c : {Case{"installed, accepted", true, true}, Case{"missing, accepted", false, true},
                   Case{"missing, refused", false, false}, Case{"installed, refused", true, false}})
    {
        SCOPED_TRACE(c.label);
        // Unloads the previous case's add-in before the host's log is cleared further down, so
        // that nothing recorded while unloading is counted for this case.
        m_addIn.reset();
        std::filesystem::remove_all(family);
        if (c.file)
        {
            std::filesystem::create_directories(family);
            // A text beyond ASCII, read as the UTF-8 it is.
            std::ofstream(family / "QUORRibbon.xml", std::ios::binary) << ribbon << "<!-- \xC3\x98 -->";
        }
        hostsdk::ClearHostCalls();
        // Must be set before Load, because opening the add-in is what offers the ribbon to the
        // host.
        hostsdk::SetRibbonInsertionAnswer(c.accepted);
        HINSTANCE const before = AfxGetResourceHandle();
        ASSERT_TRUE(Load());
        EXPECT_EQ(AfxGetResourceHandle(), before);
        auto const inserted = hostsdk::HostCalls(L"InsertThirdPartyRibbonTabs");
        ASSERT_EQ(inserted.size(), 1u);
        // The bytes C3 98 are one character in UTF-8, U+00D8; read byte by byte they would arrive
        // as two. Without a file the host is still called once, with empty text.
        EXPECT_EQ(inserted[0].text, c.file ? winstub::Utf8ToWide(ribbon) + L"<!-- \u00D8 -->" : std::wstring());
        // A missing file by itself logs nothing; an event appears when the host refuses the
        // insertion, whether or not there was a description.
        auto const events = hostsdk::HostCalls(L"LogMastercamEvent");
        if (c.accepted)
            EXPECT_TRUE(events.empty());
        else
        {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].text, L"QUOR Nastrel CHook\nInsertThirdPartyRibbonTabs failed!\n");
            EXPECT_EQ(events[0].values, std::vector<double>{1.0});
        }
        // Opening again answers 0 and logs once more only when refused again.
        auto const open = Export<int (*)()>("m_open");
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open(), 0);
        // The log isn't cleared between Load and this second opening, so a refusal gives two
        // events in total, one for each opening.
        EXPECT_EQ(hostsdk::HostCalls(L"LogMastercamEvent").size(), c.accepted ? 0u : 2u);
        EXPECT_TRUE(uistub::MessageBoxLog().empty());
    }
}

// A 150 MB description once took 2.3 GB, and a FIFO in its place blocked the opening for ever: both are
// refused unread, logged with the path and why, and the ribbon gets no description.
TEST_F(DravinQUOREntries, ARibbonFileTooLargeOrNotARegularFileIsRefusedUnread)
{
    std::filesystem::path const family = DataFolder() / "Orvex";
    std::filesystem::path const file = family / "QUORRibbon.xml";
    struct Case
    {
        char const* label;
        std::string why;
    };
    // 150 MB is 150 x 1048576 = 157286400 bytes, against a limit of 1048576, which is 1 MB. The
    // other two cases are refused for what they are, not for their size.
    for (Case const& c : {Case{"150 MB", "holds 157286400 bytes; at most 1048576 are read"},
                          Case{"fifo", "a pipe, not a regular file"}, Case{"folder", "a folder, not a file"}})
    {
        SCOPED_TRACE(c.label);
        m_addIn.reset();
        std::filesystem::remove_all(family);
        std::filesystem::create_directories(family);
        // The label is a char pointer, so it is compared as a std::string; == on two pointers
        // would compare addresses.
        if (c.label == std::string("150 MB"))
        {
            // Sparse: no disk space is taken.
            std::ofstream(file, std::ios::binary) << "<";
            std::filesystem::resize_file(file, 150u << 20);
        }
        else if (c.label == std::string("fifo"))
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else
            std::filesystem::create_directories(file);
        hostsdk::ClearHostCalls();
        ASSERT_TRUE(Load());
        auto const inserted = hostsdk::HostCalls(L"InsertThirdPartyRibbonTabs");
        ASSERT_EQ(inserted.size(), 1u);
        // The host still gets its one call, with empty text. It isn't refused here, so the one
        // event expected below is the reason the file wasn't read.
        EXPECT_EQ(inserted[0].text, std::wstring());
        auto const events = hostsdk::HostCalls(L"LogMastercamEvent");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].text, L"QUOR Nastrel CHook\nThe ribbon description was not read\n" + file.wstring() +
                                      L": " + winstub::Utf8ToWide(c.why));
    }
    std::filesystem::remove_all(family);
}

TEST_F(DravinQUOREntries, TheResourceModuleIsTakenFromTheAddInFolderOrTheAddInRefusesToLoad)
{
    std::filesystem::path const folder = m_folder / "addins";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(DRAVINQUOR_ADDIN, folder / "DravinQUOR.so");
    hostsdk::SetAddInFolder(folder.wstring() + L"/");

    // The failures are kept in one growing list that may already hold entries from earlier loads,
    // so the test remembers its length and looks for a newer last entry.
    std::size_t const failures = winstub::StartupFailures().size();
    hostsdk::AddIn bare;
    std::wstring error;
    // The module's resources lie beside the build's add-ins, but not in the folder this one is loaded from.
    EXPECT_FALSE(bare.Load(L"DravinQUOR", error));
    auto const recorded = winstub::StartupFailures();
    ASSERT_GT(recorded.size(), failures);
    EXPECT_EQ(recorded.back().library, L"DravinQUOR");

    std::filesystem::create_directories(folder / "Resources" / "Orvex");
    // With the resource file in place the very same copy of the library loads, so an earlier
    // refused load doesn't stand in the way of a later one.
    std::filesystem::copy_file(kAddInFolder / "Resources" / "Orvex" / "DravinQUORRes.rsc",
                               folder / "Resources" / "Orvex" / "DravinQUORRes.rsc");
    hostsdk::AddIn complete;
    EXPECT_TRUE(complete.Load(L"DravinQUOR", error)) << winstub::WideToUtf8(error);
}

TEST_F(DravinQUOREntries, AResourceFileWithoutTheAddInsDialogsRefusesTheStartUpNamingTheFileAndWhatIsMissing)
{
    std::string const full = FileBytes(kAddInFolder / "Resources" / "Orvex" / "DravinQUORRes.rsc");
    // The planar-slice pages' templates cut out of the file.
    std::string withoutPlanarSlice = full;
    std::size_t const from = withoutPlanarSlice.find("[dialog 19700]");
    ASSERT_NE(from, std::string::npos);
    // Cuts from the first planar-slice template to the end of the file, so whatever follows 19700
    // goes as well.
    withoutPlanarSlice.erase(from);
    struct Case
    {
        char const* name;
        std::string text;
        std::string message; // empty: the add-in starts
    };
    // The messages are fragments searched for within the error. The one for \"strings only\" ends
    // in a comma because it is just the beginning of a longer list of dialogs.
    Case const cases[] = {
        {"empty", "", "DravinQUORRes.rsc: holds no resources"},
        {"strings only", "[strings]\n1 = One\n", "DravinQUORRes.rsc: lacks the add-in's dialogs 19100, 19101, "},
        {"without the planar-slice pages", withoutPlanarSlice,
         "DravinQUORRes.rsc: lacks the add-in's dialogs 19700, 19701, 19702"},
        {"whole", full, ""},
    };
    int n = 0;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A copy of the add-in a case: each is a library of its own, whose start-up runs as it is loaded.
        std::filesystem::path const folder = m_folder / ("addins" + std::to_string(++n));
        std::filesystem::create_directories(folder / "Resources" / "Orvex");
        std::filesystem::copy_file(DRAVINQUOR_ADDIN, folder / "DravinQUOR.so");
        std::ofstream(folder / "Resources" / "Orvex" / "DravinQUORRes.rsc", std::ios::binary) << c.text;
        hostsdk::SetAddInFolder(folder.wstring() + L"/");
        hostsdk::AddIn addIn;
        std::wstring error;
        // An empty expected message means that the load must succeed, so this one comparison
        // covers both outcomes.
        EXPECT_EQ(addIn.Load(L"DravinQUOR", error), c.message.empty()) << winstub::WideToUtf8(error);
        if (!c.message.empty())
        {
            EXPECT_NE(winstub::WideToUtf8(error).find(c.message), std::string::npos) << winstub::WideToUtf8(error);
        }
    }
}

TEST_F(DravinQUOREntries, ThePlanarSliceEntriesRegenerateAndEditAsTheirNamesSay)
{
    int32_t const id = CurrentCubeSlice();
    ASSERT_NE(id, 0);
    ASSERT_TRUE(Load());
    HINSTANCE const before = AfxGetResourceHandle();

    // m_main is the planar-slice regeneration under another name.
    for (char const* entry : {"QUORPSliceRegen", "m_main"})
    {
        SCOPED_TRACE(entry);
        hostsdk::ClearHostCalls();
        // The entry's answer of 0 isn't enough, since a failing regeneration answers 0 too. The
        // number of records written shows that a toolpath really came out.
        EXPECT_GT(RegenEntry(entry, id), 10);
        EXPECT_EQ(AfxGetResourceHandle(), before);
        EXPECT_TRUE(hostsdk::HostCalls(L"post_warning").empty());
        MCAMOp stored(*OpList().OpByID(id), *std::make_unique<QUORPlanarSliceEngineParams>(true));
        EXPECT_EQ(stored.MiscInt(6), 3);
    }

    // The geometry and parameter entries both edit: the stored operation's sheet is shown (here cancelled),
    // never a regeneration.
    std::vector<std::vector<std::wstring>> seen;
    for (char const* entry : {"QUORPSliceGeom", "QUORPrmMgrPSlice"})
    {
        SCOPED_TRACE(entry);
        // Fetched again for each entry, so the second starts from the stored operation and not
        // from whatever the first left in cur_op.
        cur_op = *OpList().OpByID(id);
        hostsdk::ClearHostCalls();
        uistub::ScriptedUser user;
        std::wstring caption;
        // The script is queued before Run because the sheet is modal: the entry doesn't return
        // until the script has read the caption and pressed Cancel.
        user.Do([&](HWND sheet) { caption = uistub::InspectWindow(sheet).text; });
        user.Press(IDCANCEL);
        EXPECT_EQ(Run(entry), 0);
        EXPECT_FALSE(user.RanDry());
        EXPECT_EQ(caption, L"Large-format planar slice parameters");
        EXPECT_EQ(AfxGetResourceHandle(), before);
        std::vector<std::wstring> names;
        for (auto const& call : hostsdk::HostCalls())
        {
            names.push_back(call.name);
            EXPECT_EQ(call.text.find(L"Calculating tool path"), std::wstring::npos);
        }
        seen.push_back(names);
    }
    // Both entries made the same host calls in the same order, compared by name alone.
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_TRUE(uistub::MessageBoxLog().empty());
}

TEST_F(DravinQUOREntries, AFailingCommandEndsInOneErrorBoxAndTheResourcesAreBack)
{
    ASSERT_TRUE(Load());
    HINSTANCE const before = AfxGetResourceHandle();
    // No stored parameters to read for the current operation: the conversion throws.
    cur_op = operation{};
    // The answer is 0 even though the command fails. The failure reaches the user through the
    // error box and isn't passed on to the host.
    EXPECT_EQ(Run("QUORPSliceRegen"), 0);
    EXPECT_EQ(AfxGetResourceHandle(), before);
    auto const boxes = uistub::MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Error Message");
}

TEST_F(DravinQUOREntries, TheLauncherBuildsRunsAndDestroysOneOperationAndGuardsBothSteps)
{
    struct Case
    {
        char const* label;
        int command;
        bool throwOnMake;
        bool throwOnCommand;
        LaunchCounts expected;
        std::size_t boxes;
    };
    // Commands 0, 1 and 2 are create, regenerate and edit; 3 matches none of them, yet the
    // operation is still built and destroyed. When the command throws, the operation is destroyed
    // all the same and one box is shown.
    std::vector<Case> const cases = {
        {"create", 0, false, false, {1, 1, 1, 0, 0}, 0},
        {"regen", 1, false, false, {1, 1, 0, 1, 0}, 0},
        {"edit", 2, false, false, {1, 1, 0, 0, 1}, 0},
        {"another command builds and destroys only", 3, false, false, {1, 1, 0, 0, 0}, 0},
        {"the command throws", 1, false, true, {1, 1, 0, 1, 0}, 1},
        {"the constructor throws", 0, true, false, {0, 0, 0, 0, 0}, 1},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The reset has to come before the two switches are set, as it would clear them too.
        g_launch = {};
        g_launch.throwOnMake = c.throwOnMake;
        g_launch.throwOnCommand = c.throwOnCommand;
        uistub::ClearMessageBoxLog();
        LaunchOperation<CountedOperation>(static_cast<OperationCommand>(c.command));
        EXPECT_EQ(g_launch.made, c.expected.made);
        EXPECT_EQ(g_launch.destroyed, c.expected.destroyed);
        EXPECT_EQ(g_launch.creates, c.expected.creates);
        EXPECT_EQ(g_launch.regens, c.expected.regens);
        EXPECT_EQ(g_launch.edits, c.expected.edits);
        EXPECT_EQ(uistub::MessageBoxLog().size(), c.boxes);
    }
}
