// The option table, the actions behind its rows and the tables its size options set.
#include "frontend/options.h"

#include <algorithm>
#include <cstring>

#include "core/memory.h"
#include "search/limits.h"
#include "search/threads.h"

namespace vorn {

namespace {

// Applies option values through one table whose rows pair names and a range with an action. A
// protocol finds a row by name and passes it with an integer to set_option, which clamps spins,
// calls the action and returns what is in effect. The actions write engine fields or go on to
// allocate_table and set_threads. At start-up set_option_defaults sends defaults down the same
// path, but only records table sizes and skips buttons. Inconsistent ranges or indexes in the rows
// stop the build.
constexpr const char* fen_versions[] = {"Standard", "X-FEN", "Chess960", "Arena", nullptr};
// The index is the SearchMode.
constexpr const char* modes[] = {"Classic", "Strong", nullptr};

// On failure the size is read back from the table's own record, so the outcome reports that
// instead of the amount asked for.
OptionOutcome resize_table(Engine& e, const OptionSpec& o, int megabytes) {
  if (allocate_table(e, o.resource, megabytes)) return {true, megabytes};
  return {false, table_size_mb(e, o.resource)};
}

OptionOutcome clear_all_tables(Engine& e, const OptionSpec&, int) {
  clear_tables(e);
  return {true, 0};
}

OptionOutcome refuse(Engine&, const OptionSpec&, int value) { return {false, value}; }

// A shortfall still counts as accepted: if 4 is passed and set_threads returns 3, in_effect is 3
// and asked is 4.
OptionOutcome start_threads(Engine& e, const OptionSpec&, int count) { return {true, set_threads(e, count)}; }

// reset_search leaves this limit alone, so the value holds from one search to the next.
OptionOutcome set_multipv(Engine& e, const OptionSpec&, int n) {
  e.search.limits.multipv = n;
  return {true, n};
}

OptionOutcome set_fen_version(Engine& e, const OptionSpec&, int dialect) {
  e.fen_dialect = Dialect(dialect);
  return {true, dialect};
}

OptionOutcome set_uci_chess960(Engine& e, const OptionSpec&, int on) {
  e.uci_chess960 = on;
  return {true, on};
}

OptionOutcome set_info_depth(Engine& e, const OptionSpec&, int depth) {
  e.info_depth = depth;
  return {true, depth};
}

OptionOutcome set_debug(Engine& e, const OptionSpec&, int on) {
  e.search.debug = on;
  return {true, on};
}

OptionOutcome set_limit_strength(Engine& e, const OptionSpec&, int on) {
  e.search.strength.limited = on;
  return {true, on};
}

OptionOutcome set_elo(Engine& e, const OptionSpec&, int elo) {
  e.search.strength.elo = elo;
  return {true, elo};
}

// Takes effect with the next search.
OptionOutcome set_mode(Engine& e, const OptionSpec&, int mode) {
  e.search.mode = SearchMode(mode);
  return {true, mode};
}

// Order matters, because the first match wins: under UCI the word M selects MultiPV, and Mode
// needs at least Mo.
constexpr OptionSpec rows[] = {
    {.uci_name = "Hash", .xboard_name = "Transposition_Table_MB", .kind = OptionKind::SPIN,
     .default_value = DEFAULT_HASH_MB, .min = TABLE_MB_MIN, .max = TABLE_MB_MAX,
     .resource = OptionResource::TRANSPOSITION_TABLE, .apply = resize_table},
    {.uci_name = "Eval_Cache_MB", .xboard_name = "Eval_Cache_MB", .kind = OptionKind::SPIN,
     .default_value = DEFAULT_EVAL_CACHE_MB, .min = TABLE_MB_MIN, .max = TABLE_MB_MAX,
     .resource = OptionResource::EVAL_CACHE, .apply = resize_table},
    {.uci_name = "Pawn_Info_Cache_MB", .xboard_name = "Pawn_Info_Cache_MB", .kind = OptionKind::SPIN,
     .default_value = DEFAULT_PAWN_CACHE_MB, .min = TABLE_MB_MIN, .max = TABLE_MB_MAX,
     .resource = OptionResource::PAWN_CACHE, .apply = resize_table},
    {.uci_name = "Clear_Hash", .kind = OptionKind::BUTTON, .apply = clear_all_tables},
    // Accepted, no effect; a value word after it is read as the line's next command.
    {.uci_name = "Ponder", .kind = OptionKind::CHECK, .default_value = 1, .uci_value = ValueWord::NONE},
    {.uci_name = "MultiPV", .kind = OptionKind::SPIN, .default_value = 1, .min = 1, .max = MAX_MULTIPV,
     .apply = set_multipv},
    // The combo's index is the dialect; a word beginning with no choice selects Arena.
    {.uci_name = "FEN_Version", .kind = OptionKind::COMBO, .values = fen_versions, .other_value = FEN_ARENA,
     .apply = set_fen_version},
    {.uci_name = "UCI_ShowCurrLine", .kind = OptionKind::CHECK, .uci_value = ValueWord::NONE, .apply = refuse},
    // A Chess960 GUI reads castling only as the king taking its own rook.
    {.uci_name = "UCI_Chess960", .kind = OptionKind::CHECK, .uci_value = ValueWord::OPTIONAL,
     .apply = set_uci_chess960},
    // Below 1 it acts as 1.
    {.uci_name = "Info_Depth", .kind = OptionKind::SPIN, .default_value = 1, .min = 1, .max = 64, .as_given = true,
     .apply = set_info_depth},
    // UCI has its own "debug" command.
    {.xboard_name = "Debug", .kind = OptionKind::CHECK,
     .apply = set_debug},
    // xboard sets it with "cores".
    {.uci_name = "Threads", .kind = OptionKind::SPIN, .default_value = 1, .min = 1, .max = THREADS_OFFERED,
     .resource = OptionResource::THREADS, .apply = start_threads},
    {.uci_name = "UCI_LimitStrength", .xboard_name = "UCI_LimitStrength", .kind = OptionKind::CHECK,
     .apply = set_limit_strength},
    {.uci_name = "UCI_Elo", .xboard_name = "UCI_Elo", .kind = OptionKind::SPIN, .default_value = CLASSIC_ELO_TOP,
     .min = ELO_MIN, .max = ELO_MAX, .apply = set_elo},
    {.uci_name = "Mode", .xboard_name = "Mode", .kind = OptionKind::COMBO, .values = modes, .apply = set_mode},
};


constexpr bool rows_consistent() {
  for (const OptionSpec& o : rows) {
    if (!o.uci_name && !o.xboard_name) return false;
    // xboard's "option" command sets NAME=VALUE: it has no buttons.
    if (o.xboard_name && o.kind == OptionKind::BUTTON) return false;
    // This also guarantees min <= max, which std::clamp requires in set_option.
    if (o.kind == OptionKind::SPIN && !(o.min <= o.default_value && o.default_value <= o.max)) return false;
    if (o.kind == OptionKind::CHECK && o.default_value != 0 && o.default_value != 1) return false;
    if (o.kind == OptionKind::COMBO) {
      int n = 0;
      while (o.values[n]) ++n;
      // An other_value of -1 passes, since it means refusal. For modes n is 2, so the default must
      // be 0 or 1.
      if (o.default_value < 0 || o.default_value >= n || o.other_value >= n) return false;
    }
  }
  return true;
}
static_assert(rows_consistent());
static_assert(FEN_STANDARD == 0 && FEN_XFEN == 1 && FEN_CHESS960 == 2 && FEN_ARENA == 3,
              "FEN_Version's index is the dialect");
static_assert(MODE_CLASSIC == 0 && MODE_STRONG == 1, "Mode's index is the search mode");

}  // namespace

constexpr std::span<const OptionSpec> OPTIONS{rows};

// The comparison runs over the length of word, so Ha finds Hash but Hashes does not. An empty word
// matches the first row with a UCI name.
const OptionSpec* find_uci_option(const char* word) {
  const size_t n = std::strlen(word);
  for (const OptionSpec& o : OPTIONS)
    if (o.uci_name && std::strncmp(o.uci_name, word, n) == 0) return &o;
  return nullptr;
}

// Here the option's name sets the length, so Debug=1 finds Debug while the shortened Deb finds
// nothing.
const OptionSpec* find_xboard_option(const char* name) {
  for (const OptionSpec& o : OPTIONS)
    if (o.xboard_name && std::strncmp(name, o.xboard_name, std::strlen(o.xboard_name)) == 0) return &o;
  return nullptr;
}

// With Mode, Strong gives 1 and an unknown word -1; with FEN_Version an unknown word gives
// FEN_ARENA. Callers have to catch -1 themselves, since set_option passes a combo's index on
// unchecked.
int combo_index(const OptionSpec& o, const char* word) {
  for (int i = 0; o.values[i]; ++i)
    if (std::strncmp(word, o.values[i], std::strlen(o.values[i])) == 0) return i;
  return o.other_value;
}

OptionOutcome set_option(Engine& e, const OptionSpec& o, int value) {
  // MultiPV 0 becomes 1 here, while Info_Depth 0 stays 0 because its row has as_given.
  if (o.kind == OptionKind::SPIN && !o.as_given) value = std::clamp(value, o.min, o.max);
  OptionOutcome outcome = o.apply ? o.apply(e, o, value) : OptionOutcome{true, value};
  // Set last because the actions build their outcome without it; for a clamped spin it is the
  // clamped number.
  outcome.asked = value;
  return outcome;
}

void set_option_defaults(Engine& e) {
  for (const OptionSpec& o : OPTIONS) {
    // init_context gets here before any table is allocated, so sizes go straight into the records.
    // Threads is not a table option, so its default of 1 does go through set_threads.
    if (is_table_option(o))
      table_size_mb(e, o.resource) = o.default_value;
    else if (o.kind != OptionKind::BUTTON)
      set_option(e, o, o.default_value);
  }
}

// Returns a reference so that set_option_defaults can write the size through it. Any resource
// other than the first two yields the pawn cache, so pass table resources only.
int& table_size_mb(Engine& e, OptionResource table) {
  return table == OptionResource::TRANSPOSITION_TABLE ? e.search.tt.size_mb
         : table == OptionResource::EVAL_CACHE        ? e.worker.caches.eval.size_mb
                                                      : e.worker.caches.pawn.size_mb;
}

int allocate_table(Engine& e, OptionResource table, int megabytes) {
  if (table == OptionResource::TRANSPOSITION_TABLE) return allocate_transposition_table(e.search.tt, megabytes);
  const int done = table == OptionResource::EVAL_CACHE ? allocate_eval_cache(e.worker.caches.eval, megabytes)
                                                       : allocate_pawn_cache(e.worker.caches.pawn, megabytes);
  // The helpers' caches are resized only after one of the worker's two caches got its new size;
  // the transposition table has already returned above.
  if (done) resize_helper_caches(e.search, e.worker);
  return done;
}

int set_threads(Engine& e, int count) { return set_thread_count(e.search, e.worker, count); }

}  // namespace vorn
