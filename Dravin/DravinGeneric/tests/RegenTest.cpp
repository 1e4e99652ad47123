/*
 * Runs whole regenerations through Operation::Regen with a scripted engine and a recording host,
 * and checks the warnings, status texts, log lines, progress and written records of each way a run
 * can end. The test operation gives Regen an engine that answers from a RegenScript; both hold
 * that script by reference, so a change made between runs takes effect in the next.
 * g_endTivuToolpathProcessing is shared by the test thread and the operation's escape listener:
 * setting it cancels a run, and a finished run leaves it set too, so the fixture clears it around
 * each test.
 */
#include "Baskel/BaskelGlobals.h"
#include "Baskel/Engines/ToolpathEngine.h"
#include "Dravin/DravinGeneric/dialogs/OperationProgressDialog.h"
#include "Dravin/DravinGeneric/operation/Operation.h"
#include "Dravin/DravinGeneric/operation/OperationLog.h"
#include "Dravin/DravinGeneric/operation/RadialPreparation.h"
#include "Dravin/DravinGeneric/tests/BindingTestSupport.h"
#include "Dravin/DravinGeneric/tests/ToolpathFixtures.h"
#include "MCTivu/HostDatabase.h"
#include "Tivu/LineEnt.h"
#include "Tivu/ProfileList.h"
#include "Tivu/TivuDebugger.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Nci.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/KeyState.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace
{
// A single value rather than four flags, so exactly one of the engine's kind questions answers
// yes.
enum class RegenEngineKind
{
    planar,
    radial,
    rotary,
    multiAxis,
};

// What the test engine answers at each step of a regeneration.
struct RegenScript
{
    bool makeEngine = true;
    bool empty = false;
    bool geometryMade = true;
    bool throwDuringGeometry = false;
    // Answered by NumLayers on its own, independent of the size of `layers`: a script may claim 3
    // layers while its list holds one, which shows where a status text takes its number from.
    uint64_t numLayers = 1;
    RegenEngineKind kind = RegenEngineKind::planar;
    double taperDegrees = 0.0;
    // Runs inside MakeToolpathGeometry, ahead of the throw and the answer, so a test can raise the
    // cancel flag in the middle of the engine's work.
    std::function<void()> duringGeometry;
    toolpathtest::LayerList layers;
    // The engine gives its layers up to the regeneration rather than keeping them.
    bool handOverLayers = false;
};

// Keeps a reference to the script, not a copy, so the script must outlive the engine.
class RegenTestEngine : public ToolpathEngine
{
public:
    RegenTestEngine(ToolpathEngineParams& params, RegenScript& script) : ToolpathEngine(params, 0), m_script(script)
    {
    }
    bool MakeToolpathGeometry() override
    {
        if (m_script.duringGeometry)
            m_script.duringGeometry();
        if (m_script.throwDuringGeometry)
            throw std::runtime_error("engine fault");
        return m_script.geometryMade;
    }
    LayerList GenerateToolpathInstructions() override
    {
        // A plain return copies shared pointers, so the script goes on holding each layer and can
        // feed another run. Moving gives up that hold and leaves the script's list to be refilled
        // before it is used again.
        return m_script.handOverLayers ? std::move(m_script.layers) : m_script.layers;
    }
    bool IsEmpty() override { return m_script.empty; }
    bool IsPlanarOperation() override { return m_script.kind == RegenEngineKind::planar; }
    bool IsRadialOperation() override { return m_script.kind == RegenEngineKind::radial; }
    double GetRadialTaper() override { return m_script.taperDegrees; }
    bool IsRotaryOperation() override { return m_script.kind == RegenEngineKind::rotary; }
    bool IsMultiAxisSurfaceToolpath() override { return m_script.kind == RegenEngineKind::multiAxis; }
    uint64_t NumLayers() const override { return m_script.numLayers; }

private:
    RegenScript& m_script;
};

struct MiscCall
{
    VectorEnt point;
    int layerValue;
    int layerCount;
};

// Answers the steps that would need a person with a plain yes and records what Regen asks of it.
// The std::function hooks run on the thread that called Regen, so a hook that waits holds up the
// regeneration at that point.
class RegenTestOperation : public Operation
{
public:
    RegenTestOperation(ToolpathEngineParams& params, RegenScript& script) : Operation(params), m_script(script) {}

    bool SelectEntities(GeometryPurpose) override { return true; }
    bool RunGUI() override { return true; }
    int OperationGeometryCount() override { return geometryCount; }
    void GetToolpathEngine() override
    {
        // Counted even when no engine is made, so a test can tell a run that stopped before asking
        // from one that asked and got none.
        ++engineRequests;
        if (m_script.makeEngine)
            m_engine = std::make_shared<RegenTestEngine>(m_params, m_script);
    }
    ConversionResult ConvertParameters(MCAMOp&) override
    {
        if (duringConversion)
            duringConversion();
        return conversion;
    }
    void AdjustToolVectors(LayerList& layers) override
    {
        // With keepAdjusted off, a list of the same length filled with null pointers is stored. A
        // real copy would share ownership of the layers and keep them alive past the point where
        // the regeneration lets them go.
        adjusted.push_back(keepAdjusted ? layers : LayerList(layers.size()));
        if (onAdjust)
            onAdjust(layers);
    }
    void SetMiscIntsAndReals(VectorEnt point, int value, int count) override
    {
        misc.push_back({point, value, count});
        // Sampled here because the dialog is gone by the time Regen returns.
        progressAtMisc = ProgressNow();
    }
    void WriteMultiAxisToNCI(std::shared_ptr<ToolpathEngine> engine) const override
    {
        ++multiAxisWrites;
        // The writer must be given the very engine this operation made, not another one of the
        // same kind.
        EXPECT_EQ(engine, m_engine);
    }

    // joinable() stays true for a thread that has finished but was not joined, so false here means
    // the listener was joined or never started, not merely that its loop is over.
    bool ListenerRunning() const { return m_escListener.joinable(); }
    // The position of the open progress dialog's bar, -1 without a dialog.
    static int ProgressNow()
    {
        HWND const dialog = uistub::ActiveDialog();
        return dialog ? uistub::InspectWindow(GetDlgItem(dialog, OperationProgressDialog::IDC_PROGRESS)).position : -1;
    }

    int geometryCount = 1;
    ConversionResult conversion = ConversionResult::current;
    int engineRequests = 0;
    mutable int multiAxisWrites = 0;
    int progressAtMisc = -1;
    std::function<void()> duringConversion;
    std::function<void(LayerList&)> onAdjust;
    std::vector<LayerList> adjusted;
    // False: only the lists' sizes are kept, not their layers.
    bool keepAdjusted = true;
    std::vector<MiscCall> misc;

private:
    RegenScript& m_script;
};

// A host with one listed current operation of a tool of diameter 2, a log and status recorder.
class RegenTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        m_script = RegenScript{};
        m_log.clear();
        m_progressAtStatus.clear();
        // Left set by an earlier run, the flag must not carry over into this test.
        g_endTivuToolpathProcessing = false;
        winstub::ReleaseAllKeys();
        operation record{};
        record.op_type = 16;
        record.tool.diameter = 2.0;
        // The operation has to be listed before it can be copied into cur_op and before its run is
        // begun, since both go by this id.
        m_opId = hostsdk::AddOperation(record);
        cur_op = *OpList().OpByID(m_opId);
        hostsdk::BeginRun(m_opId);
        DravinGeneric::SetLogListener([this](std::wstring const& text, int pass) { m_log.emplace_back(text, pass); });
        // Each status text takes a sample of the progress bar, giving the bar's course over the
        // run without any timing; a text shown without a dialog is recorded as -1.
        hostsdk::SetHostCallListener([this](hostsdk::HostCall const& call) {
            if (call.name == L"UpdateStatusBarText")
                m_progressAtStatus.push_back(RegenTestOperation::ProgressNow());
        });
        m_script.layers = {toolpathtest::Layer(
            {toolpathtest::Segment({VectorEnt(0, 0, 1), VectorEnt(10, 0, 1), VectorEnt(10, 5, 1)},
                                   toolpathtest::Controller())})};
        // A number that cannot be mistaken for an index or a count: when 7 turns up in the
        // recorded misc call, it came from the layer itself.
        m_script.layers.front()->layerNumber = 7;
    }
    void TearDown() override
    {
        // Both listeners capture `this`, so they are removed before the fixture goes away.
        hostsdk::SetHostCallListener({});
        DravinGeneric::SetLogListener({});
        winstub::ReleaseAllKeys();
        TivuDebugger::Instance().ClearGeometry();
        g_endTivuToolpathProcessing = false;
        BindingTest::TearDown();
    }

    static std::vector<std::wstring> Texts(std::wstring const& call)
    {
        std::vector<std::wstring> texts;
        for (hostsdk::HostCall const& c : hostsdk::HostCalls(call))
            texts.push_back(c.text);
        return texts;
    }
    static std::vector<double> Warnings()
    {
        std::vector<double> ids;
        // The warning's id is the first value of the call; at() throws if a call came without one.
        for (hostsdk::HostCall const& c : hostsdk::HostCalls(L"post_warning"))
            ids.push_back(c.values.at(0));
        return ids;
    }
    // -2 when the line was not logged, else its pass mark (-1 a plain line).
    int Logged(std::wstring const& text) const
    {
        for (auto const& [line, pass] : m_log)
            if (line == text)
                return pass;
        return -2;
    }
    // Every path out of a regeneration ends the same way.
    void ExpectEnded(RegenTestOperation const& op)
    {
        EXPECT_FALSE(op.ListenerRunning());
        EXPECT_TRUE(g_endTivuToolpathProcessing.load());
        // Counts over the whole test, so this check suits tests where one run gets to its end;
        // those that complete several compare the count themselves.
        EXPECT_EQ(hostsdk::HostCalls(L"restore_cursor").size(), 1u) << "clean-up runs exactly once";
        EXPECT_EQ(uistub::ActiveDialog(), nullptr) << "the progress dialog is closed";
    }

    int32_t m_opId = 0;
    RegenScript m_script;
    std::vector<std::pair<std::wstring, int>> m_log;
    std::vector<int> m_progressAtStatus;
};

