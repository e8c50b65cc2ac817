// FEN reading (standard, X-FEN, Shredder file letters) and writing.
#pragma once
#include "board/position.h"

namespace vorn {

// How castling moves and rights are written (the FEN_Version option, or Chess960).
enum Dialect : int { FEN_STANDARD = 0, FEN_XFEN = 1, FEN_CHESS960 = 2, FEN_ARENA = 3 };
constexpr int FEN_BUFFER_SIZE = 96;

// Reads text into pos. Returns 1 on success, 0 on failure (pos then holds garbage:
// callers parse into a copy). *file_castling is set to 1 when the castling field named
// files (Chess960 / Shredder notation), else 0. On failure *reason, when given, says in a
// few words why the text was refused.
int parse_fen(Position& pos, const char* text, int* file_castling, const char** reason = nullptr);

// Writes pos as FEN into buffer (at least FEN_BUFFER_SIZE bytes); returns the length
// including the terminating NUL.
int write_fen(const Position& pos, char* buffer);

// The dialect named by the text of the FEN_Version option ("Standard", "X-FEN", ...).
Dialect fen_dialect_from_text(const char* text);

}  // namespace vorn
