/*
 * Lists, starts, waits for and kills processes through /proc and the POSIX calls.
 * SnapshotProcesses turns the numeric folders of /proc into entries, which IsOwnRunOf can match
 * against a program file before EndProcess is given the pid. A child from StartProcess stays in
 * the process table after it ends until WaitForProcess collects it. The children-only switch is
 * the one state kept between calls.
 */
#include "platform/win/Processes.h"

#include "platform/win/WideText.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
std::atomic<bool> g_childrenOnly{false};

// The parent's id from /proc/<pid>/stat; the name field may hold blanks and brackets, so read after the last ')'.
int ProcessParent(std::filesystem::path const& folder)
{
    std::ifstream stat(folder / "stat");
    std::string line;
    std::getline(stat, line);
    std::size_t const close = line.rfind(')');
    if (close == std::string::npos || close + 4 > line.size())
        return -1;
    // Skips ')', a blank, the state letter and a blank: in "42 (a b) S 7" the bracket is at 7 and
    // the parent's id starts at 11.
    return std::atoi(line.c_str() + close + 4);
}

// The real user id from /proc/<pid>/status ("Uid:" real, effective, saved, file system).
int ProcessRealUid(std::filesystem::path const& folder)
{
    std::ifstream status(folder / "status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Uid:", 0) == 0)
            return std::atoi(line.c_str() + 4);
    return -1;
}
} // namespace

namespace winstub
{
std::vector<ProcessEntry> SnapshotProcesses()
{
    std::vector<ProcessEntry> entries;
    std::error_code error;
    // If /proc cannot be opened, the error code makes this an end iterator and the snapshot is
    // empty.
    for (std::filesystem::directory_entry const& item : std::filesystem::directory_iterator("/proc", error))
    {
        std::string const name = item.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (g_childrenOnly && ProcessParent(item.path()) != getpid())
            continue;
        std::ifstream comm(item.path() / "comm");
        std::string image;
        // A process may end between the listing and this read; it is then left out.
        if (!std::getline(comm, image))
            continue;
        ProcessEntry entry;
        entry.pid = std::atoi(name.c_str());
        // Linux cuts this name to 15 characters, so a longer file name does not compare equal to
        // it.
        entry.imageName = Utf8ToWide(image);
        entry.uid = ProcessRealUid(item.path());
        std::error_code unreadable;
        entry.executable = std::filesystem::read_symlink(item.path() / "exe", unreadable);
        std::ifstream commandLine(item.path() / "cmdline", std::ios::binary);
        std::string word;
        // The second read overwrites the first word: "python3\0/x/run\0" leaves "/x/run". It is
        // taken whatever it is, an option such as "-l" included.
        if (std::getline(commandLine, word, '\0') && std::getline(commandLine, word, '\0') && !word.empty())
            entry.script = word;
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool EndProcess(int pid)
{
    // Zero and negative ids are kept out because kill() takes them as process groups or, for -1,
    // as every process it may signal.
    return pid > 0 && kill(pid, SIGKILL) == 0;
}

int StartProcess(std::filesystem::path const& program, std::vector<std::wstring> const& arguments)
{
    std::vector<std::string> narrow;
    narrow.reserve(arguments.size());
    for (std::wstring const& argument : arguments)
        narrow.push_back(WideToUtf8(argument));
    // These pointers lead into the strings of narrow, which must stay unchanged until posix_spawn
    // returns.
    std::vector<char*> argv;
    for (std::string& argument : narrow)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    std::string const path = program.string();
    // The path is used as given; PATH is not searched.
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

// Pass a positive id: waitpid takes -1, StartProcess's failure value, as any child. The status can
// be collected once; a second call gives -1.
int WaitForProcess(int pid)
{
    int status = 0;
    pid_t result;
    do
        result = waitpid(pid, &status, 0);
    while (result < 0 && errno == EINTR);
    if (result != pid)
        return -1;
    // A child killed by a signal gives 128 plus its number, so one ended by EndProcess (SIGKILL,
    // 9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool IsOwnRunOf(ProcessEntry const& process, std::filesystem::path const& program)
{
    if (process.uid < 0 || static_cast<uid_t>(process.uid) != getuid() || process.executable.empty())
        return false;
    auto same = [&](std::filesystem::path const& path)
    {
        std::error_code error;
        // A relative script path belongs to the other process's current folder and would be
        // resolved against ours, so it never matches.
        return !path.empty() && path.is_absolute() && std::filesystem::equivalent(path, program, error) && !error;
    };
    return same(process.executable) || same(process.script);
}

void LimitSnapshotToChildren(bool limit)
{
    g_childrenOnly = limit;
}
} // namespace winstub
