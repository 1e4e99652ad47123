// Regeneration: the stored parameters and selected geometry of the host's current operation become its
// toolpath and NCI, with an Escape listener on a thread of its own as the only way to cancel.
#include "Dravin/DravinGeneric/operation/Operation.h"

#include "Baskel/BaskelGlobals.h"
#include "Baskel/Engines/BareSections.h"
#include "Baskel/Engines/ToolpathEngine.h"
#include "Baskel/Engines/TpLayerConsumer.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Dravin/DravinGeneric/dialogs/OperationProgress.h"
#include "Dravin/DravinGeneric/dialogs/OperationProgressDialog.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/nci/NciToolpathWriter.h"
#include "Dravin/DravinGeneric/operation/OperationLog.h"
#include "Dravin/DravinGeneric/operation/RadialPreparation.h"
#include "Dravin/DravinGeneric/operation/RegenProgress.h"
#include "Dravin/DravinGeneric/operation/ToolpathCleanUp.h"
#include "Dravin/DravinGeneric/operation/ToolpathReport.h"
#include "MCTivu/DialogHelpers.h"
#include "MCTivu/HostDatabase.h"
#include "Tivu/LetGoWhereMade.h"
#include "Tivu/Parallel.h"
#include "Tivu/ProfileList.h"
#include "Tivu/TivuDebugger.h"
#include "Tivu/TivuLogger.h"
#include "platform/host/sdk/Entities.h"
#include "platform/host/sdk/Globals.h"
#include "platform/host/sdk/Messages.h"
#include "platform/host/sdk/Nci.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/KeyState.h"
#include "platform/win/ThreadStart.h"
#include "platform/win/WideText.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cwctype>
#include <map>
#include <mutex>
#include <numbers>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

namespace
{
constexpr int kWarningNoGeometry = 221;
constexpr int kWarningEngineEmpty = 58;
constexpr int kWarningNciNotWritten = 81;
constexpr unsigned kStringTitle = 18196;
constexpr unsigned kStringWritingStatus = 217;
constexpr std::chrono::milliseconds kEscapePoll{128};
constexpr double kDebugLineMinLength = 0.001;
constexpr double kDebugMarkMinLength = 0.0001;
constexpr double kDebugMarkHeight = 0.005;
constexpr uint8_t kRecordDirty = 1;

void StoreDebugLine(VectorEnt const& from, VectorEnt const& to, int color, int level)
{
    ent line;
    line.kind = 2;
    line.u.li.e1 = P3D{from.x, from.y, from.z};
    line.u.li.e2 = P3D{to.x, to.y, to.z};
    bool stored = false;
    store_ent(line, nullptr, 1, static_cast<uint8_t>(color), level, main_attrib, stored, true);
}

// What the regeneration makes of the finished layers, a layer at a time: the clean-up, the tool vectors, the
// contact-to-work distance and the work plane, the report block and the NCI records, each layer let go once
// its records are written, on the thread that made it. The clean-up and the tool vectors are the operation's
// whole-list steps when the layers come as a whole list; the work on a layer runs on the thread that finished
// it, the report and the records in layer order.
class RegenOutput : public TpLayerConsumer
{
public:
    RegenOutput(Operation& operation, RegenProgress& progress, int32_t operationId,
                int32_t startOfOperationMode, double toolDiameter, double ctwd)
        : m_operation(operation), m_progress(progress),
          m_writer(operationId, startOfOperationMode, toolDiameter), m_ctwd(ctwd), m_metric(IsMetric())
    {
        m_listed = m_writer.Begin();
        // The layers may come before the engine has made its last layer's geometry: the writer's warnings
        // then wait for the status text that ends the geometry, as they would in a run of the two in turn.
        m_writer.SetWarningSink(
            [this](std::wstring const& text)
            {
                std::lock_guard<std::recursive_mutex> lock(m_hostMutex);
                if (m_geometryMade)
                    m_progress.Warn(text);
                else
                    m_warnings.push_back(text);
            });
    }

    // The engine has made every layer's geometry: the status text, then the warnings that waited for it. On
    // the engine's thread, beside the threads that write the layers' records.
    void GeometryMade(std::wstring const& status)
    {
        std::lock_guard<std::recursive_mutex> lock(m_hostMutex);
        m_progress.Status(status);
        m_geometryMade = true;
        for (std::wstring const& text : m_warnings)
            m_progress.Warn(text);
        m_warnings.clear();
    }

