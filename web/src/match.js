// The game on the board and what happens in it: a game against Vorn (Vorn's turn, new game, take
// back, resign, draw, flag) or a free board where the person moves both sides. It owns the game's
// state and its clocks, and says what changed through events:
//   "change"   something shown changed (redraw);
//   "position" the game or the shown position changed (an analysis follows it);
//   "move"     a move was played, detail {move, byVorn};
//   "end"      the game against Vorn ended, detail {result, reason};
//   "leave"    the game on the board is about to be replaced;
//   "game"     a new game or a loaded one is on the board;
//   "analysing" analysis was switched on or off, detail {on};
//   "orientation" the board is to be turned to the person's side, detail {color}.
import { Game } from "./game.js"
import { Clocks } from "./clock.js"
import { whiteScore } from "./analysis.js"
import { START_FEN, chess960Fen, findMove, boardMove, bareKing, fullMoveNumber } from "./rules.js"
import { humanWaitMs } from "./pace.js"

// A hint: the best move of a search this long, at full strength (the Strong search).
const HINT_GO = "movetime 700"

// Vorn takes a draw only past the opening and when its own score is this close to equal.
const DRAW_MIN_MOVE = 21
const DRAW_MAX_CP = 25

export class Match extends EventTarget {
  // say(text, kind): a message for the person (kind "error" or "info").
  constructor({ say }) {
    super()
    this.say = say
    this.engine = null
    this.game = new Game()
    this.opponent = false // a game against Vorn (else a free board: the person moves both sides)
    this.over = false // the game against Vorn has ended (its board is then free to explore)
    this.paused = null // the game against Vorn while a copy of it is analysed
    this.suspended = false // a game brought back waits: no clock runs and Vorn does not move
    this.id = null // the game against Vorn's name in the list of last games
    this.human = "w"
    // The terms of the game against Vorn, fixed at its start: {level, control}.
    this.terms = { level: "full", control: null }
    this.analysing = false
    this.thinking = false
    this.fresh = true // the engine has not yet seen this game (it gets "ucinewgame")
    this.lastEngineScore = null // Vorn's own score (its side) after its latest move
    this.headers = {}
    this.clocks = new Clocks({ onTick: () => this.emit("tick"), onFlag: (color) => this.flagFell(color) })
  }

  emit(type, detail) {
    this.dispatchEvent(new CustomEvent(type, { detail }))
  }

  changed({ position = true } = {}) {
    this.emit("change")
    if (position) this.emit("position")
  }

  // Whether the engine is to get "ucinewgame" before its next search (asked once per game).
  takeFresh() {
    const fresh = this.fresh
    this.fresh = false
    return fresh
  }

  // A game against Vorn that goes on.
  get live() {
    return this.opponent && !this.over
  }

  setEngine(engine) {
    this.engine = engine
    // What needs the engine (a review, a hint) is drawn anew.
    this.changed({ position: false })
  }

  stopEngine() {
    this.engine?.cancel()
    clearTimeout(this.paceTimer)
    this.paceTimer = null
    this.thinking = false
  }

  // ---- moves ----

  // Whether the person may move on the board now: in a live game at its end on their turn;
  // elsewhere (a free board, a finished game, an analysed copy) wherever there is a move.
  canMove() {
    const g = this.game
    if (this.live && !this.analysing) return g.atEnd && !this.thinking && g.turn() === this.human
    return g.legalMoves().length > 0
  }

  // Whether the person looks at an earlier position of a live game.
  get looking() {
    return this.live && !this.analysing && !this.game.atEnd
  }

  // A piece dropped on the board (from null: a promotion given up). True when it is a move.
  dropped(from, to, promotion) {
    if (from === null) {
      this.changed({ position: false })
      return false
    }
    const move = boardMove(this.game.legalMoves(), from, to, promotion, this.game.chess960)
    if (!move) return false
    // The board finishes its own drawing of the move first; then the real position is shown.
    setTimeout(() => this.playMove(move), 0)
    return true
  }

  // A move typed by the person (UCI or SAN). True when it was played.
  typed(text) {
    const g = this.game
    if (!this.canMove()) {
      this.say(this.looking ? "This is an earlier position: go to the last move (End or ») to play."
        : g.legalMoves().length === 0 ? "There is no move in this position." : "It is not your move.")
      return false
    }
    const move = findMove(g.legalMoves(), text, g.chess960)
    if (!move) {
      this.say(`Not a legal move here: ${text}`)
      return false
    }
    this.playMove(move)
    return true
  }

  playMove(move) {
    const g = this.game
    if (this.live && !this.analysing && g.turn() !== this.human) return
    // A move of the person's goes on with a game brought back.
    if (!this.analysing) this.suspended = false
    const before = g.shownNode
    const played = g.play(move)
    if (this.hinted === before && this.opponent) played.comment = played.comment || "Hint used"
    this.hinted = null
    this.emit("move", { move, byVorn: false })
    this.afterMove()
  }

