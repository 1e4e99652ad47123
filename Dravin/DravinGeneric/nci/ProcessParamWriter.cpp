/*
 * Reads the host's main operation list and picks out the entries of type AddInOperationType,
 * either to print their process and strategy numbers to a text file or to count and copy them. The
 * passes share one filter, IsAddInOperation, which also skips null entries. BuildAdditiveOpArray
 * counts first because the number selected decides what it copies; the file writer ignores the
 * selection.
 */
#include "Dravin/DravinGeneric/nci/ProcessParamWriter.h"

#include "platform/ui/WinUser.h"
#include "platform/win/FileSystem.h"
#include "platform/win/HostFolders.h"

#include <cstdio>
#include <fstream>

namespace
{
constexpr int16_t AddInOperationType = 16;

std::wstring PostParamsFolder()
{
    return winstub::GetHostDataFolder() + L"Orvex/Temp/";
}

bool IsAddInOperation(operation const* op)
{
    return op && op->op_type == AddInOperationType;
}
} // namespace

ProcessParamWriter::ProcessParamWriter(bool option_) : option(option_) {}

std::wstring ProcessParamWriter::PostParamsPath()
{
    return PostParamsFolder() + L"Ops.PostParams";
}

bool ProcessParamWriter::WritePostOpParams()
{
    MessageBoxW(nullptr, L"PostParamWriter!", L"WOW", MB_OK);
    std::wstring const folder = PostParamsFolder();
    if (!PathFileExistsW(folder.c_str()) && !winstub::CreateDirectoryTree(folder))
        return false;
    // Binary mode keeps the CR LF below as written; a Windows text stream would expand the LF
    // again and give CR CR LF.
    std::ofstream file(winstub::ToPath(PostParamsPath()), std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    Cnc::Tool::TpPartOpList& list = Cnc::Globals::Database::MainOpMgr().GetMainOpList();
    for (int i = 0; i < list.GetSize(); ++i)
    {
        operation const* op = list.GetAt(i);
        if (!IsAddInOperation(op))
            continue;
        // Two 32-bit numbers take at most 11 characters each, so the longest line is 10 + 11 + 13
        // + 11 + 2 = 47 characters and fits.
        char line[96];
        // The post processor reads the lines as a Windows text file writes them.
        int const n = std::snprintf(line, sizeof line, "Process = %d, Strategy = %d\r\n",
                                    op->process,
                                    op->strategy);
        file.write(line, n);
    }
    // Closing flushes the buffer, so a write that fails only then still shows in the check that
    // follows.
    file.close();
    if (!file)
        return false;
    MessageBoxW(nullptr, L"All Done!", L"WOW", MB_OK);
    return true;
}

void ProcessParamWriter::CheckForSelectedAdditiveOps(int& count, int& selectedCount) const
{
    count = selectedCount = 0;
    Cnc::Tool::TpPartOpList& list = Cnc::Globals::Database::MainOpMgr().GetMainOpList();
    for (int i = 0; i < list.GetSize(); ++i)
    {
        operation const* op = list.GetAt(i);
        if (!IsAddInOperation(op))
            continue;
        ++count;
        if (op->selected != 0)
            ++selectedCount;
    }
}

void ProcessParamWriter::BuildAdditiveOpArray()
{
    int count = 0, selectedCount = 0;
    CheckForSelectedAdditiveOps(count, selectedCount);
    if (count == 0)
        return;
    Cnc::Tool::TpPartOpList& list = Cnc::Globals::Database::MainOpMgr().GetMainOpList();
    for (int i = 0; i < list.GetSize(); ++i)
    {
        operation const* op = list.GetAt(i);
        // Of five add-in operations with two selected, two are copied; with none selected, all
        // five. Earlier copies stay, so a second call adds them again.
        if (IsAddInOperation(op) && (selectedCount == 0 || op->selected != 0))
            operations.push_back(*op);
    }
}

bool ProcessParamWriter::WriteParametersFileForPost(std::ostream&)
{
    return true;
}

std::wstring ProcessParamWriter::DoubleToString(double) const
{
    return std::wstring();
}

bool NativeDispatcher::CallPostProcessParamWriter()
{
    ProcessParamWriter writer(true);
    return writer.WritePostOpParams();
}
