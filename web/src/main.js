// The page: makes its parts and wires them to each other, to the page's controls and to the engine.
import { Engine } from "./engine.js"
import { Match } from "./match.js"
import { BoardView } from "./board.js"
import { AnalysisPanel } from "./analysis.js"
import { Analyser } from "./analyser.js"
import { ScoreGraph } from "./graph.js"
import { SettingsForm } from "./settings.js"
import { GameIO } from "./io.js"
import { GameView } from "./view.js"
import { Messages } from "./messages.js"

const ENGINE_DIR = "./engine"
// The worker script's file name, filled in by the build from the engine's folder.
const ENGINE_WORKER = __ENGINE_WORKER__

const $ = (id) => document.getElementById(id)
const messages = new Messages($("messages"))
const say = (text, kind) => messages.say(text, kind)
const form = new SettingsForm($("setup"))
const match = new Match({ say })
const board = new BoardView($("board"), {
  legalFrom: (square) => (match.canMove() ? match.game.legalMoves().filter((m) => m.from === square) : []),
  onMove: (from, to, promotion) => match.dropped(from, to, promotion),
})
const graph = new ScoreGraph($("graph"), { onPick: (ply) => match.show(ply) })
const view = new GameView({ match, board, graph, onPick: (ply) => match.show(ply) })
new Analyser({ match, panel: new AnalysisPanel($("analysis")), board, graph, checkbox: $("analyse") })
const io = new GameIO({ match, say, pgnBox: $("pgn-input") })

match.addEventListener("change", () => view.draw())
match.addEventListener("tick", () => view.drawClocks())
match.addEventListener("orientation", (e) => board.setOrientation(e.detail.color))

function newGame() {
  form.read()
  messages.clear()
  const chess960 = form.values.chess960 ? form.chess960Number() : null
  match.newGame({ human: form.color(), terms: { level: form.level, control: form.control() }, chess960 })
  if (chess960 !== null) say(`Chess960 start position number ${chess960}. Castle by moving the king onto its rook.`, "info")
}

$("new-game").addEventListener("click", newGame)
$("take-back").addEventListener("click", () => match.takeBack())
$("flip").addEventListener("click", async () => {
  await board.flip()
  view.drawClocks()
})
$("resign").addEventListener("click", () => match.resign())
$("offer-draw").addEventListener("click", () => match.offerDraw())
$("move-form").addEventListener("submit", (e) => {
  e.preventDefault()
  if (match.typed($("move-input").value)) $("move-input").value = ""
})
$("fen-form").addEventListener("submit", (e) => {
  e.preventDefault()
  io.setFen($("fen-input").value)
})
$("pgn-load").addEventListener("click", () => io.loadPgn($("pgn-input").value))
$("pgn-copy").addEventListener("click", () => io.copyPgn())
$("pgn-download").addEventListener("click", () => io.downloadPgn())
$("nav-first").addEventListener("click", () => match.showFirst())
$("nav-prev").addEventListener("click", () => match.step(-1))
$("nav-next").addEventListener("click", () => match.step(1))
$("nav-last").addEventListener("click", () => match.showLast())
document.addEventListener("keydown", (e) => {
  if (e.target.closest("input, textarea, select")) return
  const keys = { ArrowLeft: () => match.step(-1), ArrowRight: () => match.step(1), Home: () => match.showFirst(),
    End: () => match.showLast() }
  if (!(e.key in keys)) return
  keys[e.key]()
  e.preventDefault()
})

view.draw()

const loadStart = performance.now()
Engine.start(ENGINE_DIR, ENGINE_WORKER, {
  onError: (text) => say(`Engine: ${text}`),
  onBusy: (busy) => { document.body.dataset.searching = String(busy) },
}).then((engine) => {
  match.setEngine(engine)
  const ms = Math.round(performance.now() - loadStart)
  $("engine-status").textContent = `${engine.name} is ready, running in your browser`
  document.body.dataset.engine = "ready"
  document.body.dataset.engineReadyMs = String(Math.round(performance.now()))
  document.body.dataset.engineLoadMs = String(ms)
  form.fillLevels(engine)
  if (!match.game.moves.length) {
    // The first visit: a game as White is ready to be played.
    match.newGame({ human: form.values.color === "b" ? "b" : "w", terms: { level: form.level, control: form.control() } })
  } else if (match.analysing) match.changed()
  else match.engineTurn()
}).catch((e) => {
  $("engine-status").textContent = "The engine could not start"
  document.body.dataset.engine = "failed"
  say(`The engine could not start: ${e.message}`)
})
