// The page: wires the engine, the game, the board, the clocks, the analysis and the graph.
import { Engine } from "./engine.js"
import { Game } from "./game.js"
import { BoardView } from "./board.js"
import { Clocks, formatClock } from "./clock.js"
import { AnalysisPanel, whiteScore } from "./analysis.js"
import { ScoreGraph } from "./graph.js"
import { loadSettings, saveSettings } from "./settings.js"
import { gameToPgn, pgnToGame } from "./pgn.js"
import { START_FEN, chess960Fen, fenError, findMove, bareKing, fullMoveNumber } from "./rules.js"

const ENGINE_DIR = "./engine"
// The worker script's file name, filled in by the build from the engine's folder.
const ENGINE_WORKER = globalThis.VORN_ENGINE_WORKER ?? __ENGINE_WORKER__
const LEVEL_STEP = 200
// Vorn takes a draw only past the opening and when its own score is this close to equal.
const DRAW_MIN_MOVE = 21
const DRAW_MAX_CP = 25

const $ = (id) => document.getElementById(id)
const settings = loadSettings()

const state = {
  engine: null,
  game: new Game(),
  opponent: false, // a game against Vorn (else a free board: the person moves both sides)
  human: "w",
  level: "full",
  control: null,
  analysing: false,
  thinking: false,
  newGame: true,
  lastEngineScore: null, // Vorn's own score (its side) after its latest move
  headers: {},
}

const board = new BoardView($("board"), {
  legalFrom: (square) => (canMove() ? state.game.legalMoves().filter((m) => m.from === square) : []),
  onMove: (from, to, promotion) => boardMove(from, to, promotion),
})
const clocks = new Clocks({ onTick: drawClocks, onFlag: flagFell })
const analysis = new AnalysisPanel($("analysis"))
const graph = new ScoreGraph($("graph"), { onPick: (ply) => showPly(ply) })

// ---- messages ----

function message(text, kind = "error") {
  const p = document.createElement("p")
  p.className = kind
  p.textContent = text
  $("messages").append(p)
  while ($("messages").children.length > 3) $("messages").firstElementChild.remove()
  if (kind === "info") setTimeout(() => p.remove(), 6000)
}

function clearMessages() {
  $("messages").replaceChildren()
}

// ---- settings form ----

function levelLabel(level) {
  return level === "full" ? "full strength" : `Elo ${level}`
}

function fillLevels() {
  const select = $("level")
  const opt = state.engine?.options.get("UCI_Elo")
  select.replaceChildren()
  const full = document.createElement("option")
  full.value = "full"
  full.textContent = opt?.max ? `Full strength (about ${opt.max})` : "Full strength"
  select.append(full)
  if (opt && opt.min !== undefined && opt.max !== undefined && state.engine.has("UCI_LimitStrength")) {
    for (let elo = opt.min; elo < opt.max; elo += LEVEL_STEP) {
      const o = document.createElement("option")
      o.value = String(elo)
      o.textContent = `Elo ${elo}`
      select.append(o)
    }
  }
  const wanted = String(settings.level)
  select.value = [...select.options].some((o) => o.value === wanted) ? wanted : "full"
}

function readForm() {
  settings.color = $("color").value
  settings.level = $("level").value
  settings.timeMode = $("time-mode").value
  settings.seconds = Math.max(0.1, Number($("seconds").value) || 5)
  settings.minutes = Math.max(0.5, Number($("minutes").value) || 5)
  settings.increment = Math.max(0, Number($("increment").value) || 0)
  settings.chess960 = $("chess960").checked
  $("setup").querySelector(".grid").classList.toggle("clock-mode", settings.timeMode === "clock")
  saveSettings(settings)
}

function writeForm() {
  $("color").value = settings.color
  $("time-mode").value = settings.timeMode
  $("seconds").value = settings.seconds
  $("minutes").value = settings.minutes
  $("increment").value = settings.increment
  $("chess960").checked = settings.chess960
  $("setup").querySelector(".grid").classList.toggle("clock-mode", settings.timeMode === "clock")
}

function controlText(control) {
  return control.mode === "clock" ? `${control.minutes} min + ${control.increment} s` : `${control.seconds} s per move`
}

// ---- drawing ----

