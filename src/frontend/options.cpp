// The option table and the tables its size options set.
#include "frontend/options.h"

#include <cstring>

#include "core/memory.h"
#include "search/limits.h"
#include "search/threads.h"

namespace vorn {

namespace {

const char* const fen_versions[] = {"Standard", "X-FEN", "Chess960", "Arena", nullptr};

}  // namespace

constexpr OptionSpec OPTIONS[OPTION_COUNT] = {
    {"Hash", "Transposition_Table_MB", OptionKind::SPIN, DEFAULT_HASH_MB, 1, 8192, nullptr, OptionTarget::TRANSPOSITION_TABLE},
    {"Eval_Cache_MB", "Eval_Cache_MB", OptionKind::SPIN, DEFAULT_EVAL_CACHE_MB, 1, 8192, nullptr, OptionTarget::EVAL_CACHE},
    {"Pawn_Info_Cache_MB", "Pawn_Info_Cache_MB", OptionKind::SPIN, DEFAULT_PAWN_CACHE_MB, 1, 8192, nullptr, OptionTarget::PAWN_CACHE},
    {"Clear_Hash", nullptr, OptionKind::BUTTON, 0, 0, 0, nullptr, OptionTarget::CLEAR_TABLES},
    {"Ponder", nullptr, OptionKind::CHECK, 1, 0, 1, nullptr, OptionTarget::PONDER},
    {"MultiPV", nullptr, OptionKind::SPIN, 1, 1, MAX_MULTIPV, nullptr, OptionTarget::MULTIPV},
    {"FEN_Version", nullptr, OptionKind::COMBO, 0, 0, 0, fen_versions, OptionTarget::FEN_VERSION},
    {"UCI_ShowCurrLine", nullptr, OptionKind::CHECK, 0, 0, 1, nullptr, OptionTarget::SHOW_CURR_LINE},
    {"UCI_Chess960", nullptr, OptionKind::CHECK, 0, 0, 1, nullptr, OptionTarget::CHESS960},
    {"Info_Depth", nullptr, OptionKind::SPIN, 1, 1, 64, nullptr, OptionTarget::INFO_DEPTH},
    // UCI has its own "debug" command.
    {nullptr, "Debug", OptionKind::CHECK, 0, 0, 1, nullptr, OptionTarget::DEBUG},
    // xboard sets it with "cores".
    {"Threads", nullptr, OptionKind::SPIN, 1, 1, THREADS_OFFERED, nullptr, OptionTarget::THREADS},
    {"UCI_LimitStrength", "UCI_LimitStrength", OptionKind::CHECK, 0, 0, 1, nullptr, OptionTarget::LIMIT_STRENGTH},
    {"UCI_Elo", "UCI_Elo", OptionKind::SPIN, ELO_MAX, ELO_MIN, ELO_MAX, nullptr, OptionTarget::ELO},
};

namespace {

// xboard announces and sets only table sizes and the level (as spins), Debug and the
// strength limit (as checks).
constexpr bool xboard_rows_supported() {
  for (const OptionSpec& o : OPTIONS) {
    if (!o.xboard_name) continue;
    const bool spin = is_table_option(o) || o.target == OptionTarget::ELO;
    const bool check = o.target == OptionTarget::DEBUG || o.target == OptionTarget::LIMIT_STRENGTH;
    if (!(spin ? o.kind == OptionKind::SPIN : check && o.kind == OptionKind::CHECK)) return false;
  }
  return true;
}
static_assert(xboard_rows_supported());

// The table sizes announced are memory.h's range (which a fuzz build caps lower, unannounced).
#ifndef VORN_TABLE_MB_MAX
constexpr bool table_ranges_announced() {
  for (const OptionSpec& o : OPTIONS)
    if (is_table_option(o) && (o.min != TABLE_MB_MIN || o.max != TABLE_MB_MAX)) return false;
  return true;
}
static_assert(table_ranges_announced());
#endif

}  // namespace

const OptionSpec* find_uci_option(const char* word) {
  const size_t n = std::strlen(word);
  for (const OptionSpec& o : OPTIONS)
    if (o.uci_name && std::strncmp(o.uci_name, word, n) == 0) return &o;
  return nullptr;
}

const OptionSpec* find_xboard_option(const char* name) {
  for (const OptionSpec& o : OPTIONS)
    if (o.xboard_name && std::strncmp(name, o.xboard_name, std::strlen(o.xboard_name)) == 0) return &o;
  return nullptr;
}

int table_size_mb(const Engine& e, OptionTarget table) {
    return table == OptionTarget::TRANSPOSITION_TABLE ? e.search.tt.size_mb
         : table == OptionTarget::EVAL_CACHE        ? e.worker.caches.eval.size_mb
                                                    : e.worker.caches.pawn.size_mb;
}

int allocate_table(Engine& e, OptionTarget table, int megabytes) {
    if (table == OptionTarget::TRANSPOSITION_TABLE) return allocate_transposition_table(e.search.tt, megabytes);
  const int done = table == OptionTarget::EVAL_CACHE ? allocate_eval_cache(e.worker.caches.eval, megabytes)
                                                    : allocate_pawn_cache(e.worker.caches.pawn, megabytes);
  if (done) resize_helper_caches(e.search, e.worker);
  return done;
}

int set_threads(Engine& e, int64_t count) {
  const int n = count < 1 ? 1 : count > MAX_THREADS ? MAX_THREADS : int(count);
  return set_thread_count(e.search, e.worker, n);
}

void set_limit_strength(Engine& e, bool on) { e.search.strength.limited = on; }

void set_elo(Engine& e, int64_t elo) {
  e.search.strength.elo = elo < ELO_MIN ? ELO_MIN : elo > ELO_MAX ? ELO_MAX : int(elo);
}

int clamp_table_mb(int64_t megabytes) {
  return megabytes < TABLE_MB_MIN ? TABLE_MB_MIN : megabytes > TABLE_MB_MAX ? TABLE_MB_MAX : int(megabytes);
}

}  // namespace vorn
