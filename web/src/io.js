// Positions and games in and out: a FEN set, a PGN loaded, the game copied or downloaded as PGN.
import { Game } from "./game.js"
import { gameToPgn, pgnToGame } from "./pgn.js"
import { fenError } from "./rules.js"
import { levelLabel, controlText } from "./settings.js"
import { ask } from "./confirm.js"

// The tags of a loaded game that stay with it.
const KEPT_TAGS = ["Event", "Site", "Date", "Round", "White", "Black"]

export class GameIO {
  // say(text, kind): a message for the person; succeeded(): an action of theirs went well;
  // pgnBox: the PGN text area.
  constructor({ match, say, succeeded, pgnBox }) {
    this.match = match
    this.say = say
    this.succeeded = succeeded
    this.pgnBox = pgnBox
  }

  // Whether the game on the board may be replaced: a live game with moves asks the person first.
  async mayReplace() {
    const { live, game } = this.match
    if (!live || !(this.match.paused ?? game).moves.length) return true
    return ask("Replace the game in progress? It stays in the last games.", "Replace it")
  }

  // True when the FEN was taken.
  async setFen(text) {
    const fen = text.trim().split(/\s+/).join(" ")
    const chess960 = /^[^ ]+ [wb] [A-Ha-h]/.test(fen + " ")
    const bad = fenError(fen, chess960)
    if (bad) {
      this.say(`That FEN was refused (${bad}); the board is unchanged.`)
      return false
    }
    if (!(await this.mayReplace())) return false
    this.match.load(new Game({ fen, chess960 }))
    this.succeeded()
    return true
  }

  async loadPgn(text) {
    let loaded
    try {
      loaded = pgnToGame(text)
    } catch (e) {
      this.say(`That PGN was refused: ${e.message}`)
      return false
    }
    if (!(await this.mayReplace())) return false
    const { game, headers } = loaded
    const keep = {}
    for (const k of KEPT_TAGS) if (headers[k]) keep[k] = headers[k]
    game.show(0)
    this.match.load(game, keep)
    this.succeeded()
    this.say(`Game loaded: ${game.moves.length} moves. Step through it with the arrow keys.`, "info")
    return true
  }

  headers() {
    const { game: g, opponent, human, terms, engine } = this.match
    const vorn = `${engine?.name ?? "Vorn"} (${levelLabel(terms.level)})`
    const headers = { ...this.match.headers }
    if (opponent) {
      headers.White = human === "w" ? "You" : vorn
      headers.Black = human === "b" ? "You" : vorn
      headers.Level = levelLabel(terms.level)
      const { control } = terms
      headers.TimeControl = control.mode === "clock" ? `${control.minutes * 60}+${control.increment}` : `1/${control.seconds}`
      headers.TimeControlText = controlText(control)
      if (g.result) headers.Termination = /time/.test(g.result.reason) ? "time forfeit" : "normal"
    }
    headers.White ??= "?"
    headers.Black ??= "?"
    return headers
  }

  pgn() {
    return gameToPgn(this.match.game, this.headers())
  }

  async copyPgn() {
    const text = this.pgn()
    this.pgnBox.value = text
    try {
      await navigator.clipboard.writeText(text)
      this.say("PGN copied.", "info")
    } catch {
      this.pgnBox.select()
      this.say("PGN placed in the box below: copy it from there.", "info")
    }
  }

  downloadPgn() {
    const blob = new Blob([this.pgn()], { type: "application/x-chess-pgn" })
    const a = document.createElement("a")
    a.href = URL.createObjectURL(blob)
    a.download = `vorn-${new Date().toISOString().slice(0, 10)}.pgn`
    document.body.append(a)
    a.click()
    a.remove()
    setTimeout(() => URL.revokeObjectURL(a.href), 1000)
  }
}
