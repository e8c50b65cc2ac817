// The Engine context's initial state and reset, the castling dialect, number reading, and
// the option table both front ends read.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "board/fen.h"
#include "core/numbers.h"
#include "frontend/engine.h"
#include "frontend/options.h"
#include "uci/uci.h"

using namespace vorn;

namespace {

// Runs init_context on each call, so a test starts from the defaults although all of them share
// one object. A reference kept from an earlier call names that same object and sees it reset.
Engine& fresh_engine() {
  static Engine e;  // too large for the stack of a test
  init_context(e);
  return e;
}

// Gives each field a value other than the one a reset under UCI leaves, so a field that
// reset_search passes over shows up. That is why stop goes to 0 here: both a fresh context and a
// reset hold 1. Entry 17 stands for the whole move stack.
void set_limits(Engine& e) {
  e.search.limits.infinite = 1;
  e.search.limits.wtime = 60000;
  e.search.limits.btime = 50000;
  e.search.limits.winc = 1000;
  e.search.limits.binc = 900;
  e.search.limits.movestogo = 20;
  e.search.budget = 1234;
  e.search.limits.depth = 7;
  e.search.limits.nodes = 5000;
  e.search.limits.mate = 3;
  e.search.limits.movetime = 100;
  e.worker.root_moves_given = 1;
  e.search.pondering = 1;
  e.search.stop = 0;
  e.worker.iteration = 5;
  e.worker.stats.node_count = 99;
  e.worker.move_stack[17].score = 42;
}

}  // namespace

