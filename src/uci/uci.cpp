// The UCI command loop and its keyword dispatcher.
#include "uci/uci.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/fen.h"
#include "core/numbers.h"
#include "board/makemove.h"
#include "diag/debug.h"
#include "movegen/legal.h"
#include "search/search.h"
#include "search/timectl.h"
#include "uci/report.h"

namespace vorn {

namespace {

enum Keyword {
  KW_ISREADY, KW_PONDERHIT, KW_STOP, KW_SETOPTION, KW_UCINEWGAME, KW_POSITION, KW_STARTPOS, KW_FEN,
  KW_MOVES, KW_GO, KW_PONDER, KW_WTIME, KW_BTIME, KW_WINC, KW_BINC, KW_MOVESTOGO, KW_INFINITE,
  KW_DEPTH, KW_NODES, KW_MATE, KW_MOVETIME, KW_SEARCHMOVES, KW_DEBUG, KW_REGISTER, KW_QUIT,
  KEYWORD_COUNT
};

// Matched in this order: a word selects the keyword it equals, else the first it begins.
const char* const keywords[KEYWORD_COUNT] = {
    "isready", "ponderhit", "stop",  "setoption", "ucinewgame", "position",  "startpos",
    "fen",     "moves",     "go",    "ponder",    "wtime",      "btime",     "winc",
    "binc",    "movestogo", "infinite", "depth",  "nodes",      "mate",      "movetime",
    "searchmoves", "debug", "register", "quit"};

constexpr int MAX_WORDS = LINE_SIZE / 2 + 1;
constexpr int FEN_TEXT_SIZE = 104;

int select_keyword(const char* word) {
  for (int k = 0; k < KEYWORD_COUNT; ++k)
    if (std::strcmp(keywords[k], word) == 0) return k;
  size_t n = std::strlen(word);
  for (int k = 0; k < KEYWORD_COUNT; ++k)
    if (std::strncmp(keywords[k], word, n) == 0) return k;
  return -1;
}

// Only these act while a search runs; anything else could change the position, the tables
// or the search state under the search's feet.
bool allowed_while_searching(int k) {
  return k == KW_ISREADY || k == KW_PONDERHIT || k == KW_STOP || k == KW_DEBUG || k == KW_QUIT;
}

int split_words(char* line, char** words) {
  int count = 0;
  char* p = line;
  for (;;) {
    while (*p == ' ') ++p;
    if (*p == '\0') return count;
    words[count++] = p;
    while (*p != '\0' && *p != ' ') ++p;
    if (*p == '\0') return count;
    *p++ = '\0';
  }
}

void play_moves(Engine& e, char** words, int count) {
  Position& pos = e.worker.pos;
  for (int k = 0; k < count; ++k) {
    if (pos.ply >= GAME_PLY_LIMIT) {
      std::printf("info string Error: game too long\n");
      return;
    }
    Move m = legal_move_for_text(pos, words[k]);
    if (m == NULL_MOVE) {
      std::printf("info string Error: illegal move %s\n", words[k]);
      return;
    }
    make_move(pos, m);
  }
}

void set_root_moves(Engine& e, char** words, int count) {
  Worker& w = e.worker;
  MoveList& root = w.plies[0].moves;
  movelist_init(root, w.move_stack, w.pos);
  for (int k = 0; k < count; ++k) {
    Move m = legal_move_for_text(w.pos, words[k]);
    if (m == NULL_MOVE) break;
    bool listed = false;
    for (const ScoredMove* s = root.begin; s != root.end; ++s) listed |= s->move == m;
    if (listed) continue;
    root.end->move = m;
    ++root.end;
  }
  root.count = uint32_t(root.end - root.begin);
  root.select_limit = int32_t(root.count);
  w.root_moves_given = root.count > 0;
}

// "fen" takes the words up to "moves" or the end of the line; returns how many it used, or -1
// when the position was refused (the previous one then stays).
int read_fen(Engine& e, char** words, int count) {
  int n = 0;
  while (n < count && select_keyword(words[n]) != KW_MOVES) ++n;
  const char* reason = n < 4 ? "missing fields" : n > 6 ? "too many fields" : nullptr;
  char text[FEN_TEXT_SIZE];
  size_t length = 0;
  for (int k = 0; k < n && !reason; ++k) {
    size_t w = std::strlen(words[k]);
    if (length + w + (k > 0) > FEN_TEXT_SIZE - 1) {
      reason = "too long";
      break;
    }
    if (k > 0) text[length++] = ' ';
    std::memcpy(text + length, words[k], w);
    length += w;
  }
  text[length] = '\0';
  // Parsed aside: a refused FEN leaves a half-written board behind.
  static Position scratch;
  int file_castling = 0;
  if (!reason && parse_fen(scratch, text, &file_castling, &reason)) {
    e.worker.pos = scratch;
    e.fen_chess960 = file_castling;
    return n;
  }
  // The previous position stays; a user who mistyped must not analyse it unawares.
  std::printf("info string Error: illegal position: %s\n", reason);
  return -1;
}

}  // namespace

void uci_dispatch(Engine& e) {
  char* words[MAX_WORDS];
  int count = split_words(e.line, words);
  int i = 0;
  while (i < count) {
    int k = select_keyword(words[i]);
    if (k < 0) {
      debug_command(e, words[i]);
      return;
    }
    if (e.search.searching && !allowed_while_searching(k)) return;
    ++i;
    switch (k) {
      case KW_ISREADY:
        std::printf("readyok\n");
        return;
      case KW_PONDERHIT:
        if (e.search.searching) ponder_hit(e.search);
        return;
      case KW_STOP:
        e.search.stop = 1;
        return;
      case KW_SETOPTION: {
        int used = 0;
        if (!uci_setoption(e, words + i, count - i, &used)) return;
        i += used;
        break;
      }
      case KW_UCINEWGAME:
        clear_tables(e);
        reset_search(e);
        return;
      case KW_POSITION:
      case KW_REGISTER:
        break;
      case KW_STARTPOS:
        set_start_position(e.worker.pos);
        e.fen_chess960 = 0;
        e.worker.root_moves_given = 0;
        break;
      case KW_FEN: {
        int used = read_fen(e, words + i, count - i);
        if (used < 0) return;
        e.worker.root_moves_given = 0;
        i += used;
        break;
      }
      case KW_MOVES:
        play_moves(e, words + i, count - i);
        e.worker.root_moves_given = 0;
        return;
      case KW_GO:
        e.search.stop = 0;
        break;
      case KW_PONDER:
        e.search.pondering = 1;
        break;
      case KW_INFINITE:
        e.search.limits.infinite = 1;
        break;
      case KW_SEARCHMOVES:
        set_root_moves(e, words + i, count - i);
        return;
      case KW_DEBUG:
        e.search.debug = i < count && std::strncmp(words[i], "on", 2) == 0;
        if (i < count) ++i;
        break;
      case KW_QUIT:
        e.search.quit = 1;
        e.search.stop = 1;
        return;
      default: {  // the limits, each with its number
        if (i >= count) return;
        const char* w = words[i++];
        int v = int(parse_number(w, INT_MIN, INT_MAX));
        SearchLimits& l = e.search.limits;
        switch (k) {
          case KW_WTIME: l.wtime = v; l.clock_given = 1; break;
          case KW_BTIME: l.btime = v; l.clock_given = 1; break;
          case KW_WINC: l.winc = v; l.clock_given = 1; break;
          case KW_BINC: l.binc = v; l.clock_given = 1; break;
          case KW_MOVESTOGO: l.movestogo = v; break;
          case KW_DEPTH: l.depth = v < MAX_DEPTH ? v : MAX_DEPTH; break;
          case KW_NODES: l.nodes = parse_number(w, INT64_MIN, INT64_MAX); break;
          case KW_MATE: l.mate = v; break;
          case KW_MOVETIME: l.movetime = v; l.movetime_given = 1; break;
        }
        break;
      }
    }
  }
}

bool uci_read_and_dispatch(Engine& e) {
  switch (read_command(e)) {
    case InputStatus::END:
      return false;
    case InputStatus::TOO_LONG:
      // Refused whole: a piece of it run on its own could be any command.
      std::printf("info string Error: line too long\n");
      return true;
    case InputStatus::LINE:
      uci_dispatch(e);
      return true;
  }
  return true;
}

int uci_loop(Engine& e) {
  print_identification();
  Search& s = e.search;
  if (!s.tt.storage && !e.worker.caches.eval.storage && !e.worker.caches.pawn.storage) allocate_start_tables(e);
  e.protocol = PROTOCOL_UCI;
  install_uci_reports(e);
  while (!s.quit && !s.input_ended) {
    if (!uci_read_and_dispatch(e)) break;
    if (s.quit) break;
    if (s.stop) {
      // A "searchmoves" list without a search would be stale by the next "go".
      e.worker.root_moves_given = 0;
      continue;
    }
    if (!s.tt.storage || !e.worker.caches.eval.storage || !e.worker.caches.pawn.storage) {
      std::printf("info string Error: no hash table, no search\n");
    } else {
      s.searching = 1;
      int found = search_root(e.worker);
      if (!found) {
        std::printf("info string Error: No legal moves\n");
        // Every "go" gets its answer, the null move here, when the search would end;
        // until then only the commands of a running search act.
        s.searching = 1;
        hold_until_released(s);
        if (!s.quit) std::printf("bestmove 0000\n");
      }
      s.searching = 0;
    }
    reset_search(e);
  }
  return 0;
}

}  // namespace vorn