    // Each layer is cleaned up and gets its tool vectors here, one layer at a time.
    void EachLayerCleaned() { m_cleanEachLayer = true; }

    // The records are written one layer at a time in order, more slowly than the direct road writes its text:
    // of four layers a processor taken up ahead, the last only waited (the bunny's regeneration on eight
    // processors peaked 2.9 MB higher in the same time).
    std::size_t LayersAheadEachProcessor() const override { return 3; }

    void Prepare(std::size_t, std::shared_ptr<TpLayer>& layer) override
    {
        LetWrittenLayersGo();
        if (!layer)
            return;
        if (m_cleanEachLayer)
        {
            if (!::DeleteEmptyToolpaths(*layer))
            {
                layer.reset();
                return;
            }
            Operation::LayerList one{layer};
            m_operation.AdjustToolVectors(one);
        }
        layer->ApplyCTWD(m_ctwd);
        layer->MapToWCS(layer->buildPlane, layer->origin);
        double length = 0.0, time = 0.0;
        std::string block = ToolPathReportBlockUtf8(*layer, m_metric, length, time);
        NciToolpathWriter::PrepareLayer(*layer);
        // The layers of a whole list come with no making heard of: they go back to the thread that prepared
        // them, not to the end of the regeneration.
        m_spent.MadeUnlessNoted(layer.get());
        std::lock_guard<std::mutex> lock(m_mutex);
        m_blocks[layer.get()] = {std::move(block), length, time};
    }

    // A written layer waits for the thread that made it; that thread lets it go before each layer it makes
    // as well as at each preparation, rather than holding it through the making of the next.
    void Making() override { LetWrittenLayersGo(); }
    void Made(TpLayer const& layer) override { m_spent.Made(&layer); }

    void Take(std::size_t, std::shared_ptr<TpLayer> layer) override
    {
        if (!layer)
            return;
        Block block;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto const found = m_blocks.find(layer.get());
            if (found != m_blocks.end())
            {
                block = std::move(found->second);
                m_blocks.erase(found);
            }
        }
        if (m_layers++ == 0)
        {
            m_firstSections = !layer->Sections().empty();
            m_firstLayerNumber = layer->layerNumber;
            if (m_firstSections)
            {
                auto const& section = layer->Sections().front();
                m_firstDeposits = section && !section->Segments().empty() && section->Segments().front() &&
                                  !section->Segments().front()->contourMoves.empty();
                if (m_firstDeposits)
                    m_firstPoint = section->Segments().front()->contourMoves.front()->Geometry().EndPt();
            }
        }
        m_summaries.push_back({layer->layerNumber, layer->zHeight, layer->Sections().size()});
        m_report.Append(block.text);
        m_length += block.length;
        m_time += block.time;
        if (!m_listed)
            return;
        std::vector<std::shared_ptr<TpLayer>> written;
        {
            // The records go through the host's file calls, which must not meet the end of the geometry's
            // status text on the engine's thread; the writer's warnings take the lock again inside.
            std::lock_guard<std::recursive_mutex> host(m_hostMutex);
            m_writer.TakeLayer(std::move(layer), &written);
        }
        for (auto& done : written)
            m_spent.Done(std::move(done));
    }

    std::size_t Layers() const { return m_layers; }
    std::vector<Operation::RegeneratedLayer>& Summaries() { return m_summaries; }
    bool FirstLayerHasSections() const { return m_layers > 0 && m_firstSections; }
    bool FirstLayerDeposits() const { return m_firstDeposits; }
    VectorEnt FirstPoint() const { return m_firstPoint; }
    int FirstLayerNumber() const { return m_firstLayerNumber; }

    bool WriteReport(std::string& why, std::vector<std::wstring> const& notes)
    {
        return m_report.WriteFile(
            ToolPathReportHeaderUtf8(m_layers, m_length, m_time, m_metric, ToolPathReportTimeStamp(), notes),
            &why);
    }

    // The records handed to the host's file; false as NciToolpathWriter::Write is.
    bool WriteNci()
    {
        // The layers written since the last preparation, the stream's last few, go on every processor
        // before the records are handed over.
        LetWrittenLayersGo(true);
        bool const written = m_listed && m_writer.Finish();
        LetWrittenLayersGo(true);
        return written;
    }

private:
    struct Block
    {
        std::string text;
        double length = 0.0;
        double time = 0.0;
    };