function drawClocks() {
  const bottom = board.orientation === "w" ? "w" : "b"
  const top = bottom === "w" ? "b" : "w"
  for (const [id, color] of [["clock-top", top], ["clock-bottom", bottom]]) {
    const el = $(id)
    const name = !state.opponent ? "" : color === state.human ? " (you)" : ` (Vorn, ${levelLabel(state.level)})`
    el.querySelector(".who").textContent = (color === "w" ? "White" : "Black") + name
    el.querySelector(".time").textContent = formatClock(clocks.value(color))
    el.dataset.ms = clocks.value(color).toFixed(1)
    el.classList.toggle("running", clocks.running === color)
    el.dataset.color = color
  }
}

function drawMoves() {
  const list = $("move-list")
  const g = state.game
  list.replaceChildren()
  let number = Number(g.startFen.split(" ")[5])
  let white = g.startFen.split(" ")[1] === "w"
  let li = null
  g.moves.forEach((m, i) => {
    if (white || !li) {
      li = document.createElement("li")
      const num = document.createElement("span")
      num.className = "num"
      num.textContent = `${number}.`
      li.append(num)
      if (!white) li.append(document.createElement("span"))
      list.append(li)
    }
    const span = document.createElement("span")
    span.className = "move"
    span.textContent = m.san
    span.dataset.ply = String(i + 1)
    if (g.view === i + 1) span.classList.add("current")
    span.addEventListener("click", () => showPly(i + 1))
    li.append(span)
    if (!white) {
      number++
      li = null
    }
    white = !white
  })
  list.querySelector(".current")?.scrollIntoView({ block: "nearest" })
}

function statusText() {
  const g = state.game
  if (g.result) return `${g.result.result}${g.result.reason ? " — " + g.result.reason : ""}`
  const side = g.turn(g.moves.length) === "w" ? "White" : "Black"
  if (!state.opponent) return `Free board: you move both sides (${side} to move). New game plays Vorn.`
  if (state.analysing) return "Game paused while analysing. Switch analysis off to go on."
  if (state.thinking) return `Vorn is thinking (${side})…`
  return g.moves.length < 2 ? `Your move (${side}): drag a piece, click two squares or type the move.`
    : `Your move (${side}).`
}

function draw() {
  const g = state.game
  const last = g.view > 0 ? g.moves[g.view - 1] : null
  const shown = g.shownFen.split(" ")[0]
  document.body.dataset.shown = shown
  board.setPosition(g.shownFen, last).then(() => {
    if (document.body.dataset.shown === shown) document.body.dataset.board = shown
  })
  board.enableInput(canMove() ? g.turn() : null)
  drawMoves()
  drawClocks()
  graph.update(g.scores)
  $("game-status").textContent = statusText()
  $("game-status").classList.toggle("over", Boolean(g.result))
  const playing = state.opponent && !g.result
  $("resign").disabled = !playing
  $("offer-draw").disabled = !playing || state.analysing
  $("take-back").disabled = g.moves.length === 0
  document.body.dataset.turn = g.turn(g.moves.length)
  document.body.dataset.plies = String(g.moves.length)
  document.body.dataset.thinking = String(state.thinking)
  document.body.dataset.result = g.result ? g.result.result : ""
}

// ---- moves ----

function canMove() {
  const g = state.game
  if (g.result && !state.analysing) return false
  if (!state.opponent || state.analysing) return !g.result || state.analysing
  return g.atEnd && !state.thinking && g.turn() === state.human
}

function boardMove(from, to, promotion) {
  if (from === null) {
    draw()
    return false
  }
  const moves = state.game.legalMoves().filter((m) => m.from === from)
  const move = moves.find((m) => (m.to === to || (m.castle && m.rook === to)) &&
    (!m.promotion || m.promotion === promotion) && (!m.castle || !state.game.chess960 || m.rook === to))
  if (!move) return false
  // The board finishes its own drawing of the move first; then the real position is shown.
  setTimeout(() => playMove(move), 0)
  return true
}

function playMove(move) {
  const g = state.game
  if (state.opponent && !state.analysing && g.turn() !== state.human) return
  g.play(move)
  afterMove()
}

function afterMove() {
  const g = state.game
  if (state.opponent && !state.analysing) {
    if (g.result) clocks.stop()
    else clocks.start(g.turn())
  }
  draw()
  if (state.analysing) analyse()
  else engineTurn()
}

