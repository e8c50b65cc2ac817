// Analysis of the shown position: an infinite search with three lines while it is switched on,
// shown in the panel with an arrow for the best move, its score kept for the graph. It follows
// the match: a new shown position restarts the search.
import { whiteScore } from "./analysis.js"

const LINES = 3
const GRAPH_MS = 250

export class Analyser {
  constructor({ match, panel, board, graph, checkbox }) {
    this.match = match
    this.panel = panel
    this.board = board
    this.graph = graph
    this.checkbox = checkbox
    this.graphPending = false
    match.addEventListener("position", () => {
      if (match.analysing) this.run()
    })
    match.addEventListener("analysing", (e) => {
      checkbox.checked = e.detail.on
      if (!e.detail.on) this.clear()
    })
    checkbox.addEventListener("change", () => match.setAnalysing(checkbox.checked))
  }

  clear() {
    this.panel.clear()
    this.board.showArrow(null)
  }

  run() {
    const { engine, game: g } = this.match
    if (!engine) {
      this.panel.clear("The engine is still loading.")
      return
    }
    const ply = g.view
    const fen = g.shownFen
    this.clear()
    if (g.legalMoves(ply).length === 0) {
      this.panel.clear("No legal moves in this position.")
      return
    }
    engine.search({
      options: { UCI_Chess960: g.chess960, MultiPV: LINES, UCI_LimitStrength: false },
      newGame: this.match.takeFresh(),
      fen: g.startFen,
      moves: g.ucisTo(ply),
      go: "infinite",
      onInfo: (info) => {
        const best = this.panel.add(info, fen, g.chess960)
        if (best) this.board.showArrow(best)
        if (info.score && (info.multipv || 1) === 1 && info.pv) {
          g.scores[ply] = whiteScore(info.score, fen)
          this.scheduleGraph()
        }
      },
      onDone: () => {},
    })
  }

  // The graph is redrawn at most every GRAPH_MS while the scores come in.
  scheduleGraph() {
    if (this.graphPending) return
    this.graphPending = true
    setTimeout(() => {
      this.graphPending = false
      this.graph.update(this.match.game.scores)
    }, GRAPH_MS)
  }
}
