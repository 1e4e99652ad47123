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
    // The owner's real user id, -1 when it cannot be read.
    int uid = -1;
    // The program file the process runs; empty when the system does not tell (another user's process).
    std::filesystem::path executable;
    // The script an interpreter runs (the second word of its command line), for a program that is a script.
    std::filesystem::path script;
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

// Whether the process is one of this user's running the program file (the same file, by identity), itself or
// as the script of its interpreter.
bool IsOwnRunOf(ProcessEntry const& process, std::filesystem::path const& program);

// Test hook: the snapshot holds only this process's own children, so that tests on a shared machine never
// end another's processes.
void LimitSnapshotToChildren(bool limit);
} // namespace winstub