function engineTurn() {
  const g = state.game
  if (!state.engine || !state.opponent || state.analysing || g.result) return
  if (g.turn(g.moves.length) === state.human || state.thinking) return
  state.thinking = true
  const fenBefore = g.fen
  let last = null
  const limited = state.level !== "full" && state.engine.has("UCI_LimitStrength")
  const options = { UCI_Chess960: g.chess960, MultiPV: 1, UCI_LimitStrength: limited }
  if (limited) options.UCI_Elo = state.level
  const asked = performance.now()
  state.engine.search({
    options,
    newGame: state.newGame,
    fen: g.startFen,
    moves: g.ucisTo(g.moves.length),
    go: clocks.goArgs(),
    onInfo: (info) => {
      if (info.score && (info.multipv || 1) === 1) last = info
    },
    onDone: (best) => {
      state.thinking = false
      document.body.dataset.replyMs = String(Math.round(performance.now() - asked))
      if (g !== state.game || g.fen !== fenBefore) return
      const move = best && findMove(g.legalMoves(g.moves.length), best, g.chess960)
      if (!move) {
        message(`Vorn answered with a move the page does not know: ${best}`)
        draw()
        return
      }
      const follow = g.atEnd
      const view = g.view
      g.show(g.moves.length)
      g.play(move)
      if (last) {
        g.scores[g.moves.length] = whiteScore(last.score, fenBefore)
        state.lastEngineScore = last.score
      }
      if (!follow) g.show(view)
      afterMove()
    },
  })
  state.newGame = false
  draw()
}

function flagFell(color) {
  const g = state.game
  const other = color === "w" ? "b" : "w"
  g.result = bareKing(g.fen, other)
    ? { result: "1/2-1/2", reason: `${color === "w" ? "White" : "Black"}'s time ran out; the other side cannot mate` }
    : { result: color === "w" ? "0-1" : "1-0", reason: `${color === "w" ? "White" : "Black"} lost on time` }
  state.engine?.cancel()
  state.thinking = false
  draw()
}

function newGame() {
  readForm()
  clearMessages()
  state.engine?.cancel()
  state.thinking = false
  let fen = START_FEN
  if (settings.chess960) {
    const typed = $("chess960-number").value.trim()
    const n = typed === "" ? Math.floor(Math.random() * 960) : Math.max(0, Math.min(959, Math.floor(Number(typed))))
    fen = chess960Fen(n)
    state.headers = { Chess960Start: String(n) }
    message(`Chess960 start position number ${n}. Castle by moving the king onto its rook.`, "info")
  } else state.headers = {}
  state.game = new Game({ fen, chess960: settings.chess960 })
  startGame(settings.color === "random" ? (Math.random() < 0.5 ? "w" : "b") : settings.color)
}

function startGame(human) {
  state.opponent = true
  state.human = human
  // The level as offered (a stored one the engine does not have falls back to full strength).
  state.level = $("level").value
  state.control = settings.timeMode === "clock"
    ? { mode: "clock", minutes: settings.minutes, increment: settings.increment }
    : { mode: "move", seconds: settings.seconds }
  state.newGame = true
  state.lastEngineScore = null
  clocks.reset(state.control)
  board.setOrientation(human)
  setAnalysing(false)
  clocks.start(state.game.turn(state.game.moves.length), { increment: false })
  draw()
  engineTurn()
}

// A position or game loaded from outside: a free board to study, the engine plays no side.
function loadGame(game, headers = {}) {
  state.engine?.cancel()
  state.thinking = false
  state.game = game
  state.opponent = false
  state.headers = headers
  state.newGame = true
  clocks.reset({ mode: "move", seconds: 0 })
  draw()
  if (state.analysing) analyse()
}

function takeBack() {
  const g = state.game
  if (!g.moves.length) return
  state.engine?.cancel()
  let plies = 1
  if (state.opponent && !state.analysing && !state.thinking && g.turn(g.moves.length) === state.human && g.moves.length >= 2) {
    plies = 2
  }
  state.thinking = false
  g.takeBack(plies)
  if (state.opponent && !state.analysing) clocks.start(g.turn())
  draw()
  if (state.analysing) analyse()
  else engineTurn()
}