    // The layers whose records are written and that the asking thread made go there; at the end, every
    // layer left goes on every processor.
    void LetWrittenLayersGo(bool everywhere = false)
    {
        std::vector<std::shared_ptr<TpLayer>> spent = everywhere ? m_spent.All() : m_spent.Own();
        if (everywhere && spent.size() > 1)
            tivu::ParallelForEach(spent.size(), [&](std::size_t i) { spent[i].reset(); });
    }

    Operation& m_operation;
    RegenProgress& m_progress;
    NciToolpathWriter m_writer;
    double m_ctwd;
    bool m_metric;
    bool m_listed = false;
    bool m_cleanEachLayer = false;
    std::mutex m_mutex;
    std::map<TpLayer const*, Block> m_blocks;
    tivu::LetGoWhereMade<TpLayer> m_spent;
    // The host's calls made while the stream runs, one thread at a time: the writer's records and warnings
    // and the end of the geometry.
    std::recursive_mutex m_hostMutex;
    bool m_geometryMade = false;
    std::vector<std::wstring> m_warnings;
    std::size_t m_layers = 0;
    bool m_firstSections = false;
    bool m_firstDeposits = false;
    VectorEnt m_firstPoint;
    int m_firstLayerNumber = 0;
    std::vector<Operation::RegeneratedLayer> m_summaries;
    ToolPathReportBlocks m_report;
    double m_length = 0.0;
    double m_time = 0.0;
};

// The listener's sleep between two looks at the key: cut short once the cancel flag is set, so that the join
// at the end of every regeneration does not wait out what is left of it.
std::mutex g_listenerMutex;
std::condition_variable g_listenerWake;
std::atomic<std::size_t> g_sleepsWaitedOut{0};

// The time from the preparation to the end of the instructions, to the debugger and the log.
void LogGenerationEnd(RegenProgress& progress, std::chrono::steady_clock::time_point start)
{
    auto const elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    wchar_t ended[96] = {};
    std::swprintf(ended, std::size(ended), L"Toolpath generation ended! %lld milliseconds.\n",
                  static_cast<long long>(elapsed));
    progress.Debug(ended);
    progress.Log(ended);
}

// NCI that could not be written: the warning, the run's records dropped and the operation marked dirty.
// A report that could not be written has said why already: the NCI's own warning would only repeat it.
void MarkNciNotWritten(RegenProgress& progress, int32_t operationId, bool warn)
{
    if (warn)
        progress.Warn(kWarningNciNotWritten);
    auto record = std::make_unique<nci_bin>();
    nci_manager(operationId, 11, *record, 0, false);
    auto entity = std::make_unique<op_db_entity>();
    if (OpList().DatabaseRetrieve(operationId, *entity, false, true))
    {
        entity->op.dirty = kRecordDirty;
        OpList().UpdateListAndDB(*entity, true, true, nullptr);
    }
}

void JoinListener(std::thread& listener)
{
    if (!listener.joinable())
        return;
    if (listener.get_id() == std::this_thread::get_id())
        throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur));
    listener.join();
}
} // namespace

void Operation::AdjustToolVectors(LayerList&) {}

void Operation::SetMiscIntsAndReals(VectorEnt, int, int) {}

void Operation::WriteMultiAxisToNCI(std::shared_ptr<ToolpathEngine>) const {}

void Operation::WriteSkelbinToNCI(std::shared_ptr<ToolpathEngine>) const {}

void Operation::DeleteEmptyToolpaths(LayerList& layers)
{
    ::DeleteEmptyToolpaths(layers);
}

void Operation::CheckAndResolve3DMoves(LayerList& layers)
{
    ::CheckAndResolve3DMoves(layers);
}

bool Operation::CreateToolPathReport(LayerList layers)
{
    return ::CreateToolPathReport(std::move(layers));
}

void Operation::ListenForEscape()
{
    // A press that ended before the command started is reported once by the first query: drop it.
    GetAsyncKeyState(VK_ESCAPE);
    while (!g_endTivuToolpathProcessing.load())
    {
        if (GetAsyncKeyState(VK_ESCAPE) != 0)
        {
            g_endTivuToolpathProcessing.store(true);
            BaskelLogger().Write(L"esc was pressed");
        }
        // Real time, not the window system's clock: a scripted host runs that clock by hand, and the join
        // in CleanUp must never wait for a clock nobody moves.
        std::unique_lock<std::mutex> lock(g_listenerMutex);
        auto const deadline = std::chrono::steady_clock::now() + kEscapePoll;
        if (g_listenerWake.wait_until(lock, deadline, [] { return g_endTivuToolpathProcessing.load(); }) &&
            std::chrono::steady_clock::now() >= deadline)
            ++g_sleepsWaitedOut;
    }
    BaskelLogger().Write(L"exiting the tivu listening thread");
}

