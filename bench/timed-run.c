/* Runs a program and writes "wall peak_kb" for it: the wall from the monotonic clock in seconds, the peak
 * resident size from wait4. The kernel carries the peak of the process image an exec replaces into the new
 * one, so the program measured is started from this small one: started from a Python process, every run's
 * peak was at least the interpreter's 13 MB.
 * usage: timed-run RESULT OUTPUT PROGRAM [ARG]...   (the program's standard output and error go to OUTPUT) */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        fprintf(stderr, "usage: %s RESULT OUTPUT PROGRAM [ARG]...\n", argv[0]);
        return 2;
    }
    int const out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
    {
        perror(argv[2]);
        return 2;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    posix_spawn_file_actions_adddup2(&actions, out, 2);
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid;
    int const failed = posix_spawnp(&pid, argv[3], &actions, NULL, argv + 3, environ);
    if (failed)
    {
        fprintf(stderr, "%s: %s\n", argv[3], strerror(failed));
        return 2;
    }
    int status;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid)
    {
        perror("wait4");
        return 2;
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    FILE* const result = fopen(argv[1], "w");
    if (!result)
    {
        perror(argv[1]);
        return 2;
    }
    fprintf(result, "%.6f %ld\n",
            (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) * 1e-9,
            usage.ru_maxrss);
    fclose(result);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
