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
import { Sounds } from "./sound.js"
import { GameCues } from "./cues.js"
import { EvalBar } from "./evalbar.js"
import { ReviewPanel } from "./review.js"
import { gameToHash, hashToGame } from "./address.js"
import { ask } from "./confirm.js"
import { ResultBox } from "./result.js"
import { GameStore } from "./store.js"
import { gameToPgn } from "./pgn.js"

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
const view = new GameView({ match, board, graph, onPick: (node) => match.select(node) })
const bar = new EvalBar($("eval-bar"))
bar.setOrientation(board.orientation)
const panel = new AnalysisPanel($("analysis"), { onPick: (moves) => match.playLine(moves) })
const analyser = new Analyser({ match, panel, board, graph, checkbox: $("analyse"), bar, lines: () => form.values.lines })
const io = new GameIO({ match, say, succeeded: () => messages.succeeded(), pgnBox: $("pgn-input") })
const store = new GameStore({ match, pgnOf: (game) => gameToPgn(game, io.headers()), list: $("last-games-list") })
new ReviewPanel({ match, button: $("review"), panel: $("review-panel"), progress: $("review-progress"),
  table: $("review-counts"), stopAnalysis: () => match.analysing && match.setAnalysing(false) })
const sounds = new Sounds()
sounds.mount($("sound"))
board.setColours(form.values.boardColours)
form.onChange = (id) => {
  if (id === "lines") analyser.restart()
  if (id === "board-colours") board.setColours(form.values.boardColours)
}
const terms = () => ({ level: form.level, control: form.control(), instant: form.values.instant })

match.addEventListener("change", () => view.draw())
new GameCues({ match, sounds, announce: $("announce"), board })
// The address names the position or game of a free board (or a finished game), so a link opens it.
match.addEventListener("change", () => {
  const g = match.game
  const hash = !match.opponent || g.result ? gameToHash(g) : ""
  if (hash !== location.hash) history.replaceState(null, "", hash || location.pathname + location.search)
})
match.addEventListener("tick", () => view.drawClocks())
match.addEventListener("orientation", (e) => {
  board.setOrientation(e.detail.color)
  bar.setOrientation(e.detail.color)
})
match.addEventListener("move", (e) => {
  if (!e.detail.byVorn) messages.succeeded()
})

new ResultBox({ match, element: $("result-box"), on: {
  rematch: () => {
    const start = match.headers.Chess960Start
    match.newGame({ human: match.human === "w" ? "b" : "w", terms: match.terms, chess960: start === undefined ? null : Number(start) })
  },
  newGame: () => newGame(),
  analyse: () => {
    match.setAnalysing(true)
    match.showFirst()
  },
} })
$("resume").addEventListener("click", () => match.resume())

function newGame() {
  form.read()
  messages.succeeded()
  const chess960 = form.values.chess960 ? form.chess960Number() : null
  match.newGame({ human: form.color(), terms: terms(), chess960 })
  if (chess960 !== null) say(`Chess960 start position number ${chess960}. Castle by moving the king onto its rook.`, "info")
}

$("new-game").addEventListener("click", newGame)
$("take-back").addEventListener("click", () => match.takeBack())
$("flip").addEventListener("click", async () => {
  await board.flip()
  bar.setOrientation(board.orientation)
  view.drawClocks()
})
$("resign").addEventListener("click", async () => {
  if (await ask("Resign this game?", "Resign")) match.resign()
})
$("hint").addEventListener("click", () => match.hint((uci) => board.showArrows([uci], { hint: true })))
$("play-from-here").addEventListener("click", () => {
  form.read()
  messages.succeeded()
  match.playFrom(terms())
})
$("fen-copy").addEventListener("click", async () => {
  const fen = match.game.shownFen
  try {
    await navigator.clipboard.writeText(fen)
    say("FEN copied.", "info")
  } catch {
    $("fen-input").value = fen
    say("FEN placed in the FEN box: copy it from there.", "info")
  }
})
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
  // The board's keyboard cursor takes the arrow keys while the board has the focus.
  if (e.defaultPrevented || e.target.closest("input, textarea, select, svg")) return
  const keys = { ArrowLeft: () => match.step(-1), ArrowRight: () => match.step(1), Home: () => match.showFirst(),
    End: () => match.showLast() }
  if (!(e.key in keys)) return
  keys[e.key]()
  e.preventDefault()
})

// A link with a position or game opens it on a free board, unless it is the finished game against
// Vorn that was on the board before a reload: that comes back as the game it was.
let fromAddress = false
try {
  const game = hashToGame(location.hash)
  if (game) {
    if (!store.reopenCurrent(game)) match.load(game)
    fromAddress = true
  }
} catch (e) {
  say(`The position in the address was not opened: ${e.message}`)
}
// Else the game on the board before a reload comes back, paused.
if (!fromAddress) store.reopenCurrent()
view.draw()
if ("serviceWorker" in navigator) {
  navigator.serviceWorker.register("./sw.js").catch((e) => say(`Offline use is not available: ${e.message}`, "info"))
}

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
  if (!match.game.moves.length && !fromAddress && !match.opponent) {
    // The first visit: a game as White is ready to be played.
    match.newGame({ human: form.values.color === "b" ? "b" : "w", terms: terms() })
  } else if (match.analysing) match.changed()
  else match.engineTurn()
}).catch((e) => {
  $("engine-status").textContent = "The engine could not start"
  document.body.dataset.engine = "failed"
  say(`The engine could not start: ${e.message}`)
})
