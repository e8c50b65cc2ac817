// Records of counters, added together as a whole.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace vorn {

// Adds each counter of b to a's. Counters is a record of uint64_t fields and nothing else,
// so that a field added to it is summed without being named here.
template <class Counters>
Counters& add_counters(Counters& a, const Counters& b) {
  static_assert(std::has_unique_object_representations_v<Counters> && sizeof(Counters) % sizeof(uint64_t) == 0,
                "a record of 64-bit counters only");
  using Words = std::array<uint64_t, sizeof(Counters) / sizeof(uint64_t)>;
  // Copied, not cast: the words are read through a type of their own.
  Words sum, more;
  std::memcpy(&sum, &a, sizeof a);
  std::memcpy(&more, &b, sizeof b);
  for (size_t i = 0; i < sum.size(); ++i) sum[i] += more[i];
  std::memcpy(&a, &sum, sizeof a);
  return a;
}

}  // namespace vorn
