// The position or the game in the page's address (after "#"), so that a link opens it: the start
// FEN where it is not the standard one, the moves of the line followed (UCI), the move shown, and
// a result the rules cannot see again (a resignation, a flag, a draw agreed, a PGN's).
import { Game } from "./game.js"
import { START_FEN, fenError, findMove } from "./rules.js"

const RESULTS = ["1-0", "0-1", "1/2-1/2"]
// A reason is a short sentence ("White lost on time"); an address's is cut to this.
const REASON_MAX = 100

export function gameToHash(game) {
  const p = new URLSearchParams()
  if (game.startFen !== START_FEN) p.set("fen", game.startFen)
  if (game.chess960) p.set("chess960", "1")
  if (game.moves.length) p.set("moves", game.moves.map((m) => m.uci).join(" "))
  if (game.view !== game.moves.length) p.set("ply", String(game.view))
  if (game.result && game.result === game.declared) {
    p.set("result", game.result.result)
    if (game.result.reason) p.set("reason", game.result.reason)
  }
  const text = p.toString()
  return text ? `#${text}` : "#fen=" + encodeURIComponent(START_FEN)
}

// The game of an address's hash, null when it names none; throws an Error saying what is wrong.
export function hashToGame(hash) {
  const p = new URLSearchParams(hash.replace(/^#/, ""))
  if (!p.has("fen") && !p.has("moves")) return null
  const fen = (p.get("fen") || START_FEN).trim().split(/\s+/).join(" ")
  const chess960 = p.get("chess960") === "1"
  const bad = fenError(fen, chess960)
  if (bad) throw new Error(`its FEN was refused (${bad})`)
  const game = new Game({ fen, chess960 })
  for (const uci of (p.get("moves") || "").split(/\s+/).filter(Boolean)) {
    const move = findMove(game.legalMoves(), uci, chess960)
    if (!move) throw new Error(`its move ${uci} is not legal there`)
    game.play(move)
  }
  const result = p.get("result")
  if (RESULTS.includes(result)) {
    game.declared = { result, reason: (p.get("reason") || "").slice(0, REASON_MAX) }
    game.result = game.judge()
  }
  if (p.has("ply")) game.show(Number(p.get("ply")) || 0)
  return game
}
