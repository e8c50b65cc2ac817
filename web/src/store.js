// Games against Vorn kept in the browser: the one on the board comes back after a reload (paused,
// with its clocks), and the last games are listed to open again. A game is saved as it changes,
// so a game replaced by another stays in the list.
import { pgnToGame } from "./pgn.js"

const CURRENT = "vorn.current"
const GAMES = "vorn.games"
const KEPT = 10
const SAVE_MS = 300

function read(key, fallback) {
  try {
    return JSON.parse(localStorage.getItem(key)) ?? fallback
  } catch {
    return fallback
  }
}

function write(key, value) {
  try {
    localStorage.setItem(key, JSON.stringify(value))
  } catch {
    // Storage may be off or full: the games then last for this visit only.
  }
}

export class GameStore {
  // pgnOf(game): the game as PGN with its players; list: the element listing the last games.
  constructor({ match, pgnOf, list }) {
    this.match = match
    this.pgnOf = pgnOf
    this.list = list
    this.timer = null
    match.addEventListener("change", () => this.saveSoon())
    match.addEventListener("leave", () => this.save())
    match.addEventListener("game", () => this.save())
    window.addEventListener("pagehide", () => this.save())
    this.drawList()
  }

  saveSoon() {
    if (this.timer) return
    this.timer = setTimeout(() => this.save(), SAVE_MS)
  }

  // The game against Vorn on the board as a record (the game itself while a copy is analysed).
  record() {
    const m = this.match
    const game = m.paused ?? m.game
    return {
      id: m.id, saved: Date.now(), pgn: this.pgnOf(game), human: m.human, terms: m.terms, over: m.over,
      // How it ended: a PGN keeps the result, not its reason.
      result: m.over ? game.declared : null,
      clocks: { w: m.clocks.value("w"), b: m.clocks.value("b") }, plies: game.moves.length,
    }
  }

  save() {
    clearTimeout(this.timer)
    this.timer = null
    const m = this.match
    if (!m.opponent || !m.id) {
      write(CURRENT, null)
      return
    }
    // A game nobody has moved in yet is not worth a place in the list.
    const r = this.record()
    write(CURRENT, r.plies ? r.id : null)
    if (!r.plies) return
    const games = read(GAMES, []).filter((g) => g.id !== r.id)
    games.unshift(r)
    write(GAMES, games.slice(0, KEPT))
    this.drawList()
  }

  // Brings back a record: true when it could be read. With `shown` (a game of the page's address),
  // only a finished game whose tree has that line, shown where the address shows it.
  open(r, shown = null) {
    try {
      const { game, headers } = pgnToGame(r.pgn)
      if (r.result) game.declared = r.result
      if (shown && !this.follow(game, r, shown)) return false
      if (!shown) {
        game.result = game.judge()
        game.show(game.moves.length)
      }
      const keep = {}
      // The date the game was played, not the day it is copied.
      for (const k of ["Chess960Start", "Date"]) if (headers[k]) keep[k] = headers[k]
      this.match.restore({ id: r.id, game, headers: keep, human: r.human, terms: r.terms, over: r.over, clocks: r.clocks })
      return true
    } catch {
      return false
    }
  }

  // Follows in `game` (record r's) the line of the game `shown`: false when it is another game.
  follow(game, r, shown) {
    if (!r.over || game.startFen !== shown.startFen || game.chess960 !== shown.chess960) return false
    let n = game.root
    for (const move of shown.moves) {
      n = n.children.find((c) => c.move.uci === move.uci)
      if (!n) return false
    }
    game.select(n)
    if (shown.declared && shown.declared.result !== game.result?.result) return false
    game.show(shown.view)
    return true
  }

  // The game on the board before the reload, when there was one: true when it came back. With
  // `shown`, the game of the page's address: a finished game against Vorn keeps its players and
  // terms when its own address is reloaded.
  reopenCurrent(shown = null) {
    const id = read(CURRENT, null)
    const r = id && read(GAMES, []).find((g) => g.id === id)
    return Boolean(r) && this.open(r, shown)
  }

  drawList() {
    const games = read(GAMES, [])
    this.list.replaceChildren(...games.map((r) => {
      const li = document.createElement("li")
      const b = document.createElement("button")
      b.type = "button"
      const result = /\[Result "([^"]*)"\]/.exec(r.pgn)?.[1] ?? "*"
      const level = r.terms.level === "full" ? "full strength" : `Elo ${r.terms.level}`
      const when = new Date(r.saved).toLocaleString(undefined, { dateStyle: "short", timeStyle: "short" })
      b.textContent = `${when} · you ${r.human === "w" ? "White" : "Black"} v Vorn (${level}) · ${Math.ceil(r.plies / 2)} moves · ${r.over ? result : "unfinished"}`
      b.addEventListener("click", () => this.open(r))
      li.append(b)
      return li
    }))
    this.list.closest("details").hidden = games.length === 0
  }
}
