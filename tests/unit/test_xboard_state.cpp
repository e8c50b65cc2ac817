// The xboard game record under single commands: time controls, clocks, draw claims,
// the game-changing commands and their guards. The loop and real searches are covered by
// the protocol tests; here each command is dispatched on a context directly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "frontend/engine.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movetext.h"
#include "xboard/handlers.h"

using namespace vorn;

namespace {

// Each Game is a complete, separate engine and xboard record, so no case inherits settings from
// another. The references are only shorthand for the two heap objects; they bind to the pointers'
// targets, so the pointers must stay declared before them.
struct Game {
  std::unique_ptr<Engine> engine = std::make_unique<Engine>();
  std::unique_ptr<XboardState> state = std::make_unique<XboardState>();
  Engine& e = *engine;
  XboardState& xs = *state;

  // Builds by hand the context that the commands expect, with every table at 1 MB. Later size
  // checks rely on that figure to show that a refused or empty command changed nothing.
  Game() {
    init_context(e);
    allocate_transposition_table(e.search.tt, 1);
    allocate_eval_cache(e.worker.caches.eval, 1);
    allocate_pawn_cache(e.worker.caches.pawn, 1);
    // This has to come before set_start_position, since clearing the record afterwards would wipe
    // the game out of it.
    std::memset(&xs, 0, sizeof xs);
    set_start_position(xs.game);
    e.protocol = PROTOCOL_XBOARD;
    e.xboard_state = &xs;
  }
  // The body runs before the members are destroyed, so the tables are released while the engine
  // that holds them still exists.
  ~Game() { free_tables(e); }

