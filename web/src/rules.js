// The rules of chess for the page: legal moves, their SAN and the positions they lead to.
// chess.js does all of it for standard games. For Chess960 it is given each position without
// castling rights and castling is added here, by the king onto its rook; the rights are kept in
// the FEN's castling field as rook files (A-H for White, a-h for Black).
import { Chess, validateFen } from "chess.js"

const FILES = "abcdefgh"

export const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"

function fields(fen) {
  return fen.trim().split(/\s+/)
}

// The castling rights of a Chess960 position as {w: [files], b: [files]} of the rooks.
function rights960(fen) {
  const r = { w: [], b: [] }
  const field = fields(fen)[2]
  if (field === "-") return r
  const board = placement(fen)
  for (const ch of field) {
    const color = ch === ch.toUpperCase() ? "w" : "b"
    const rank = color === "w" ? "1" : "8"
    const king = kingSquare(board, color)
    let file
    if (/[a-h]/i.test(ch)) file = ch.toLowerCase()
    else {
      // K and Q stand for the outermost rook on that side of the king.
      const rookFiles = [...FILES].filter((f) => board[f + rank] === (color === "w" ? "R" : "r"))
      const kf = king ? king[0] : "e"
      const side = ch.toLowerCase() === "k" ? rookFiles.filter((f) => f > kf) : rookFiles.filter((f) => f < kf)
      if (!side.length) continue
      file = ch.toLowerCase() === "k" ? side[side.length - 1] : side[0]
    }
    r[color].push(file)
  }
  return r
}

function rightsField(r) {
  const s = r.w.map((f) => f.toUpperCase()).sort().reverse().join("") + r.b.slice().sort().reverse().join("")
  return s || "-"
}

// Square -> piece letter (FEN case) for the placement field.
function placement(fen) {
  const board = {}
  const rows = fields(fen)[0].split("/")
  rows.forEach((row, i) => {
    let f = 0
    for (const ch of row) {
      if (/\d/.test(ch)) f += Number(ch)
      else board[FILES[f++] + (8 - i)] = ch
    }
  })
  return board
}

function placementField(board) {
  const rows = []
  for (let rank = 8; rank >= 1; rank--) {
    let row = ""
    let empty = 0
    for (const f of FILES) {
      const p = board[f + rank]
      if (p) {
        if (empty) row += empty
        empty = 0
        row += p
      } else empty++
    }
    rows.push(row + (empty || ""))
  }
  return rows.join("/")
}

function kingSquare(board, color) {
  const k = color === "w" ? "K" : "k"
  return Object.keys(board).find((sq) => board[sq] === k)
}

function withField(fen, index, value) {
  const f = fields(fen)
  f[index] = value
  return f.join(" ")
}

// What the engine refuses in a FEN, in its words (null where it takes the FEN): the page then
// never shows a position the engine cannot search.
function engineRefusal(f) {
  if (f.length < 4) return "missing fields"
  const count = { w: { all: 0, p: 0, k: 0 }, b: { all: 0, p: 0, k: 0 } }
  let rank = 7
  let file = 0
  for (const ch of f[0]) {
    if (ch === "/") {
      if (file !== 8 || rank === 0) return "bad piece placement"
      rank--
      file = 0
    } else if (/[1-8]/.test(ch)) {
      file += Number(ch)
      if (file > 8) return "bad piece placement"
    } else {
      const type = ch.toLowerCase()
      if (!"pnbrqk".includes(type) || file >= 8) return "bad piece placement"
      if (type === "p" && (rank === 0 || rank === 7)) return "pawn on the first or last rank"
      const c = count[ch === type ? "b" : "w"]
      c.all++
      if (type === "p") c.p++
      if (type === "k") c.k++
      file++
    }
  }
  if ([count.w, count.b].some((c) => c.all > 16 || c.p > 8)) return "too many pieces"
  if (rank !== 0 || file !== 8) return "bad piece placement"
  if (count.w.k !== 1 || count.b.k !== 1) return "not one king of each colour"
  if (!/^[wb]$/.test(f[1])) return "bad side to move"
  if (!/^([a-h][1-8]|-)$/.test(f[3])) return "bad en passant field"
  if (f.slice(4).some((n) => !/^\d+$/.test(n))) return "bad move counters"
  const other = f[1] === "w" ? "b" : "w"
  if (new Chess([f[0], other, "-", "-", "0", "1"].join(" "), { skipValidation: true }).inCheck()) {
    return "side not to move is in check"
  }
  return null
}

// Checks a FEN for the given variant: null when it is a position the page can play, else why not
// (the engine's reason first where the engine refuses it).
export function fenError(fen, chess960) {
  const f = fields(fen)
  const refused = engineRefusal(f)
  if (refused) return refused
  if (f.length !== 6) return "a FEN has six fields"
  if (chess960) {
    if (!/^(-|[A-Ha-hKQkq]{1,4})$/.test(f[2])) return "bad castling field"
    const check = validateFen(withField(fen, 2, "-"))
    if (!check.ok) return check.error
    return null
  }
  const check = validateFen(fen)
  return check.ok ? null : check.error
}