function resign() {
  const g = state.game
  if (!state.opponent || g.result) return
  state.engine?.cancel()
  state.thinking = false
  g.result = { result: state.human === "w" ? "0-1" : "1-0", reason: `${state.human === "w" ? "White" : "Black"} resigned` }
  clocks.stop()
  draw()
}

function offerDraw() {
  const g = state.game
  if (!state.opponent || g.result) return
  const s = state.lastEngineScore
  const near = s && s.mate === undefined && Math.abs(s.cp) <= DRAW_MAX_CP
  if (fullMoveNumber(g.fen) >= DRAW_MIN_MOVE && near) {
    state.engine?.cancel()
    state.thinking = false
    g.result = { result: "1/2-1/2", reason: "draw agreed" }
    clocks.stop()
    draw()
  } else {
    message(fullMoveNumber(g.fen) < DRAW_MIN_MOVE ? "Vorn declines the draw: too early in the game."
      : "Vorn declines the draw: it does not think the position is equal.", "info")
  }
}

// ---- analysis ----

function setAnalysing(on) {
  state.analysing = on
  $("analyse").checked = on
  if (on) {
    if (state.opponent) {
      state.engine?.cancel()
      state.thinking = false
      clocks.stop()
    }
    analyse()
  } else {
    state.engine?.cancel()
    analysis.clear()
    board.showArrow(null)
    if (state.opponent && !state.game.result) {
      state.game.show(state.game.moves.length)
      clocks.start(state.game.turn())
    }
  }
  draw()
  if (!on) engineTurn()
}

function analyse() {
  if (!state.engine) {
    analysis.clear("The engine is still loading.")
    return
  }
  const g = state.game
  const ply = g.view
  const fen = g.shownFen
  analysis.clear()
  board.showArrow(null)
  if (g.legalMoves(ply).length === 0) {
    analysis.clear("No legal moves in this position.")
    return
  }
  state.engine.search({
    options: { UCI_Chess960: g.chess960, MultiPV: 3, UCI_LimitStrength: false },
    newGame: state.newGame,
    fen: g.startFen,
    moves: g.ucisTo(ply),
    go: "infinite",
    onInfo: (info) => {
      const best = analysis.add(info, fen, g.chess960)
      if (best) board.showArrow(best)
      if (info.score && (info.multipv || 1) === 1 && info.pv) {
        g.scores[ply] = whiteScore(info.score, fen)
        scheduleGraph()
      }
    },
    onDone: () => {},
  })
  state.newGame = false
}

let graphPending = false
function scheduleGraph() {
  if (graphPending) return
  graphPending = true
  setTimeout(() => {
    graphPending = false
    graph.update(state.game.scores)
  }, 250)
}

// ---- browsing ----

function showPly(ply) {
  const g = state.game
  if (ply === g.view) return
  g.show(ply)
  draw()
  if (state.analysing) analyse()
}

// ---- positions and games in and out ----

function setFen(text) {
  const fen = text.trim().split(/\s+/).join(" ")
  const chess960 = /^[^ ]+ [wb] [A-Ha-h]/.test(fen + " ")
  const bad = fenError(fen, chess960)
  if (bad) {
    message(`That FEN was refused (${bad}); the board is unchanged.`)
    return false
  }
  loadGame(new Game({ fen, chess960 }))
  return true
}

function pgnHeaders() {
  const g = state.game
  const vorn = `${state.engine?.name ?? "Vorn"} (${levelLabel(state.level)})`
  const headers = { ...state.headers }
  if (state.opponent) {
    headers.White = state.human === "w" ? "You" : vorn
    headers.Black = state.human === "b" ? "You" : vorn
    headers.Level = levelLabel(state.level)
    headers.TimeControl = state.control.mode === "clock"
      ? `${state.control.minutes * 60}+${state.control.increment}` : `1/${state.control.seconds}`
    headers.TimeControlText = controlText(state.control)
    if (g.result) headers.Termination = /time/.test(g.result.reason) ? "time forfeit" : "normal"
  }
  headers.White ??= "?"
  headers.Black ??= "?"
  return headers
}

function currentPgn() {
  return gameToPgn(state.game, pgnHeaders())
}

