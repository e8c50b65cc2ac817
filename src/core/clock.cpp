// The millisecond clock: monotonic, so that clock adjustments never shorten or stretch a search.
#include "core/clock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

namespace vorn {

#ifdef _WIN32
// The performance counter: monotonic, and finer than the tick count's 10 to 16 ms. Whole
// seconds and the rest apart, so that counter * 1000 cannot overflow.
int64_t now_ms() {
  static const int64_t frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return int64_t(f.QuadPart);
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  const int64_t count = int64_t(c.QuadPart);
  return count / frequency * 1000 + count % frequency * 1000 / frequency;
}
#else
int64_t now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + int64_t(ts.tv_nsec) / 1000000;
}
#endif

}  // namespace vorn
