// Games in and out as PGN. chess.js reads standard games; a Chess960 game's moves are replayed
// through the page's own rules, since chess.js cannot castle there.
import { Chess } from "chess.js"
import { Game } from "./game.js"
import { START_FEN, findMove, fenError } from "./rules.js"

const ROSTER = ["Event", "Site", "Date", "Round", "White", "Black", "Result"]

export function today() {
  const d = new Date()
  const pad = (n) => String(n).padStart(2, "0")
  return `${d.getFullYear()}.${pad(d.getMonth() + 1)}.${pad(d.getDate())}`
}

// headers: {White, Black, ...}; the result comes from the game.
export function gameToPgn(game, headers) {
  const result = game.result ? game.result.result : "*"
  const all = { Event: "Casual game", Site: "Vorn web page", Date: today(), Round: "-", ...headers, Result: result }
  if (game.chess960) all.Variant = "Chess960"
  if (game.chess960 || game.startFen !== START_FEN) {
    all.SetUp = "1"
    all.FEN = game.startFen
  }
  const keys = [...ROSTER, ...Object.keys(all).filter((k) => !ROSTER.includes(k))]
  const head = keys.filter((k) => all[k] !== undefined).map((k) => `[${k} "${String(all[k]).replace(/["\\]/g, "\\$&")}"]`)
  const words = []
  let number = Number(game.startFen.split(" ")[5])
  let white = game.startFen.split(" ")[1] === "w"
  game.moves.forEach((m, i) => {
    if (white) words.push(`${number}.`)
    else if (i === 0) words.push(`${number}...`)
    words.push(m.san)
    if (!white) number++
    white = !white
  })
  if (game.result && game.result.reason) words.push(`{${game.result.reason}}`)
  words.push(result)
  const lines = []
  let line = ""
  for (const w of words) {
    if (line && line.length + 1 + w.length > 79) {
      lines.push(line)
      line = w
    } else line = line ? `${line} ${w}` : w
  }
  lines.push(line)
  return `${head.join("\n")}\n\n${lines.join("\n")}\n`
}

// The movetext's moves, for games chess.js cannot replay: comments, variations, move numbers,
// annotations and the result left out.
function movetextTokens(text) {
  let body = text.replace(/^\s*\[[^\]]*\]\s*$/gm, "").replace(/\{[^}]*\}/g, " ").replace(/;[^\n]*/g, " ")
  while (/\([^()]*\)/.test(body)) body = body.replace(/\([^()]*\)/g, " ")
  return body.replace(/\$\d+/g, " ").split(/\s+/).map((t) => t.replace(/^\d+\.+/, "")).filter(
    (t) => t && !/^(1-0|0-1|1\/2-1\/2|\*)$/.test(t))
}

// Returns {game, headers} or throws an Error saying what is wrong.
export function pgnToGame(text) {
  // The tags through chess.js, all but the FEN, which chess.js refuses with Chess960 castling.
  const tags = text.match(/^\s*\[[^\]]*\]\s*$/gm) || []
  const fenTag = tags.map((t) => /^\s*\[FEN\s+"([^"]*)"\s*\]/.exec(t)).find(Boolean)
  const probe = new Chess()
  probe.loadPgn(`${tags.filter((t) => !/^\s*\[(FEN|SetUp)\s/.test(t)).join("\n")}\n\n*`)
  const headers = probe.getHeaders()
  const chess960 = /960|fischerandom/i.test(headers.Variant || "")
  const fen = fenTag ? fenTag[1] : START_FEN
  const bad = fenError(fen, chess960)
  if (bad) throw new Error(`bad FEN header: ${bad}`)
  const game = new Game({ fen, chess960 })
  let sans
  if (chess960) sans = movetextTokens(text)
  else {
    const chess = new Chess()
    chess.loadPgn(text)
    sans = chess.history()
  }
  for (const san of sans) {
    const move = findMove(game.legalMoves(), san, chess960)
    if (!move) throw new Error(`illegal move ${san}`)
    game.play(move)
  }
  const result = headers.Result
  if (!game.result && ["1-0", "0-1", "1/2-1/2"].includes(result)) game.result = { result, reason: "" }
  return { game, headers }
}