  // Dispatches one line and returns what it printed.
  std::string send(const char* line) {
    std::snprintf(e.line, sizeof e.line, "%s", line);
    testing::internal::CaptureStdout();
    xboard_dispatch(e);
    // Text still waiting in the stdio buffer must reach the captured output before the capture
    // ends.
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
  }
  // The castling notation found goes to a local, so e.fen_chess960 is not touched here; tests of
  // that flag use "setboard". A failed ASSERT leaves only this helper, not the calling test.
  void set_fen(const char* fen) {
    int file_castling = 0;
    ASSERT_EQ(parse_fen(xs.game, fen, &file_castling), 1) << fen;
  }
  std::string fen() {
    char buffer[FEN_BUFFER_SIZE];
    write_fen(xs.game, buffer);
    return buffer;
  }
};

// Times are kept in milliseconds: a bare "5" is minutes, 5 * 60 * 1000 = 300000, while "2:30" is
// 150 seconds, 150000. The increment is in seconds, so 12 gives 12000. Both colours get the same
// control and a clock filled from it.
TEST(XboardTimeControl, LevelReadsMinutesSecondsAndIncrement) {
  struct Case {
    const char* line;
    int moves, base, increment;
  } cases[] = {
      {"level 40 5 0", 40, 300000, 0},
      {"level 0 2:30 2", 0, 150000, 2000},
      {"level 0 0:45 0.5", 0, 45000, 0},  // the fraction of a second is dropped
      {"level 1 90 12", 1, 5400000, 12000},
  };
  for (const Case& c : cases) {
    Game g;
    // A fixed time per move is set first, so that the zeros checked at the end show that "level"
    // cancels it.
    g.send("st 7");
    g.send(c.line);
    for (int colour = 0; colour < 2; ++colour) {
      EXPECT_EQ(g.xs.control[colour].moves_per_period, c.moves) << c.line;
      EXPECT_EQ(g.xs.control[colour].base, c.base) << c.line;
      EXPECT_EQ(g.xs.control[colour].increment, c.increment) << c.line;
      EXPECT_EQ(g.xs.clock[colour].time_left, c.base) << c.line;
      EXPECT_EQ(g.xs.clock[colour].moves_left, c.moves) << c.line;
    }
    EXPECT_EQ(g.xs.st, 0) << c.line;
    EXPECT_EQ(g.e.search.limits.movetime, 0) << c.line;
  }
}

// "level 30 1" lacks its increment. Had it been taken, the base would be 60000, the period 30
// moves and the "st" time gone. The bare "st" likewise leaves 3000 standing, and the bare "sd" and
// "ping" record nothing.
TEST(XboardTimeControl, IncompleteCommandsAreIgnored) {
  Game g;
  g.send("level 40 5 0");
  g.send("st 3");
  g.send("level 30 1");
  g.send("st");
  g.send("sd");
  g.send("ping");
  EXPECT_EQ(g.xs.control[WHITE].base, 300000);
  EXPECT_EQ(g.xs.control[BLACK].moves_per_period, 40);
  EXPECT_EQ(g.xs.st, 3000);
  EXPECT_EQ(g.e.search.limits.depth, 0);
  EXPECT_EQ(g.xs.ping_count, 0);
}

// The time per move outlives "new" but not "level". The last "new" checks that the cancelled value
// does not come back with the next game.
TEST(XboardTimeControl, StIsSecondsAndTakesEffectAtOnce) {
  Game g;
  g.send("new");
  g.send("st 30");
  EXPECT_EQ(g.xs.st, 30000);
  EXPECT_EQ(g.e.search.limits.movetime, 30000);  // in force for the game already started
  g.send("new");
  EXPECT_EQ(g.e.search.limits.movetime, 30000);
  g.send("level 0 1 0");
  EXPECT_EQ(g.e.search.limits.movetime, 0);
  g.send("new");
  EXPECT_EQ(g.e.search.limits.movetime, 0);
}

TEST(XboardTimeControl, SdIsCappedAndKept) {
  Game g;
  g.send("sd 100");
  EXPECT_EQ(g.e.search.limits.depth, 63);
  g.send("sd 5");
  g.send("new");
  EXPECT_EQ(g.e.search.limits.depth, 5);
}

// The count falls from 40 to 1 over the first 39 moves with the time unchanged. The fortieth
// refills it to 40 and adds the base once: 300000 + 300000 = 600000. Black's time stays put
// because periods are counted for each colour.
TEST(XboardClock, PeriodAddsBaseAfterTheLastMoveOfIt) {
  Game g;
  g.send("level 40 5 0");
  g.send("new");
  // The clocks are not running, so only the period count can change the times.
  for (int move = 1; move <= 40; ++move) {
    clock_update(g.e, WHITE);
    // An update can set the opponent's clock going, as the next test shows. Stopping it keeps real
    // elapsed time out of Black's figure.
    g.xs.clock[BLACK].running = 0;
    if (move < 40) {
      EXPECT_EQ(g.xs.clock[WHITE].moves_left, 40 - move);
      EXPECT_EQ(g.xs.clock[WHITE].time_left, 300000);
    }
  }
  EXPECT_EQ(g.xs.clock[WHITE].moves_left, 40);
  EXPECT_EQ(g.xs.clock[WHITE].time_left, 600000);
  EXPECT_EQ(g.xs.clock[BLACK].time_left, 300000);
}

TEST(XboardClock, RunningClockPaysTheTimeUsedAndGetsTheIncrement) {
  Game g;
  g.send("level 0 1 3");
  g.send("new");
  g.send("go");  // White's clock runs
  EXPECT_EQ(g.xs.clock[WHITE].running, 1);
  // Moving the start back imitates a second of thinking without sleeping.
  g.e.search.start_time -= 1000;  // White thought for a second
  clock_update(g.e, WHITE);
  // One minute less the second used plus the increment is 62000; the tolerance covers the real
  // milliseconds spent between "go" and the update.
  EXPECT_NEAR(g.xs.clock[WHITE].time_left, 60000 + 3000 - 1000, 50);
  EXPECT_EQ(g.xs.clock[WHITE].running, 0);
  EXPECT_EQ(g.xs.clock[BLACK].running, 1);
  g.send("force");
  EXPECT_EQ(g.xs.clock[BLACK].running, 0);
}

// The expected claim is 0 for none, 1 for the fifty-move rule and 2 for repetition. A quiet move
// takes the halfmove clock from 99 to 100 and allows the claim; from 98 it reaches only 99. Four
// knight moves bring the start position up a second time, eight a third. In the last line the
// final position has occurred only twice, first right after e2e3.
TEST(XboardDrawClaim, FiftyMovesRepetitionAndMate) {
  struct Case {
    const char* fen;
    const char* moves;
    int claim;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K2R w - - 99 80", "h1h2", 1},
      {"4k3/8/8/8/8/8/8/4K2R w - - 98 80", "h1h2", 0},
      {"4k3/8/8/8/8/8/8/4K2R w - - 99 80", "h1h8", 1},           // check, not mate
      {"7k/8/6K1/8/8/8/8/R7 w - - 99 80", "a1a8", 0},            // mate beats the claim
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3 g8f6 f3g1 f6g8", 0},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", 2},
      // A pawn move between the occurrences wipes the earlier ones out.
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3 g8f6 f3g1 f6g8 e2e3 b8c6 g1f3 c6b8 f3g1", 0},
  };
  for (const Case& c : cases) {
    Game g;
    g.set_fen(c.fen);
    // strtok overwrites the separators, so the literal is copied to a writable buffer first. The
    // longest line here, nine moves, takes 44 characters.
    char moves[128];
    std::snprintf(moves, sizeof moves, "%s", c.moves);
    for (char* word = std::strtok(moves, " "); word; word = std::strtok(nullptr, " "))
      make_move(g.xs.game, text_to_move(word, g.xs.game));
    EXPECT_EQ(draw_claim(g.xs.game), c.claim) << c.fen << " " << c.moves;
  }
}