  afterMove() {
    if (this.live && !this.analysing) {
      if (this.game.result) this.finish(this.game.result)
      else this.runClock()
    }
    this.changed()
    this.engineTurn()
  }

  // The clock of the side to move runs; on a countdown clock only from each side's first move on.
  runClock() {
    const g = this.game
    if (this.clocks.countdown && g.moves.length < 2) this.clocks.stop()
    else this.clocks.start(g.turn(g.moves.length))
  }

  // The game against Vorn ends with `result` ({result, reason}): kept as the main line's result.
  finish(result) {
    this.stopEngine()
    this.clocks.stop()
    this.over = true
    this.game.declared = result
    this.game.result = result
    this.emit("end", result)
  }

  engineTurn() {
    const g = this.game
    if (!this.engine || !this.live || this.analysing || this.suspended || g.result) return
    if (g.turn(g.moves.length) === this.human || this.thinking) return
    this.thinking = true
    const fenBefore = g.fen
    let last = null
    const { level } = this.terms
    const limited = level !== "full" && this.engine.has("UCI_LimitStrength")
    // Full strength is the Strong search; a level chooses its own.
    const options = { UCI_Chess960: g.chess960, MultiPV: 1, UCI_LimitStrength: limited, Mode: "Strong" }
    if (limited) options.UCI_Elo = level
    const asked = performance.now()
    // At a rated level, unless instant replies are asked for, the reply waits a human's time.
    const leftMs = this.clocks.value(g.turn(g.moves.length))
    const pace = limited && !this.terms.instant ? { control: this.clocks.control, leftMs, ply: g.moves.length } : null
    this.engine.search({
      options,
      newGame: this.takeFresh(),
      fen: g.startFen,
      moves: g.ucisTo(g.moves.length),
      go: this.clocks.goArgs(),
      onInfo: (info) => {
        if (info.score && (info.multipv || 1) === 1) last = info
      },
      onDone: (best) => {
        const wait = pace ? humanWaitMs(pace, performance.now() - asked) : 0
        document.body.dataset.paceMs = String(wait)
        if (wait > 0) {
          this.paceTimer = setTimeout(() => this.vornMoves(g, fenBefore, best, last, asked), wait)
        } else this.vornMoves(g, fenBefore, best, last, asked)
      },
    })
    this.changed({ position: false })
  }

  // Vorn's reply `best` (UCI) to the position fenBefore of game g, with its last info.
  vornMoves(g, fenBefore, best, last, asked) {
    this.paceTimer = null
    if (g !== this.game || g.fen !== fenBefore || !this.thinking) return
    this.thinking = false
    document.body.dataset.replyMs = String(Math.round(performance.now() - asked))
    const move = best && findMove(g.legalMoves(g.moves.length), best, g.chess960)
    if (!move) {
      this.say(`Vorn answered with a move the page does not know: ${best}`)
      this.changed({ position: false })
      return
    }
    const follow = g.atEnd
    const view = g.view
    g.show(g.moves.length)
    g.play(move)
    if (last) {
      g.scores[g.moves.length] = whiteScore(last.score, fenBefore)
      this.lastEngineScore = last.score
    }
    if (!follow) g.show(view)
    this.emit("move", { move, byVorn: true })
    this.afterMove()
  }

  flagFell(color) {
    if (!this.live) return
    const g = this.paused ?? this.game
    const other = color === "w" ? "b" : "w"
    this.finish(bareKing(g.fen, other)
      ? { result: "1/2-1/2", reason: `${color === "w" ? "White" : "Black"}'s time ran out; the other side cannot mate` }
      : { result: color === "w" ? "0-1" : "1-0", reason: `${color === "w" ? "White" : "Black"} lost on time` })
    this.changed({ position: false })
  }

  // ---- games ----

  // A new game against Vorn. terms: {level, control}; chess960: a start number or null.
  newGame({ human, terms, chess960 = null }) {
    if (chess960 !== null) {
      this.start(human, terms, new Game({ fen: chess960Fen(chess960), chess960: true }), { Chess960Start: String(chess960) })
    } else this.start(human, terms, new Game({ fen: START_FEN }))
  }

  // Puts a game on the board with a fresh state around it: what differs comes in `state`.
  begin(state) {
    this.emit("leave")
    this.stopEngine()
    this.paused = null
    Object.assign(this, { over: false, suspended: false, id: null }, state)
    this.fresh = true
    this.lastEngineScore = null
    this.clocks.reset(this.opponent ? this.terms.control : { mode: "move", seconds: 0 })
  }

  start(human, terms, game, headers = {}) {
    const id = `${Date.now().toString(36)}-${Math.floor(Math.random() * 1e6).toString(36)}`
    this.begin({ game, headers, opponent: true, human, terms, id })
    this.emit("game")
    this.emit("orientation", { color: human })
    this.setAnalysing(false)
    this.runClock()
    this.changed({ position: false })
    this.engineTurn()
  }