std::size_t Operation::ListenerSleepsWaitedOut()
{
    return g_sleepsWaitedOut.load();
}

void Operation::EndListening()
{
    g_endTivuToolpathProcessing.store(true);
    // Under the listener's lock: it either sees the flag before it sleeps or is woken from the sleep.
    {
        std::lock_guard<std::mutex> const lock(g_listenerMutex);
    }
    g_listenerWake.notify_all();
}

void Operation::CleanUp()
{
    ShowDebuggerGeometry();
    EndListening();
    JoinListener(m_escListener);
    restore_cursor();
}

void Operation::UserCancelled()
{
    UpdateStatusBarText(L"Regen canceled by user. Operation Manager Tree is out of date.");
    CleanUp();
}

void Operation::CreateProcessDialog(OperationProgressDialog& dialog)
{
    OperationProgressDialogSink shown(dialog);
    hourglass_cursor();
    DravinGeneric::ResourceSwitch const resources;
    shown.SetHeading(LoadResourceString(kStringTitle, DravinGeneric::GetChookResourceHandle()).GetString());
    shown.SetBar(10);
}

void Operation::ShowDebuggerGeometry()
{
    TivuDebugger& debugger = TivuDebugger::Instance();
    for (TivuDebugger::TivuDebugGeometry const& item : debugger.GetGeometry())
    {
        OutputDebugStringW(L"Outputting debug geometry to Mastercam\n");
        if (!item.geometry)
            continue;
        for (std::shared_ptr<Profile> const& profile : *item.geometry)
        {
            if (!profile)
                continue;
            for (std::shared_ptr<ProfileEnt> const& entity : profile->Entities())
            {
                double const length = entity->Length();
                VectorEnt const start = entity->StartPt();
                VectorEnt const end = entity->EndPt();
                if (length > kDebugLineMinLength)
                    StoreDebugLine(start, end, item.color, item.level);
                else if (length > kDebugMarkMinLength)
                {
                    // Too short to see: two upright marks at its ends instead.
                    VectorEnt const up(0.0, 0.0, kDebugMarkHeight);
                    StoreDebugLine(start, start + up, item.color, item.level);
                    StoreDebugLine(end, end + up, item.color, item.level);
                }
            }
            set_clr_sel_bits(0, 4, 0, 5, 0x110100, true, false);
        }
    }
    debugger.ClearGeometry();
}

void Operation::StartEscapeListener()
{
    // A listener left by a regeneration that threw is ended before a new one starts.
    if (m_escListener.joinable())
    {
        EndListening();
        JoinListener(m_escListener);
    }
    g_endTivuToolpathProcessing.store(false);
    m_escListener = winstub::StartThread("to listen for the Escape key", &Operation::ListenForEscape);
}

void Operation::HandInstructions(TpLayerConsumer& consumer, std::function<bool(bool made)> const& made)
{
    if (m_engine->IsPlanarOperation())
    {
        m_engine->MakeAndStreamToolpath(consumer, made);
        return;
    }
    if (!made(m_engine->MakeToolpathGeometry()))
        return;
    LayerList layers = m_engine->GenerateToolpathInstructions();
    DeleteEmptyToolpaths(layers);
    if (m_engine->IsRadialOperation())
    {
        PrepareRadialToolpath(layers, m_params.LayerHeight(), 0.0,
                              m_engine->GetRadialTaper() * std::numbers::pi / 180.0,
                              m_engine->GetRadialIsID());
        AdjustToolVectors(layers);
    }
    else if (m_engine->IsRotaryOperation())
    {
        TransformRotaryFrame(layers, true);
        AdjustToolVectors(layers);
        TransformRotaryFrame(layers, false);
    }
    for (std::size_t i = 0; i < layers.size(); ++i)
    {
        consumer.Prepare(i, layers[i]);
        consumer.Take(i, std::move(layers[i]));
    }
}

