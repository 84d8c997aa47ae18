#ifndef BSASSERT_H
#define BSASSERT_H

// Bad indices into the math types are programming errors. The check stays in
// release builds too: an out-of-range row would otherwise write past the
// matrix.
[[noreturn]] void bsAssertFail(const char* expression, const char* file, int line);

#define BS_ASSERT(expr) ((expr) ? static_cast<void>(0) : bsAssertFail(#expr, __FILE__, __LINE__))

#endif