// Normalises a FEN as the page keeps it (castling rights as rook files in Chess960).
export function normalFen(fen, chess960) {
  fen = fields(fen).join(" ")
  if (!chess960) return new Chess(fen).fen()
  return withField(fen, 2, rightsField(rights960(fen)))
}

function sanSuffix(afterFen) {
  // Castling cannot answer a check, so chess.js judges mate alone.
  const after = new Chess(withField(afterFen, 2, "-"))
  if (after.isCheckmate()) return "#"
  return after.inCheck() ? "+" : ""
}

function castlingMoves(fen) {
  const chess = new Chess(withField(fen, 2, "-"))
  if (chess.inCheck()) return []
  const color = chess.turn()
  const them = color === "w" ? "b" : "w"
  const rank = color === "w" ? "1" : "8"
  const board = placement(fen)
  const king = kingSquare(board, color)
  const rights = rights960(fen)
  const moves = []
  if (!king || king[1] !== rank) return moves
  for (const rf of rights[color]) {
    const rook = rf + rank
    if (board[rook] !== (color === "w" ? "R" : "r")) continue
    const kingside = rf > king[0]
    const kingTo = (kingside ? "g" : "c") + rank
    const rookTo = (kingside ? "f" : "d") + rank
    const span = (a, b) => {
      const [lo, hi] = [FILES.indexOf(a[0]), FILES.indexOf(b[0])].sort((x, y) => x - y)
      return [...FILES.slice(lo, hi + 1)].map((f) => f + rank)
    }
    const needEmpty = new Set([...span(king, kingTo), ...span(rook, rookTo)])
    needEmpty.delete(king)
    needEmpty.delete(rook)
    if ([...needEmpty].some((sq) => board[sq])) continue
    if (span(king, kingTo).some((sq) => chess.isAttacked(sq, them))) continue
    const next = { ...board }
    delete next[king]
    delete next[rook]
    next[kingTo] = color === "w" ? "K" : "k"
    next[rookTo] = color === "w" ? "R" : "r"
    const f = fields(fen)
    const r = { ...rights, [color]: [] }
    const afterPlacement = placementField(next)
    // The king must not stand in check once the rook has moved either.
    const probe = new Chess([afterPlacement, color, "-", "-", "0", "1"].join(" "), { skipValidation: true })
    if (probe.inCheck()) continue
    const after = [afterPlacement, them, rightsField(r), "-", String(Number(f[4]) + 1),
      String(Number(f[5]) + (color === "b" ? 1 : 0))].join(" ")
    const san = (kingside ? "O-O" : "O-O-O")
    moves.push({ from: king, to: kingTo, rook, promotion: undefined, castle: true, san, uci: king + rook, after })
  }
  return moves.map((m) => ({ ...m, san: m.san + sanSuffix(m.after) }))
}

// Every legal move of a position: {from, to, promotion, san, uci, after, castle, rook}. `uci` is
// the move as the engine takes it (castling as king onto rook in Chess960).
export function legalMoves(fen, chess960) {
  if (!chess960) {
    const chess = new Chess(fen)
    return chess.moves({ verbose: true }).map((m) => {
      const castle = m.flags.includes("k") || m.flags.includes("q")
      const rook = castle ? (m.flags.includes("k") ? "h" : "a") + m.from[1] : undefined
      return { from: m.from, to: m.to, promotion: m.promotion, san: m.san, uci: m.lan, after: m.after, castle, rook }
    })
  }
  const rights = rights960(fen)
  const chess = new Chess(withField(fen, 2, "-"))
  const color = chess.turn()
  const moves = chess.moves({ verbose: true }).map((m) => {
    const r = { w: rights.w.slice(), b: rights.b.slice() }
    if (m.piece === "k") r[color] = []
    const homeRank = { w: "1", b: "8" }
    for (const c of ["w", "b"]) {
      // A rook leaving or taken on its starting square takes its right with it.
      r[c] = r[c].filter((f) => f + homeRank[c] !== m.from && f + homeRank[c] !== m.to)
    }
    const after = withField(m.after, 2, rightsField(r))
    return { from: m.from, to: m.to, promotion: m.promotion, san: m.san, uci: m.lan, after, castle: false }
  })
  return moves.concat(castlingMoves(fen))
}

export function sideToMove(fen) {
  return fields(fen)[1]
}

export function fullMoveNumber(fen) {
  return Number(fields(fen)[5])
}

// The part of a FEN that decides a repetition: placement, side, castling and en passant.
export function positionKey(fen) {
  return fields(fen).slice(0, 4).join(" ")
}

export function halfMoveClock(fen) {
  return Number(fields(fen)[4])
}

export function inCheck(fen) {
  return new Chess(withField(fen, 2, "-")).inCheck()
}

// The square of the king of the side to move when it stands in check, else null.
export function checkedKing(fen) {
  return inCheck(fen) ? kingSquare(placement(fen), sideToMove(fen)) : null
}

