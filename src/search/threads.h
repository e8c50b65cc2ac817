// The helper threads: created when the thread count is set, waiting between searches,
// searching the main worker's root beside it and sharing its transposition table.
#pragma once
#include "search/search.h"

namespace vorn {

constexpr int MAX_THREADS = 256;
// The most the Threads option offers: the WebAssembly build searches on one thread.
#ifdef __EMSCRIPTEN__
constexpr int THREADS_OFFERED = 1;
#else
constexpr int THREADS_OFFERED = MAX_THREADS;
#endif
// A helper's evaluation and pawn caches take the main worker's sizes up to this (MB): they
// are memos, and a gigabyte cache for each of many threads could exhaust the machine.
constexpr int HELPER_CACHE_MB_MAX = 16;

// Only while no search runs. The helpers get evaluation caches of the main worker's sizes.
// Returns the count in effect: the one asked for, or fewer when a thread or its memory
// cannot be had. A count of 1 ends every helper.
int set_thread_count(Search& s, const Worker& main, int count);
int thread_count(const Search& s);
// The helpers' caches follow the main worker's sizes, and are cleared (with their histories) with its own.
void resize_helper_caches(Search& s, const Worker& main);
void clear_helper_caches(Search& s);

// Within a search, from the main worker: the helpers take its root (position, root moves in
// their current order, the table's state) and search until halted; halting waits until every helper has left
// its search and adds their table fills to the table's count. Both are no-ops without
// helpers, and halting twice is harmless.
void start_helpers(Worker& main);
void halt_helpers(Worker& main);

// Forgets what the helpers published in the last search, before a new one begins.
void clear_helper_counts(Search& s);
// As last published while they run, exact once halted.
uint64_t helper_nodes(const Search& s);
int helper_fills(const Search& s);
// Once halted: their counters added to c and e.
void add_helper_counters(const Search& s, SearchCounters& c, EvalCounters& e);

// What the reports show: every worker's nodes (the helpers' as last published), and the
// table's fill in permille (helpers that took the same empty entry count it twice: capped).
uint64_t total_nodes(const Worker& main);
double search_hashfull(const Search& s);

// A helper's poll: publishes its counts and leaves the search when halted.
void poll_helper(Worker& w, int ply);
// The main worker's view of the helpers' nodes, for its node limit.
void refresh_other_nodes(Worker& main);

}  // namespace vorn
