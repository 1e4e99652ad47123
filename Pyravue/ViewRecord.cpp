#include "Pyravue/ViewRecord.h"

#include "Pyravue/Console.h"
#include "Pyravue/SimulatorMessageBox.h"
#include "Pyravue/SimulatorState.h"
#include "Pyravue/StlReader.h"
#include "platform/win/RegularFile.h"
#include "platform/win/WideText.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

ViewLists g_viewLists;

void ViewLists::Clear()
{
    m_entityList.clear();
    m_fixtureList.clear();
    m_substrateList.clear();
    m_toolList.clear();
    m_holderList.clear();
    ++generation;
}

namespace
{
std::string Number(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// Why the view cannot draw the mesh, empty when it can: a corner or normal that is not a finite number, or a
// corner farther from the origin than a job's tool tip may lie, which the view's scaling would carry past
// what a float holds.
std::string MeshFault(StlMesh const& mesh)
{
    for (float const c : mesh.coordinates)
    {
        if (!std::isfinite(c))
            return "has a corner that is not a finite number (" + Number(c) + ")";
        if (std::fabs(c) > MaxViewMeshCoordinate)
            return "has a corner coordinate " + Number(c) + " lying beyond " + Number(MaxViewMeshCoordinate) +
                   " from the origin";
    }
    for (float const n : mesh.normals)
        if (!std::isfinite(n))
            return "has a normal that is not a finite number (" + Number(n) + ")";
    if (mesh.TriangleCount() == 0)
        return "holds no triangles";
    return {};
}
} // namespace

void ReadStlIntoRecord(ViewRecord& record, float red, float green, float blue, ViewRecordList& receiver,
                       bool beadExtent, std::wstring const& path, std::string const& what, bool optional)
{
    // A job without a holder, say, has no mesh to read: nothing is missing, so nothing is said (it was told
    // as a missing file, an unreadable one and a mesh of no vertices, on every run of such a job).
    if (path.empty() && optional)
        return;
    Console() << "reading stl file.. " << std::endl;
    // The active code page here is UTF-8, so every path converts.
    std::string const narrowPath = winstub::WideToUtf8(path);
    std::string const named = what.empty() ? std::string() : what + ": ";
    // Only a regular file is read, tested on the descriptor it is read from: a FIFO or device named as a
    // mesh would wait or never end, a folder holds no mesh.
    std::ifstream probe;
    std::string why = "no path given";
    bool const opened = !narrowPath.empty() && winstub::OpenRegularFile(narrowPath, probe, &why);
    if (!opened)
        ReportSimulatorProblem(named + "File doesn't exist -> " + narrowPath + " (" + why + ")", "App");
    probe.seekg(0, std::ios::end);
    std::streamoff const size = opened ? std::streamoff(probe.tellg()) : 0;
    probe.close();

    StlMesh mesh;
    bool read = true;
    // A mesh that is there but cannot be drawn is told as a missing one is: the reader's words alone, on
    // the console, reached no one.
    auto refuse = [&](std::string const& text)
    {
        Console() << text << std::endl;
        if (opened)
            ReportSimulatorProblem(named + text, "App");
        mesh.Clear();
        read = false;
    };
    if (opened && static_cast<std::uintmax_t>(size) > MaxViewMeshBytes)
        refuse(narrowPath + " holds " + std::to_string(size) + " bytes; at most " +
               std::to_string(MaxViewMeshBytes) + " are read");
    else
    {
        try
        {
            // The reader opens only a regular file itself, and says so on the console.
            ReadStl(narrowPath, mesh);
            if (std::string const fault = MeshFault(mesh); !fault.empty())
                refuse(narrowPath + " " + fault);
        }
        catch (std::runtime_error const& e)
        {
            refuse(e.what());
        }
    }
    if (read)
    {
        record.colour = {red, green, blue};
        for (auto const& data : record.meshes)
        {
            data->vertices.reserve(data->vertices.size() + 9 * mesh.TriangleCount());
            data->normals.reserve(data->normals.size() + 9 * mesh.TriangleCount());
            for (std::size_t t = 0; t < mesh.TriangleCount(); ++t)
            {
                for (int c = 0; c < 3; ++c)
                {
                    float const* corner = &mesh.coordinates[3 * mesh.triangles[3 * t + c]];
                    data->vertices.insert(data->vertices.end(), corner, corner + 3);
                    data->normals.insert(data->normals.end(), &mesh.normals[3 * t], &mesh.normals[3 * t + 3]);
                    if (beadExtent)
                        g_beadExtent.Widen(corner);
                    else if (!g_meshExtentSet)
                    {
                        g_meshExtent.Reset(corner);
                        g_meshExtentSet = true;
                    }
                    else
                        g_meshExtent.Widen(corner);
                }
            }
        }
    }
    for (auto const& data : record.meshes)
    {
        if (data->vertices.empty())
        {
            Console() << "Error no vertices found.. " << std::endl;
            return;
        }
        receiver.push_back(record);
    }
}

void AttachToolMesh(ViewRecord& toolRecord, ViewRecordList& receiver, std::wstring const& path,
                    std::string const& what)
{
    toolRecord.meshes.push_back(std::make_shared<m_renderingData>());
    for (auto const& data : toolRecord.meshes)
    {
        data->meshKind = ToolMesh;
        ReadStlIntoRecord(toolRecord, toolRecord.colour[0], toolRecord.colour[1], toolRecord.colour[2],
                          receiver, false, path, what, true);
    }
    if (toolRecord.meshes.empty())
        return;
    for (ViewRecord& record : g_viewLists.m_entityList)
    {
        record.kind = toolRecord.kind;
        record.meshes.push_back(toolRecord.meshes.back());
    }
}
