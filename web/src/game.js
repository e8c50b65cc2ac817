// The game being played or analysed: its start, its moves, the position shown and how it ended.
import {
  START_FEN, legalMoves, normalFen, positionKey, halfMoveClock, inCheck, insufficientMaterial,
  sideToMove,
} from "./rules.js"

export class Game {
  constructor({ fen = START_FEN, chess960 = false } = {}) {
    this.chess960 = chess960
    this.startFen = normalFen(fen, chess960)
    this.moves = [] // {san, uci, from, to, promotion, castle, rook, after, score}
    this.view = 0 // the number of moves played up to the position shown
    this.result = null // {result: "1-0"|"0-1"|"1/2-1/2", reason}
    this.scores = [null] // per position: engine score from White's side {cp}|{mate}
  }

  fenAt(ply) {
    return ply === 0 ? this.startFen : this.moves[ply - 1].after
  }

  get fen() {
    return this.fenAt(this.moves.length)
  }

  get shownFen() {
    return this.fenAt(this.view)
  }

  get atEnd() {
    return this.view === this.moves.length
  }

  legalMoves(ply = this.view) {
    return legalMoves(this.fenAt(ply), this.chess960)
  }

  turn(ply = this.view) {
    return sideToMove(this.fenAt(ply))
  }

  // Plays a move (one of legalMoves) at the shown position; moves after it are dropped.
  play(move) {
    this.moves.length = this.view
    this.scores.length = this.view + 1
    this.moves.push(move)
    this.scores.push(null)
    this.view = this.moves.length
    this.result = this.judge()
  }

  takeBack(plies) {
    const n = Math.max(0, this.moves.length - plies)
    this.moves.length = n
    this.scores.length = n + 1
    this.view = n
    this.result = this.judge()
  }

  show(ply) {
    this.view = Math.max(0, Math.min(this.moves.length, ply))
  }

  // How the game stands after its last move: null while it goes on.
  judge() {
    const fen = this.fen
    const winner = sideToMove(fen) === "w" ? "0-1" : "1-0"
    if (legalMoves(fen, this.chess960).length === 0) {
      return inCheck(fen) ? { result: winner, reason: "checkmate" } : { result: "1/2-1/2", reason: "stalemate" }
    }
    if (insufficientMaterial(fen)) return { result: "1/2-1/2", reason: "insufficient material" }
    if (halfMoveClock(fen) >= 100) return { result: "1/2-1/2", reason: "fifty-move rule" }
    const key = positionKey(fen)
    let seen = 0
    for (let ply = 0; ply <= this.moves.length; ply++) if (positionKey(this.fenAt(ply)) === key) seen++
    if (seen >= 3) return { result: "1/2-1/2", reason: "threefold repetition" }
    return null
  }

  // The UCI moves from the start to a position, for "position fen ... moves ...".
  ucisTo(ply = this.view) {
    return this.moves.slice(0, ply).map((m) => m.uci)
  }
}
