/*
 * Turns the job behind the process-wide simulation file path into a part: its beads, its tool and
 * holder records and the view's mesh lists. LoadSimulationJob empties the part through Reset,
 * reads and checks the job, lays the beads with StepJob and then has LoadMeshes read the meshes
 * around them. A missing simulation file, bead, tool or holder mesh is asked for in a file dialog;
 * a missing fixture or substrate is skipped. A job that cannot be read, is refused or has no bead
 * mesh is reported and leaves the part as Reset made it.
 */
#include "Pyravue/GraphicPart3D.h"

#include "Pyravue/Console.h"
#include "Pyravue/SimulatorMessageBox.h"
#include "Pyravue/SimulatorState.h"
#include "platform/win/FileSystem.h"
#include "platform/win/OpenFileDialog.h"
#include "platform/win/RegularFile.h"
#include "platform/win/WideText.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace
{
// Whether every character of the path can stand in a file name: a lone UTF-16 surrogate (from a file written
// elsewhere) cannot, and no file has such a name.
bool Convertible(std::wstring const& path)
{
    // The cast makes a negative wchar_t a huge number, so the upper bound turns it down together
    // with values past the last Unicode code point. 0xD7FF passes, 0xD800 does not.
    return std::all_of(path.begin(), path.end(),
                       [](wchar_t c)
                       {
                           auto const u = static_cast<std::uint32_t>(c);
                           return u <= 0x10FFFF && (u < 0xD800 || u > 0xDFFF);
                       });
}

bool FileExists(std::wstring const& path)
{
    // The order matters: ToPath gets only paths that convert. With an error code is_regular_file
    // returns false instead of throwing, so an unreachable path counts as no file, as a folder or
    // a pipe does.
    std::error_code ec;
    return !path.empty() && Convertible(path) && std::filesystem::is_regular_file(winstub::ToPath(path), ec);
}

// Why a mesh path names no file to read, in the words of the report.
std::string NotConvertibleText(std::wstring const& path)
{
    return winstub::WideToUtf8(path) + " (the path holds characters that no file name can hold)";
}

// Asks for a file; the choice, empty on cancel.
std::wstring AskForFile(std::wstring const& title, std::wstring const& description,
                        std::wstring const& pattern, std::size_t characters)
{
    winstub::OpenFileName dialog;
    dialog.title = title;
    dialog.filterDescription = description;
    dialog.filterPattern = pattern;
    dialog.filterIndex = 1;
    dialog.maxFile = characters;
    dialog.flags = winstub::OfnPathMustExist | winstub::OfnFileMustExist;
    // The call's result is not tested: the callers check the returned path itself, with FileExists
    // or for being empty.
    winstub::GetOpenFileNameW(dialog);
    return dialog.file;
}

std::shared_ptr<GraphicBeadList const> ShareBeads(GraphicBeadList const& beads)
{
    // Copies the list, so later changes to the part's beads, such as clearing them, do not reach
    // the holder of the copy. The heat records are still shared: a temperature written through one
    // list shows in the other.
    return std::make_shared<GraphicBeadList const>(beads);
}
} // namespace

GraphicPart3D::GraphicPart3D(EmptyTag) {}

GraphicPart3D::GraphicPart3D()
{
    Console() << "getting graphics build plane.." << std::endl;
    buildPlane = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    Console() << "getting heat params.." << std::endl;
    heatParams = std::make_shared<HeatParams3D>();
    Console() << "getting points.." << std::endl;
    LoadSimulationJob();
    Console() << "setting bead heat params.." << std::endl;
    // Has to follow the load: Reset, called inside it, replaces heatParams and gives the new set a
    // copy of the still empty list, which would otherwise stay in force.
    heatParams->SetBeads(ShareBeads(beads));
}

void GraphicPart3D::Reset()
{
    beads.clear();
    g_viewLists.m_entityList.clear();
    heatParams = std::make_shared<HeatParams3D>();
    heatParams->SetBeads(ShareBeads(beads));
    buildPlane = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    replayFinished = false;
    jobTime = 0.0;
    toolStlPath.clear();
    holderStlPath.clear();
}

namespace
{
// What the path names instead of a file to read ("a pipe, not a regular file", or why it cannot be
// opened); empty when nothing is there, or a regular file is.
std::string NotAFileText(std::wstring const& path)
{
    std::ifstream probe;
    std::string why;
    if (!Convertible(path) || winstub::OpenRegularFile(winstub::ToPath(path), probe, &why) ||
        why == "no such file")
        return {};
    // The conditional applies to the whole "or" test: a reason that already describes the kind of
    // thing found is returned as it is, and any other gets the "cannot be opened" prefix.
    return why.starts_with("a ") || why == "not a regular file" ? why : "it cannot be opened: " + why;
}

// Why the path names no simulation file to read.
std::string MissingJobText(std::wstring const& path)
{
    if (path.empty())
        return "No simulation file was given: start Pyravue with the path of a Thermic.bin file";
    std::string const narrow = winstub::WideToUtf8(path);
    if (!Convertible(path))
        return "The simulation file " + NotConvertibleText(path) + " cannot be opened";
    // A pipe or a device is not "missing".
    std::string const kind = NotAFileText(path);
    // A kind that begins with an article reads on from "is"; the remaining reasons go in brackets
    // below. An empty kind falls through to "doesn't exist".
    if (kind.starts_with("a "))
        return "The simulation file " + narrow + " is " + kind;
    if (!kind.empty())
        return "The simulation file " + narrow + " cannot be opened (" + kind + ")";
    return "The simulation file " + narrow + " doesn't exist";
}
} // namespace