TEST(EngineContext, FreshContextHoldsTheDefaults) {
  Engine& e = fresh_engine();
  EXPECT_EQ(e.search.stop, 1);
  // The sizes are set before anything is allocated: the table reports 128 MB while its storage is
  // still null.
  EXPECT_EQ(e.search.tt.size_mb, 128);
  EXPECT_EQ(e.worker.caches.eval.size_mb, 3);
  EXPECT_EQ(e.worker.caches.pawn.size_mb, 1);
  EXPECT_EQ(e.search.tt.storage, nullptr);
  EXPECT_EQ(e.search.limits.multipv, 1);
  EXPECT_EQ(e.info_depth, 1);
  EXPECT_EQ(e.fen_dialect, FEN_STANDARD);
  EXPECT_EQ(e.protocol, PROTOCOL_NONE);
  EXPECT_EQ(e.search.debug, 0);
  EXPECT_EQ(e.xboard_state, nullptr);
  char fen[FEN_BUFFER_SIZE];
  write_fen(e.worker.pos, fen);
  EXPECT_STREQ(fen, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
}

// The protocol must be set before reset_search, which goes by it: the same limits come out
// differently in the xboard test below. MultiPV is moved off its default of 1 first, so finding 4
// afterwards proves that the reset left it alone.
TEST(EngineContext, ResetUnderUciClearsClocksAndLimits) {
  Engine& e = fresh_engine();
  e.protocol = PROTOCOL_UCI;
  e.search.limits.multipv = 4;
  set_limits(e);
  reset_search(e);
  EXPECT_EQ(e.search.limits.infinite, 0);
  EXPECT_EQ(e.search.limits.wtime, 0);
  EXPECT_EQ(e.search.limits.btime, 0);
  EXPECT_EQ(e.search.limits.winc, 0);
  EXPECT_EQ(e.search.limits.binc, 0);
  EXPECT_EQ(e.search.limits.movestogo, 0);
  EXPECT_EQ(e.search.budget, 0);
  EXPECT_EQ(e.search.limits.depth, 0);
  EXPECT_EQ(e.search.limits.nodes, 0);
  EXPECT_EQ(e.search.limits.mate, 0);
  EXPECT_EQ(e.search.limits.movetime, 0);
  EXPECT_EQ(e.worker.root_moves_given, 0);
  EXPECT_EQ(e.search.pondering, 0);
  EXPECT_EQ(e.search.stop, 1);
  EXPECT_EQ(e.worker.iteration, 0);
  EXPECT_EQ(e.worker.stats.node_count, 0u);
  EXPECT_EQ(e.worker.move_stack[17].score, 0);
  EXPECT_EQ(e.search.limits.multipv, 4);  // options are not limits
}

// Under xboard the clocks, increments, moves to go, budget and infinite flag outlive the reset,
// while the depth, node and move-time limits are cleared as under UCI. Stop and the iteration are
// put back under either protocol.
TEST(EngineContext, ResetUnderXboardKeepsTheClocks) {
  Engine& e = fresh_engine();
  e.protocol = PROTOCOL_XBOARD;
  set_limits(e);
  reset_search(e);
  EXPECT_EQ(e.search.limits.infinite, 1);
  EXPECT_EQ(e.search.limits.wtime, 60000);
  EXPECT_EQ(e.search.limits.btime, 50000);
  EXPECT_EQ(e.search.limits.winc, 1000);
  EXPECT_EQ(e.search.limits.binc, 900);
  EXPECT_EQ(e.search.limits.movestogo, 20);
  EXPECT_EQ(e.search.budget, 1234);
  EXPECT_EQ(e.search.limits.depth, 0);
  EXPECT_EQ(e.search.limits.nodes, 0);
  EXPECT_EQ(e.search.limits.movetime, 0);
  EXPECT_EQ(e.search.stop, 1);
  EXPECT_EQ(e.worker.iteration, 0);
}

// Either Chess960 flag overrides the FEN dialect: Arena with only the UCI flag set gives
// FEN_CHESS960. With both flags clear the FEN dialect is returned as it is, so FEN_CHESS960 there
// needs no flag.
TEST(EngineContext, MoveDialect) {
  Engine& e = fresh_engine();
  struct Case {
    Dialect fen_dialect;
    int fen_chess960, uci_chess960;
    Dialect expected;
  } cases[] = {
      {FEN_STANDARD, 0, 0, FEN_STANDARD}, {FEN_ARENA, 0, 0, FEN_ARENA},
      {FEN_XFEN, 0, 0, FEN_XFEN},         {FEN_STANDARD, 1, 0, FEN_CHESS960},
      {FEN_ARENA, 0, 1, FEN_CHESS960},    {FEN_CHESS960, 0, 0, FEN_CHESS960},
  };
  for (const Case& c : cases) {
    e.fen_dialect = c.fen_dialect;
    e.fen_chess960 = c.fen_chess960;
    e.uci_chess960 = c.uci_chess960;
    EXPECT_EQ(move_dialect(e), c.expected) << c.fen_dialect << " " << c.fen_chess960 << " " << c.uci_chess960;
  }
}

// One sign is read, then digits up to the first other character; with no digits the result is 0.
// So "12abc" gives 12, while "--5" gives 0 because the second sign is not a digit. 2147483648, one
// past INT_MAX, is held at INT_MAX, and the 26-digit texts must not wrap round on the way to the
// bound.
TEST(NumberReading, LeadingDigitsClampedIntoRange) {
  struct Case {
    const char* text;
    int64_t expected;
  } cases[] = {
      {"0", 0},
      {"60000", 60000},
      {"-25", -25},
      {"+7", 7},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"--5", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-2147483649", INT_MIN},
      {"99999999999999999999999999", INT_MAX},
      {"-99999999999999999999999999", INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_number(c.text, INT_MIN, INT_MAX), c.expected) << c.text;
  EXPECT_EQ(parse_number("99999999999999999999999999", INT64_MIN, INT64_MAX), INT64_MAX);
  EXPECT_EQ(parse_number("5000000000", INT64_MIN, INT64_MAX), 5000000000LL);
  // A negative text that is too long ends at -INT64_MAX, one above the lower bound passed in; with
  // the int range above, the bound itself comes back.
  EXPECT_EQ(parse_number("-99999999999999999999999999", INT64_MIN, INT64_MAX), -INT64_MAX);
}

// Reads like parse_number with the int range, but passes over white space first. Only leading
// space is skipped: "- 5" has a sign with no digit after it and gives 0. "3:30" stops at the colon
// and gives 3.
TEST(NumberReading, XboardWordsSkipLeadingWhiteSpace) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"42", 42},
      {"\t42", 42},
      {" \t\n\v\f\r-7", -7},
      {"\t+9", 9},
      {"- 5", 0},  // no space between the sign and the digits
      {"+-5", 0},
      {"3:30", 3},
      {"0.5", 0},
      {"", 0},
      {"\t", 0},
      {"x12", 0},
      {"2147483648", INT_MAX},
      {"-2147483649", INT_MIN},
      {"\t99999999999999999999999999", INT_MAX},
      {"-99999999999999999999999999", INT_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(word_to_int(c.text), c.expected) << c.text;
}

// The option table and init_context each state the defaults, and this test holds them together:
// changing Hash from 128 in one place only makes it fail.
TEST(OptionTable, DefaultsAreTheFreshContext) {
  Engine& e = fresh_engine();
  struct Case {
    const char* name;  // UCI's name, else xboard's
    int value;
  } cases[] = {
      {"Hash", e.search.tt.size_mb},
      {"Eval_Cache_MB", e.worker.caches.eval.size_mb},
      {"Pawn_Info_Cache_MB", e.worker.caches.pawn.size_mb},
      {"MultiPV", e.search.limits.multipv},
      {"Info_Depth", e.info_depth},
      {"FEN_Version", e.fen_dialect},  // the combo's index is the dialect
      {"UCI_Chess960", e.uci_chess960},
      {"Debug", e.search.debug},
      {"UCI_LimitStrength", e.search.strength.limited},
      {"UCI_Elo", e.search.strength.elo},
  };
  for (const Case& c : cases) {
    const OptionSpec* spec = find_uci_option(c.name);
    // Debug is not found under a UCI name, so it needs the second lookup.
    if (!spec) spec = find_xboard_option(c.name);
    // An ASSERT, because the next line reads through the pointer; a name found in neither way ends
    // the test here.
    ASSERT_NE(spec, nullptr) << c.name;
    EXPECT_EQ(spec->default_value, c.value) << c.name;
  }
}

// A spin out of range is accepted and moved to the nearest bound, not refused: MultiPV 0 becomes
// 1, and 99 becomes MAX_MULTIPV. The outcome reports the value in effect, which may differ from
// the one asked for.
TEST(OptionTable, SpinsAreHeldInTheirRangeAndCombosMatchByBeginning) {
  Engine& e = fresh_engine();
  struct Case {
    const char* name;
    int value, in_effect;
  } spins[] = {
      {"MultiPV", 0, 1},     {"MultiPV", 99, MAX_MULTIPV}, {"MultiPV", 3, 3},
      {"UCI_Elo", -5, ELO_MIN}, {"UCI_Elo", INT_MAX, ELO_MAX},
      {"Info_Depth", 0, 0},  // kept as given
      {"Info_Depth", 500, 500},
  };
  for (const Case& c : spins) {
    const OptionOutcome outcome = set_option(e, *find_uci_option(c.name), c.value);
    EXPECT_TRUE(outcome.accepted) << c.name << " " << c.value;
    EXPECT_EQ(outcome.in_effect, c.in_effect) << c.name << " " << c.value;
  }
  // These read what the last row for each option left behind, MultiPV 3 and UCI_Elo INT_MAX, so
  // the order of the rows matters. They show that the value reached the engine and was not merely
  // reported.
  EXPECT_EQ(e.search.limits.multipv, 3);
  EXPECT_EQ(e.search.strength.elo, ELO_MAX);
  const OptionSpec& fen = *find_uci_option("FEN_Version");
  struct Word {
    const char* word;
    int index;
  } words[] = {{"Standard", FEN_STANDARD}, {"X-FENs", FEN_XFEN}, {"Chess960", FEN_CHESS960}, {"Arena", FEN_ARENA},
               {"Chess", FEN_ARENA}, {"", FEN_ARENA}};
  // The word must begin with the whole choice, so "X-FENs" still matches, but "Chess" is too short
  // for "Chess960" and falls back to FEN_ARENA.
  for (const Word& w : words) EXPECT_EQ(combo_index(fen, w.word), w.index) << w.word;
  // A combo without a fallback refuses a word that begins with none of its choices.
  const char* const modes[] = {"Classic", "Strong", nullptr};
  const OptionSpec mode{.uci_name = "Mode", .kind = OptionKind::COMBO, .values = modes};
  EXPECT_EQ(combo_index(mode, "Strong"), 1);
  // "Str" only begins the choice "Strong"; the match does not work in that direction.
  EXPECT_EQ(combo_index(mode, "Str"), -1);
  EXPECT_EQ(combo_index(mode, "classic"), -1);
}

// The rows run in order on one engine, and each expects the state the earlier ones left: "Weak" is
// refused and the mode stays MODE_STRONG from the row before. The used count covers the words
// taken even on a refusal, 4 with a value and 2 for a name alone.
TEST(OptionTable, UciSetsCombosByNameAndChecksByTrueOrFalse) {
  Engine& e = fresh_engine();
  struct Case {
    const char* line;  // the words after "setoption"
    int accepted, used;
    SearchMode mode;
    int limited;
  } cases[] = {
      {"name Mode value Strong", 1, 4, MODE_STRONG, 0},
      {"name Mode value Weak", 0, 4, MODE_STRONG, 0},  // no such choice: refused
      {"name Mode value Classic", 1, 4, MODE_CLASSIC, 0},
      {"name Mode", 0, 2, MODE_CLASSIC, 0},
      {"name UCI_LimitStrength value true", 1, 4, MODE_CLASSIC, 1},
      {"name UCI_LimitStrength value maybe", 1, 4, MODE_CLASSIC, 1},  // neither word: no change
      {"name UCI_LimitStrength value false", 1, 4, MODE_CLASSIC, 0},
      {"name UCI_LimitStrength", 0, 2, MODE_CLASSIC, 0},
  };
  for (const Case& c : cases) {
    char text[64];
    // strtok writes terminators into its text, so it works on a copy of the literal. The words
    // point into that copy, which has to last until uci_setoption returns.
    std::snprintf(text, sizeof text, "%s", c.line);
    char* words[8];
    int count = 0;
    for (char* w = std::strtok(text, " "); w && count < 8; w = std::strtok(nullptr, " ")) words[count++] = w;
    // Starts at a count no row expects, so a call that never sets it fails the check.
    int used = -1;
    EXPECT_EQ(uci_setoption(e, words, count, &used), c.accepted) << c.line;
    EXPECT_EQ(used, c.used) << c.line;
    EXPECT_EQ(e.search.mode, c.mode) << c.line;
    EXPECT_EQ(e.search.strength.limited, c.limited) << c.line;
  }
}

// A short UCI word can fit several names and still yields one option: "P" also begins Ponder but
// finds Pawn_Info_Cache_MB, and "U" finds UCI_ShowCurrLine although UCI_Elo fits too.
// "Eval_Cache_MBytes" is longer than the name, so only xboard's way finds it.
TEST(OptionTable, UciAndXboardNamesMatchTheirOwnWay) {
  // UCI: the word may be a prefix of the name; xboard: the name may be a prefix of the word.
  struct Case {
    const char* word;
    const char* uci;     // the option found, or null
    const char* xboard;
  } cases[] = {
      {"Hash", "Hash", nullptr},
      {"P", "Pawn_Info_Cache_MB", nullptr},
      {"Eval", "Eval_Cache_MB", nullptr},
      {"Eval_Cache_MB", "Eval_Cache_MB", "Eval_Cache_MB"},
      {"Eval_Cache_MBytes", nullptr, "Eval_Cache_MB"},
      {"Transposition_Table_MB", nullptr, "Transposition_Table_MB"},
      {"Debug", nullptr, "Debug"},
      {"Debugging", nullptr, "Debug"},
      {"U", "UCI_ShowCurrLine", nullptr},
      {"Ponder", "Ponder", nullptr},
      {"hash", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const OptionSpec* uci = find_uci_option(c.word);
    const OptionSpec* xboard = find_xboard_option(c.word);
    // EXPECT_STREQ takes two null pointers as equal and null as different from any string, so a
    // null in the table checks that nothing was found.
    EXPECT_STREQ(uci ? uci->uci_name : nullptr, c.uci) << c.word;
    EXPECT_STREQ(xboard ? xboard->xboard_name : nullptr, c.xboard) << c.word;
  }
}
