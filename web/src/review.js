// Game review: each position of the line searched to a fixed depth, and each move marked by how
// much of the mover's winning chances (chances.js, 0 to 1) it gave away: an inaccuracy from 0.10,
// a mistake from 0.20, a blunder from 0.30.
import { whiteChance } from "./chances.js"
import { whiteScore } from "./analysis.js"
import { inCheck, legalMoves, sideToMove, findMove } from "./rules.js"

export const REVIEW_DEPTH = 12
export const MARKS = [["blunder", 0.3, "??", 4], ["mistake", 0.2, "?", 2], ["inaccuracy", 0.1, "?!", 6]]

export function markGlyph(mark) {
  return MARKS.find(([m]) => m === mark)?.[2] ?? ""
}

// The NAG of a mark ($6 ?!, $2 ?, $4 ??), for the PGN.
export function markNag(mark) {
  return MARKS.find(([m]) => m === mark)?.[3]
}

// The mark of a move by `mover` from the scores (White's side) before and after it, or null.
export function markOf(before, after, mover) {
  if (!before || !after) return null
  const drop = mover === "w" ? whiteChance(before) - whiteChance(after) : whiteChance(after) - whiteChance(before)
  return MARKS.find(([, at]) => drop >= at - 1e-9)?.[0] ?? null
}

// marks[ply] for the move that led to position ply (marks[0] is null), and each side's counts,
// from the scores and FENs of the positions of a line.
export function summarise(scores, fens) {
  const marks = [null]
  const counts = { w: { inaccuracy: 0, mistake: 0, blunder: 0 }, b: { inaccuracy: 0, mistake: 0, blunder: 0 } }
  for (let ply = 1; ply < scores.length; ply++) {
    const mover = sideToMove(fens[ply - 1])
    const mark = markOf(scores[ply - 1], scores[ply], mover)
    marks.push(mark)
    if (mark) counts[mover][mark]++
  }
  return { marks, counts }
}

// The score of a position with no legal moves: mate for the other side, or a draw.
export function endScore(fen) {
  if (!inCheck(fen)) return { cp: 0 }
  return { mate: 0, winner: sideToMove(fen) === "w" ? "b" : "w" }
}

// Searches every position of the game's line (as it is when called), in order; onProgress(done,
// total) after each. Resolves with {nodes, fens, scores} (White's side), one per position, or with
// null when another search or a cancel stopped it.
export function reviewGame(engine, game, { depth = REVIEW_DEPTH, onProgress = () => {} } = {}) {
  const nodes = [game.root, ...game.line]
  const fens = nodes.map((n) => (n.move ? n.move.after : game.startFen))
  const ucis = game.line.map((n) => n.move.uci)
  const total = nodes.length
  const scores = []
  const bests = [] // the search's best move (UCI) in each position
  return new Promise((resolve) => {
    const next = (ply) => {
      if (ply === total) {
        resolve({ nodes, fens, scores, bests })
        return
      }
      const fen = fens[ply]
      if (legalMoves(fen, game.chess960).length === 0) {
        scores.push(endScore(fen))
        bests.push(null)
        onProgress(ply + 1, total)
        next(ply + 1)
        return
      }
      let last = null
      let best = null
      engine.search({
        options: { UCI_Chess960: game.chess960, MultiPV: 1, UCI_LimitStrength: false, Mode: "Strong" },
        newGame: ply === 0,
        fen: game.startFen,
        moves: ucis.slice(0, ply),
        go: `depth ${depth}`,
        onInfo: (info) => {
          if (info.score && info.pv && (info.multipv || 1) === 1 && !info.score.bound) {
            last = info.score
            best = info.pv[0]
          }
        },
        onStopped: () => resolve(null),
        onDone: () => {
          scores.push(whiteScore(last, fen))
          bests.push(best)
          onProgress(ply + 1, total)
          next(ply + 1)
        },
      })
    }
    next(0)
  })
}

const NAMES = { inaccuracy: "Inaccuracies", mistake: "Mistakes", blunder: "Blunders" }

// The review on the page: its button, progress bar and table of counts. The scores and marks go
// on the game's nodes, where the move list and the graph show them.
export class ReviewPanel {
  // match: the match whose game is reviewed; stopAnalysis(): switches analysis off first.
  constructor({ match, button, panel, progress, table, stopAnalysis, depth = REVIEW_DEPTH }) {
    Object.assign(this, { match, button, panel, progress, table, stopAnalysis, depth })
    this.running = false
    button.addEventListener("click", () => this.run())
    match.addEventListener("change", () => this.drawButton())
  }

  // A game can be reviewed when it has moves and no game against Vorn is going on in it.
  get possible() {
    const { game: g, opponent } = this.match
    return Boolean(this.match.engine) && g.moves.length > 0 && (!opponent || Boolean(g.result))
  }

  drawButton() {
    // The counts belong to the game reviewed: another game hides them.
    if (!this.running && this.reviewed !== this.match.game) this.panel.hidden = true
    this.button.disabled = this.running || !this.possible
    document.body.dataset.review = this.running ? "running" : this.panel.hidden ? "" : "done"
  }

  async run() {
    if (this.running || !this.possible) return
    this.stopAnalysis()
    const { match } = this
    const game = match.game
    this.running = true
    this.panel.hidden = false
    this.table.replaceChildren()
    this.progress.value = 0
    this.drawButton()
    const started = performance.now()
    const done = await reviewGame(match.engine, game, {
      depth: this.depth,
      onProgress: (n, total) => { this.progress.value = n / total },
    })
    this.running = false
    document.body.dataset.reviewMs = String(Math.round(performance.now() - started))
    if (done && game === match.game) {
      this.reviewed = game
      const { marks, counts } = summarise(done.scores, done.fens)
      done.nodes.forEach((n, i) => {
        n.score = done.scores[i]
        n.mark = marks[i]
        // What the search preferred where a move was marked.
        const best = marks[i] && done.bests[i - 1]
        const move = best && findMove(legalMoves(done.fens[i - 1], game.chess960), best, game.chess960)
        n.better = move && move.uci !== n.move.uci ? move.san : null
      })
      this.drawCounts(counts)
      match.changed({ position: false })
    } else this.panel.hidden = true
    this.drawButton()
  }

  drawCounts(counts) {
    const row = (cells, tag = "td") => {
      const tr = document.createElement("tr")
      for (const c of cells) {
        const td = document.createElement(tag)
        td.textContent = c
        tr.append(td)
      }
      return tr
    }
    const head = row(["", "White", "Black"], "th")
    const rows = MARKS.slice().reverse().map(([mark, , glyph]) => {
      const r = row([`${NAMES[mark]} (${glyph})`, counts.w[mark], counts.b[mark]])
      r.className = `mark-${mark}`
      r.dataset.mark = mark
      return r
    })
    const caption = document.createElement("caption")
    caption.textContent = `Depth ${this.depth}; marked by the mover's drop in winning chances: ` +
      MARKS.slice().reverse().map(([, at, glyph]) => `${glyph} from ${Math.round(at * 100)}%`).join(", ")
    this.table.replaceChildren(caption, head, ...rows)
  }
}