function loadPgn(text) {
  try {
    const { game, headers } = pgnToGame(text)
    const keep = {}
    for (const k of ["Event", "Site", "Date", "Round", "White", "Black"]) if (headers[k]) keep[k] = headers[k]
    loadGame(game, keep)
    game.show(0)
    draw()
    message(`Game loaded: ${game.moves.length} moves. Step through it with the arrow keys.`, "info")
  } catch (e) {
    message(`That PGN was refused: ${e.message}`)
  }
}

async function copyPgn() {
  const text = currentPgn()
  $("pgn-input").value = text
  try {
    await navigator.clipboard.writeText(text)
    message("PGN copied.", "info")
  } catch {
    $("pgn-input").select()
    message("PGN placed in the box below: copy it from there.", "info")
  }
}

function downloadPgn() {
  const blob = new Blob([currentPgn()], { type: "application/x-chess-pgn" })
  const a = document.createElement("a")
  a.href = URL.createObjectURL(blob)
  a.download = `vorn-${new Date().toISOString().slice(0, 10)}.pgn`
  document.body.append(a)
  a.click()
  a.remove()
  setTimeout(() => URL.revokeObjectURL(a.href), 1000)
}

// ---- wiring ----

function typedMove(text) {
  const g = state.game
  if (!canMove()) {
    message(g.result ? "The game is over." : "It is not your move.")
    return false
  }
  const move = findMove(g.legalMoves(), text, g.chess960)
  if (!move) {
    message(`Not a legal move here: ${text}`)
    return false
  }
  playMove(move)
  return true
}

$("new-game").addEventListener("click", newGame)
$("take-back").addEventListener("click", takeBack)
$("flip").addEventListener("click", async () => {
  await board.flip()
  drawClocks()
})
$("resign").addEventListener("click", resign)
$("offer-draw").addEventListener("click", offerDraw)
$("move-form").addEventListener("submit", (e) => {
  e.preventDefault()
  if (typedMove($("move-input").value)) $("move-input").value = ""
})
$("fen-form").addEventListener("submit", (e) => {
  e.preventDefault()
  setFen($("fen-input").value)
})
$("pgn-load").addEventListener("click", () => loadPgn($("pgn-input").value))
$("pgn-copy").addEventListener("click", copyPgn)
$("pgn-download").addEventListener("click", downloadPgn)
$("analyse").addEventListener("change", (e) => setAnalysing(e.target.checked))
for (const id of ["color", "level", "time-mode", "seconds", "minutes", "increment", "chess960"]) {
  $(id).addEventListener("change", readForm)
}
$("nav-first").addEventListener("click", () => showPly(0))
$("nav-prev").addEventListener("click", () => showPly(state.game.view - 1))
$("nav-next").addEventListener("click", () => showPly(state.game.view + 1))
$("nav-last").addEventListener("click", () => showPly(state.game.moves.length))
document.addEventListener("keydown", (e) => {
  if (e.target.closest("input, textarea, select")) return
  const keys = { ArrowLeft: -1, ArrowRight: 1 }
  if (e.key in keys) showPly(state.game.view + keys[e.key])
  else if (e.key === "Home") showPly(0)
  else if (e.key === "End") showPly(state.game.moves.length)
  else return
  e.preventDefault()
})

writeForm()
fillLevels()
draw()

const loadStart = performance.now()
Engine.start(ENGINE_DIR, ENGINE_WORKER, {
  onError: (text) => message(`Engine: ${text}`),
  onBusy: (busy) => { document.body.dataset.searching = String(busy) },
}).then((engine) => {
  state.engine = engine
  const ms = Math.round(performance.now() - loadStart)
  $("engine-status").textContent = `${engine.name} is ready, running in your browser`
  document.body.dataset.engine = "ready"
  document.body.dataset.engineReadyMs = String(Math.round(performance.now()))
  document.body.dataset.engineLoadMs = String(ms)
  fillLevels()
  if (!state.game.moves.length) {
    // The first visit: a game as White is ready to be played.
    state.game = new Game()
    startGame(settings.color === "b" ? "b" : "w")
  } else if (state.analysing) analyse()
  else engineTurn()
}).catch((e) => {
  $("engine-status").textContent = "The engine could not start"
  document.body.dataset.engine = "failed"
  message(`The engine could not start: ${e.message}`)
})
