// Clock and sleep functions of the portability layer.
#ifndef AP_TIME_H
#define AP_TIME_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Seconds and microseconds of the system clock.
typedef struct ap_timeval {
    int32_t sec;
    int32_t usec;
} ap_timeval;

// Millisecond stamp, wrapping at 32 bits: only differences mean something.
uint32_t ap_time_get_internal(void);
// a - b of two millisecond stamps, correct across a wrap.
uint32_t ap_time_diff_internal(uint32_t a, uint32_t b);
void ap_time_millisleep(uint32_t ms);
// Microsecond stamp of the system clock, wrapping at 32 bits.
uint32_t ap_time_get_internal_highres(void);
int ap_gettimeofday(ap_timeval *tv);
int ap_time_inithighres_internal(void);
int ap_time_exithighres_internal(void);

#ifdef __cplusplus
}
#endif

#endif