constexpr wchar_t kCancelText[] = L"Regen canceled by user. Operation Manager Tree is out of date.";

// Waits by polling every 5 ms for up to 60 s, so a listener that never reacts makes the test fail
// instead of hang. The last load decides the result, which also counts a flag raised just as the
// limit passed.
bool WaitForCancelFlag()
{
    auto const limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!g_endTivuToolpathProcessing.load() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return g_endTivuToolpathProcessing.load();
}
} // namespace

TEST_F(RegenTest, EachOutcomeGivesItsWarningStatusAndLogAndEndsTheSameWay)
{
    struct Case
    {
        const char* name;
        std::function<void(RegenScript&, RegenTestOperation&)> setUp;
        std::vector<double> warnings;
        // Compared only with the end of the recorded texts, so an empty list demands nothing.
        std::vector<std::wstring> statusTail; // the last status texts, in order
        std::vector<std::wstring> logged;
        bool engineAsked;
    };
    std::wstring const failed = L"\n Warning: Regeneration failed. vq 91398";
    std::wstring const cancelled = L"\n Warning: Regeneration cancelled. vq 91399";
    // The rows reach further and further into Regen. The first two end before an engine is asked
    // for, the next ones stop at the engine or its geometry, and the last two go through
    // generating, linking and writing. A cancel and a failure share the closing status text and
    // differ in the line before it, which is logged as well.
    Case const cases[] = {
        {"no geometry", [](RegenScript&, RegenTestOperation& op) { op.geometryCount = 0; }, {221}, {}, {}, false},
        // Not regenerated from whatever the parameter set held: the stored document could not be read.
        {"unreadable parameters",
         [](RegenScript&, RegenTestOperation& op) { op.conversion = ConversionResult::failed; }, {72}, {}, {}, false},
        {"no engine", [](RegenScript& s, RegenTestOperation&) { s.makeEngine = false; }, {}, {
             L"\n Preparing to generate tool path..."}, {L" Preparing to generate tool path. vq 91394"}, true},
        {"engine empty", [](RegenScript& s, RegenTestOperation&) { s.empty = true; }, {58}, {
             L"\n Preparing to generate tool path...", kCancelText}, {}, true},
        {"geometry failed", [](RegenScript& s, RegenTestOperation&) { s.geometryMade = false; }, {},
         {failed, kCancelText}, {failed}, true},
        {"cancelled while making geometry",
         [](RegenScript& s, RegenTestOperation&) { s.duringGeometry = [] { g_endTivuToolpathProcessing = true; }; },
         {}, {cancelled, kCancelText}, {cancelled}, true},
        // The engine stopped by the flag answers that it made nothing: still the cancel, not a failure.
        {"cancelled, the engine stopping without its geometry",
         [](RegenScript& s, RegenTestOperation&) {
             s.geometryMade = false;
             s.duringGeometry = [] { g_endTivuToolpathProcessing = true; };
         },
         {}, {cancelled, kCancelText}, {cancelled}, true},
        {"nothing generated",
         [](RegenScript& s, RegenTestOperation&) {
             // Both are cleared to agree: the count feeds the status text, the list what is
             // written. The run still passes through all its steps and warns with 81 at the end.
             s.numLayers = 0;
             s.layers.clear();
         },
         {81},
         {L"\n Generating toolpath instructions for 0 layers.", L"\n Linking sections.",
          L"\n Applying custom modifications.", L"\n Writing nci instructions to operation."},
         {L"\n Calculating tool path for given geometry.", L"Warning: Failure to generate a valid toolpath. vq 90807",
          L"End of operation regeneration. vq 90810"},
         true},
        {"a toolpath", [](RegenScript& s, RegenTestOperation&) { s.numLayers = 3; }, {},
         {L"\n Generating toolpath instructions for 3 layers.", L"\n Linking sections.",
          L"\n Applying custom modifications.", L"\n Writing nci instructions to operation."},
         {L"\n Calculating tool path for 3 layers.", L"End of operation regeneration. vq 90810"}, true},
    };
    bool first = true;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // gtest prepares the fixture once for the whole test, so each later case gets its clean
        // host, log and script by an explicit TearDown and SetUp.
        if (!first)
        {
            TearDown();
            SetUp();
        }
        first = false;
        TestEngineParams params;
        RegenTestOperation op(params, m_script);
        // The script is changed after the operation was built; that works because the operation
        // refers to m_script and makes its engine only during Regen.
        c.setUp(m_script, op);
        op.Regen();

        EXPECT_EQ(Warnings(), c.warnings);
        std::vector<std::wstring> const status = Texts(L"UpdateStatusBarText");
        // Stops the test when there are too few texts, as the subtraction below would otherwise
        // step in front of begin().
        ASSERT_GE(status.size(), c.statusTail.size());
        EXPECT_EQ(std::vector<std::wstring>(status.end() - static_cast<std::ptrdiff_t>(c.statusTail.size()),
                                            status.end()),
                  c.statusTail);
        // An empty statusTail matches anything, so the case without geometry is checked separately
        // for having shown no status text at all.
        if (c.warnings == std::vector<double>{221})
        {
            EXPECT_TRUE(status.empty());
        }
        for (std::wstring const& line : c.logged)
            EXPECT_NE(Logged(line), -2) << std::string(line.begin(), line.end());
        EXPECT_EQ(op.engineRequests, c.engineAsked ? 1 : 0);
        // Expected in each case, even those that end at once: the start is logged before any check
        // can stop the run.
        EXPECT_EQ(Logged(L"Start of regen operation. vq 91393"), -1);
        ExpectEnded(op);
    }
}

