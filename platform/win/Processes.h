#pragma once
// Processes in the shape of the Windows calls the add-ins make: a snapshot of the running processes with
// their image names, ending a process, starting a program with an argument vector and waiting for it.
#include <filesystem>
#include <string>
#include <vector>

namespace winstub
{
struct ProcessEntry
{
    int pid = 0;
    // The image's file name without its folder, as the system records it.
    std::wstring imageName;
};

// The processes running now (CreateToolhelp32Snapshot with Process32FirstW/NextW).
std::vector<ProcessEntry> SnapshotProcesses();
// Ends the process (OpenProcess with the terminate right, TerminateProcess); false when it cannot be ended.
bool EndProcess(int pid);
// Starts the program with the arguments as they stand (argument 0 first; no splitting, no quoting), with
// this process's environment and current folder. Answers the process id, -1 when it cannot be started.
int StartProcess(std::filesystem::path const& program, std::vector<std::wstring> const& arguments);
// Waits without a time limit for a process this process started; its exit status, -1 when it is not ours.
int WaitForProcess(int pid);

// Test hook: the snapshot holds only this process's own children, so that tests on a shared machine never
// end another's processes.
void LimitSnapshotToChildren(bool limit);
} // namespace winstub