void GraphicPart3D::LoadSimulationJob()
{
    // Comes first, so each early failure below leaves an empty part and not the beads of the
    // previous job.
    Reset();
    if (!FileExists(g_simulationFilePath))
    {
        // Kept because the dialog's answer overwrites the global path; the report has to name the
        // path that was given. After a cancel the global is empty, so the next FileExists test
        // skips the reading.
        std::wstring const given = g_simulationFilePath;
        g_simulationFilePath = AskForFile(L"Select the Thermic.bin file.", L"Bin Files*.*Bin", L"*.bin", 520);
        if (!FileExists(g_simulationFilePath))
            ReportSimulatorProblem(MissingJobText(given) + ", and no other was chosen; nothing to simulate",
                                   "Pyravue");
    }

    if (FileExists(g_simulationFilePath))
    {
        Console() << winstub::WideToUtf8(g_simulationFilePath) << std::endl;
        SimulationJob job;
        bool read = true;
        try
        {
            job = ReadSimulationFile(std::filesystem::path(g_simulationFilePath));
        }
        catch (SimulationFileError const& e)
        {
            // A damaged or foreign file: say so and go on with an empty job.
            Console() << "Couldn't read the simulation file " << winstub::WideToUtf8(g_simulationFilePath)
                      << ": " << e.what() << std::endl;
            ReportSimulatorProblem("Couldn't read the simulation file " +
                                       winstub::WideToUtf8(g_simulationFilePath) + ": " + e.what(),
                                   "Pyravue");
            read = false;
        }
        if (read)
        {
            // Values the stepping cannot lay beads with refuse the whole job.
            std::string const fault = SimulationJobFault(job);
            if (!fault.empty())
            {
                ReportSimulatorProblem("The simulation file " + winstub::WideToUtf8(g_simulationFilePath) +
                                           " cannot be simulated. " + fault,
                                       "Pyravue");
                read = false;
            }
        }
        if (read)
        {
            // The process-wide values of the job are set only after it has passed both reading and
            // SimulationJobFault, so a refused job does not change them.
            g_reservedFlag.store(job.reservedFlag);
            g_beadMeshPath = job.beadMeshPath;
            if (!FileExists(g_beadMeshPath))
                g_beadMeshPath = AskForFile(L"Select the mesh.stl file.", L"All Files*.*Stl", L"*.stl", 200);
            if (FileExists(g_beadMeshPath))
            {
                StepJob(job);
                LoadMeshes(job);
            }
            else
            {
                // The report goes by the job's own path, since g_beadMeshPath now holds the
                // dialog's answer, empty after a cancel.
                std::string const kind = NotAFileText(job.beadMeshPath);
                ReportSimulatorProblem("Bead mesh: File doesn't exist -> " +
                                           (Convertible(job.beadMeshPath)
                                                ? winstub::WideToUtf8(job.beadMeshPath)
                                                : NotConvertibleText(job.beadMeshPath)) +
                                           (kind.empty() ? "" : " (" + kind + ")") +
                                           ", and no other was chosen; no beads are shown",
                                       "Pyravue");
            }
        }
    }
    // Set whichever way the load went, also after a cancel or a refused job: it tells that loading
    // is over, not that there are beads.
    g_jobLoaded.store(true);
}

void GraphicPart3D::LoadMeshes(SimulationJob const& job)
{
    auto colourOf = [](std::int32_t c)
    {
        // The lowest byte is the first component and the top byte is ignored: 0x00FF8000 gives 0,
        // 128/255 = 0.502 and 1. The unsigned cast keeps the shifts free of the sign.
        auto const u = static_cast<std::uint32_t>(c);
        return std::array<float, 3>{float((u & 0xFF) / 255.0), float(((u >> 8) & 0xFF) / 255.0),
                                    float(((u >> 16) & 0xFF) / 255.0)};
    };
    auto readFixed =
        [&](std::wstring const& path, std::int32_t colour, std::uint32_t kind, ViewRecordList& list)
    {
        if (!FileExists(path))
            return;
        // The record needs its one mesh entry before the STL is read, because the kind is set on
        // that entry and the record is then passed on with it.
        ViewRecord record;
        record.meshes = {std::make_shared<m_renderingData>()};
        record.meshes.front()->meshKind = kind;
        auto const c = colourOf(colour);
        ReadStlIntoRecord(record, c[0], c[1], c[2], list, false, path);
    };
    readFixed(job.fixtureStlPath, job.fixtureColour, FixtureMesh, g_viewLists.m_fixtureList);
    readFixed(job.substrateStlPath, job.substrateColour, SubstrateMesh, g_viewLists.m_substrateList);

    // A cancelled dialog keeps the job's path, so that the report of the missing mesh names it.
    if (!FileExists(toolStlPath))
        if (std::wstring const chosen = AskForFile(L"Select the stl file containing the tool geometry.",
                                                   L"All Files*.*Stl", L"*.stl", 200);
            !chosen.empty())
            toolStlPath = chosen;
    // A new record, so that nothing attached by an earlier load stays in it; the holder's is
    // renewed in the same way.
    toolRecord = ViewRecord();
    AttachToolMesh(toolRecord, g_viewLists.m_toolList, toolStlPath, "Tool mesh");

    if (!FileExists(holderStlPath))
        if (std::wstring const chosen = AskForFile(L"Select the stl file containing the holder geometry.",
                                                   L"All Files*.*Stl", L"*.stl", 200);
            !chosen.empty())
            holderStlPath = chosen;
    Console() << winstub::WideToUtf8(holderStlPath) << std::endl;
    holderRecord = ViewRecord();
    AttachToolMesh(holderRecord, g_viewLists.m_holderList, holderStlPath, "Holder mesh");

    // One and a half times the extent along the second axis: from -20 to 40 gives 90.
    g_viewReferenceLength.store(1.5f * (g_meshExtent.max[1] - g_meshExtent.min[1]));
}
