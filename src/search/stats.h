// Search counters and their debug summary.
#pragma once
#include "core/counters.h"
#include "eval/caches.h"

namespace vorn {

// Kept in 64 bits: long analyses pass 2^31 nodes.
struct SearchCounters {
  uint64_t node_count;
  uint64_t qnode_count;
  uint64_t pv_scout_count;
  uint64_t tt_hit_count;
  uint64_t tt_move_count;
  uint64_t iid_count;
  uint64_t null_try_count;
  uint64_t null_cutoff_count;
  uint64_t futility_count;
  uint64_t razor_count;
  uint64_t lmr_count;
  uint64_t lmr_research_count;
  uint64_t pv_research_count;

  SearchCounters& operator+=(const SearchCounters& other) { return add_counters(*this, other); }
};

// Prints the summary, each line after prefix (the protocol's comment form).
void report_statistics(const SearchCounters& c, const EvalCounters& e, const char* prefix);

}  // namespace vorn