  // A position or game loaded from outside: a free board to study, the engine plays no side.
  load(game, headers = {}) {
    this.begin({ game, headers, opponent: false })
    this.emit("game")
    this.changed()
  }

  // A game against Vorn brought back (after a reload, or from the last games), with its clocks'
  // times: a game still going on waits until the person moves or resumes it.
  restore({ id, game, headers, human, terms, over, clocks }) {
    if (this.analysing) this.setAnalysing(false)
    this.begin({ id, game, headers, opponent: true, over, suspended: !over, human, terms })
    this.clocks.set(clocks)
    this.emit("game")
    this.emit("orientation", { color: human })
    this.changed()
  }

  resume() {
    if (!this.suspended) return
    this.suspended = false
    this.runClock()
    this.changed({ position: false })
    this.engineTurn()
  }

  // Whether take back may be used: not in a finished game against Vorn.
  get canTakeBack() {
    return this.game.moves.length > 0 && !(this.opponent && this.over && !this.analysing)
  }

  takeBack() {
    const g = this.game
    if (!this.canTakeBack) return
    this.engine?.cancel()
    const live = this.live && !this.analysing
    let plies = 1
    if (live && !this.thinking && g.turn(g.moves.length) === this.human && g.moves.length >= 2) plies = 2
    this.thinking = false
    g.takeBack(plies)
    if (live) this.runClock()
    this.changed()
    this.engineTurn()
  }

  resign() {
    if (!this.live || this.analysing) return
    this.finish({ result: this.human === "w" ? "0-1" : "1-0", reason: `${this.human === "w" ? "White" : "Black"} resigned` })
    this.changed({ position: false })
  }

  offerDraw() {
    const g = this.game
    if (!this.live || this.analysing) return
    const s = this.lastEngineScore
    const near = s && s.mate === undefined && Math.abs(s.cp) <= DRAW_MAX_CP
    if (fullMoveNumber(g.fen) >= DRAW_MIN_MOVE && near) {
      this.finish({ result: "1/2-1/2", reason: "draw agreed" })
      this.changed({ position: false })
    } else {
      this.say(fullMoveNumber(g.fen) < DRAW_MIN_MOVE ? "Vorn declines the draw: too early in the game."
        : "Vorn declines the draw: it does not think the position is equal.", "info")
    }
  }

  // Analysis during a live game pauses it and analyses a copy, where the person moves both
  // sides; switched off, the game comes back as it was and goes on from its last move.
  setAnalysing(on) {
    if (on === this.analysing) return
    this.analysing = on
    if (on) {
      if (this.live) {
        this.stopEngine()
        this.clocks.stop()
        this.paused = this.game
        this.game = this.game.copy()
      }
    } else {
      this.engine?.cancel()
      if (this.paused) {
        this.game = this.paused
        this.paused = null
      }
      if (this.live) {
        this.game.show(this.game.moves.length)
        if (!this.suspended) this.runClock()
      }
    }
    this.emit("analysing", { on })
    this.changed({ position: on })
    if (!on) this.engineTurn()
  }

  // A hint on the person's turn in a game: onMove(uci) gets the best move of a short search. The
  // move the person plays next is marked in the game as played after a hint.
  hint(onMove) {
    const g = this.game
    if (!this.engine || !this.live || this.thinking || this.analysing || !this.canMove()) return false
    const node = g.shownNode
    this.engine.search({
      options: { UCI_Chess960: g.chess960, MultiPV: 1, UCI_LimitStrength: false, Mode: "Strong" },
      newGame: this.takeFresh(),
      fen: g.startFen,
      moves: g.ucisTo(g.moves.length),
      go: HINT_GO,
      onDone: (best) => {
        if (g !== this.game || g.shownNode !== node || !best) return
        this.hinted = node
        onMove(best)
      },
    })
    return true
  }

  // Plays moves (from legalMoves, in order) from the shown position into the game's tree: a line
  // of the analysis. Not into a game against Vorn that is going on.
  playLine(moves) {
    if (this.live && !this.analysing) {
      this.say("The game is going on: play a line on the board after the game, or from “Play Vorn from here”.", "info")
      return false
    }
    for (const m of moves) this.game.play(m)
    this.changed()
    return true
  }

  // A new game against Vorn from the position shown; the person plays the side to move.
  playFrom(terms) {
    const g = this.game
    if (g.legalMoves().length === 0) {
      this.say("There is no move to play in this position.")
      return
    }
    this.start(g.turn(), terms, new Game({ fen: g.shownFen, chess960: g.chess960 }))
  }

  // ---- browsing ----

  // Shows the position after a node of the tree, following its line.
  select(node) {
    this.game.select(node)
    this.changed()
  }

  show(ply) {
    const g = this.game
    if (ply === g.view) return
    g.show(ply)
    this.changed()
  }

  showFirst() {
    this.show(0)
  }

  showLast() {
    this.show(this.game.moves.length)
  }

  step(by) {
    this.show(this.game.view + by)
  }
}
