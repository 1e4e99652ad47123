#include "platform/host/app/CamHost.h"

#include "Baskel/BaskelGlobals.h"
#include "platform/host/app/CamHostOptions.h"
#include "platform/host/app/CamHostScript.h"
#include "platform/host/app/CancelSignal.h"
#include "platform/host/app/MeshImport.h"
#include "platform/host/app/PlanarSliceJob.h"
#include "platform/host/app/ProgressLines.h"
#include "platform/host/app/ToolpathOutputStream.h"
#include "platform/host/app/ToolpathSummary.h"
#include "platform/host/sdk/Post.h"
#include "platform/host/sdk/SharedCorners.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/FileSystem.h"
#include "platform/win/HostFolders.h"
#include "platform/win/ResourceFailure.h"
#include "platform/win/WideText.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <ostream>

namespace
{
void Say(std::ostream& stream, std::wstring const& text)
{
    stream << winstub::WideToUtf8(text) << '\n' << std::flush;
}

std::string Now()
{
    std::time_t const now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char text[64];
    std::size_t const n = std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y", &local);
    return std::string(text, n);
}

int Fail(std::ostream& err, std::wstring const& message)
{
    Say(err, L"camhost: " + message);
    return CamHostExit::failed;
}

int Stopped(std::ostream& err)
{
    Say(err, L"camhost: stopped by Ctrl-C; no toolpath written, earlier output left as it was");
    return CamHostExit::cancelled;
}
} // namespace

namespace
{
int RunDirectRoad(CamHostOptions const& options, std::ostream& out, std::ostream& err, wchar_t const*& doing)
{
    doing = L"reading the parameters";
    std::wstring error;
    winstub::SetHostDataFolder(options.dataFolder);
    hostsdk::SetPostFile(options.postFile);

    QUORPlanarSliceEngineParams params(true);
    if (!options.paramsPath.empty())
    {
        std::vector<std::wstring> unread;
        bool const loaded = LoadPlanarSliceParams(options.paramsPath, params, error, &unread);
        for (std::wstring const& warning : unread)
            Say(err, L"camhost: warning: " + warning);
        if (!loaded)
            return Fail(err, error);
    }
    if (!CheckPlanarSliceParams(params, error))
        return Fail(err, error);
    MatchBeadHeightsToLayer(params);
    std::wstring const unit = params.Metric() ? L" mm" : L" in";
    // A folder that cannot take the output is found out before any work is done.
    std::wstring const folder = winstub::GetHostDataFolder() + L"Orvex/";
    if (!CheckOutputFolder(winstub::ToPath(folder), error))
        return Fail(err, error);

    // The model is read where it is held (a binary file from the file itself) whenever the slicing needs its
    // facets: the road never holds them, only what the slicing makes of them.
    doing = L"reading the model";
    std::unique_ptr<FacetSource> model;
    std::vector<std::wstring> warnings;
    bool const imported = ImportStlModel(options.modelPath, model, error, &warnings);
    for (std::wstring const& warning : warnings)
        Say(err, L"camhost: warning: " + warning);
    if (g_endTivuToolpathProcessing.load())
        return Stopped(err);
    if (!imported)
        return Fail(err, error);
    Say(out, L"Model " + options.modelPath + L": " + std::to_wstring(model->Size()) + L" facets");
    if (!CheckSlicingWork(*model, params, error))
        return Fail(err, error);

    doing = L"slicing the model";
    SlicingNotes notes;
    std::vector<Slice> slices = SlicePart(*model, params, &notes);
    model.reset();
    if (g_endTivuToolpathProcessing.load())
        return Stopped(err);
    // Layers that kept nothing of an open slice would reach the engine as no area at all.
    if (slices.empty() || notes.AllLost())
        return Fail(err, NoLayerText(notes, params.LayerHeight(), unit));
    Say(out, L"Sliced into " + std::to_wstring(slices.size()) + L" layers of " +
                 FixedDecimals(params.LayerHeight(), 4) + unit);
    for (std::wstring const& line : SlicingNoteLines(notes, unit))
        Say(out, line);

    // The three files of the output as one set, written as the engine hands its layers over: each layer
    // leaves memory once its text is written, as nothing after the output reads it. A failed or cancelled
    // run leaves the previous set untouched.
    doing = L"making the toolpath";
    ToolpathOutputStream output(winstub::ToPath(folder), CamHostOperationId, params.Metric());
    if (!output.Open(error))
        return Fail(err, error);
    bool made = false;
    BareSectionNotes bare;
    {
        ProgressLines progress(out);
        winstub::DebugOutputCapture listener([&](wchar_t const* text) { progress.Add(text); }, false);
        made = RunLargeFormatEngine(params, slices, CamHostOperationId, output, error, &bare);
        bare = WithoutLayersAt(std::move(bare), notes.lost);
    }
    // The layers' contours are not read past the engine.
    std::vector<Slice>().swap(slices);
    if (g_endTivuToolpathProcessing.load())
        return Stopped(err);
    if (!made && !output.Failed())
        return Fail(err, error.empty() ? L"the engine made no toolpath" : error);
    doing = L"writing the toolpath";
    {
        InterruptsHeldForOutput held;
        output.SayWhileWaiting([&](std::wstring const& text) { Say(out, text); });
        if (!output.Finish(Now(), g_endTivuToolpathProcessing, error))
            return error.empty() ? Stopped(err) : Fail(err, error);
    }
    ToolpathTotals const totals = output.Totals();

    for (std::wstring const& line : BareSectionLines(bare))
        Say(out, line);
    for (std::wstring const& line : ToolpathSummaryLines(totals, params.Metric(), true))
        Say(out, line);
    if (std::wstring const mended = SlicingNoteSummary(notes); !mended.empty())
        Say(out, mended);
    if (std::wstring const left = BareSectionSummary(bare); !left.empty())
        Say(out, left);
    Say(out, L"Output: " + folder + L" (Toolpath.txt, ToolpathReport.txt, APTNC.txt)");
    return CamHostExit::done;
}
} // namespace

