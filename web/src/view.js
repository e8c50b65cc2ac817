// What the page shows of the game on the board: the position, the move list, the clocks, the
// status line and which game buttons work. It reads the match and changes nothing in it.
import { formatClock } from "./clock.js"
import { levelLabel } from "./settings.js"
import { renderMoves } from "./movelist.js"
import { checkedKing, materialDifference } from "./rules.js"
import { loadOpenings, openingOf } from "./opening.js"

const $ = (id) => document.getElementById(id)
// Below this a countdown clock warns (red).
const LOW_TIME_MS = 10000
const FIGURINE = { q: "\u265b", r: "\u265c", b: "\u265d", n: "\u265e", p: "\u265f" }

export class GameView {
  // onPick(node): a move in the list was clicked (a node of the game's tree).
  constructor({ match, board, graph, onPick }) {
    this.match = match
    this.board = board
    this.graph = graph
    this.onPick = onPick
    this.openings = null
    loadOpenings().then((table) => {
      this.openings = table
      this.drawOpening()
      document.body.dataset.openings = "ready"
    })
  }

  drawClocks() {
    const { clocks, opponent, human, terms } = this.match
    const bottom = this.board.orientation === "w" ? "w" : "b"
    const top = bottom === "w" ? "b" : "w"
    for (const [id, color] of [["clock-top", top], ["clock-bottom", bottom]]) {
      const el = $(id)
      const name = !opponent ? "" : color === human ? " (you)" : ` (Vorn, ${levelLabel(terms.level)})`
      el.querySelector(".who").textContent = (color === "w" ? "White" : "Black") + name
      const time = el.querySelector(".time")
      time.textContent = formatClock(clocks.value(color))
      // A free board has no clock: a time standing at nought would read as a flag fall.
      time.hidden = !opponent
      el.dataset.ms = clocks.value(color).toFixed(1)
      el.classList.toggle("running", clocks.running === color)
      el.classList.toggle("low", clocks.countdown && clocks.value(color) < LOW_TIME_MS && !this.match.game.result)
      el.dataset.color = color
      const { points, pieces } = materialDifference(this.match.game.shownFen)[color]
      const material = el.querySelector(".material")
      material.textContent = points ? `${[...pieces].map((p) => FIGURINE[p.toLowerCase()]).join("")} +${points}` : ""
      material.dataset.points = String(points)
    }
  }

  drawMoves() {
    renderMoves($("move-list"), this.match.game, { onPick: this.onPick })
  }

  // The opening's name for the moves up to the position shown (once its table has come).
  drawOpening() {
    const o = openingOf(this.openings, this.match.game)
    $("opening").textContent = o ? `${o.eco} ${o.name}` : ""
  }

  statusText() {
    const m = this.match
    const { game: g, opponent, analysing, thinking } = m
    if (g.result) return `${g.result.result}${g.result.reason ? " — " + g.result.reason : ""}`
    const side = g.turn(g.moves.length) === "w" ? "White" : "Black"
    if (!opponent) return `Free board: you move both sides (${side} to move). New game plays Vorn.`
    if (m.paused) return "Analysing a copy of the game: you move both sides. Switch analysis off to return to the game."
    if (m.over) return `The game is over; this is a line of your own: you move both sides (${side} to move).`
    if (analysing) return `Analysing: you move both sides (${side} to move).`
    if (m.suspended) return g.turn(g.moves.length) === m.human
      ? `Game paused (${side} to move): make your move or press Resume; the clocks wait.`
      : "Game paused: press Resume and Vorn moves; the clocks wait."
    if (thinking) return `Vorn is thinking (${side})…`
    if (m.looking) return "This is an earlier position: go to the last move (End or ») to play."
    return g.moves.length < 2 ? `Your move (${side}): drag a piece, click two squares or type the move.`
      : `Your move (${side}).`
  }

  draw() {
    const m = this.match
    const g = m.game
    const last = g.view > 0 ? g.moves[g.view - 1] : null
    const shown = g.shownFen.split(" ")[0]
    document.body.dataset.shown = shown
    this.board.setPosition(g.shownFen, last, checkedKing(g.shownFen)).then(() => {
      if (document.body.dataset.shown === shown) document.body.dataset.board = shown
    })
    this.board.enableInput(m.canMove() ? g.turn() : null)
    this.drawMoves()
    this.drawOpening()
    this.drawClocks()
    this.graph.update(g.scores, [null, ...g.line.map((n) => n.mark ?? null)])
    $("fen-text").textContent = g.shownFen
    $("game-status").textContent = this.statusText()
    $("game-status").classList.toggle("over", Boolean(g.result))
    const playing = m.live && !m.analysing
    $("resign").disabled = !playing
    $("offer-draw").disabled = !playing
    $("hint").disabled = !playing || m.thinking || !m.canMove()
    $("take-back").disabled = !m.canTakeBack
    $("resume").hidden = !m.suspended
    document.body.dataset.turn = g.turn(g.moves.length)
    document.body.dataset.plies = String(g.moves.length)
    document.body.dataset.thinking = String(m.thinking)
    document.body.dataset.result = g.result ? g.result.result : ""
  }
}
