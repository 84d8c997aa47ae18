/*
 * Clock and sleep functions on gettimeofday and nanosleep. The millisecond stamp adds a fixed
 * origin and the microsecond stamp does not, and both are cut to 32 bits, so they wrap and only
 * differences taken with ap_time_diff_internal mean something. The high-resolution init and exit
 * calls do nothing and return 0.
 */
#include "ap_time.h"

#include <errno.h>
#include <sys/time.h>
#include <time.h>

namespace {
// Arbitrary origin of the millisecond clock; callers only take differences.
constexpr uint32_t kOriginOffset = 0x5A5A0000u;
}

extern "C" {

uint32_t ap_time_get_internal(void)
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    // The 64-bit sum is cut to 32 bits, so the stamp wraps about every 49.7 days (2^32 ms).
    return static_cast<uint32_t>(static_cast<uint64_t>(tv.tv_sec) * 1000u
                                 + static_cast<uint64_t>(tv.tv_usec) / 1000u)
           + kOriginOffset;
}

uint32_t ap_time_diff_internal(uint32_t a, uint32_t b)
{
    // Example: a = 5 just after a wrap and b = 0xFFFFFFFE give 7.
    return a - b; // unsigned arithmetic wraps correctly
}

void ap_time_millisleep(uint32_t ms)
{
    uint64_t us = static_cast<uint64_t>(ms) * 1000u;
    struct timespec req;
    req.tv_sec = static_cast<time_t>(us / 1000000u);
    req.tv_nsec = static_cast<long>((us % 1000000u) * 1000u);
    // nanosleep writes the time left back into req, so an interrupted sleep resumes with only the
    // remainder.
    while (nanosleep(&req, &req) != 0 && errno == EINTR) {
    }
}

uint32_t ap_time_get_internal_highres(void)
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    // Wraps about every 71.6 minutes (2^32 µs).
    return static_cast<uint32_t>(static_cast<uint64_t>(tv.tv_sec) * 1000000u
                                 + static_cast<uint64_t>(tv.tv_usec));
}

int ap_gettimeofday(ap_timeval *out)
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    if (out) {
        out->sec = static_cast<int32_t>(tv.tv_sec);
        out->usec = static_cast<int32_t>(tv.tv_usec);
    }
    return 0;
}

int ap_time_inithighres_internal(void) { return 0; }
int ap_time_exithighres_internal(void) { return 0; }

} // extern "C"
