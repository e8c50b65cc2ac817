// The answer to "uci" and the "setoption" handler, both from the option table.
#include <climits>
#include <cstdio>
#include <cstring>

#include "board/fen.h"
#include "core/numbers.h"
#include "frontend/options.h"
#include "frontend/version.h"
#include "uci/uci.h"

namespace vorn {

namespace {

// The old table stays in use when the new size cannot be had.
int resize_table(Engine& e, const OptionSpec& o, int megabytes) {
  int previous = table_size_mb(e, o.target);
  if (allocate_table(e, o.target, megabytes)) return 1;
  std::printf("info string Error: cannot allocate %d MB for %s, keeping %d MB\n", megabytes, o.uci_name,
              previous);
  return 0;
}

int clamp(int64_t v, int low, int high) { return v < low ? low : v > high ? high : int(v); }

void print_option(const OptionSpec& o) {
  std::printf("option name %s type ", o.uci_name);
  switch (o.kind) {
    case OptionKind::SPIN:
      std::printf("spin default %d min %d max %d\n", o.default_value, o.min, o.max);
      return;
    case OptionKind::CHECK:
      std::printf("check default %s\n", o.default_value ? "true" : "false");
      return;
    case OptionKind::BUTTON:
      std::printf("button\n");
      return;
    case OptionKind::COMBO:
      // The default before the values: some interfaces show neither default nor value otherwise.
      std::printf("combo default %s", o.values[o.default_value]);
      for (const char* const* v = o.values; *v; ++v) std::printf(" var %s", *v);
      std::printf("\n");
      return;
  }
}

}  // namespace

void print_identification() {
  std::printf("id name %s\n", ENGINE_NAME);
  std::printf("id author Tessvar\n");
  for (const OptionSpec& o : OPTIONS)
    if (o.uci_name) print_option(o);
  std::printf("uciok\n");
}

void allocate_start_tables(Engine& e) {
  // On a machine short of memory a smaller table still lets the engine play.
  for (const OptionSpec& o : OPTIONS) {
    if (!o.uci_name || !is_table_option(o)) continue;
    int wanted = table_size_mb(e, o.target);
    for (int mb = wanted; mb >= 1; mb /= 2) {
      if (allocate_table(e, o.target, mb)) {
        if (mb != wanted)
          std::printf("info string Error: cannot allocate %d MB for %s, using %d MB\n", wanted, o.uci_name, mb);
        break;
      }
    }
  }
}

int uci_setoption(Engine& e, char** words, int count, int* used) {
  *used = 0;
  // words[0] is normally "name", words[2] normally "value": both are found by position.
  if (count < 2) return 0;
  const OptionSpec* o = find_uci_option(words[1]);
  if (!o) return 0;
  *used = 2;
  // Spin and combo options need their value; check and button options read none (but
  // UCI_Chess960 looks at one when it is there).
  const char* value = nullptr;
  if (o->kind == OptionKind::SPIN || o->kind == OptionKind::COMBO) {
    if (count < 4) return 0;
    value = words[3];
    *used = 4;
  }
  switch (o->target) {
    case OptionTarget::TRANSPOSITION_TABLE:
    case OptionTarget::EVAL_CACHE:
    case OptionTarget::PAWN_CACHE: {
      int64_t mb = parse_number(value, INT_MIN, INT_MAX);
      if (mb == 0) return 0;
      return resize_table(e, *o, clamp_table_mb(mb));
    }
    case OptionTarget::CLEAR_TABLES:
      clear_tables(e);
      return 1;
    case OptionTarget::PONDER:
      return 1;
    case OptionTarget::CHESS960:
      // A Chess960 GUI reads castling only as the king taking its own rook.
      if (count >= 4) {
        if (std::strcmp(words[3], "true") == 0) e.uci_chess960 = 1;
        if (std::strcmp(words[3], "false") == 0) e.uci_chess960 = 0;
        *used = 4;
      }
      return 1;
    case OptionTarget::MULTIPV: {
      int64_t n = parse_number(value, INT_MIN, INT_MAX);
      if (n == 0) return 0;
      e.search.limits.multipv = clamp(n, o->min, o->max);
      return 1;
    }
    case OptionTarget::FEN_VERSION:
      // Read by the FEN code's own names, which also take words not in the combo.
      e.fen_dialect = fen_dialect_from_text(value);
      return 1;
    case OptionTarget::SHOW_CURR_LINE:
      return 0;
    case OptionTarget::INFO_DEPTH:
      // Kept as given, outside the announced range too: below 1 it acts as 1.
      e.info_depth = int(parse_number(value, INT_MIN, INT_MAX));
      return 1;
    case OptionTarget::DEBUG:  // xboard only
      return 0;
    case OptionTarget::THREADS: {
      int64_t n = parse_number(value, INT_MIN, INT_MAX);
      if (n == 0) return 0;
      const int wanted = clamp(n, o->min, o->max);
      const int got = set_threads(e, wanted);
      if (got != wanted) std::printf("info string Error: cannot start %d threads, using %d\n", wanted, got);
      return 1;
    }
    case OptionTarget::LIMIT_STRENGTH:
      if (count < 4) return 0;
      *used = 4;
      if (std::strcmp(words[3], "true") == 0) set_limit_strength(e, true);
      if (std::strcmp(words[3], "false") == 0) set_limit_strength(e, false);
      return 1;
    case OptionTarget::ELO: {
      int64_t elo = parse_number(value, INT_MIN, INT_MAX);
      if (elo == 0) return 0;
      set_elo(e, elo);
      return 1;
    }
  }
  return 0;
}

}  // namespace vorn
