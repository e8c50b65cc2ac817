// Games in and out as PGN, with their variations, comments and NAGs. @mliebelt/pgn-parser reads
// the text; the moves are replayed through the page's own rules, Chess960 castling included.
import { parseGames } from "@mliebelt/pgn-parser"
import { SEVEN_TAG_ROSTER } from "chess.js"
import { Game } from "./game.js"
import { START_FEN, findMove, fenError, legalMoves, sideToMove, fullMoveNumber } from "./rules.js"
import { markNag } from "./review.js"

const ROSTER = Object.keys(SEVEN_TAG_ROSTER)

function today() {
  const d = new Date()
  const pad = (n) => String(n).padStart(2, "0")
  return `${d.getFullYear()}.${pad(d.getMonth() + 1)}.${pad(d.getDate())}`
}

const comment = (text) => `{${text.replace(/[{}]/g, "")}}`

// "Mistake: Nf3 was better", for a move the review marked.
const markNote = (n) => `${n.mark[0].toUpperCase()}${n.mark.slice(1)}${n.better ? `: ${n.better} was better` : ""}`

// The movetext of the tree from `first` on: its moves, each one's NAGs and comment, and after a
// move of the main line of its parent the other choices there, in parentheses.
function movetext(first, fenBefore, words) {
  let force = true
  for (let n = first; n; n = n.children[0]) {
    const fen = n.parent.move ? n.parent.move.after : fenBefore
    if (n.before) {
      words.push(comment(n.before))
      force = true
    }
    const number = fullMoveNumber(fen)
    // A move number stays on one line with its move.
    const prefix = sideToMove(fen) === "w" ? `${number}. ` : force ? `${number}... ` : ""
    // A review's mark goes out as its NAG and a comment where the move has no NAG of its own.
    const reviewed = n.mark && !n.nags.length
    const nags = reviewed ? [markNag(n.mark)] : n.nags
    words.push(prefix + n.move.san + nags.map((k) => ` $${k}`).join(""))
    force = false
    const note = [n.comment, reviewed ? markNote(n) : ""].filter(Boolean).join(" ")
    if (note) {
      words.push(comment(note))
      force = true
    }
    const siblings = n.parent.children
    if (siblings[0] === n && siblings.length > 1) {
      for (const alt of siblings.slice(1)) {
        const inner = []
        movetext(alt, fenBefore, inner)
        inner[0] = `(${inner[0]}`
        inner[inner.length - 1] += ")"
        words.push(...inner)
      }
      force = true
    }
  }
}

// headers: {White, Black, ...}; the result comes from the game.
export function gameToPgn(game, headers) {
  const result = game.result && game.isMain(game.line.at(-1) ?? game.root) ? game.result.result
    : game.declared ? game.declared.result : "*"
  const all = { Event: "Casual game", Site: "Vorn web page", Date: today(), Round: "-", ...headers, Result: result }
  if (game.chess960) all.Variant = "Chess960"
  if (game.chess960 || game.startFen !== START_FEN) {
    all.SetUp = "1"
    all.FEN = game.startFen
  }
  const keys = [...ROSTER, ...Object.keys(all).filter((k) => !ROSTER.includes(k))]
  const head = keys.filter((k) => all[k] !== undefined).map((k) => `[${k} "${String(all[k]).replace(/["\\]/g, "\\$&")}"]`)
  const words = []
  if (game.root.comment) words.push(comment(game.root.comment))
  if (game.root.children.length) movetext(game.root.children[0], game.startFen, words)
  const ended = game.result && game.isMain(game.line.at(-1) ?? game.root) ? game.result : game.declared
  const reason = ended?.reason ?? ""
  if (reason && words.at(-1) !== comment(reason)) words.push(comment(reason))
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

// The parser's moves of one line after `parent`, added to the tree with their variations.
function addLine(game, parent, moves) {
  let prev = parent
  for (const pm of moves) {
    const fen = prev.move ? prev.move.after : game.startFen
    const san = pm.notation.notation
    const move = findMove(legalMoves(fen, game.chess960), san, game.chess960)
    if (!move) throw new Error(`illegal move ${fullMoveNumber(fen)}${sideToMove(fen) === "w" ? "." : "..."} ${san}`)
    const child = game.addChild(prev, move)
    child.nags = (pm.nag || []).map((k) => Number(String(k).replace("$", ""))).filter((k) => Number.isInteger(k))
    child.comment = pm.commentAfter || child.comment
    child.before = pm.commentMove || ""
    for (const variation of pm.variations || []) addLine(game, prev, variation)
    prev = child
  }
}

// Returns {game, headers} or throws an Error saying what is wrong.
export function pgnToGame(text) {
  if (!text.trim()) throw new Error("the box is empty")
  let tree
  try {
    // A file of several games gives its first.
    tree = parseGames(text.trim())[0]
  } catch (e) {
    const at = e.location?.start
    throw new Error(at ? `it cannot be read at line ${at.line}, column ${at.column}` : "it cannot be read")
  }
  if (!tree) throw new Error("it has no game")
  const headers = {}
  for (const [k, v] of Object.entries(tree.tags || {})) {
    if (k === "messages") continue
    headers[k] = v && typeof v === "object" ? v.value : v
  }
  const chess960 = /960|fischerandom/i.test(headers.Variant || "")
  const fen = headers.FEN ? headers.FEN.trim().split(/\s+/).join(" ") : START_FEN
  const bad = fenError(fen, chess960)
  if (bad) throw new Error(`bad FEN header: ${bad}`)
  const game = new Game({ fen, chess960 })
  game.root.comment = tree.gameComment?.comment || ""
  addLine(game, game.root, tree.moves || [])
  const result = headers.Result
  if (["1-0", "0-1", "1/2-1/2"].includes(result)) game.declared = { result, reason: "" }
  game.select(game.root)
  game.show(game.moves.length)
  return { game, headers }
}