TEST_F(RegenTest, AGeneratedToolpathIsReportedWrittenAndShownAt10And50And95)
{
    TestEngineParams params;
    RegenTestOperation op(params, m_script);
    winstub::DebugOutputCapture debug;
    op.Regen();

    EXPECT_TRUE(Warnings().empty());
    ASSERT_EQ(op.misc.size(), 1u);
    EXPECT_EQ(op.misc[0].layerValue, 7);
    EXPECT_EQ(op.misc[0].layerCount, 1);
    // The scripted path runs (0,0,1), (10,0,1), (10,5,1), so the point handed over is its second
    // one, where the first move ends, not the start of the path.
    EXPECT_NEAR(op.misc[0].point.x, 10.0, 1e-9);
    EXPECT_NEAR(op.misc[0].point.y, 0.0, 1e-9);
    EXPECT_EQ(op.adjusted.size(), 1u) << "a planar engine's layers have their tool vectors adjusted";

    // The bar: 10 from the start, 50 once generated, 95 while writing.
    ASSERT_FALSE(m_progressAtStatus.empty());
    EXPECT_EQ(m_progressAtStatus.front(), 10);
    EXPECT_EQ(op.progressAtMisc, 50);
    EXPECT_EQ(m_progressAtStatus.back(), 95);
    EXPECT_EQ(hostsdk::HostCalls(L"hourglass_cursor").size(), 1u);

    // The pass mark tells the outcomes apart: 1 here, 0 for the same line when nothing was
    // generated.
    EXPECT_EQ(Logged(L"Writing NCI to operation."), 1);
    EXPECT_NE(debug.Text().find(L"Toolpath generation ended! "), std::wstring::npos);
    std::vector<nci_bin> const run = hostsdk::NciRun(m_opId);
    EXPECT_TRUE(std::any_of(run.begin(), run.end(), [](nci_bin const& r) { return r.code == NciCode::FiveAxisMove; }));
    // The nci_manager call and the dirty mark belong to a run that generated nothing; a good run
    // must leave both out.
    EXPECT_TRUE(hostsdk::HostCalls(L"nci_manager").empty());
    EXPECT_FALSE(hostsdk::OpDirty(*OpList().OpByID(m_opId)));
    std::ifstream report(DataFolder() / "Orvex" / "ToolpathReport.txt");
    std::stringstream text;
    text << report.rdbuf();
    EXPECT_NE(text.str().find("Number of layers: 1"), std::string::npos);
    ExpectEnded(op);
}

