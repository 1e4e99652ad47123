#pragma once
// Restricts the process to its first n allowed processors while it lives: the parallel steps size their pools
// by the processors the process may use, so tests and benchmarks compare runs on 1, 2, 4 or 8 of them.
#include <sched.h>

class ProcessorLimit
{
public:
    explicit ProcessorLimit(int n)
    {
        sched_getaffinity(0, sizeof(m_old), &m_old);
        cpu_set_t set;
        CPU_ZERO(&set);
        int added = 0;
        for (int c = 0; c < CPU_SETSIZE && added < n; ++c)
        {
            if (CPU_ISSET(c, &m_old))
            {
                CPU_SET(c, &set);
                ++added;
            }
        }
        sched_setaffinity(0, sizeof(set), &set);
    }
    ~ProcessorLimit() { sched_setaffinity(0, sizeof(m_old), &m_old); }
    ProcessorLimit(ProcessorLimit const&) = delete;
    ProcessorLimit& operator=(ProcessorLimit const&) = delete;

private:
    cpu_set_t m_old;
};
