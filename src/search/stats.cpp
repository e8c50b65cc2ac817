// The debug summary of the search counters, in the protocol's comment form.
#include "search/stats.h"

#include <cstdio>

namespace vorn {

namespace {
// A zero base gives 0.00 instead of dividing by zero; 50 of 200 gives 25.00.
double percent(uint64_t part, uint64_t base) { return base == 0 ? 0.0 : 100.0 * double(part) / double(base); }
using ull = unsigned long long;
}  // namespace

// Shares are taken against the nodes unless a counter has a narrower base of its own. The casts to
// ull match %llu, since uint64_t may be another type of the same width.
void report_statistics(const SearchCounters& c, const EvalCounters& e, const char* prefix) {
  const uint64_t n = c.node_count;
  printf("%sTransposition Table: [Hits %llu (%.2f%%) | Moves %llu (%.2f%%) | IID calls: %llu (%.2f%%)]\n", prefix,
         ull(c.tt_hit_count), percent(c.tt_hit_count, n), ull(c.tt_move_count), percent(c.tt_move_count, n),
         ull(c.iid_count), percent(c.iid_count, n));
  printf("%sEvaluation:          [Calls %llu | Cache hits %llu (%.2f%%)]\n", prefix, ull(e.eval_calls),
         ull(e.eval_hits), percent(e.eval_hits, e.eval_calls));
  printf("%sPawn evaluation:     [Calls %llu | Cache hits %llu (%.2f%%)]\n", prefix, ull(e.pawn_calls),
         ull(e.pawn_hits), percent(e.pawn_hits, e.pawn_calls));
  printf("%sNull move:           [Tries %llu | Cutoffs %llu (%.2f%%)]\n", prefix, ull(c.null_try_count),
         ull(c.null_cutoff_count), percent(c.null_cutoff_count, c.null_try_count));
  printf("%sReductions:          [LMR %llu (%.2f%%) | Futility %llu (%.2f%%) | Razoring %llu (%.2f%%)]\n", prefix,
         ull(c.lmr_count), percent(c.lmr_count, n), ull(c.futility_count), percent(c.futility_count, n),
         ull(c.razor_count), percent(c.razor_count, n));
  // Re-searches are set against the scouts that could cause them: 30 PV re-searches after 600
  // scouts show as 5.00%, while LMR re-searches are measured against reduced moves.
  printf("%sFail High:           [PV %llu (%.2f%%) | LMR %llu (%.2f%%)]\n", prefix, ull(c.pv_research_count),
         percent(c.pv_research_count, c.pv_scout_count), ull(c.lmr_research_count),
         percent(c.lmr_research_count, c.lmr_count));
  // Quiescence raises node_count and qnode_count together, so this is a share of the node total,
  // not an addition to it.
  printf("%sQuiescence Nodes:    [%llu (%.2f%%)]\n", prefix, ull(c.qnode_count), percent(c.qnode_count, n));
}

}  // namespace vorn
