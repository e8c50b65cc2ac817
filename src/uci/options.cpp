// The answer to "uci" and the "setoption" handler.
#include <climits>
#include <cstdio>
#include <cstring>

#include "board/fen.h"
#include "core/memory.h"
#include "core/numbers.h"
#include "uci/uci.h"

namespace vorn {

namespace {

enum Option {
  OPT_HASH, OPT_EVAL_CACHE, OPT_PAWN_CACHE, OPT_CLEAR_HASH, OPT_PONDER, OPT_MULTIPV, OPT_FEN_VERSION,
  OPT_SHOW_CURR_LINE, OPT_CHESS960, OPT_INFO_DEPTH, OPTION_COUNT
};

const char* const option_names[OPTION_COUNT] = {
    "Hash",    "Eval_Cache_MB", "Pawn_Info_Cache_MB", "Clear_Hash",   "Ponder",
    "MultiPV", "FEN_Version",   "UCI_ShowCurrLine",   "UCI_Chess960", "Info_Depth"};

int select_option(const char* word) {
  size_t n = std::strlen(word);
  for (int k = 0; k < OPTION_COUNT; ++k)
    if (std::strncmp(option_names[k], word, n) == 0) return k;
  return -1;
}

int table_size_mb(const Engine& e, int table) {
  const Tables& t = e.search.tables;
  return table == OPT_HASH ? t.tt.size_mb : table == OPT_EVAL_CACHE ? t.caches.eval.size_mb : t.caches.pawn.size_mb;
}

int allocate_table(Engine& e, int table, int megabytes) {
  Tables& t = e.search.tables;
  if (table == OPT_HASH) return allocate_transposition_table(t.tt, megabytes);
  if (table == OPT_EVAL_CACHE) return allocate_eval_cache(t.caches.eval, megabytes);
  return allocate_pawn_cache(t.caches.pawn, megabytes);
}

// The old table stays in use when the new size cannot be had.
int resize_table(Engine& e, int table, int megabytes) {
  int previous = table_size_mb(e, table);
  if (allocate_table(e, table, megabytes)) return 1;
  std::printf("info string Error: cannot allocate %d MB for %s, keeping %d MB\n", megabytes,
              option_names[table], previous);
  return 0;
}

int clamp(int64_t v, int low, int high) { return v < low ? low : v > high ? high : int(v); }

}  // namespace

void print_identification() {
  std::printf("id name Vorn %s\n", "0.9.2 beta XR");
  std::printf("id author Tessvar\n");
  std::printf("option name %s type spin default 128 min 1 max 8192\n", "Hash");
  std::printf("option name %s type spin default 3 min 1 max 8192\n", "Eval_Cache_MB");
  std::printf("option name %s type spin default 1 min 1 max 8192\n", "Pawn_Info_Cache_MB");
  std::printf("option name %s type button\n", "Clear_Hash");
  std::printf("option name %s type check default true\n", "Ponder");
  std::printf("option name %s type spin default 1 min 1 max 10\n", "MultiPV");
  std::printf("option name %s type combo ", "FEN_Version");
  std::printf("var Standard var X-FEN var Chess960 var Arena default Standard\n");
  std::printf("option name %s type check default false\n", "UCI_ShowCurrLine");
  std::printf("option name %s type check default false\n", "UCI_Chess960");
  std::printf("option name %s type spin default 1 min 1 max %d\n", "Info_Depth", 64);
  std::printf("uciok\n");
}

void allocate_start_tables(Engine& e) {
  // On a machine short of memory a smaller table still lets the engine play.
  for (int table = OPT_HASH; table <= OPT_PAWN_CACHE; ++table) {
    int wanted = table_size_mb(e, table);
    for (int mb = wanted; mb >= 1; mb /= 2) {
      if (allocate_table(e, table, mb)) {
        if (mb != wanted)
          std::printf("info string Error: cannot allocate %d MB for %s, using %d MB\n", wanted,
                      option_names[table], mb);
        break;
      }
    }
  }
}

int uci_setoption(Engine& e, char** words, int count, int* used) {
  *used = 0;
  // words[0] is normally "name", words[2] normally "value": both are found by position.
  if (count < 2) return 0;
  int option = select_option(words[1]);
  if (option < 0) return 0;
  *used = 2;
  const char* value = nullptr;
  bool takes_value = option == OPT_HASH || option == OPT_EVAL_CACHE || option == OPT_PAWN_CACHE ||
                     option == OPT_MULTIPV || option == OPT_FEN_VERSION || option == OPT_INFO_DEPTH;
  if (takes_value) {
    if (count < 4) return 0;
    value = words[3];
    *used = 4;
  }
  switch (option) {
    case OPT_HASH:
    case OPT_EVAL_CACHE:
    case OPT_PAWN_CACHE: {
      int64_t mb = parse_number(value, INT_MIN, INT_MAX);
      if (mb == 0) return 0;
      return resize_table(e, option, clamp(mb, TABLE_MB_MIN, TABLE_MB_MAX));
    }
    case OPT_CLEAR_HASH:
      clear_all_tables(e.search.tables);
      return 1;
    case OPT_PONDER:
      return 1;
    case OPT_CHESS960:
      // A Chess960 GUI reads castling only as the king taking its own rook.
      if (count >= 4) {
        if (std::strcmp(words[3], "true") == 0) e.uci_chess960 = 1;
        if (std::strcmp(words[3], "false") == 0) e.uci_chess960 = 0;
        *used = 4;
      }
      return 1;
    case OPT_MULTIPV: {
      int64_t n = parse_number(value, INT_MIN, INT_MAX);
      if (n == 0) return 0;
      e.search.limits.multipv = clamp(n, 1, MAX_MULTIPV);
      return 1;
    }
    case OPT_FEN_VERSION:
      e.fen_dialect = fen_dialect_from_text(value);
      return 1;
    case OPT_SHOW_CURR_LINE:
      return 0;
    case OPT_INFO_DEPTH:
      e.info_depth = int(parse_number(value, INT_MIN, INT_MAX));
      return 1;
  }
  return 0;
}

}  // namespace vorn