// One regeneration: its stages in their order, each reporting to the regeneration's progress and answering
// how it ended the regeneration, if it did.
class Operation::Regeneration
{
public:
    Regeneration(Operation& operation, RegenProgress& progress) : m_operation(operation), m_progress(progress)
    {
    }

    // The stages until one ends the regeneration, then its end.
    void Run()
    {
        End end = End::no;
        for (auto const stage : {&Regeneration::Bind, &Regeneration::OpenProgress, &Regeneration::Prepare,
                                 &Regeneration::MakeToolpath, &Regeneration::Write})
        {
            end = (this->*stage)();
            if (end != End::no)
                break;
        }
        if (end == End::cancelled)
            m_operation.UserCancelled();
        else
            m_operation.CleanUp();
    }

private:
    // Not, without a word (only cleaned up), or as cancelled: the status bar tells that the toolpath is out
    // of date.
    enum class End
    {
        no,
        quietly,
        cancelled,
    };

    // A host binding of the current operation, its stored parameters brought up to date.
    End Bind()
    {
        Operation& op = m_operation;
        op.StartEscapeListener();
        op.m_regenerated.clear();
        op.m_mcOp.reset();
        op.m_mcOp = std::make_unique<MCAMOp>(cur_op, op.m_params);
        // A toolpath of whatever the set held before would pass for the stored operation's.
        if (op.ConvertOperation(true) == ConversionResult::failed)
            return End::quietly;
        op.CopySharedParameters();
        return g_endTivuToolpathProcessing.load() ? End::quietly : End::no;
    }

    // The progress dialog, and the geometry to regenerate from.
    End OpenProgress()
    {
        m_operation.CreateProcessDialog(m_progress.OpenDialog());
        if (m_operation.OperationGeometryCount() != 0)
            return End::no;
        m_progress.Warn(kWarningNoGeometry);
        return End::quietly;
    }

    // The engine, checked and about to make its geometry.
    End Prepare()
    {
        Operation& op = m_operation;
        m_start = std::chrono::steady_clock::now();
        m_progress.Debug(L"\n Preparing to generate tool path...");
        m_progress.StatusBar(L"\n Preparing to generate tool path...");
        m_progress.Log(L" Preparing to generate tool path. vq 91394");
        op.GetToolpathEngine();
        if (!op.m_engine)
            return End::quietly;
        if (op.m_engine->IsMultiAxisSurfaceToolpath())
        {
            op.m_engine->GenerateToolpathInstructions();
            op.WriteMultiAxisToNCI(op.m_engine);
            return End::quietly;
        }
        if (op.m_engine->IsSkelbinToolpath())
        {
            op.m_engine->GenerateToolpathInstructions();
            op.WriteSkelbinToNCI(op.m_engine);
            return End::quietly;
        }
        if (g_endTivuToolpathProcessing.load())
            return End::cancelled;
        if (op.m_engine->IsEmpty())
        {
            m_progress.Warn(kWarningEngineEmpty);
            TellReason(op.PartNoLayerReason());
            return End::cancelled;
        }
        for (std::wstring const& note : op.PartSlicingNotes())
            m_progress.Status(L"\n " + note);
        uint64_t const plannedLayers = op.m_engine->NumLayers();
        m_progress.Status(plannedLayers != 0 ? L"\n Calculating tool path for " +
                                                   std::to_wstring(plannedLayers) + L" layers."
                                             : std::wstring(L"\n Calculating tool path for given geometry."));
        return End::no;
    }

    // Why the regeneration made nothing, told to the user as the host's warning (a sentence of its own), and
    // logged.
    void TellReason(std::wstring reason)
    {
        if (reason.empty())
            return;
        reason[0] = static_cast<wchar_t>(std::towupper(reason[0]));
        m_progress.Log(reason);
        m_progress.Warn(reason);
    }

