// The monotonic millisecond clock.
#pragma once
#include <cstdint>

namespace vorn {

int64_t now_ms();

}  // namespace vorn