// The texts fail for different reasons: a move no pawn has, a pawn of the side not to move,
// castling through its own pieces, malformed words, and a promotion with no pawn there.
// "e2e4e5e6e7e8" starts with a legal move and must still be refused whole. The empty text is
// ignored without a message.
TEST(XboardUserMove, IllegalTextChangesNothing) {
  const char* bad[] = {"e2e5", "e7e5", "e1g1", "xyz", "e2", "a7a8q", "e2e4e5e6e7e8", ""};
  for (const char* text : bad) {
    Game g;
    g.send("new");
    std::string line = std::string("usermove ") + text;
    std::string out = g.send(line.c_str());
    EXPECT_EQ(out, *text ? std::string("Illegal move: ") + text + "\n" : "") << text;
    EXPECT_EQ(g.fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1") << text;
    EXPECT_EQ(g.xs.pending, PENDING_NONE) << text;
  }
}

// Dispatching "go" does not search; it leaves force mode and records the request in pending, which
// is what these tests can observe.
TEST(XboardUserMove, ForceModeRecordsWithoutThinking) {
  Game g;
  g.send("new");
  g.send("force");
  EXPECT_EQ(g.send("usermove e2e4"), "");
  EXPECT_EQ(g.send("usermove e7e5"), "");
  EXPECT_EQ(g.xs.pending, PENDING_NONE);
  EXPECT_EQ(g.fen(), "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
  g.send("go");
  EXPECT_EQ(g.xs.pending, PENDING_THINK);
  EXPECT_EQ(g.xs.force, 0);
}

// The four knight moves return to the start position, so the shuffle can fill the record to any
// length with legal moves.
TEST(XboardUserMove, GameRecordRefusesMovesWhenFull) {
  Game g;
  g.send("new");
  g.send("force");
  const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  testing::internal::CaptureStdout();  // the repetition claims of the shuffle
  for (int i = 0; i < GAME_PLY_LIMIT; ++i) {
    // The line is written and dispatched by hand because send starts a capture of its own, and
    // only one stdout capture may be active at a time.
    std::snprintf(g.e.line, sizeof g.e.line, "usermove %s", shuffle[i % 4]);
    xboard_dispatch(g.e);
  }
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(g.xs.game.ply, GAME_PLY_LIMIT);
  EXPECT_EQ(g.send("usermove g1f3"), "Error (game too long): g1f3\n");
  EXPECT_EQ(g.xs.game.ply, GAME_PLY_LIMIT);
}

// "undo" takes back one ply and "remove" two, or nothing if fewer have been played. With one ply
// on record "remove" leaves it; with three it goes back to the position after e2e4, and "undo"
// then to the start.
TEST(XboardCommands, UndoAndRemoveTakeBackOnlyWhatThereIs) {
  Game g;
  g.send("new");
  g.send("force");
  g.send("undo");
  g.send("remove");
  EXPECT_EQ(g.xs.game.ply, 0);
  g.send("usermove e2e4");
  g.send("remove");
  EXPECT_EQ(g.xs.game.ply, 1);
  g.send("usermove e7e5");
  g.send("usermove g1f3");
  g.send("remove");
  EXPECT_EQ(g.fen(), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
  g.send("undo");
  EXPECT_EQ(g.fen(), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
}

// A bad position must be rejected before the game is replaced. The d2d4 played first makes the
// current game differ from a fresh one, so a reset to the start would be noticed too.
TEST(XboardCommands, SetboardKeepsTheGameOnBadInput) {
  Game g;
  g.send("new");
  g.send("force");
  g.send("usermove d2d4");
  const std::string before = g.fen();
  const char* bad[] = {
      "setboard 8/8/8/8/8/8/8/8 w - - 0 1",                         // no kings
      "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",  // five fields
      "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
      "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 "
      "1111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111",
  };
  for (const char* line : bad) {
    EXPECT_EQ(g.send(line), "tellusererror Illegal position\n") << line;
    EXPECT_EQ(g.fen(), before) << line;
  }
  g.send("setboard 4k3/8/8/8/8/8/8/4K2R w K - 3 40");
  EXPECT_EQ(g.fen(), "4k3/8/8/8/8/8/8/4K2R w K - 3 40");
  EXPECT_EQ(g.e.fen_chess960, 0);
  // Castling rights given as rook files mark the position as Chess960; "new" must clear that mark
  // again.
  g.send("setboard bqnbrkrn/pppppppp/8/8/8/8/PPPPPPPP/BQNBRKRN w GEge - 0 1");
  EXPECT_EQ(g.e.fen_chess960, 1);
  g.send("new");
  EXPECT_EQ(g.e.fen_chess960, 0);
}

// A table word matches when the typed word begins with it, so "goo" selects "go", but "g" and
// "usermov" are too short to match. Case counts, hence "Go" is unknown. Blank lines are ignored
// silently.
TEST(XboardCommands, FirstWordSelectsByPrefixInTableOrder) {
  Game g;
  g.send("force");
  g.send("usermove e2e4");
  g.send("newgame");  // selects "new"
  EXPECT_EQ(g.xs.game.ply, 0);
  EXPECT_EQ(g.xs.force, 0);
  g.send("sdx 4");  // selects "sd"
  EXPECT_EQ(g.e.search.limits.depth, 4);
  EXPECT_EQ(g.send("   "), "");
  EXPECT_EQ(g.send(""), "");
  EXPECT_EQ(g.send("goo"), "");  // "go"
  EXPECT_EQ(g.xs.pending, PENDING_THINK);
  EXPECT_EQ(g.send("g"), "Error (unknown command): g\n");
  const char* unknown[] = {"time 100", "otim 100", "white", "black", "Go", "usermov e2e4"};
  for (const char* line : unknown) {
    // The error names only the first word, so the arguments are cut off before comparing.
    std::string word(line, std::strcspn(line, " "));
    EXPECT_EQ(g.send(line), "Error (unknown command): " + word + "\n");
  }
}

// No search runs here: a zero stop flag together with the pending value imitates one. While a move
// is owed, new search requests are refused and a ping is queued; while pondering or analysing, a
// ping is answered at once.
TEST(XboardCommands, SearchRequestsWhileThinkingOrPondering) {
  Game g;
  g.send("new");
  g.send("go");
  g.e.search.stop = 0;  // as during the think search
  EXPECT_EQ(g.send("go"), "Error (command not legal now): go\n");
  EXPECT_EQ(g.send("playother"), "Error (command not legal now): playother\n");
  EXPECT_EQ(g.send("analyze"), "Error (command not legal now): analyze\n");
  EXPECT_EQ(g.send("ping 4"), "");  // answered after the move
  ASSERT_EQ(g.xs.ping_count, 1);
  EXPECT_EQ(g.xs.pings[0], 4);
  EXPECT_EQ(g.xs.pending, PENDING_THINK);
  EXPECT_EQ(g.e.search.stop, 0);

  // Pondering: the ponder search ends unplayed and the command acts.
  g.xs.ping_count = 0;
  g.xs.pending = PENDING_PONDER;
  g.xs.ponder_move = text_to_move("e2e4", g.xs.game);
  EXPECT_EQ(g.send("ping 5"), "pong 5\n");
  EXPECT_EQ(g.xs.ping_count, 0);
  EXPECT_EQ(g.send("go"), "");
  EXPECT_EQ(g.e.search.stop, 1);
  // The discard mark goes with the stop flag, so that the result of the interrupted ponder search
  // is not taken for a move to play.
  EXPECT_EQ(g.xs.discard, 1);
  EXPECT_EQ(g.xs.pending, PENDING_THINK);

  g.e.search.stop = 0;
  g.xs.pending = PENDING_PONDER;
  EXPECT_EQ(g.send("analyze"), "");
  EXPECT_EQ(g.xs.pending, PENDING_ANALYZE);
  g.e.search.stop = 0;  // the analysis search runs
  EXPECT_EQ(g.send("ping 6"), "pong 6\n");
}

// The ponder search assumed e7e5, but c7c5 arrives. Its result belongs to a position that never
// came up, so it is stopped and discarded, the expected move is cleared and a fresh think is
// requested.
TEST(XboardCommands, MissedPonderMoveDiscardsTheSearch) {
  Game g;
  g.send("new");
  g.send("hard");
  g.send("force");
  g.send("usermove e2e4");
  // Force mode is left by hand because "go" would record a think request of its own.
  g.xs.force = 0;
  g.xs.pending = PENDING_PONDER;
  g.xs.ponder_move = text_to_move("e7e5", g.xs.game);
  g.e.search.stop = 0;
  g.send("usermove c7c5");
  EXPECT_EQ(g.e.search.stop, 1);
  EXPECT_EQ(g.xs.discard, 1);
  EXPECT_EQ(g.xs.pending, PENDING_THINK);
  EXPECT_EQ(g.xs.ponder_move, NULL_MOVE);
}

// The evaluation cache gets 3 MB and the pawn cache 1 MB, and the main table takes its size from
// the rest: 36 - 4 = 32 and 5 - 4 = 1. With "memory 3" nothing is left over, yet the table still
// gets 1 MB. Without a number all three keep the fixture's size.
TEST(XboardCommands, MemorySizesTheTables) {
  struct Case {
    const char* line;
    int tt;
  } cases[] = {{"memory 3", 1}, {"memory 5", 1}, {"memory 36", 32}, {"memory", 1}};
  for (const Case& c : cases) {
    Game g;
    g.send(c.line);
    EXPECT_EQ(g.e.search.tt.size_mb, c.tt) << c.line;
    EXPECT_EQ(g.e.worker.caches.eval.size_mb, std::strcmp(c.line, "memory") ? 3 : 1) << c.line;
    EXPECT_EQ(g.e.worker.caches.pawn.size_mb, 1) << c.line;
  }
}

// Options are ignored until "protover 2" has been sent, so the first "option" must leave debug at
// 0 without an error.
TEST(XboardFeatures, OptionsAndRejectedFeatures) {
  Game g;
  EXPECT_EQ(g.send("option Debug=1"), "");  // features not announced yet
  EXPECT_EQ(g.e.search.debug, 0);
  g.send("protover 2");
  EXPECT_EQ(g.send("option Debug=1"), "# Debug output enabled\n");
  EXPECT_EQ(g.e.search.debug, 1);
  EXPECT_EQ(g.send("option Debug=0"), "");
  EXPECT_EQ(g.e.search.debug, 0);
  // Refused like any command: the option named by none, or its value not one it takes.
  const struct {
    const char* line;
    const char* reply;
  } refused[] = {{"option", "Error (unknown option): option\n"},
                 {"option Debug", "Error (bad value): option Debug\n"},
                 {"option Debug=", "Error (bad value): option Debug=\n"},
                 {"option =1", "Error (unknown option): option =1\n"},
                 {"option Nothing=3", "Error (unknown option): option Nothing=3\n"},
                 {"option Eval_Cache_MB=0", "Error (bad value): option Eval_Cache_MB=0\n"}};
  for (const auto& r : refused) EXPECT_EQ(g.send(r.line), r.reply) << r.line;
  EXPECT_EQ(g.e.worker.caches.eval.size_mb, 1);
  g.send("option Eval_Cache_MB=2");
  g.send("option Pawn_Info_Cache_MB=2");
  g.send("option Transposition_Table_MB=4");
  EXPECT_EQ(g.e.worker.caches.eval.size_mb, 2);
  EXPECT_EQ(g.e.worker.caches.pawn.size_mb, 2);
  EXPECT_EQ(g.e.search.tt.size_mb, 4);

  // A combo takes one of its choices by name, a spin is held in its range; anything else is refused.
  struct Case {
    const char* line;
    SearchMode mode;
    int elo;
  } cases[] = {
      {"option Mode=Strong", MODE_STRONG, CLASSIC_ELO_TOP},
      {"option Mode=Nonsense", MODE_STRONG, CLASSIC_ELO_TOP},
      {"option Mode=Classic", MODE_CLASSIC, CLASSIC_ELO_TOP},
      {"option UCI_Elo=5", MODE_CLASSIC, ELO_MIN},
      {"option UCI_Elo=x", MODE_CLASSIC, ELO_MIN},    {"option UCI_Elo=99999", MODE_CLASSIC, ELO_MAX},
  };
  // The rows share one Game and depend on their order: a refused value must leave what the row
  // before set. "Nonsense" keeps Strong, and "x" keeps the ELO_MIN to which 5 was raised.
  for (const Case& c : cases) {
    const bool refused = std::strstr(c.line, "Nonsense") || std::strstr(c.line, "=x");
    EXPECT_EQ(g.send(c.line), refused ? std::string("Error (bad value): ") + c.line + "\n" : "") << c.line;
    EXPECT_EQ(g.e.search.mode, c.mode) << c.line;
    EXPECT_EQ(g.e.search.strength.elo, c.elo) << c.line;
  }

  // Only the features the engine cannot do without draw a message when rejected; "ping" and a
  // missing name pass silently.
  EXPECT_EQ(g.send("rejected san"), "# Feature \"san\" is essential for Vorn 0.9.2 beta XR to work correctly.\n");
  EXPECT_EQ(g.send("rejected sigterm"),
            "# Feature \"sigterm\" is essential for Vorn 0.9.2 beta XR to work correctly.\n");
  EXPECT_EQ(g.send("rejected ping"), "");
  EXPECT_EQ(g.send("rejected"), "");
  EXPECT_EQ(g.send("accepted ping"), "");
}

}  // namespace
