/*
 * Wraps POSIX threads, recursive mutexes and condition variables behind opaque C handles, each a
 * heap object made with a non-throwing new, so running out of memory comes back as -11 instead of
 * an exception. Each init or create call allocates the object and the matching destroy call
 * deletes it. Threads are always created detached, and a thread handle holds only the pthread id,
 * which ap_thread_is_self compares and ap_thread_destroy_handle frees. Creation passes the new
 * thread a record on the creator's stack and does not return until the thread has copied from it.
 */
#include "ap_thread.h"

#include <errno.h>
#include <pthread.h>
#include <sched.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/time.h>
#include <time.h>

#include <atomic>
#include <new>

namespace {

// The object behind an ap_thread_handle; it holds only the id because the thread is detached and
// is never joined through it.
struct ThreadRecord {
    pthread_t id;
};

// Lives on the creating thread's stack until the new thread has read it.
struct StartRecord {
    ap_thread_func fn;
    void *arg;
    // Set by the new thread once fn and arg are copied; the creator spins on it so that the stack
    // record is not left while the thread may still read it.
    std::atomic<bool> started;
};

// Copies fn and arg into locals before publishing started, because the creator may return and
// release the record as soon as it sees true; the int result travels through intptr_t as the void*
// exit value.
void *threadEntry(void *p)
{
    StartRecord *start = static_cast<StartRecord *>(p);
    ap_thread_func fn = start->fn;
    void *arg = start->arg;
    start->started.store(true, std::memory_order_release);
    // From here on the start record may be gone.
    int result = fn(arg);
    return reinterpret_cast<void *>(static_cast<intptr_t>(result));
}

} // namespace

extern "C" {

// The same as creating with a handle, except that no record is allocated.
int ap_thread_create(ap_thread_func fn, void *arg)
{
    return ap_thread_create_withhandle(nullptr, fn, arg);
}

// Returns -1 for a null fn or a failed pthread call and -11 when the record cannot be allocated;
// on each failure the record is deleted and *handle is left untouched, and *handle is written only
// after the thread has started.
int ap_thread_create_withhandle(ap_thread_handle *handle, ap_thread_func fn, void *arg)
{
    if (!fn)
        return -1;
    ThreadRecord *record = nullptr;
    if (handle) {
        // Allocated before the thread exists, so an allocation failure leaves nothing running.
        record = new (std::nothrow) ThreadRecord;
        if (!record)
            return -11;
    }
    StartRecord start;
    start.fn = fn;
    start.arg = arg;
    start.started.store(false);

    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        delete record;
        return -1;
    }
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t id;
    int rc = pthread_create(&id, &attr, threadEntry, &start);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete record;
        return -1;
    }
    if (record)
        record->id = id;
    // The acquire load pairs with the release store in threadEntry, so once it reads true the
    // thread has finished with start and returning is allowed to destroy it.
    while (!start.started.load(std::memory_order_acquire))
        sched_yield();
    if (handle)
        *handle = record;
    return 0;
}

// Returns 0 for a null handle and 1 only when called on the thread that the handle was made for.
int ap_thread_is_self(ap_thread_handle handle)
{
    if (!handle)
        return 0;
    return pthread_equal(static_cast<ThreadRecord *>(handle)->id, pthread_self()) ? 1 : 0;
}

void ap_thread_exit(int result)
{
    pthread_exit(reinterpret_cast<void *>(static_cast<intptr_t>(result)));
}

// Only the identity record goes; the thread itself keeps running, and deleting a null handle does
// nothing.
int ap_thread_destroy_handle(ap_thread_handle handle)
{
    delete static_cast<ThreadRecord *>(handle);
    return 0;
}

// The mutex is recursive: the owning thread may lock it again and must unlock it as many times.
int ap_mutex_init(ap_mutex *handle)
{
    if (!handle)
        return -1;
    pthread_mutex_t *m = new (std::nothrow) pthread_mutex_t;
    if (!m)
        return -11;
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    int rc = pthread_mutex_init(m, &attr);
    pthread_mutexattr_destroy(&attr);
    if (rc != 0) {
        delete m;
        return -1;
    }
    *handle = m;
    return 0;
}

