// Winning chances: a score turned into White's expected result from 0 (Black wins) to 1 (White
// wins), a logistic curve on which +1 pawn is about 0.64 and +3 pawns about 0.85. The evaluation
// bar draws it and the game review measures a move by how much of it the move gave away.
const SCALE = 400 // centipawns for a tenfold change of the odds

export function whiteChance(score) {
  if (!score) return 0.5
  // A mate to come, or one on the board ({mate: 0, winner}).
  if (score.mate !== undefined) return score.mate > 0 || score.winner === "w" ? 1 : 0
  return 1 / (1 + 10 ** (-score.cp / SCALE))
}
