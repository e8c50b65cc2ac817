// The options of both front ends, in one table: UCI lists and sets the rows that have a
// UCI name, xboard announces and sets those that have an xboard name.
#pragma once
#include <cstdint>

#include "frontend/engine.h"

namespace vorn {

enum class OptionKind { SPIN, CHECK, BUTTON, COMBO };

// What setting the option changes.
enum class OptionTarget {
  TRANSPOSITION_TABLE, EVAL_CACHE, PAWN_CACHE,  // a table size, in MB
  CLEAR_TABLES, PONDER, MULTIPV, FEN_VERSION, SHOW_CURR_LINE, CHESS960, INFO_DEPTH, DEBUG, THREADS,
  LIMIT_STRENGTH, ELO
};

struct OptionSpec {
  const char* uci_name;     // null: not offered under UCI
  const char* xboard_name;  // null: not offered under xboard
  OptionKind kind;
  int default_value;          // check: 0 or 1; combo: an index into values
  int min, max;               // spin: the range announced
  const char* const* values;  // combo: the choices, null-terminated
  OptionTarget target;
};

constexpr int OPTION_COUNT = 14;
// In the order they are announced and matched.
extern const OptionSpec OPTIONS[OPTION_COUNT];

// The first UCI option whose name begins with word (any prefix selects), else null.
const OptionSpec* find_uci_option(const char* word);
// The first xboard option whose name begins name (trailing text is ignored), else null.
const OptionSpec* find_xboard_option(const char* name);

// The table-size options and the tables behind them.
constexpr bool is_table_option(const OptionSpec& o) {
  return o.target == OptionTarget::TRANSPOSITION_TABLE || o.target == OptionTarget::EVAL_CACHE ||
         o.target == OptionTarget::PAWN_CACHE;
}
int table_size_mb(const Engine& e, OptionTarget table);
// 0 when the size cannot be had; the previous table then stays in use.
int allocate_table(Engine& e, OptionTarget table, int megabytes);
// A requested size held in the range the tables can take.
int clamp_table_mb(int64_t megabytes);

// The search threads (the Threads option, xboard's "cores"): the count asked for, held in
// the option's range. Returns the count in effect, which is smaller when a thread or its
// memory cannot be had.
int set_threads(Engine& e, int64_t count);

// The strength limit and its level (held in the option's range). The level takes effect
// only while the limit is on.
void set_limit_strength(Engine& e, bool on);
void set_elo(Engine& e, int64_t elo);

}  // namespace vorn