    // The engine's geometry and instructions, each layer going to the output as it is finished.
    End MakeToolpath()
    {
        Operation& op = m_operation;
        m_operationId = static_cast<int32_t>(op.m_mcOp->OperationId());
        m_output.emplace(op, m_progress, m_operationId, op.m_engine->IsQUOR() ? 1 : 0,
                         op.m_mcOp->Operation().tool.diameter, op.m_params.CTWDistance());
        RegenOutput& output = *m_output;
        // The layers come as the engine finishes them and go once their NCI is written.
        if (op.m_engine->IsPlanarOperation())
            output.EachLayerCleaned();
        enum class Geometry
        {
            failed,
            cancelled,
            made,
        } geometry = Geometry::failed;
        op.HandInstructions(output,
                            [&](bool made)
                            {
                                // An engine stopped by the cancel flag answers that it made nothing: that
                                // is the cancel, not a failure of the part.
                                if (g_endTivuToolpathProcessing.load())
                                {
                                    geometry = Geometry::cancelled;
                                    return false;
                                }
                                if (!made)
                                    return false;
                                geometry = Geometry::made;
                                output.GeometryMade(L"\n Generating toolpath instructions for " +
                                                    std::to_wstring(op.m_engine->NumLayers()) + L" layers.");
                                return true;
                            });
        // An engine that stopped before telling whether it made its geometry.
        if (geometry == Geometry::failed && g_endTivuToolpathProcessing.load())
            geometry = Geometry::cancelled;
        if (geometry != Geometry::made)
        {
            if (geometry == Geometry::failed)
                TellReason(op.m_engine->NoToolpathReason());
            m_progress.Status(geometry == Geometry::failed ? L"\n Warning: Regeneration failed. vq 91398"
                                                           : L"\n Warning: Regeneration cancelled. vq 91399");
            return End::cancelled;
        }
        // Sections that took no bead are told as the slicing's lost layers are.
        m_bareLines = BareSectionLines(WithoutLayersAt(op.m_engine->GetBareSectionNotes(), op.PartLostLayers()));
        for (std::wstring const& line : m_bareLines)
            m_progress.Status(L"\n " + line);
        m_progress.Status(L"\n Linking sections.");
        m_progress.Status(L"\n Applying custom modifications.");
        op.m_regenerated = std::move(output.Summaries());
        return g_endTivuToolpathProcessing.load() ? End::cancelled : End::no;
    }

    // The toolpath's first move, its report and its NCI.
    End Write()
    {
        RegenOutput& output = *m_output;
        LogGenerationEnd(m_progress, m_start);
        m_progress.Dialog().SetBar(50);
        // Kept selected until the command ends.
        m_resources.emplace();
        m_progress.Dialog().SetDetail(
            LoadResourceString(kStringWritingStatus, DravinGeneric::GetChookResourceHandle()).GetString());

        if (!output.FirstLayerHasSections())
        {
            m_progress.Debug(L"Warning: No toolpath was generated for this additive operation.");
            m_progress.Log(L"Warning: Failure to generate a valid toolpath. vq 90807");
        }
        else if (output.FirstLayerDeposits())
            m_operation.SetMiscIntsAndReals(output.FirstPoint(), output.FirstLayerNumber(),
                                            static_cast<int>(output.Layers()));

        // The report belongs to the toolpath: without it whole the regeneration fails, its reason shown, and
        // the operation is left out of date rather than holding a toolpath whose report is cut or old.
        std::string reportWhy;
        std::vector<std::wstring> notes = m_operation.PartSlicingNotes();
        notes.insert(notes.end(), m_bareLines.begin(), m_bareLines.end());
        bool const reported = output.WriteReport(reportWhy, notes);
        if (!reported)
            m_progress.Tell(L"The toolpath report was not written: " + winstub::Utf8ToWide(reportWhy));

        m_progress.Dialog().SetBar(95);
        m_progress.Status(L"\n Writing nci instructions to operation.");
        bool const written = reported && output.WriteNci();
        m_progress.Log(L"Writing NCI to operation.", written);
        if (!written)
            MarkNciNotWritten(m_progress, m_operationId, reported);
        m_progress.Log(L"End of operation regeneration. vq 90810");
        m_progress.Log(L"\n");
        return End::no;
    }

    Operation& m_operation;
    RegenProgress& m_progress;
    std::chrono::steady_clock::time_point m_start;
    int32_t m_operationId = 0;
    std::optional<RegenOutput> m_output;
    // The lines telling the sections that took no bead, for the status and the report.
    std::vector<std::wstring> m_bareLines;
    // Let go before the output, as the output before the progress and its dialog.
    std::optional<DravinGeneric::ResourceSwitch> m_resources;
};

void Operation::Regen()
{
    // Outlives the regeneration's end: the dialog closes once the regeneration is cleaned up.
    RegenProgress progress;
    progress.Log(DravinGeneric::kLogSeparator);
    progress.Log(DravinGeneric::kLogSeparator);
    progress.Log(L"Start of regen operation. vq 91393");
    Regeneration(*this, progress).Run();
}
