#pragma once
// A program run as a child process under the machine's limits (an address-space, descriptor or file-size
// limit, set in the child before it starts the program), for what only a whole run shows: whether it ended
// by a signal, what it said, and what it left behind. Its standard output and error come through one pipe,
// which no file-size limit cuts, and are read here within a time limit. A test that checks what a run left
// running makes its process the reaper of orphans first (AdoptOrphans), so that a process the program started
// and left comes back to it, and asks OrphansGone.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace limitedrun
{
struct Limit
{
    int resource; // RLIMIT_AS, RLIMIT_NOFILE, RLIMIT_FSIZE
    rlim_t value; // bytes, or descriptors
};

struct Outcome
{
    int status = -1;      // the exit status, when it exited
    int signal = 0;       // the signal that ended it, when one did
    bool stopped = false; // ended here, by `stopWhen` or the time limit
    bool timedOut = false;
    std::string output; // standard output and error as they came
    double seconds = 0.0;
};

struct Run
{
    std::string program;
    std::vector<std::string> arguments;
    std::vector<Limit> limits;
    // NAME=VALUE set in the child's environment; NAME= alone takes NAME out of it.
    std::vector<std::string> environment;
    std::filesystem::path folder; // the child's current folder, when given
    double seconds = 120.0;
    // Asked with the output so far: true stops the run here (SIGKILL), a run that did what was wanted.
    std::function<bool(std::string const&)> stopWhen;
};

inline std::vector<std::string> ChildEnvironment(std::vector<std::string> const& changes)
{
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e)
        entries.emplace_back(*e);
    for (std::string const& change : changes)
    {
        std::string const name = change.substr(0, change.find('=') + 1);
        std::erase_if(entries, [&](std::string const& e) { return e.rfind(name, 0) == 0; });
        if (change.size() > name.size())
            entries.push_back(change);
    }
    return entries;
}

inline Outcome RunLimited(Run const& run)
{
    Outcome outcome;
    std::vector<std::string> const environment = ChildEnvironment(run.environment);
    std::vector<char*> envp;
    for (std::string const& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    std::vector<char*> argv{const_cast<char*>(run.program.c_str())};
    for (std::string const& a : run.arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::string const folder = run.folder.string();
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return outcome;
    auto const started = std::chrono::steady_clock::now();
    pid_t const pid = ::fork();
    if (pid == 0)
    {
        // Only what is safe after a fork: the limits, the pipe and the program.
        ::dup2(pipeEnds[1], 1);
        ::dup2(pipeEnds[1], 2);
        // The test's own descriptors would count against a descriptor limit.
        if (::syscall(SYS_close_range, 3u, ~0u, 0u) != 0)
            for (int fd = 3; fd < 4096; ++fd)
                ::close(fd);
        if (!folder.empty() && ::chdir(folder.c_str()) != 0)
            ::_exit(126);
        for (Limit const& limit : run.limits)
        {
            rlimit const value{limit.value, limit.value};
            if (::setrlimit(limit.resource, &value) != 0)
                ::_exit(125);
        }
        ::execve(run.program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    if (pid < 0)
    {
        ::close(pipeEnds[0]);
        return outcome;
    }
    auto const deadline = started + std::chrono::duration<double>(run.seconds);
    for (;;)
    {
        auto const left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            outcome.timedOut = outcome.stopped = true;
            break;
        }
        pollfd wait{pipeEnds[0], POLLIN, 0};
        if (::poll(&wait, 1, int(std::min<long long>(left.count(), 200))) < 0 && errno != EINTR)
            break;
        if (wait.revents == 0)
            continue;
        char buffer[4096];
        ssize_t const n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        outcome.output.append(buffer, std::size_t(n));
        if (run.stopWhen && run.stopWhen(outcome.output))
        {
            outcome.stopped = true;
            break;
        }
    }
    if (outcome.stopped)
        ::kill(pid, SIGKILL);
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (WIFEXITED(status))
        outcome.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        outcome.signal = WTERMSIG(status);
    return outcome;
}

// Makes this process the one orphaned descendants are handed to, rather than the system's first process.
inline bool AdoptOrphans()
{
    return ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
}

// This process's children other than those named, as /proc lists them.
inline std::vector<pid_t> Children(std::vector<pid_t> const& known = {})
{
    std::vector<pid_t> found;
    std::error_code error;
    for (auto const& item : std::filesystem::directory_iterator("/proc", error))
    {
        std::string const name = item.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream status(item.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("PPid:", 0) == 0)
            {
                pid_t const pid = pid_t(std::stol(name));
                if (std::stol(line.substr(5)) == ::getpid() &&
                    std::find(known.begin(), known.end(), pid) == known.end())
                    found.push_back(pid);
                break;
            }
    }
    return found;
}

// Waits up to `seconds` for every child but the known ones to end (reaping them); those still running then
// are ended (SIGKILL) and answered, with the command line each ran.
inline std::vector<std::string> OrphansLeft(double seconds, std::vector<pid_t> const& known = {})
{
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;)
    {
        for (pid_t const pid : Children(known))
            ::waitpid(pid, nullptr, WNOHANG);
        std::vector<pid_t> const left = Children(known);
        if (left.empty())
            return {};
        if (std::chrono::steady_clock::now() >= deadline)
        {
            std::vector<std::string> named;
            for (pid_t const pid : left)
            {
                std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
                std::string command((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                std::replace(command.begin(), command.end(), '\0', ' ');
                named.push_back(std::to_string(pid) + ": " + command);
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
            return named;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}
} // namespace limitedrun
