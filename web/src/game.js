// The game being played or analysed: its start, a tree of its moves (the main line and its
// variations, with comments and NAGs), the line being followed, the position shown and how it
// ended. `moves` is the line being followed from the start: the main line until a variation is
// picked or played.
import {
  START_FEN, legalMoves, normalFen, positionKey, halfMoveClock, inCheck, insufficientMaterial,
  sideToMove,
} from "./rules.js"

// A node of the tree: the move that led to it (null at the root), what follows (the first child
// continues the main line), its comment, its NAGs (numbers) and the engine's score from White's side.
function node(move, parent) {
  return { move, parent, children: [], comment: "", nags: [], score: null }
}

export class Game {
  constructor({ fen = START_FEN, chess960 = false } = {}) {
    this.chess960 = chess960
    this.startFen = normalFen(fen, chess960)
    this.root = node(null, null)
    this.line = [] // the nodes of the line followed, one per move
    this.moves = [] // their moves: {san, uci, from, to, promotion, castle, rook, after}
    this.view = 0 // the number of moves played up to the position shown
    this.declared = null // a result the main line was given from outside (a PGN's)
    this.result = null // {result: "1-0"|"0-1"|"1/2-1/2", reason}
    // Per position of the line: the score from White's side ({cp}|{mate}), kept on its node.
    this.scores = new Proxy([], {
      get: (_, key) => {
        if (key === "length") return this.line.length + 1
        if (typeof key === "string" && /^\d+$/.test(key)) return this.nodeAt(Number(key))?.score ?? null
        const array = this.line.map((n) => n.score)
        array.unshift(this.root.score)
        const v = array[key]
        return typeof v === "function" ? v.bind(array) : v
      },
      set: (_, key, value) => {
        if (key === "length") return true
        const n = /^\d+$/.test(key) ? this.nodeAt(Number(key)) : null
        if (n) n.score = value
        return true
      },
    })
    // A position given from outside may be over already (mate, stalemate).
    this.result = this.judge()
  }

  // A game of its own with the line followed here, its scores and the position shown.
  copy() {
    const g = new Game({ fen: this.startFen, chess960: this.chess960 })
    g.root.score = this.root.score
    for (const n of this.line) g.play(n.move).score = n.score
    g.show(this.view)
    return g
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

  // The node of the line after `ply` moves (the root at 0).
  nodeAt(ply) {
    return ply === 0 ? this.root : this.line[ply - 1]
  }

  get shownNode() {
    return this.nodeAt(this.view)
  }

  legalMoves(ply = this.view) {
    return legalMoves(this.fenAt(ply), this.chess960)
  }

  turn(ply = this.view) {
    return sideToMove(this.fenAt(ply))
  }

  // Whether a node lies on the main line (each of its moves the first choice).
  isMain(n) {
    for (; n.parent; n = n.parent) if (n.parent.children[0] !== n) return false
    return true
  }

  // Follows the line through `n` (then the first choices after it) and shows the position at `n`.
  select(n) {
    const path = []
    for (let m = n; m.parent; m = m.parent) path.unshift(m)
    const view = path.length
    for (let m = n; m.children.length; m = m.children[0]) path.push(m.children[0])
    this.line = path
    this.moves = path.map((m) => m.move)
    this.view = view
    this.result = this.judge()
  }

  // Plays a move (one of legalMoves) at the shown position. Where the line already goes on with
  // that move, it is followed; a move the tree has from here is taken; else the move is added:
  // at the end of the line it extends it, earlier it starts a variation and the line goes on there.
  play(move) {
    const parent = this.shownNode
    const known = parent.children.find((c) => c.move.uci === move.uci)
    if (known) {
      if (this.line[this.view] === known) {
        this.view++
        this.result = this.judge()
      } else this.select(known)
      return known
    }
    const child = this.addChild(parent, move)
    this.select(child)
    return child
  }

  // The node for `move` after `parent`: the one there, or a new last choice (the first is the main line).
  addChild(parent, move) {
    const known = parent.children.find((c) => c.move.uci === move.uci)
    if (known) return known
    const child = node(move, parent)
    parent.children.push(child)
    return child
  }

  // Drops the last `plies` moves of the line from the tree (a move taken back in a game).
  takeBack(plies) {
    const n = Math.max(0, this.moves.length - plies)
    const keep = this.nodeAt(n)
    const dropped = this.line[n]
    if (dropped) keep.children = keep.children.filter((c) => c !== dropped)
    this.select(keep)
  }

  show(ply) {
    this.view = Math.max(0, Math.min(this.moves.length, ply))
  }

  // How the game stands after the line's last move: null while it goes on.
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
    const last = this.line.at(-1) ?? this.root
    return this.declared && !last.children.length && this.isMain(last) ? this.declared : null
  }

  // The UCI moves from the start to a position, for "position fen ... moves ...".
  ucisTo(ply = this.view) {
    return this.moves.slice(0, ply).map((m) => m.uci)
  }
}