TEST_F(RegenTest, NothingGeneratedReportsNoLayersForgetsTheRunAndMarksTheOperation)
{
    m_script.numLayers = 0;
    m_script.layers.clear();
    TestEngineParams params;
    RegenTestOperation op(params, m_script);
    winstub::DebugOutputCapture debug;
    op.Regen();

    EXPECT_NE(debug.Text().find(L"Warning: No toolpath was generated for this additive operation."), std::wstring::npos);
    EXPECT_TRUE(op.misc.empty());
    // The writing step is still logged, but with a failed mark, and no misc values are set because
    // there is no layer to take them from.
    EXPECT_EQ(Logged(L"Writing NCI to operation."), 0);
    EXPECT_EQ(Warnings(), std::vector<double>{81});
    auto const manager = hostsdk::HostCalls(L"nci_manager");
    ASSERT_EQ(manager.size(), 1u);
    EXPECT_EQ(manager[0].values.at(0), 11.0);
    // The operation stays marked as out of date, unlike after a run that wrote a toolpath.
    EXPECT_TRUE(hostsdk::OpDirty(*OpList().OpByID(m_opId)));
    std::ifstream report(DataFolder() / "Orvex" / "ToolpathReport.txt");
    std::stringstream text;
    text << report.rdbuf();
    EXPECT_NE(text.str().find("Number of layers: 0"), std::string::npos);
    ExpectEnded(op);
}

