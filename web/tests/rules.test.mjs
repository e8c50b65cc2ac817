// The page's own rules code: Chess960 starts and castling, reading moves, how games end, and a
// Chess960 game through PGN and back. Standard chess is chess.js's and is not tested again here.
import { test } from "node:test"
import assert from "node:assert/strict"
import { chess960Fen, legalMoves, findMove, START_FEN } from "../src/rules.js"
import { Game } from "../src/game.js"
import { gameToPgn, pgnToGame } from "../src/pgn.js"

test("Chess960 start positions: number 518 is the standard one, all 960 differ and are valid", () => {
  assert.equal(chess960Fen(518).split(" ")[0], START_FEN.split(" ")[0])
  const seen = new Set()
  for (let n = 0; n < 960; n++) {
    const row = chess960Fen(n).split("/")[7].split(" ")[0]
    seen.add(row)
    const b = [...row].flatMap((p, i) => (p === "B" ? [i % 2] : []))
    assert.notEqual(b[0], b[1], `bishops on both colours in ${n}`)
    assert.match(row.replace(/[BNQ]/g, ""), /^RKR$/, `king between the rooks in ${n}`)
  }
  assert.equal(seen.size, 960)
})

const castles = (fen) => legalMoves(fen, true).filter((m) => m.castle).map((m) => `${m.san} ${m.uci}`).sort()

test("Chess960 castling: by king onto rook, only when the way is free and unattacked", () => {
  const cases = [
    ["both ways", "rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1", ["O-O b1h1", "O-O-O b1a1"]],
    ["king in check", "rk5r/8/8/8/8/8/1r6/RK5R w HAha - 0 1", []],
    ["king's way attacked", "rk3r2/8/8/8/8/8/8/RK5R w HA - 0 1", ["O-O-O b1a1"]],
    ["a piece in the way", "rk5r/8/8/8/8/8/8/RK3N1R w HA - 0 1", ["O-O-O b1a1"]],
    ["king's square attacked", "k5r1/8/8/8/8/8/8/1K5R w H - 0 1", []],
    ["rook's square attacked", "k4r2/8/8/8/8/8/8/6KR w H - 0 1", ["O-O g1h1"]],
    ["king stays, rook moves", "4k3/8/8/8/8/8/8/6KR w H - 0 1", ["O-O g1h1"]],
    ["no right left", "rk5r/8/8/8/8/8/8/RK5R w ha - 0 1", []],
  ]
  for (const [name, fen, want] of cases) assert.deepEqual(castles(fen), want, name)
  // After castling the king is on g1 and the rook on f1, and White's rights are gone.
  const oo = legalMoves("rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1", true).find((m) => m.san === "O-O")
  assert.equal(oo.after, "rk5r/8/8/8/8/8/8/R4RK1 b ha - 1 1")
})

test("Chess960 rights go with a rook that moves or is taken", () => {
  const fen = "rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1"
  const after = (uci) => legalMoves(fen, true).find((m) => m.uci === uci).after.split(" ")[2]
  assert.equal(after("h1h8"), "Aa") // moved, and took Black's h-rook
  assert.equal(after("a1a2"), "Hha")
  assert.equal(after("b1c2"), "ha")
})

test("typed moves: coordinates, SAN, castling in its forms; a promotion needs its piece", () => {
  const std = legalMoves("r1b1k2r/3P4/8/8/8/8/8/R3K2R w KQkq - 0 1", false)
  for (const [text, uci] of [["e1g1", "e1g1"], ["e1h1", "e1g1"], ["O-O-O", "e1c1"], ["0-0", "e1g1"],
    ["Ra2", "a1a2"], ["d7d8q", "d7d8q"], ["dxc8=N", "d7c8n"], ["d8=Q+", "d7d8q"], ["d7d8", null],
    ["e2e4", null], ["Nf3", null]]) {
    assert.equal(findMove(std, text, false)?.uci ?? null, uci, text)
  }
})

test("games end by mate, stalemate, repetition, the fifty-move rule and too little material", () => {
  const end = (fen, sans = []) => {
    const g = new Game({ fen })
    for (const s of sans) g.play(findMove(g.legalMoves(), s, false))
    g.result ??= g.judge()
    return g.result && `${g.result.result} ${g.result.reason}`
  }
  assert.equal(end(START_FEN, ["f3", "e5", "g4", "Qh4#"]), "0-1 checkmate")
  assert.equal(end("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"), "1/2-1/2 stalemate")
  assert.equal(end(START_FEN, ["Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1"]), null)
  assert.equal(end(START_FEN, ["Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1", "Ng8"]), "1/2-1/2 threefold repetition")
  assert.equal(end("4k3/8/8/8/8/8/4R3/4K3 w - - 99 80", ["Ra2"]), "1/2-1/2 fifty-move rule")
  assert.equal(end("4k3/8/8/8/8/8/8/4KN2 w - - 0 1"), "1/2-1/2 insufficient material")
})

test("a Chess960 game goes out as PGN and comes back the same", () => {
  const g = new Game({ fen: "rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HAha - 0 1", chess960: true })
  for (const s of ["O-O", "O-O-O", "a3", "h6"]) g.play(findMove(g.legalMoves(), s, true))
  const text = gameToPgn(g, { White: "A", Black: "B" })
  assert.match(text, /\[Variant "Chess960"\]/)
  const { game } = pgnToGame(text)
  assert.deepEqual(game.moves.map((m) => m.san), g.moves.map((m) => m.san))
  assert.equal(game.fen, g.fen)
})
