// Threads, recursive mutexes and condition variables of the portability layer.
#ifndef AP_THREAD_H
#define AP_THREAD_H

#ifdef __cplusplus
extern "C" {
#endif

typedef void *ap_mutex;          // a recursive system mutex
typedef void *ap_cond;           // a system condition variable
typedef void *ap_thread_handle;  // identity of a thread made by ap_thread_create_withhandle

typedef int (*ap_thread_func)(void *arg);

// Result codes: 0 success, -1 failure of the call, -11 out of memory;
// ap_mutex_trylock and ap_cond_timedwait return 1 for busy / timed out.

int ap_thread_create(ap_thread_func fn, void *arg);
int ap_thread_create_withhandle(ap_thread_handle *handle, ap_thread_func fn, void *arg);
int ap_thread_is_self(ap_thread_handle handle);
void ap_thread_exit(int result);
int ap_thread_destroy_handle(ap_thread_handle handle);

int ap_mutex_init(ap_mutex *handle);
int ap_mutex_lock(ap_mutex m);
int ap_mutex_unlock(ap_mutex m);
int ap_mutex_trylock(ap_mutex m);
int ap_mutex_destroy(ap_mutex m);

int ap_cond_init(ap_cond *handle);
int ap_cond_wait(ap_cond c, ap_mutex m);
int ap_cond_timedwait(ap_cond c, ap_mutex m, int ms);
int ap_cond_signal(ap_cond c);
int ap_cond_broadcast(ap_cond c);
int ap_cond_destroy(ap_cond c);

#ifdef __cplusplus
}
#endif

#endif