TEST_F(RegenTest, EscapeHeldDuringTheConversionStopsBeforeTheDialogWithoutAMessage)
{
    TestEngineParams params;
    RegenTestOperation op(params, m_script);
    bool noticed = false;
    // The conversion blocks the regenerating thread until the flag is up, so only the listener's
    // own thread can raise it. The listener must therefore be started before the parameters are
    // converted; otherwise the wait would run into its limit and `noticed` stay false.
    op.duringConversion = [&noticed] {
        winstub::SetKeyState(VK_ESCAPE, true);
        noticed = WaitForCancelFlag();
    };
    op.Regen();
    EXPECT_TRUE(noticed) << "the listener's first poll sees the held key";
    // The cancel is noticed between the conversion and the request for an engine.
    EXPECT_EQ(op.engineRequests, 0);
    EXPECT_TRUE(hostsdk::HostCalls(L"hourglass_cursor").empty()) << "no progress dialog";
    EXPECT_TRUE(Texts(L"UpdateStatusBarText").empty());
    EXPECT_TRUE(Warnings().empty());
    EXPECT_TRUE(hostsdk::NciRun(m_opId).size() <= 1u) << "the run holds only its start";
    ExpectEnded(op);
}

TEST_F(RegenTest, AnEscapePressReleasedBeforeTheStartDoesNotCancel)
{
    // The key is up again before Regen starts, so only a leftover of the earlier press could stop
    // the run. The last status text being the writing step proves that it went all the way.
    winstub::SetKeyState(VK_ESCAPE, true);
    winstub::SetKeyState(VK_ESCAPE, false);
    TestEngineParams params;
    RegenTestOperation op(params, m_script);
    // Long enough for the listener's first query and a few polls.
    op.duringConversion = [] { std::this_thread::sleep_for(std::chrono::milliseconds(400)); };
    op.Regen();
    EXPECT_EQ(op.misc.size(), 1u);
    EXPECT_EQ(Texts(L"UpdateStatusBarText").back(), L"\n Writing nci instructions to operation.");
    ExpectEnded(op);
}

