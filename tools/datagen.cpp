// datagen: Vorn plays itself with short fixed-node searches and writes the quiet positions
// of each game, with the search's score and the game's result, as training data for the
// network (tools/train_nnue.py). One process writes one file; tools/datagen.py runs several.
//
//   datagen OUT GAMES [--nodes N] [--seed S] [--random-plies P] [--chess960 PERCENT] [--mode strong]
//
// Each game starts from the standard position (or, PERCENT of the time, a random Chess960
// one) and P or P+1 uniformly random legal plies, then every move is a search of N nodes
// (by the Classic search, or with --mode strong the Strong one).
// Left out: the random plies, positions in check, positions whose best move captures or
// promotes, positions with a capture that wins material (exchange above zero), and mate
// scores. A game ends by mate, stalemate, the draw rules, after 400 plies (drawn), or by
// adjudication: both sides' scores beyond 2000 for 6 plies (won), or within 10 for 16 plies
// after ply 80 (drawn).
//
// Record (68 bytes, little-endian), one per position:
//   uint16 piece[32]  square | (type - 1) << 6 | colour << 9 (type 1..6 pawn..king,
//                      colour 0 white), unused entries 0xFFFF
//   int16  score      the search's score for the side to move, centipawns
//   uint8  side       the side to move (0 white)
//   uint8  result     the game's result for white: 0 lost, 1 drawn, 2 won
// Progress lines on standard output: "progress GAMES POSITIONS".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/draw.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "frontend/engine.h"
#include "movegen/legal.h"
#include "movegen/movegen.h"
#include "movegen/see.h"
#include "search/search.h"
#include "search/startup.h"

using namespace vorn;

