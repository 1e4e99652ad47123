#pragma once
// camhost run as a process of its own, for what only a process shows: its exit status, its peak memory,
// its answer to signals. A run that has not ended within four minutes (a program stuck on a pipe, say) is
// ended and fails the case, inside the suite's own time limit.
#include "platform/host/app/tests/CamHostTestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace camhosttest
{
// What the program did: its status (128 + the signal when one ended it), its output, its peak memory.
struct ProgramRun
{
    int status = -1;
    std::string out, err;
    double peakMegabytes = 0.0;
};

// Starts the program on the arguments, its output in files of the folder; the caller may act on the running
// process (its id) before it is waited for.
inline ProgramRun SpawnProgram(std::filesystem::path const& folder, char const* program,
                               std::vector<std::string> const& args, std::function<void(pid_t)> const& meanwhile = {})
{
    std::string const out = (folder / "program-out.txt").string(), err = (folder / "program-err.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv{const_cast<char*>(program)};
    for (std::string const& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ProgramRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ) != 0)
    {
        ADD_FAILURE() << "cannot start " << program;
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (meanwhile)
        meanwhile(pid);
    int status = 0;
    rusage usage{};
    pid_t ended = 0;
    for (auto const end = std::chrono::steady_clock::now() + std::chrono::minutes(4);
         (ended = wait4(pid, &status, WNOHANG, &usage)) == 0 || (ended < 0 && errno == EINTR);)
    {
        if (std::chrono::steady_clock::now() > end)
        {
            ADD_FAILURE() << program << " had not ended after four minutes";
            kill(pid, SIGKILL);
            while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR)
            {
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
}

// camhost on the arguments, as SpawnProgram.
inline ProgramRun SpawnCamHost(std::filesystem::path const& folder, std::vector<std::string> const& args,
                               std::function<void(pid_t)> const& meanwhile = {})
{
    return SpawnProgram(folder, CAMHOST_PROGRAM, args, meanwhile);
}
} // namespace camhosttest