// The script keeps its layers, as handOverLayers is off, so each of the three runs has something
// to generate. Were the flag not cleared at the start of Regen, the second run would take it for a
// cancel and record no misc call.
TEST_F(RegenTest, ASecondRegenerationStartsAfreshAfterTheFirstLeftTheFlagSet)
{
    TestEngineParams params;
    RegenTestOperation op(params, m_script);
    op.Regen();
    ASSERT_TRUE(g_endTivuToolpathProcessing.load());
    op.Regen();
    EXPECT_EQ(op.misc.size(), 2u) << "both ran to the end";
    EXPECT_EQ(op.engineRequests, 2);
    EXPECT_TRUE(Warnings().empty());
    EXPECT_FALSE(op.ListenerRunning());
    EXPECT_EQ(hostsdk::HostCalls(L"restore_cursor").size(), 2u);

    // A new operation must also cope with the flag left by another one, since the flag is global
    // and not part of the operation.
    RegenTestOperation next(params, m_script);
    next.Regen();
    EXPECT_EQ(next.misc.size(), 1u);
}

TEST_F(RegenTest, TheEndOfARegenerationDoesNotWaitOutTheListenersSleep)
{
    TestEngineParams params;
    RegenTestOperation op(params, m_script);
    // Ends each run right after the conversion, so nearly all that is left is starting and
    // stopping the listener.
    op.conversion = ConversionResult::failed;
    // Long enough for the listener to have begun its sleep.
    op.duringConversion = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
    // The counter is static and earlier tests may have raised it, so only the difference over
    // these ten runs is compared.
    std::size_t const waitedOut = Operation::ListenerSleepsWaitedOut();
    for (int i = 0; i < 10; ++i)
        op.Regen();
    // An end that did not wake the listener would join it only once its sleep of 128 ms was over.
    EXPECT_EQ(Operation::ListenerSleepsWaitedOut() - waitedOut, 0u);
    EXPECT_FALSE(op.ListenerRunning());
    EXPECT_EQ(hostsdk::HostCalls(L"restore_cursor").size(), 10u);
}

