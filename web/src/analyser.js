// Analysis of the shown position: an infinite search with 1-5 lines while it is switched on,
// shown in the panel with an arrow per line (the best strongest) and the evaluation bar, its
// score kept for the graph. It follows the match: a new shown position restarts the search.
import { whiteScore } from "./analysis.js"
import { endScore } from "./review.js"

const GRAPH_MS = 250

export class Analyser {
  // lines(): the number of lines asked for; bar: the evaluation bar.
  constructor({ match, panel, board, graph, checkbox, bar, lines = () => 3 }) {
    this.match = match
    this.panel = panel
    this.board = board
    this.graph = graph
    this.checkbox = checkbox
    this.bar = bar
    this.lines = lines
    this.graphPending = false
    match.addEventListener("position", () => {
      if (match.analysing) this.run()
    })
    match.addEventListener("analysing", (e) => {
      checkbox.checked = e.detail.on
      bar?.show(e.detail.on)
      if (!e.detail.on) this.clear()
    })
    checkbox.addEventListener("change", () => match.setAnalysing(checkbox.checked))
  }

  clear() {
    this.panel.clear()
    this.board.showArrow(null)
    this.bar?.set(null)
  }

  // A new number of lines: the search starts again with it.
  restart() {
    if (this.match.analysing) this.run()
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
      this.bar?.set(endScore(fen))
      return
    }
    engine.search({
      options: { UCI_Chess960: g.chess960, MultiPV: this.lines(), UCI_LimitStrength: false, Mode: "Strong" },
      newGame: this.match.takeFresh(),
      fen: g.startFen,
      moves: g.ucisTo(ply),
      go: "infinite",
      onInfo: (info) => {
        const before = this.panel.firstMoves().join()
        this.panel.add(info, fen, g.chess960)
        const firsts = this.panel.firstMoves()
        if (firsts.join() !== before) this.board.showArrows(firsts)
        if (info.score && (info.multipv || 1) === 1 && info.pv) {
          g.scores[ply] = whiteScore(info.score, fen)
          this.bar?.set(g.scores[ply])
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
