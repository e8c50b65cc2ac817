// The millisecond clock: monotonic, so that clock adjustments never shorten or stretch a search.
#include "core/clock.h"

#include <ctime>

namespace vorn {

int64_t now_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + int64_t(ts.tv_nsec) / 1000000;
}

}  // namespace vorn