// Layers that come as a whole list, whose making the regeneration never hears of, go once written rather than
// at the end: while a layer's records are written no layer written two or more before it is still held, as a
// planar engine that makes its layers whole hands them on and as the radial operation's own list goes.
TEST_F(RegenTest, AWholeListsWrittenLayersGoAsTheyAreWritten)
{
    for (RegenEngineKind kind : {RegenEngineKind::planar, RegenEngineKind::radial})
    {
        SCOPED_TRACE(kind == RegenEngineKind::planar ? "planar" : "radial");
        m_script.kind = kind;
        // The script must give up its own pointers, or it would keep each layer alive and hide
        // whether the regeneration let go.
        m_script.handOverLayers = true;
        m_script.layers.clear();
        constexpr int count = 12;
        std::vector<std::weak_ptr<TpLayer>> watched;
        for (int i = 0; i < count; ++i)
        {
            double const z = 1.0 + i;
            m_script.layers.push_back(toolpathtest::Layer({toolpathtest::Segment(
                {VectorEnt(0, 0, z), VectorEnt(10, 0, z), VectorEnt(10, 5, z)}, toolpathtest::Controller())}));
            // Weak pointers see when a layer is destroyed without keeping it alive themselves.
            watched.push_back(m_script.layers.back());
        }
        // With `starts` at 5, k runs over 0, 1 and 2: those layers must be gone, while 3 and 4 may
        // still be held. Writing the bound as k + 2 < starts avoids the unsigned wrap that starts
        // - 2 would give for the first two layers.
        std::size_t starts = 0, heldBehind = 0;
        hostsdk::SetHostCallListener(
            [&](hostsdk::HostCall const& call)
            {
                if (call.name != L"wr_sof")
                    return;
                // `starts` layers were written before this one.
                for (std::size_t k = 0; k + 2 < starts && k < watched.size(); ++k)
                    heldBehind += !watched[k].expired();
                ++starts;
            });
        TestEngineParams params;
        RegenTestOperation op(params, m_script);
        // Without this the operation's own record of the adjusted layers would hold on to them.
        op.keepAdjusted = false;
        op.Regen();
        // The listener refers to locals of this loop round and must be gone before they are.
        hostsdk::SetHostCallListener({});
        EXPECT_EQ(starts, static_cast<std::size_t>(count));
        EXPECT_EQ(heldBehind, 0u);
        for (auto const& layer : watched)
            EXPECT_TRUE(layer.expired()) << "every layer is gone once the regeneration ends";
    }
}

TEST_F(RegenTest, ARadialEngineTaperIsHandedOnInRadians)
{
    m_script.kind = RegenEngineKind::radial;
    // 90 degrees has to arrive as pi / 2; passed on unconverted, it would tilt the tool vectors
    // differently from the expected ones.
    m_script.taperDegrees = 90.0;
    TestEngineParams params;
    ASSERT_TRUE(params.SetLayerHeight(2.0));
    RegenTestOperation op(params, m_script);
    // What the radial preparation makes of the same layer with a taper of pi / 2.
    toolpathtest::LayerList expected = {toolpathtest::Layer(
        {toolpathtest::Segment({VectorEnt(0, 0, 1), VectorEnt(10, 0, 1), VectorEnt(10, 5, 1)})})};
    PrepareRadialToolpath(expected, 2.0, 0.0, std::numbers::pi / 2.0, false);
    std::vector<VectorEnt> seen;
    // Reads the vectors at the moment of the adjusting call, when the radial preparation has
    // already been applied to the layers.
    op.onAdjust = [&seen](Operation::LayerList& layers) {
        for (auto const& move : layers.front()->Sections().front()->Segments().front()->contourMoves)
            seen.push_back(move->toolVector);
    };
    op.Regen();
    ASSERT_EQ(op.adjusted.size(), 1u);
    auto const& moves = expected.front()->Sections().front()->Segments().front()->contourMoves;
    // Equal sizes are required before the loop below indexes both lists together.
    ASSERT_EQ(seen.size(), moves.size());
    for (std::size_t i = 0; i < moves.size(); ++i)
    {
        EXPECT_NEAR(seen[i].x, moves[i]->toolVector.x, 1e-9);
        EXPECT_NEAR(seen[i].y, moves[i]->toolVector.y, 1e-9);
        EXPECT_NEAR(seen[i].z, moves[i]->toolVector.z, 1e-9);
    }
}

