/*
 * Prints the failed expression with its file and line to stderr, flushes, then aborts.
 */
#include "bsAssert.h"

#include <cstdio>
#include <cstdlib>

void bsAssertFail(const char* expression, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: Assertion `%s' failed.\n", file, line, expression);
    std::fflush(stderr);
    std::abort();
}
