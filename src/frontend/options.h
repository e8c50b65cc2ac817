// The options of both front ends, in one table: UCI lists and sets the rows that have a
// UCI name, xboard announces and sets those that have an xboard name. Each row holds its
// default, its range and the action that applies a value; the protocols only parse the
// value and print what came of it. A new option is one row (and its action).
#pragma once
#include <span>

#include "frontend/engine.h"

namespace vorn {

enum class OptionKind { SPIN, CHECK, BUTTON, COMBO };

// What an option's value takes from the machine: a table's memory, or threads. Such an
// option may fall short of the value asked, and changes only between searches.
enum class OptionResource { NONE, THREADS, TRANSPOSITION_TABLE, EVAL_CACHE, PAWN_CACHE };

// How UCI's "setoption" reads a check's value word ("true" or "false"; any other word
// changes nothing). Spins and combos always need theirs, buttons read none.
enum class ValueWord { REQUIRED, OPTIONAL, NONE };

// What applying a value came to.
struct OptionOutcome {
  bool accepted;  // false: refused (a table that could not be had; UCI then ends the line)
  int in_effect;  // the value now in effect (fewer threads than asked when they cannot be had)
  int asked = 0;  // the value asked for, held in the row's range
};

struct OptionSpec;
// Applies a parsed value: a spin's number (held in the row's range), a check's 0 or 1, a
// combo's index into its values; a button's is 0.
using OptionAction = OptionOutcome (*)(Engine& e, const OptionSpec& o, int value);

struct OptionSpec {
  const char* uci_name = nullptr;     // null: not offered under UCI
  const char* xboard_name = nullptr;  // null: not offered under xboard
  OptionKind kind = OptionKind::CHECK;
  int default_value = 0;                // check: 0 or 1; combo: an index into values
  int min = 0, max = 0;                 // spin: the range announced and held to
  const char* const* values = nullptr;  // combo: the choices, null-terminated
  int other_value = -1;  // combo: the index a word matching no choice selects (-1: refused)
  bool as_given = false;  // spin: kept as given, 0 and outside the range too
  ValueWord uci_value = ValueWord::REQUIRED;
  OptionResource resource = OptionResource::NONE;
  OptionAction apply = nullptr;  // null: accepted, no effect
};

// In the order they are announced and matched.
extern const std::span<const OptionSpec> OPTIONS;

// The first UCI option whose name begins with word (any prefix selects), else null.
const OptionSpec* find_uci_option(const char* word);
// The first xboard option whose name begins name (trailing text is ignored), else null.
const OptionSpec* find_xboard_option(const char* name);
// The combo choice that word begins with, else the row's other_value (-1: none).
int combo_index(const OptionSpec& o, const char* word);

// Applies a value to the option: a spin's is held in the row's range first, by this one clamp.
OptionOutcome set_option(Engine& e, const OptionSpec& o, int value);
// Every option at its default; the tables' sizes are only recorded (a loop allocates them).
void set_option_defaults(Engine& e);

// The table-size options and the tables behind them.
constexpr bool is_table_option(const OptionSpec& o) { return o.resource >= OptionResource::TRANSPOSITION_TABLE; }
int& table_size_mb(Engine& e, OptionResource table);
// 0 when the size cannot be had; the previous table then stays in use.
int allocate_table(Engine& e, OptionResource table, int megabytes);

// The search threads (the Threads option, xboard's "cores"): the count asked for, held in
// the range the threads can take. Returns the count in effect, which is smaller when a
// thread or its memory cannot be had.
int set_threads(Engine& e, int count);

}  // namespace vorn