int RunCamHost(std::vector<std::wstring> const& args, std::ostream& out, std::ostream& err)
{
    CamHostOptions options;
    std::wstring error;
    if (!ParseCamHostOptions(args, options, error))
    {
        Say(err, L"camhost: " + error + L"\nTry 'camhost --help'.");
        return CamHostExit::usage;
    }
    if (options.help)
    {
        out << winstub::WideToUtf8(CamHostHelpText()) << std::flush;
        return CamHostExit::done;
    }
    if (options.version)
    {
        out << winstub::WideToUtf8(CamHostVersionText()) << std::flush;
        return CamHostExit::done;
    }
    // The post processor file is read by whatever posts, long after the start: a file that cannot be read
    // is refused now, in either form.
    if (!options.postFile.empty())
        if (std::wstring const problem = FileReadProblem(options.postFile, CamHostMaxPostFileBytes);
            !problem.empty())
            return Fail(err, L"cannot read the post processor file " + options.postFile + L": " + problem);
    // A new run starts uncancelled; only an interrupt during this run stops it.
    g_endTivuToolpathProcessing.store(false);
    ForgetInterrupt();
    // The meshes the host stores for add-ins (a part model's file) are shared out over the processors, as
    // the host's own imports are.
    hostsdk::SetHostProcessors(MeshProcessors());
    // What the road was doing when the system refused it memory or a thread, for the message (a script's
    // lines say so at their own line).
    wchar_t const* doing = L"running the script";
    try
    {
        if (options.ScriptForm())
            return RunCamHostScript(options, out, err);
        return RunDirectRoad(options, out, err, doing);
    }
    catch (std::exception const& e)
    {
        return Fail(err, winstub::Utf8ToWide(winstub::FailureTextWhile(e, winstub::WideToUtf8(doing))));
    }
}
