// The clock of the benchmarks: seconds from the performance counter. Only
// reads the counter; nothing here allocates or prints.
#ifndef QN_BENCH_CLOCK_H
#define QN_BENCH_CLOCK_H

#include <windows.h>

inline double Now()
{
    static LARGE_INTEGER frequency;
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return (double)count.QuadPart / (double)frequency.QuadPart;
}

#endif