TEST_F(RegenTest, AMultiAxisEngineHandsItselfToItsWriterAndNothingElseIsWritten)
{
    m_script.kind = RegenEngineKind::multiAxis;
    TestEngineParams params;
    RegenTestOperation op(params, m_script);
    op.Regen();
    EXPECT_EQ(op.multiAxisWrites, 1);
    // The usual path sets misc values and adjusts tool vectors; a multi-axis run skips both and
    // leaves the writing to the engine's writer.
    EXPECT_TRUE(op.misc.empty());
    EXPECT_TRUE(op.adjusted.empty());
    EXPECT_TRUE(Warnings().empty());
    ExpectEnded(op);
}

TEST_F(RegenTest, DebugEntitiesBecomeALineTwoUprightMarksOrNothingByLength)
{
    auto profiles = std::make_shared<ProfileList>();
    // One length for each outcome: 0.002 is drawn as one line, 0.0005 as two marks, 0.00005 as
    // nothing, which makes the 1 + 2 + 0 = 3 lines counted below.
    for (double length : {0.002, 0.0005, 0.00005})
    {
        auto profile = std::make_shared<Profile>();
        profile->Add(std::make_shared<LineEnt>(VectorEnt(1, 2, 3), VectorEnt(1 + length, 2, 3), 10, 1));
        profiles->Add(profile);
    }
    TivuDebugger::Instance().AddGeometry({profiles, 5, 42, L"Debug"});
    TestEngineParams params;
    RegenTestOperation op(params, m_script);
    op.ShowDebuggerGeometry();

    std::vector<line_geom> lines;
    DB_LIST_ENT* entry = nullptr;
    ent e;
    // The first call starts the scan of the database and later calls go on from `entry`, which
    // therefore has to live outside the loop.
    for (bool first = true; get_raw_ent(first, &entry, e, 2, 0); first = false)
    {
        EXPECT_EQ(e.color, 5);
        EXPECT_EQ(e.level, 42);
        lines.push_back(e.u.li);
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[0].e2.x - lines[0].e1.x, 0.002, 1e-12);
    for (std::size_t i : {1u, 2u})
    {
        // A mark rises 0.005 in z at a constant x, so a line too short to see still shows as two
        // uprights.
        EXPECT_NEAR(lines[i].e2.z - lines[i].e1.z, 0.005, 1e-12);
        EXPECT_EQ(lines[i].e1.x, lines[i].e2.x);
    }
    // The two marks stand as far apart as the short line is long, one at each of its ends.
    EXPECT_NEAR(lines[2].e1.x - lines[1].e1.x, 0.0005, 1e-12);
    EXPECT_EQ(hostsdk::HostCalls(L"set_clr_sel_bits").size(), 3u) << "once after each profile";
    // Showing the geometry also empties the debugger's list, so a second call would not draw it
    // again.
    EXPECT_TRUE(TivuDebugger::Instance().GetGeometry().empty());
}

TEST_F(RegenTest, AnEngineFaultLeavesTheCommandAndTheNextRegenerationStillRuns)
{
    m_script.throwDuringGeometry = true;
    TestEngineParams params;
    RegenTestOperation op(params, m_script);
    // The exception passes through Regen to the caller, skipping the normal end of the run; that
    // is why the listener is still joinable afterwards.
    EXPECT_THROW(op.Regen(), std::runtime_error);
    EXPECT_EQ(uistub::ActiveDialog(), nullptr) << "the dialog closed as the fault left";
    EXPECT_TRUE(op.ListenerRunning()) << "the listener ends with the operation or the next regeneration";

    // The listener of the failed run is ended first: starting a thread over a running one would end the
    // process.
    m_script.throwDuringGeometry = false;
    op.Regen();
    EXPECT_EQ(op.misc.size(), 1u);
    // The cursor count of one covers both runs: only the completed one restores it.
    ExpectEnded(op);
}