int ap_mutex_lock(ap_mutex m)
{
    if (!m)
        return -1;
    return pthread_mutex_lock(static_cast<pthread_mutex_t *>(m)) == 0 ? 0 : -1;
}

int ap_mutex_unlock(ap_mutex m)
{
    if (!m)
        return -1;
    return pthread_mutex_unlock(static_cast<pthread_mutex_t *>(m)) == 0 ? 0 : -1;
}

// Returns 0 when locked, 1 when another thread holds it (EBUSY) and -1 for any other error;
// because the mutex is recursive, the owner relocking gets 0.
int ap_mutex_trylock(ap_mutex m)
{
    if (!m)
        return -1;
    int rc = pthread_mutex_trylock(static_cast<pthread_mutex_t *>(m));
    if (rc == 0)
        return 0;
    return rc == EBUSY ? 1 : -1;
}

// The object is deleted whatever pthread_mutex_destroy returns, so the handle is invalid
// afterwards in either case.
int ap_mutex_destroy(ap_mutex m)
{
    if (!m)
        return -1;
    pthread_mutex_t *pm = static_cast<pthread_mutex_t *>(m);
    int rc = pthread_mutex_destroy(pm);
    delete pm;
    return rc == 0 ? 0 : -1;
}

int ap_cond_init(ap_cond *handle)
{
    if (!handle)
        return -1;
    pthread_cond_t *c = new (std::nothrow) pthread_cond_t;
    if (!c)
        return -11;
    if (pthread_cond_init(c, nullptr) != 0) {
        delete c;
        return -1;
    }
    *handle = c;
    return 0;
}

// The caller must hold m; the return is 0 after any wake-up, so callers recheck their condition in
// a loop.
int ap_cond_wait(ap_cond c, ap_mutex m)
{
    if (!c || !m)
        return -1;
    pthread_cond_wait(static_cast<pthread_cond_t *>(c), static_cast<pthread_mutex_t *>(m));
    return 0;
}

// Turns the relative ms into an absolute deadline on the gettimeofday clock; a negative ms is
// taken as 0, and both a time-out and EINTR give 1.
int ap_cond_timedwait(ap_cond c, ap_mutex m, int ms)
{
    if (!c || !m)
        return -1;
    if (ms < 0)
        ms = 0;
    struct timeval now;
    gettimeofday(&now, nullptr);
    struct timespec deadline;
    deadline.tv_sec = now.tv_sec + ms / 1000;
    // Example: tv_usec 800000 and ms 1500 give one extra second and nsec 500000000 + 800000000 =
    // 1300000000, which carries one more second and leaves 300000000.
    long nsec = static_cast<long>(ms % 1000) * 1000000L + static_cast<long>(now.tv_usec) * 1000L;
    if (nsec > 999999999L) {
        deadline.tv_sec += nsec / 1000000000L;
        nsec %= 1000000000L;
    }
    deadline.tv_nsec = nsec;
    int rc = pthread_cond_timedwait(static_cast<pthread_cond_t *>(c),
                                    static_cast<pthread_mutex_t *>(m), &deadline);
    if (rc == 0)
        return 0;
    if (rc == ETIMEDOUT || rc == EINTR)
        return 1;
    return -1;
}

int ap_cond_signal(ap_cond c)
{
    if (!c)
        return -1;
    pthread_cond_signal(static_cast<pthread_cond_t *>(c));
    return 0;
}

int ap_cond_broadcast(ap_cond c)
{
    if (!c)
        return -1;
    pthread_cond_broadcast(static_cast<pthread_cond_t *>(c));
    return 0;
}

// Like ap_mutex_destroy, the object is freed whatever the pthread call returns.
int ap_cond_destroy(ap_cond c)
{
    if (!c)
        return -1;
    pthread_cond_t *pc = static_cast<pthread_cond_t *>(c);
    int rc = pthread_cond_destroy(pc);
    delete pc;
    return rc == 0 ? 0 : -1;
}

} // extern "C"
