/* A test-only preload library (LD_PRELOAD) that stops the wall clock, as test harnesses do:
 * time(), gettimeofday() and clock_gettime() of CLOCK_REALTIME always say 2026-03-05 12:00:00
 * UTC, while the monotonic clocks run on. A wait the program measures on the wall clock then
 * never ends; one measured on the monotonic clock does.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <sys/time.h>
#include <time.h>

static const time_t kFrozen = 1772712000; /* 2026-03-05 12:00:00 UTC */

static int frozen(clockid_t clock) {
  return clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE;
}

int clock_gettime(clockid_t clock, struct timespec* now) {
  static int (*real)(clockid_t, struct timespec*);
  if (frozen(clock)) {
    now->tv_sec = kFrozen;
    now->tv_nsec = 0;
    return 0;
  }
  if (!real) real = (int (*)(clockid_t, struct timespec*))dlsym(RTLD_NEXT, "clock_gettime");
  return real(clock, now);
}

int gettimeofday(struct timeval* now, void* zone) {
  (void)zone;
  now->tv_sec = kFrozen;
  now->tv_usec = 0;
  return 0;
}

time_t time(time_t* now) {
  if (now) *now = kFrozen;
  return kFrozen;
}
