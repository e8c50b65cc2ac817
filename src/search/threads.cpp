// The helper threads: their records, their life between searches, and what they publish.
#include "search/threads.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "board/move.h"
#include "movegen/legal.h"
#include "search/strong.h"
#include "search/timectl.h"

namespace vorn {

// Holds the helper threads and the handshake that starts and stops them. The main worker fills in
// the root fields, then raises generation under the mutex; each helper wakes, copies the root into
// its own record, searches, publishes its counts and lowers running. Halting sets halt and waits
// for running to reach 0, after which the helpers' plain fields may be read by the main worker.
// The root fields are read without the lock, so they must not change between a start and the end
// of its halt.
struct HelperPool {
  int count = 0;  // helpers (the main worker not included)
  Worker* workers[MAX_THREADS - 1] = {};
  std::thread threads[MAX_THREADS - 1];
  std::mutex mutex;
  std::condition_variable wake;  // a search begins, or the helpers end
  uint64_t generation = 0;       // searches begun
  // Helpers inside the current search. Halting waits for it to reach 0 by spinning: the
  // helpers leave within a poll interval, sooner than a sleeping thread is woken.
  std::atomic<int> running{0};
  bool exit = false;
  bool active = false;  // started and not yet halted (main thread only)
  std::atomic<int> halt{0};
  // The root of the search begun, written by the main worker before it wakes the helpers,
  // each of which copies it into its own record.
  Position root_pos;
  ScoredMove root_moves[MAX_LEGAL_MOVES];
  int root_count = 0;
  int root_moves_given = 0;
  TranspositionTable tt;
};

namespace {

// Gives the helper its own copy of everything it will modify. The table view shares the entries
// through the storage pointer but counts fills from 0, so halt_helpers can add just this helper's
// share to the main count.
void take_root(const HelperPool& pool, Worker& w) {
  w.pos = pool.root_pos;
  w.root_moves_given = pool.root_moves_given;
  MoveList& list = w.plies[0].moves;
  movelist_init(list, w.move_stack, w.pos);
  for (int i = 0; i < pool.root_count; ++i) *list.end++ = pool.root_moves[i];
  list.count = uint32_t(pool.root_count);
  w.table_view = pool.tt;
  w.table_view.fill_count = 0;
  w.stats = SearchCounters{};
  w.eval_counts = EvalCounters{};
}

void helper_thread(HelperPool* pool, Worker* w) {
  // A new pool's generation is also 0, so a thread that first gets the lock after a search was
  // begun finds 1 != 0 and joins it instead of sleeping through it.
  uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(pool->mutex);
  for (;;) {
    pool->wake.wait(lock, [&] { return pool->exit || pool->generation != seen; });
    if (pool->exit) return;
    seen = pool->generation;
    // The lock is not held while searching, otherwise the helpers would run one after another.
    lock.unlock();
    take_root(*pool, *w);
    // A helper woken late, after the search was already halted, does not begin it.
    if (!pool->halt.load(std::memory_order_relaxed)) search_helper(*w);
    __atomic_store_n(&w->published_nodes, w->stats.node_count, __ATOMIC_RELAXED);
    __atomic_store_n(&w->published_fills, w->table_view.fill_count, __ATOMIC_RELAXED);
    // Comes after the last write to the record: the release pairs with the acquire load in
    // halt_helpers and makes the counts visible there. A helper that skipped the search must count
    // down too, or halting would wait forever.
    pool->running.fetch_sub(1, std::memory_order_release);
    lock.lock();
  }
}

void free_helper(Worker* w) {
  free_eval_cache(w->caches.eval);
  free_pawn_cache(w->caches.pawn);
  delete w;
}

// Joins every helper thread and frees its record.
void end_pool(Search& s) {
  HelperPool* pool = s.helpers;
  if (!pool) return;
  {
    std::lock_guard<std::mutex> lock(pool->mutex);
    // Set under the mutex so that a helper between testing the condition and falling asleep cannot
    // miss the notification. It is read only between searches, so a helper still searching would
    // delay the join until its search ended.
    pool->exit = true;
  }
  pool->wake.notify_all();
  for (int i = 0; i < pool->count; ++i) {
    // The thread uses its record until it returns, so joining precedes freeing; the pool, which
    // all threads share, goes last.
    pool->threads[i].join();
    free_helper(pool->workers[i]);
  }
  delete pool;
  s.helpers = nullptr;
}

int helper_cache_mb(int main_mb) { return main_mb < HELPER_CACHE_MB_MAX ? main_mb : HELPER_CACHE_MB_MAX; }

// A helper record with its own caches at the main worker's sizes (capped), or null.
Worker* new_helper(Search& s, const Worker& main, int id) {
  Worker* w = new (std::nothrow) Worker();
  if (!w) return nullptr;
  w->search = &s;
  w->id = id;
  // 1024 - 1 = 1023 sets the ten low bits; this gives a usable mask only because the interval is a
  // power of two.
  w->poll_mask = HELPER_POLL_INTERVAL - 1;
  w->table = &w->table_view;
  if (main.caches.eval.storage && !allocate_eval_cache(w->caches.eval, helper_cache_mb(main.caches.eval.size_mb))) {
    free_helper(w);
    return nullptr;
  }
  if (main.caches.pawn.storage && !allocate_pawn_cache(w->caches.pawn, helper_cache_mb(main.caches.pawn.size_mb))) {
    free_helper(w);
    return nullptr;
  }
  return w;
}

}  // namespace

int thread_count(const Search& s) { return s.helpers ? s.helpers->count + 1 : 1; }

// Any change of count ends the whole pool and builds a new one. For example, 4 asks for three
// helpers with ids 1 to 3 (the main worker is 0); if the third cannot be had, the first two stay
// and 3 is returned.
int set_thread_count(Search& s, const Worker& main, int count) {
#ifdef VORN_THREADS_MAX
  constexpr int cap = VORN_THREADS_MAX;  // a fuzz build keeps its runs small, unannounced
#else
  constexpr int cap = THREADS_OFFERED;
#endif
  if (count < 1) count = 1;
  if (count > cap) count = cap;
  if (count == thread_count(s)) return count;
  end_pool(s);
  if (count == 1) return 1;
  HelperPool* pool = new (std::nothrow) HelperPool();
  if (!pool) return 1;
  for (int i = 0; i < count - 1; ++i) {
    Worker* w = new_helper(s, main, i + 1);
    if (!w) break;
    try {
      pool->threads[i] = std::thread(helper_thread, pool, w);
    } catch (const std::system_error&) {
      // The record is not yet in the pool, so end_pool would not free it.
      free_helper(w);
      break;
    }
    pool->workers[i] = w;
    ++pool->count;
  }
  s.helpers = pool;
  // An empty pool is removed, so that a non-null s.helpers means at least one helper.
  if (pool->count == 0) end_pool(s);
  return thread_count(s);
}

void resize_helper_caches(Search& s, const Worker& main) {
  HelperPool* pool = s.helpers;
  if (!pool) return;
  for (int i = 0; i < pool->count; ++i) {
    EvalCaches& c = pool->workers[i]->caches;
    // Should a helper's size not be had, it keeps its previous cache: only speed differs.
    const int eval_mb = helper_cache_mb(main.caches.eval.size_mb);
    const int pawn_mb = helper_cache_mb(main.caches.pawn.size_mb);
    if (c.eval.size_mb != eval_mb) allocate_eval_cache(c.eval, eval_mb);
    if (c.pawn.size_mb != pawn_mb) allocate_pawn_cache(c.pawn, pawn_mb);
  }
}

void clear_helper_caches(Search& s) {
  HelperPool* pool = s.helpers;
  if (!pool) return;
  for (int i = 0; i < pool->count; ++i) {
    clear_eval_cache(pool->workers[i]->caches.eval);
    clear_pawn_cache(pool->workers[i]->caches.pawn);
    clear_strong_state(*pool->workers[i]);
  }
}

void start_helpers(Worker& main) {
  Search& s = *main.search;
  HelperPool* pool = s.helpers;
  if (!pool) return;
  const MoveList& root = main.plies[0].moves;
  pool->root_pos = main.pos;
  pool->root_moves_given = main.root_moves_given;
  pool->root_count = int(root.end - root.begin);
  for (int i = 0; i < pool->root_count; ++i) pool->root_moves[i] = root.begin[i];
  // Copies the table's record, not its entries: a later change to s.tt, such as its sequence, does
  // not reach the helpers until the next start.
  pool->tt = s.tt;
  for (int i = 0; i < pool->count; ++i) {
    Worker& w = *pool->workers[i];
    __atomic_store_n(&w.published_nodes, uint64_t(0), __ATOMIC_RELAXED);
    __atomic_store_n(&w.published_fills, 0, __ATOMIC_RELAXED);
  }
  {
    std::lock_guard<std::mutex> lock(pool->mutex);
    pool->halt.store(0, std::memory_order_relaxed);
    // Set to the full count before any helper can wake. Stored later, it could overwrite a
    // countdown already made, and halting would never see 0.
    pool->running.store(pool->count, std::memory_order_relaxed);
    ++pool->generation;
  }
  pool->active = true;
  pool->wake.notify_all();
}

void halt_helpers(Worker& main) {
  Search& s = *main.search;
  HelperPool* pool = s.helpers;
  if (!pool || !pool->active) return;
  pool->halt.store(1, std::memory_order_relaxed);
  while (pool->running.load(std::memory_order_acquire) != 0) std::this_thread::yield();
  pool->active = false;
  for (int i = 0; i < pool->count; ++i) {
    Worker& w = *pool->workers[i];
    // Moves the fills into the main count and zeroes both helper figures, so that search_hashfull
    // does not add them again. With 1000 fills in the table and helpers at 30 and 20, the count
    // becomes 1050 and helper_fills returns 0.
    s.tt.fill_count += w.table_view.fill_count;
    w.table_view.fill_count = 0;
    __atomic_store_n(&w.published_fills, 0, __ATOMIC_RELAXED);
  }
  main.other_nodes = helper_nodes(s);
}

// Published nodes outlive the halt so that reports can still show them; without this, a search
// that starts no helpers would include the previous one's nodes.
void clear_helper_counts(Search& s) {
  HelperPool* pool = s.helpers;
  if (!pool) return;
  for (int i = 0; i < pool->count; ++i) {
    Worker& w = *pool->workers[i];
    __atomic_store_n(&w.published_nodes, uint64_t(0), __ATOMIC_RELAXED);
    __atomic_store_n(&w.published_fills, 0, __ATOMIC_RELAXED);
    w.stats = SearchCounters{};
    w.eval_counts = EvalCounters{};
  }
}

uint64_t helper_nodes(const Search& s) {
  const HelperPool* pool = s.helpers;
  if (!pool) return 0;
  uint64_t n = 0;
  // Atomic because the helpers write these while searching; each value lacks the nodes searched
  // since that helper's last poll.
  for (int i = 0; i < pool->count; ++i) n += __atomic_load_n(&pool->workers[i]->published_nodes, __ATOMIC_RELAXED);
  return n;
}

int helper_fills(const Search& s) {
  const HelperPool* pool = s.helpers;
  if (!pool) return 0;
  int n = 0;
  for (int i = 0; i < pool->count; ++i) n += __atomic_load_n(&pool->workers[i]->published_fills, __ATOMIC_RELAXED);
  return n;
}

// Reads plain fields that running helpers write without synchronisation, hence only after
// halt_helpers.
void add_helper_counters(const Search& s, SearchCounters& c, EvalCounters& e) {
  const HelperPool* pool = s.helpers;
  if (!pool) return;
  for (int i = 0; i < pool->count; ++i) {
    c += pool->workers[i]->stats;
    e += pool->workers[i]->eval_counts;
  }
}

uint64_t total_nodes(const Worker& main) { return main.stats.node_count + helper_nodes(*main.search); }

double search_hashfull(const Search& s) {
  const int fills = helper_fills(s);
  if (fills == 0) return hashfull_permille(s.tt);
  // Works on a copy of the record, leaving the real count for halt_helpers to update. With 1000
  // buckets (4000 entries), 3000 fills plus 500 pending give 3500 * 250 / 1000 = 875; with 1200
  // pending the result would be 1050 and is capped at 1000.
  TranspositionTable tt = s.tt;
  tt.fill_count += fills;
  const double permille = hashfull_permille(tt);
  return permille < 1000.0 ? permille : 1000.0;
}

void poll_helper(Worker& w, int ply) {
  // Published before the halt test, because stop_search does not return here.
  __atomic_store_n(&w.published_nodes, w.stats.node_count, __ATOMIC_RELAXED);
  __atomic_store_n(&w.published_fills, w.table_view.fill_count, __ATOMIC_RELAXED);
  if (w.search->helpers->halt.load(std::memory_order_relaxed)) stop_search(w, ply);
}

void refresh_other_nodes(Worker& main) { main.other_nodes = helper_nodes(*main.search); }

}  // namespace vorn