// The material each side has more than the other, in pawns (1, 3, 3, 5, 9), and the pieces
// that make the difference: {w: {points, pieces}, b: {points, pieces}}, pieces as FEN letters
// of that side, queens first.
export function materialDifference(fen) {
  const VALUE = { q: 9, r: 5, b: 3, n: 3, p: 1 }
  const count = { w: {}, b: {} }
  for (const p of Object.values(placement(fen))) {
    const t = p.toLowerCase()
    if (!(t in VALUE)) continue
    const side = count[p === t ? "b" : "w"]
    side[t] = (side[t] || 0) + 1
  }
  const out = { w: { points: 0, pieces: "" }, b: { points: 0, pieces: "" } }
  for (const t of Object.keys(VALUE)) {
    const d = (count.w[t] || 0) - (count.b[t] || 0)
    const side = d > 0 ? "w" : "b"
    out[side].pieces += (side === "w" ? t.toUpperCase() : t).repeat(Math.abs(d))
  }
  let total = 0
  for (const t of Object.keys(VALUE)) total += VALUE[t] * ((count.w[t] || 0) - (count.b[t] || 0))
  out.w.points = Math.max(0, total)
  out.b.points = Math.max(0, -total)
  return out
}

export function insufficientMaterial(fen) {
  return new Chess(withField(fen, 2, "-")).isInsufficientMaterial()
}

// Whether a side has nothing but its king (it cannot win on time).
export function bareKing(fen, color) {
  const board = placement(fen)
  return !Object.values(board).some((p) => p.toLowerCase() !== "k" && (p === p.toUpperCase()) === (color === "w"))
}

// The start position of Chess960 number n (0-959).
export function chess960Fen(n) {
  const back = new Array(8).fill(null)
  const free = () => back.map((p, i) => (p ? -1 : i)).filter((i) => i >= 0)
  back[2 * (n % 4) + 1] = "B"
  n = Math.floor(n / 4)
  back[2 * (n % 4)] = "B"
  n = Math.floor(n / 4)
  back[free()[n % 6]] = "Q"
  n = Math.floor(n / 6)
  const knights = [[0, 1], [0, 2], [0, 3], [0, 4], [1, 2], [1, 3], [1, 4], [2, 3], [2, 4], [3, 4]][n]
  const f = free()
  back[f[knights[0]]] = "N"
  back[f[knights[1]]] = "N"
  const rest = free()
  back[rest[0]] = "R"
  back[rest[1]] = "K"
  back[rest[2]] = "R"
  const white = back.join("")
  const castling = (FILES[rest[2]].toUpperCase() + FILES[rest[0]].toUpperCase()) + FILES[rest[2]] + FILES[rest[0]]
  return `${white.toLowerCase()}/pppppppp/8/8/8/8/PPPPPPPP/${white} w ${castling} - 0 1`
}

// Finds the legal move a person or the engine meant: UCI (e2e4, e7e8q, castling by king onto
// rook or to its destination) or SAN (Nf3, exd5, O-O, with or without +/#).
export function findMove(moves, text, chess960) {
  const t = text.trim()
  if (!t) return null
  const uci = t.toLowerCase()
  if (/^[a-h][1-8][a-h][1-8][qrbn]?$/.test(uci)) {
    const hit = moves.find((m) => m.uci === uci) ||
      moves.find((m) => m.castle && m.from + m.rook === uci) ||
      (!chess960 && moves.find((m) => m.castle && m.from + m.to === uci))
    if (hit) return hit
    if (uci.length === 4) {
      const promo = moves.find((m) => m.from + m.to === uci && m.promotion === "q")
      if (promo) return null // a promotion needs its piece
    }
  }
  const clean = (s) => s.replace(/[+#!?]/g, "").replace(/0/g, "O")
  const want = clean(t)
  return moves.find((m) => clean(m.san) === want) || null
}

// The legal move a piece dropped on the board means: onto its destination, or in castling onto
// its rook (in Chess960 only onto the rook, as the king may land on a square it could also reach
// by an ordinary move); a promotion with its piece.
export function boardMove(moves, from, to, promotion, chess960) {
  return moves.find((m) => m.from === from && (m.to === to || (m.castle && m.rook === to)) &&
    (!m.promotion || m.promotion === promotion) && (!m.castle || !chess960 || m.rook === to)) || null
}

// The move numbers of a line of `count` plies from `fen`: {number, white} for each ply.
export function moveNumbers(fen, count) {
  let number = fullMoveNumber(fen)
  let white = sideToMove(fen) === "w"
  const out = []
  for (let i = 0; i < count; i++) {
    out.push({ number, white })
    if (!white) number++
    white = !white
  }
  return out
}

// SAN of a line of UCI moves from a position, as far as they are legal.
export function lineToSan(fen, ucis, chess960) {
  const out = []
  for (const u of ucis) {
    const moves = legalMoves(fen, chess960)
    const m = moves.find((x) => x.uci === u)
    if (!m) break
    out.push({ san: m.san, fen, move: m })
    fen = m.after
  }
  return out
}
