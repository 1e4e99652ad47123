// Regeneration: the stored parameters and selected geometry of the host's current operation become its
// toolpath and NCI, with an Escape listener on a thread of its own as the only way to cancel.
#include "Dravin/DravinGeneric/operation/Operation.h"

#include "Baskel/BaskelGlobals.h"
#include "Baskel/Engines/ToolpathEngine.h"
#include "Baskel/Engines/TpLayerConsumer.h"
#include "Baskel/Toolpath/TpLayer.h"
#include "Dravin/DravinGeneric/dialogs/OperationProgressDialog.h"
#include "Dravin/DravinGeneric/dialogs/ResourceModule.h"
#include "Dravin/DravinGeneric/nci/NciToolpathWriter.h"
#include "Dravin/DravinGeneric/operation/OperationLog.h"
#include "Dravin/DravinGeneric/operation/RadialPreparation.h"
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
#include "platform/ui/WinUser.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/KeyState.h"
#include "platform/win/ThreadStart.h"
#include "platform/win/WideText.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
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

// Debugger output, the host's status bar and the log, in one step.
void RegenStatus(std::wstring const& text)
{
    OutputDebugStringW(text.c_str());
    UpdateStatusBarText(text.c_str());
    DravinGeneric::LogLine(text);
}

void SetProgress(OperationProgressDialog& dialog, int position)
{
    dialog.m_progressBar.SendMessage(PBM_SETPOS, static_cast<WPARAM>(position));
}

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
    RegenOutput(Operation& operation, int32_t operationId, int32_t startOfOperationMode, double toolDiameter,
                double ctwd)
        : m_operation(operation), m_writer(operationId, startOfOperationMode, toolDiameter), m_ctwd(ctwd),
          m_metric(IsMetric())
    {
        m_listed = m_writer.Begin();
        // The layers may come before the engine has made its last layer's geometry: the writer's warnings
        // then wait for the status text that ends the geometry, as they would in a run of the two in turn.
        m_writer.SetWarningSink(
            [this](std::wstring const& text)
            {
                std::lock_guard<std::recursive_mutex> lock(m_hostMutex);
                if (m_geometryMade)
                    post_warning(L"%s", text.c_str(), nullptr, false);
                else
                    m_warnings.push_back(text);
            });
    }

    // The engine has made every layer's geometry: the status text, then the warnings that waited for it. On
    // the engine's thread, beside the threads that write the layers' records.
    void GeometryMade(std::wstring const& status)
    {
        std::lock_guard<std::recursive_mutex> lock(m_hostMutex);
        RegenStatus(status);
        m_geometryMade = true;
        for (std::wstring const& text : m_warnings)
            post_warning(L"%s", text.c_str(), nullptr, false);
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

    bool WriteReport(std::string& why)
    {
        return m_report.WriteFile(
            ToolPathReportHeaderUtf8(m_layers, m_length, m_time, m_metric, ToolPathReportTimeStamp()), &why);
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
void LogGenerationEnd(std::chrono::steady_clock::time_point start)
{
    auto const elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    wchar_t ended[96] = {};
    std::swprintf(ended, std::size(ended), L"Toolpath generation ended! %lld milliseconds.\n",
                  static_cast<long long>(elapsed));
    OutputDebugStringW(ended);
    DravinGeneric::LogLine(ended);
}

// NCI that could not be written: the warning, the run's records dropped and the operation marked dirty.
// A report that could not be written has said why already: the NCI's own warning would only repeat it.
void MarkNciNotWritten(int32_t operationId, bool warn)
{
    if (warn)
        post_warning(kWarningNciNotWritten, DravinGeneric::GetChookResourceHandle(), nullptr, false);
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
    hourglass_cursor();
    DravinGeneric::ResourceSwitch const resources;
    dialog.m_titleText.SetWindowText(LoadResourceString(kStringTitle, DravinGeneric::GetChookResourceHandle()));
    SetProgress(dialog, 10);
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

bool Operation::PrepareEngine()
{
    GetToolpathEngine();
    if (!m_engine)
    {
        CleanUp();
        return false;
    }
    if (m_engine->IsMultiAxisSurfaceToolpath())
    {
        m_engine->GenerateToolpathInstructions();
        WriteMultiAxisToNCI(m_engine);
        CleanUp();
        return false;
    }
    if (m_engine->IsSkelbinToolpath())
    {
        m_engine->GenerateToolpathInstructions();
        WriteSkelbinToNCI(m_engine);
        CleanUp();
        return false;
    }
    if (g_endTivuToolpathProcessing.load())
    {
        UserCancelled();
        return false;
    }
    if (m_engine->IsEmpty())
    {
        post_warning(kWarningEngineEmpty, DravinGeneric::GetChookResourceHandle(), nullptr, false);
        UserCancelled();
        return false;
    }

    uint64_t const plannedLayers = m_engine->NumLayers();
    RegenStatus(plannedLayers != 0
                    ? L"\n Calculating tool path for " + std::to_wstring(plannedLayers) + L" layers."
                    : std::wstring(L"\n Calculating tool path for given geometry."));
    return true;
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

void Operation::Regen()
{
    DravinGeneric::LogLine(DravinGeneric::kLogSeparator);
    DravinGeneric::LogLine(DravinGeneric::kLogSeparator);
    DravinGeneric::LogLine(L"Start of regen operation. vq 91393");

    StartEscapeListener();

    m_regenerated.clear();
    m_mcOp.reset();
    m_mcOp = std::make_unique<MCAMOp>(cur_op, m_params);
    // A toolpath of whatever the set held before would pass for the stored operation's.
    if (ConvertOperation(true) == ConversionResult::failed)
    {
        CleanUp();
        return;
    }
    CopySharedParameters();
    if (g_endTivuToolpathProcessing.load())
    {
        CleanUp();
        return;
    }

    CMastercamInterface* app = GetMastercamApp();
    auto dialog = std::make_unique<OperationProgressDialog>(app ? app->GetMainWnd() : nullptr);
    CreateProcessDialog(*dialog);
    if (OperationGeometryCount() == 0)
    {
        post_warning(kWarningNoGeometry, DravinGeneric::GetChookResourceHandle(), nullptr, false);
        CleanUp();
        return;
    }

    auto const start = std::chrono::steady_clock::now();
    OutputDebugStringW(L"\n Preparing to generate tool path...");
    UpdateStatusBarText(L"\n Preparing to generate tool path...");
    DravinGeneric::LogLine(L" Preparing to generate tool path. vq 91394");

    if (!PrepareEngine())
        return;

    int32_t const operationId = static_cast<int32_t>(m_mcOp->OperationId());
    RegenOutput output(*this, operationId, m_engine->IsQUOR() ? 1 : 0, m_mcOp->Operation().tool.diameter,
                       m_params.CTWDistance());
    // The layers come as the engine finishes them and go once their NCI is written.
    if (m_engine->IsPlanarOperation())
        output.EachLayerCleaned();
    enum class Geometry
    {
        failed,
        cancelled,
        made,
    } geometry = Geometry::failed;
    HandInstructions(output,
                     [&](bool made)
                     {
                         if (!made)
                             return false;
                         if (g_endTivuToolpathProcessing.load())
                         {
                             geometry = Geometry::cancelled;
                             return false;
                         }
                         geometry = Geometry::made;
                         output.GeometryMade(L"\n Generating toolpath instructions for " +
                                             std::to_wstring(m_engine->NumLayers()) + L" layers.");
                         return true;
                     });
    if (geometry != Geometry::made)
    {
        RegenStatus(geometry == Geometry::failed ? L"\n Warning: Regeneration failed. vq 91398"
                                                 : L"\n Warning: Regeneration cancelled. vq 91399");
        UserCancelled();
        return;
    }
    RegenStatus(L"\n Linking sections.");
    RegenStatus(L"\n Applying custom modifications.");
    m_regenerated = std::move(output.Summaries());

    if (g_endTivuToolpathProcessing.load())
    {
        UserCancelled();
        return;
    }
    LogGenerationEnd(start);
    SetProgress(*dialog, 50);
    // Kept selected until the command ends.
    DravinGeneric::ResourceSwitch const resources;
    dialog->m_statusText.SetWindowText(
        LoadResourceString(kStringWritingStatus, DravinGeneric::GetChookResourceHandle()));

    if (!output.FirstLayerHasSections())
    {
        OutputDebugStringW(L"Warning: No toolpath was generated for this additive operation.");
        DravinGeneric::LogLine(L"Warning: Failure to generate a valid toolpath. vq 90807");
    }
    else if (output.FirstLayerDeposits())
        SetMiscIntsAndReals(output.FirstPoint(), output.FirstLayerNumber(),
                            static_cast<int>(output.Layers()));

    // The report belongs to the toolpath: without it whole the regeneration fails, its reason shown, and the
    // operation is left out of date rather than holding a toolpath whose report is cut or old.
    std::string reportWhy;
    bool const reported = output.WriteReport(reportWhy);
    if (!reported)
    {
        std::wstring const text = L"The toolpath report was not written: " + winstub::Utf8ToWide(reportWhy);
        DravinGeneric::LogLine(text, false);
        message_box_ok(text.c_str(), L"Orvex", nullptr);
    }

    SetProgress(*dialog, 95);
    RegenStatus(L"\n Writing nci instructions to operation.");
    bool const written = reported && output.WriteNci();
    DravinGeneric::LogLine(L"Writing NCI to operation.", written);
    if (!written)
        MarkNciNotWritten(operationId, reported);
    DravinGeneric::LogLine(L"End of operation regeneration. vq 90810");
    DravinGeneric::LogLine(L"\n");
    CleanUp();
}
