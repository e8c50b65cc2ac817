// Basic codes shared by the whole engine: squares, colours, piece types, scores.
#pragma once
#include <cstdint>

namespace vorn {

using Bitboard = uint64_t;
using Key = uint64_t;
using Move = uint32_t;

enum Colour : int { WHITE = 0, BLACK = 1 };

enum PieceType : int { NO_PIECE = 0, PAWN = 1, KNIGHT = 2, BISHOP = 3, ROOK = 4, QUEEN = 5, KING = 6 };

constexpr int NO_SQUARE = 64;

constexpr int MATE = 30000;
constexpr int MATE_BOUND = 29936;  // MATE minus the 64-ply limit
constexpr int MAX_PLY = 64;        // ply states 0..63

inline constexpr int file_of(int s) { return s & 7; }
inline constexpr int rank_of(int s) { return s >> 3; }
inline constexpr Bitboard bit(int s) { return Bitboard(1) << s; }

}  // namespace vorn