namespace {

struct Record {
  uint16_t piece[32];
  int16_t score;
  uint8_t side;
  uint8_t result;
};
static_assert(sizeof(Record) == 68);

uint64_t rng_state;
uint64_t next_random() {
  rng_state ^= rng_state << 13;
  rng_state ^= rng_state >> 7;
  rng_state ^= rng_state << 17;
  return rng_state;
}

Move found_best;
void on_result(void*, Worker&, Move best, Move) { found_best = best; }
const SearchHooks hooks = {nullptr, nullptr, nullptr, on_result, nullptr, false, nullptr};

// A Chess960 start: bishops on opposite colours, then queen, knights, and the rooks
// either side of the king in the three squares left.
std::string chess960_fen() {
  char rank[9] = "........";
  auto place_nth_free = [&](char piece, int n) {
    for (int f = 0; f < 8; ++f)
      if (rank[f] == '.' && n-- == 0) {
        rank[f] = piece;
        return f;
      }
    return -1;
  };
  rank[2 * int(next_random() % 4)] = 'B';
  rank[2 * int(next_random() % 4) + 1] = 'B';
  place_nth_free('Q', int(next_random() % 6));
  place_nth_free('N', int(next_random() % 5));
  place_nth_free('N', int(next_random() % 4));
  const int r1 = place_nth_free('R', 0), k = place_nth_free('K', 0), r2 = place_nth_free('R', 0);
  (void)k;
  std::string white(rank), black(rank);
  for (char& c : black) c = char(c + ('a' - 'A'));
  std::string castle;
  castle += char('A' + r2);
  castle += char('A' + r1);
  castle += char('a' + r2);
  castle += char('a' + r1);
  return black + "/pppppppp/8/8/8/8/PPPPPPPP/" + white + " w " + castle + " - 0 1";
}

int legal_moves(Position& pos, ScoredMove* storage) {
  MoveList list;
  movelist_init(list, storage, pos);
  generate_moves(list);
  return int(list.end - list.begin);
}

bool has_winning_capture(Position& pos) {
  ScoredMove storage[MAX_LEGAL_MOVES];
  MoveList list;
  movelist_init(list, storage, pos);
  generate_captures(list);
  for (ScoredMove* s = list.begin; s != list.end; ++s)
    if (s->move != NULL_MOVE && static_exchange(s->move, pos) > 0) return true;
  return false;
}

Record record_of(const Position& pos, int score) {
  Record r;
  std::memset(r.piece, 0xFF, sizeof r.piece);
  int n = 0;
  for (int s = 0; s < 64; ++s) {
    if (!(pos.occupied & bit(s))) continue;
    const int c = colour_on(pos, s);
    int type = 0;
    for (int t = PAWN; t <= KING; ++t)
      if (pos.pieces[c][t] & bit(s)) type = t;
    r.piece[n++] = uint16_t(s | (type - 1) << 6 | c << 9);
  }
  r.score = int16_t(score);
  r.side = uint8_t(pos.side);
  r.result = 1;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: datagen OUT GAMES [--nodes N] [--seed S] [--random-plies P] [--chess960 PERCENT] [--mode M]\n");
    return 2;
  }
  const char* out_path = argv[1];
  const long games = std::atol(argv[2]);
  long nodes = 6000, seed = 1;
  int random_plies = 8, chess960_percent = 10;
  const char* mode = nullptr;
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--nodes") nodes = std::atol(argv[i + 1]);
    else if (a == "--seed") seed = std::atol(argv[i + 1]);
    else if (a == "--random-plies") random_plies = std::atoi(argv[i + 1]);
    else if (a == "--chess960") chess960_percent = std::atoi(argv[i + 1]);
    else if (a == "--mode") mode = argv[i + 1];
  }
  rng_state = 0x9E3779B97F4A7C15ull * uint64_t(seed + 1);
  init_tables_seeded(int(seed * 7 + 1), int(seed * 13 + 5));
  static Engine e;
  init_context(e);
  if (!allocate_transposition_table(e.search.tt, 16) || !allocate_eval_cache(e.worker.caches.eval, 1) ||
      !allocate_pawn_cache(e.worker.caches.pawn, 1)) {
    std::fprintf(stderr, "datagen: cannot allocate the tables\n");
    return 1;
  }
  e.search.hooks = &hooks;
  if (mode && std::strcmp(mode, "strong") == 0) e.search.mode = MODE_STRONG;
  FILE* out = std::fopen(out_path, "ab");
  if (!out) {
    std::perror(out_path);
    return 1;
  }
  static ScoredMove storage[MAX_LEGAL_MOVES];
  static Position game;
  long total_positions = 0;
  std::vector<Record> records;
  for (long g = 0; g < games; ++g) {
    records.clear();
    const bool frc = int(next_random() % 100) < chess960_percent;
    const std::string fen = frc ? chess960_fen() : "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    if (!parse_fen(game, fen.c_str(), nullptr)) continue;
    const int plies = random_plies + int(next_random() % 2);
    bool ok = true;
    for (int p = 0; p < plies && ok; ++p) {
      const int n = legal_moves(game, storage);
      if (n == 0) ok = false;
      else make_move(game, storage[next_random() % n].move);
    }
    if (!ok || legal_moves(game, storage) == 0) continue;
    clear_tables(e);
    int result = 1, won_run = 0, drawn_run = 0;
    for (int ply = 0;; ++ply) {
      if (legal_moves(game, storage) == 0) {
        result = game.in_check ? (game.side == WHITE ? 0 : 2) : 1;
        break;
      }
      if (game_drawn(game) || ply >= 400) break;
      reset_search(e);
      std::memcpy(&e.worker.pos, &game, sizeof game);
      e.search.limits.nodes = nodes;
      e.search.stop = 0;
      found_best = NULL_MOVE;
      search_root(e.worker);
      const Move best = found_best;
      if (best == NULL_MOVE) break;
      const int score = e.worker.pv_lines[0].score;
      const int white_score = game.side == WHITE ? score : -score;
      if (score >= MATE_BOUND || score <= -MATE_BOUND) {
        // A mate found is played out by the adjudication below.
        won_run = 6;
      } else {
        won_run = (white_score > 2000 || white_score < -2000) ? won_run + 1 : 0;
        drawn_run = (ply >= 80 && score >= -10 && score <= 10) ? drawn_run + 1 : 0;
        const bool quiet = move_captured(best) == 0 && move_promotion(best) == 0;
        if (!game.in_check && quiet && !has_winning_capture(game)) records.push_back(record_of(game, score));
      }
      if (won_run >= 6) {
        result = white_score > 0 ? 2 : 0;
        break;
      }
      if (drawn_run >= 16) break;
      make_move(game, best);
      if (game.ply >= GAME_PLY_LIMIT) break;
    }
    for (Record& r : records) r.result = uint8_t(result);
    std::fwrite(records.data(), sizeof(Record), records.size(), out);
    total_positions += long(records.size());
    if ((g + 1) % 10 == 0 || g + 1 == games) {
      std::fflush(out);
      std::printf("progress %ld %ld\n", g + 1, total_positions);
      std::fflush(stdout);
    }
  }
  std::fclose(out);
  free_tables(e);
  return 0;
}
