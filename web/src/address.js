// The position or the game in the page's address (after "#"), so that a link opens it: the start
// FEN where it is not the standard one, the moves of the line followed (UCI) and the move shown.
import { Game } from "./game.js"
import { START_FEN, fenError, findMove } from "./rules.js"

export function gameToHash(game) {
  const p = new URLSearchParams()
  if (game.startFen !== START_FEN) p.set("fen", game.startFen)
  if (game.chess960) p.set("chess960", "1")
  if (game.moves.length) p.set("moves", game.moves.map((m) => m.uci).join(" "))
  if (game.view !== game.moves.length) p.set("ply", String(game.view))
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
  if (p.has("ply")) game.show(Number(p.get("ply")) || 0)
  return game
}
