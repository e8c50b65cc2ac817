// The xboard command table: only the first word of a line is matched.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "board/fen.h"
#include "board/makemove.h"
#include "diag/debug.h"
#include "core/memory.h"
#include "core/numbers.h"
#include "frontend/options.h"
#include "search/limits.h"
#include "search/threads.h"
#include "core/clock.h"
#include "xboard/handlers.h"

namespace vorn {

namespace {

constexpr int MAX_WORDS = 8;
constexpr int SETBOARD_FEN_SIZE = 112;
constexpr int64_t TIME_LIMIT_MS = int64_t(1) << 30;  // about 12 days: keeps sums in range

struct Command {
  Engine& e;
  XboardState& xs;
  char** words;  // words[0] is the command word
  int count;
};

using Handler = void (*)(Command& c);

void not_legal_now(Command& c) { std::printf("Error (command not legal now): %s\n", c.words[0]); }
void unknown(Command& c) { std::printf("Error (unknown command): %s\n", c.words[0]); }

// The context's start time measures the running clock (the search resets it when it starts).
void start_side_clock(Engine& e, XboardState& xs) {
  xs.clock[xs.game.side].running = 1;
  e.search.start_time = now_ms();
}
void stop_clocks(XboardState& xs) { xs.clock[0].running = xs.clock[1].running = 0; }

// "go", "playother" and "analyze" while the engine ponders: the ponder search ends
// unplayed and the command acts as when idle.
void end_ponder(Command& c) {
  if (c.xs.pending != PENDING_PONDER) return;
  c.e.search.stop = 1;
  c.xs.discard = 1;
  c.xs.ponder_move = NULL_MOVE;
  c.xs.pending = PENDING_NONE;
}

// Whole minutes, or minutes:seconds; in milliseconds.
int64_t read_minutes(const char* word) {
  int64_t ms = int64_t(word_to_int(word)) * 60000;
  if (const char* colon = std::strchr(word, ':')) ms += int64_t(word_to_int(colon + 1)) * 1000;
  return ms;
}

int clamp_time(int64_t ms) { return ms > TIME_LIMIT_MS ? int(TIME_LIMIT_MS) : ms < -TIME_LIMIT_MS ? int(-TIME_LIMIT_MS) : int(ms); }

void cmd_protover(Command& c) {
  c.xs.protover = 2;
  announce_features(c.xs);
}

void cmd_go(Command& c) {
  end_ponder(c);
  if (c.xs.pending != PENDING_NONE) return not_legal_now(c);
  start_side_clock(c.e, c.xs);
  c.xs.pending = PENDING_THINK;
  c.xs.force = 0;
  c.e.search.limits.infinite = 0;
}

void cmd_usermove(Command& c) { user_move(c.e, c.count > 1 ? c.words[1] : nullptr); }

void cmd_move_now(Command& c) {
  // Only a think search has a move to play; a ponder search would merely restart.
  if (c.xs.pending == PENDING_THINK) c.e.search.stop = 1;
}

void cmd_quit(Command& c) { xboard_quit(c.e); }

void cmd_ping(Command& c) {
  if (c.count < 2) return;
  XboardState& xs = c.xs;
  int number = word_to_int(c.words[1]);
  // Only a think search holds the answers back until its move; while pondering or
  // analysing the interface waits for the pong before it sends the opponent's move.
  if (!c.e.search.stop && xs.pending != PENDING_THINK) {
    std::printf("pong %d\n", number);
    return;
  }
  if (xs.ping_count == PING_QUEUE_SIZE) answer_pings(xs);  // order matters more than timing
  xs.pings[xs.ping_count++] = number;
}

void cmd_nothing(Command& c) { (void)c; }

void cmd_result(Command& c) {
  c.e.search.stop = 1;
  c.xs.pending = PENDING_NONE;
}

void cmd_option(Command& c) { xboard_option(c.e, c.count > 1 ? c.words[1] : nullptr); }

void cmd_new(Command& c) {
  Engine& e = c.e;
  XboardState& xs = c.xs;
  set_start_position(xs.game);
  e.fen_chess960 = 0;
  e.search.stop = 1;
  xs.pending = PENDING_NONE;
  stop_clocks(xs);
  xs.ponder_move = NULL_MOVE;
  xs.force = 0;
  e.search.limits.infinite = e.search.limits.wtime = e.search.limits.btime = e.search.limits.winc = e.search.limits.binc = e.search.limits.movestogo = 0;
  e.search.start_time = e.search.elapsed = e.search.budget = e.search.reserve = 0;
  e.search.limits.movetime = xs.st;
  if (xs.st == 0) {
    for (int colour = 0; colour < 2; ++colour) {
      xs.clock[colour].time_left = xs.control[colour].base;
      xs.clock[colour].moves_left = xs.control[colour].moves_per_period;
    }
  }
}

void cmd_force(Command& c) {
  c.e.search.stop = 1;
  c.xs.force = 1;
  stop_clocks(c.xs);
  c.xs.pending = PENDING_NONE;
}

void cmd_playother(Command& c) {
  end_ponder(c);
  if (c.xs.pending != PENDING_NONE) return not_legal_now(c);
  start_side_clock(c.e, c.xs);
  c.xs.pending = PENDING_NONE;
  c.xs.force = 0;
}

void cmd_level(Command& c) {
  if (c.count < 4) return;
  XboardState& xs = c.xs;
  int moves = word_to_int(c.words[1]);
  if (moves < 0) moves = 0;
  int base = clamp_time(read_minutes(c.words[2]));
  int increment = clamp_time(int64_t(word_to_int(c.words[3])) * 1000);
  xs.st = 0;
  c.e.search.limits.movetime = 0;
  for (int colour = 0; colour < 2; ++colour) {
    xs.control[colour] = {base, increment, moves};
    xs.clock[colour].time_left = base;
    xs.clock[colour].moves_left = moves;
  }
  if (xs.protover == 1) default_version_1_control(xs);
}

void cmd_st(Command& c) {
  if (c.count < 2) return;
  // Seconds per move, in force for the game it is sent in.
  c.xs.st = clamp_time(int64_t(word_to_int(c.words[1])) * 1000);
  if (c.xs.st < 0) c.xs.st = 0;
  c.e.search.limits.movetime = c.xs.st;
}

void cmd_sd(Command& c) {
  if (c.count < 2) return;
  int depth = word_to_int(c.words[1]);
  c.e.search.limits.depth = depth > MAX_DEPTH ? MAX_DEPTH : depth;
}

void illegal_position() { std::printf("tellusererror Illegal position\n"); }

// A refused "setboard", "undo" or "remove" changes nothing, the running search included.
void cmd_setboard(Command& c) {
  if (c.count < 7) return illegal_position();
  char fen[SETBOARD_FEN_SIZE];
  size_t used = 0;
  for (int i = 1; i <= 6; ++i) {
    size_t length = std::strlen(c.words[i]);
    if (used + length + 2 > sizeof fen) return illegal_position();  // too long for any real position
    std::memcpy(fen + used, c.words[i], length);
    used += length;
    fen[used++] = ' ';
  }
  fen[used] = 0;
  // Parsed into a copy: a rejected FEN keeps the game.
  static_assert(sizeof(Position) < 128 * 1024, "the copy lives on the stack");
  Position board;
  int file_castling = 0;
  if (!parse_fen(board, fen, &file_castling)) return illegal_position();
  c.e.search.stop = 1;
  game_changed(c.xs);
  c.xs.game = board;
  c.e.fen_chess960 = file_castling;
}

void cmd_hint(Command& c) { std::printf("Hint: %s\n", c.xs.hint); }

void cmd_undo(Command& c) {
  if (c.xs.game.ply < 1) return;
  c.e.search.stop = 1;
  game_changed(c.xs);
  unmake_move(c.xs.game);
}

void cmd_remove(Command& c) {
  if (c.xs.game.ply < 2) return;
  c.e.search.stop = 1;
  game_changed(c.xs);
  unmake_move(c.xs.game);
  unmake_move(c.xs.game);
}

void cmd_hard(Command& c) { c.xs.hard = 1; }
void cmd_easy(Command& c) { c.xs.hard = 0; }
void cmd_post(Command& c) {
  c.xs.nopost = 0;
  c.xs.post_given = 1;
}
void cmd_nopost(Command& c) {
  c.xs.nopost = 1;
  c.xs.post_given = 1;
}

void cmd_analyze(Command& c) {
  end_ponder(c);
  if (c.xs.pending == PENDING_THINK) return not_legal_now(c);
  c.xs.pending = PENDING_ANALYZE;
}

void cmd_memory(Command& c) {
  if (c.count < 2) return;
  // The search reads the tables on every node: they are never resized under it.
  if (!c.e.search.stop) return;
  const int mb = int(std::clamp<int64_t>(int64_t(word_to_int(c.words[1])) - 4, TABLE_MB_MIN, TABLE_MB_MAX));
  if (!allocate_transposition_table(c.e.search.tt, mb))
    std::printf("# memory: %d MB could not be allocated, the previous table stays\n", mb);
  allocate_table(c.e, OptionResource::EVAL_CACHE, DEFAULT_EVAL_CACHE_MB);
  allocate_table(c.e, OptionResource::PAWN_CACHE, DEFAULT_PAWN_CACHE_MB);
}

void cmd_cores(Command& c) {
  if (c.count < 2) return;
  // Like the tables, the threads change only between searches.
  if (!c.e.search.stop) return;
  const int wanted = word_to_int(c.words[1]);
  const int got = set_threads(c.e, wanted);
  if (wanted >= 1 && wanted <= MAX_THREADS && got != wanted)
    std::printf("# cores: %d threads could not be started, using %d\n", wanted, got);
}

void cmd_exit(Command& c) {
  c.e.search.stop = 1;
  c.xs.pending = PENDING_NONE;
}

void cmd_rejected(Command& c) { feature_rejected(c.e, c.count > 1 ? c.words[1] : nullptr); }

struct Keyword {
  const char* word;
  Handler handler;
};

const Keyword command_table[] = {
    {"protover", cmd_protover}, {"go", cmd_go},           {"usermove", cmd_usermove}, {"?", cmd_move_now},
    {"quit", cmd_quit},         {"ping", cmd_ping},       {"draw", cmd_nothing},      {"result", cmd_result},
    {"option", cmd_option},     {"new", cmd_new},         {"variant", cmd_nothing},   {"random", cmd_nothing},
    {"force", cmd_force},       {"playother", cmd_playother}, {"white", unknown},    {"black", unknown},
    {"level", cmd_level},       {"st", cmd_st},           {"sd", cmd_sd},             {"nps", cmd_nothing},
    {"time", unknown},          {"otim", unknown},        {"setboard", cmd_setboard}, {"hint", cmd_hint},
    {"bk", cmd_nothing},        {"undo", cmd_undo},       {"hard", cmd_hard},         {"easy", cmd_easy},
    {"post", cmd_post},         {"nopost", cmd_nopost},   {"analyze", cmd_analyze},   {"computer", cmd_nothing},
    {"name", cmd_nothing},      {"rating", cmd_nothing},  {"memory", cmd_memory},     {"exit", cmd_exit},
    {"cores", cmd_cores},
    {"accepted", cmd_nothing},  {"rejected", cmd_rejected}, {".", cmd_nothing},
    // Sent by interfaces in games against a person: take back the last two moves.
    {"remove", cmd_remove},
};

// Coordinate move text, or castling written with letters O or zeros.
bool looks_like_move(const char* w) {
  if (!std::strcmp(w, "O-O") || !std::strcmp(w, "0-0") || !std::strcmp(w, "O-O-O") || !std::strcmp(w, "0-0-0"))
    return true;
  const size_t n = std::strlen(w);
  if (n != 4 && n != 5) return false;
  for (int i = 0; i < 4; i += 2)
    if (w[i] < 'a' || w[i] > 'h' || w[i + 1] < '1' || w[i + 1] > '8') return false;
  return n == 4 || std::strchr("nbrq", w[4]);
}

}  // namespace

void default_version_1_control(XboardState& xs) {
  if (xs.st != 0) return;
  for (const XboardControl& c : xs.control)
    if (c.base != 0 || c.increment != 0) return;
  for (int colour = 0; colour < 2; ++colour) {
    xs.control[colour] = {VERSION_1_DEFAULT_BASE_MS, 0, VERSION_1_DEFAULT_MOVES};
    xs.clock[colour].time_left = VERSION_1_DEFAULT_BASE_MS;
    xs.clock[colour].moves_left = VERSION_1_DEFAULT_MOVES;
  }
}

void xboard_quit(Engine& e) {
  e.search.quit = 1;
  e.search.stop = 1;
}

void answer_pings(XboardState& xs) {
  for (int i = 0; i < xs.ping_count; ++i) std::printf("pong %d\n", xs.pings[i]);
  xs.ping_count = 0;
}

void xboard_dispatch(Engine& e) {
  char* words[MAX_WORDS];
  int count = 0;
  for (char* p = e.line; *p && count < MAX_WORDS;) {
    while (*p == ' ') ++p;
    if (!*p) break;
    words[count++] = p;
    while (*p && *p != ' ') ++p;
    if (*p) *p++ = 0;
  }
  if (count == 0) return;

  Command c{e, *e.xboard_state, words, count};
  for (const Keyword& k : command_table) {
    if (std::strncmp(words[0], k.word, std::strlen(k.word)) == 0) {
      k.handler(c);
      return;
    }
  }
  // Version 1 (also before "protover" has come) and an interface that rejected "usermove"
  // send the moves alone.
  if ((c.xs.protover != 2 || c.xs.usermove_rejected) && looks_like_move(words[0])) return user_move(e, words[0]);
  if (!debug_command(e, words[0])) unknown(c);
}

}  // namespace vorn
