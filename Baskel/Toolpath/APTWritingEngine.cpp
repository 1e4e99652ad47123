/*
 * Builds a one-line header from the operation number and the tool's number and writes it over a
 * text file under the host's data folder. WriteOutHeader takes its path from HeaderFilePath and
 * its bytes from HeaderText, so a change to either shows in the next write. The section,
 * regeneration and flag calls do no work and answer false or 0.
 */
#include "Baskel/Toolpath/APTWritingEngine.h"

#include "platform/win/FileSystem.h"
#include "platform/win/HostFolders.h"

#include <fstream>
#include <string>

// The layer list is held by reference and must outlive the engine, while the tool is copied in.
APTWritingEngine::APTWritingEngine(int32_t id, TpLayerList const& layers_, AMTool& tool_)
    : layers(layers_), operationId(id), tool(tool_), aptFlagTable{{1, 1}, {2, 2}}
{
}

APTWritingEngine::~APTWritingEngine() = default;

std::wstring APTWritingEngine::HeaderFilePath()
{
    return winstub::GetHostDataFolder() + L"Orvex/APTNC.txt";
}

std::string APTWritingEngine::HeaderText() const
{
    std::string const pieces[] = {"!StartHeader!",
                                  "op_id:",
                                  std::to_string(operationId),
                                  "ToolNumber:",
                                  std::to_string(tool.ToolNumber()),
                                  "op_num:",
                                  "0",
                                  "opType:",
                                  "1",
                                  "ToolName: ",
                                  "Cladding Head 1",
                                  "WCSName: ",
                                  "name of work offset being used",
                                  "SpindleSpeed:",
                                  "0",
                                  "HeadNumber:",
                                  "0",
                                  "ToolpathGroupName:",
                                  "Machine Group - 0",
                                  "!EndHeader!"};
    std::string text;
    // Joined without separators or line breaks: operation 7 with tool 3 starts
    // "!StartHeader!op_id:7ToolNumber:3op_num:0".
    for (std::string const& piece : pieces)
        text += piece;
    return text;
}

bool APTWritingEngine::WriteOutHeader()
{
    std::wstring const path = HeaderFilePath();
    std::filesystem::path const file = winstub::ToPath(path);
    // Opening a stream creates the file but not its missing folders, so they are made first.
    winstub::CreateDirectoryTree(winstub::FromPath(file.parent_path()));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << HeaderText();
    // Writes are buffered and may fail only when the close flushes them, so the state is tested
    // after it.
    out.close();
    // A full disk or a failed close must not pass for a written header.
    return !out.fail();
}

bool APTWritingEngine::WriteOutSection(TpSection)
{
    return false;
}

bool APTWritingEngine::RegenAPT()
{
    return false;
}

int16_t APTWritingEngine::GetAPTFlags(TpLinearMove const*) const
{
    return 0;
}
