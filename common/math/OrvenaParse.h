#ifndef ORVENAPARSE_H
#define ORVENAPARSE_H

// Number and bracket-block readers of the tracking-data lines. Each returns
// the position just behind what it read, or null when nothing could be read.
// Leading white space is skipped. Numbers are read in the "C" notation
// whatever the process locale is.
namespace OrvenaSDK_Parse {

char* string_get_i(char* str, int* i);
char* string_get_ui(char* str, unsigned int* ui);
char* string_get_d(char* str, double* d);
char* string_get_f(char* str, float* f);

// Reads one [ ... ] block by the letters of fmt: "i" to ii, "f" to ff, "d" to
// dd ("f" and "d" share one counter). The text must be writable: the "]" is
// replaced by a NUL while the block is read and restored before returning.
char* string_get_block(char* str, const char* fmt, int* ii, float* ff, double* dd);

} // namespace OrvenaSDK_Parse

#endif
