// The move tree: variations, comments and NAGs through PGN and back, and moves played at an
// earlier position starting a variation while the main line stays.
import { test } from "node:test"
import assert from "node:assert/strict"
import { Game } from "../src/game.js"
import { gameToPgn, pgnToGame } from "../src/pgn.js"
import { findMove } from "../src/rules.js"

const movetext = (pgn) => pgn.split("\n\n")[1].replace(/\s+/g, " ").trim()
const mainLine = (game) => {
  const sans = []
  for (let n = game.root.children[0]; n; n = n.children[0]) sans.push(n.move.san)
  return sans
}

test("variations, comments and NAGs survive a PGN round trip", () => {
  const cases = [
    ["nested variations", "1. e4 e5 (1... c5 2. Nf3 (2. c3 d5) 2... d6) 2. Nf3 Nc6 *"],
    ["comments and NAGs", "{A game comment} 1. e4 $1 {best by test} 1... e5 2. Nf3 $2 $13 Nc6 1-0"],
    ["two alternatives to one move", "1. d4 (1. e4 e5) (1. c4 {English}) 1... d5 *"],
    ["a variation on White's move", "1. e4 e5 2. Nf3 (2. f4 exf4) 2... Nc6 *"],
    ["a comment before a variation's first move", "1. e4 ({or} 1. d4 d5) 1... e5 *"],
  ]
  for (const [name, text] of cases) {
    const { game } = pgnToGame(`[Event "T"]\n\n${text}\n`)
    const out = gameToPgn(game, {})
    assert.equal(movetext(out), text, name)
    assert.equal(movetext(gameToPgn(pgnToGame(out).game, {})), text, `${name}, twice`)
  }
})

test("annotation glyphs and comments are read in the forms PGN writers use", () => {
  const { game } = pgnToGame("1. e4! e5? 2. Nf3!? ; to the end of the line\n Nc6?? 3. Bb5 {x} {y} *")
  assert.deepEqual(mainLine(game), ["e4", "e5", "Nf3", "Nc6", "Bb5"])
  const nags = []
  for (let n = game.root.children[0]; n; n = n.children[0]) nags.push(n.nags)
  assert.deepEqual(nags, [[1], [2], [5], [4], []])
})

test("a move at an earlier position starts a variation and the main line stays", () => {
  const game = new Game()
  const play = (san) => game.play(findMove(game.legalMoves(), san, false))
  for (const san of ["e4", "e5", "Nf3", "Nc6"]) play(san)
  game.show(2)
  play("Bc4")
  assert.deepEqual(game.moves.map((m) => m.san), ["e4", "e5", "Bc4"], "the line followed is the variation")
  assert.deepEqual(mainLine(game), ["e4", "e5", "Nf3", "Nc6"])
  assert.equal(movetext(gameToPgn(game, {})), "1. e4 e5 2. Nf3 (2. Bc4) 2... Nc6 *")
  // Playing the main line's move again follows it rather than adding a copy.
  game.show(2)
  play("Nf3")
  assert.deepEqual(game.moves.map((m) => m.san), ["e4", "e5", "Nf3", "Nc6"])
  assert.equal(game.view, 3)
  assert.equal(game.root.children[0].children[0].children.length, 2)
  // Scores belong to positions: a score set on the variation is not shown on the main line.
  game.scores[3] = { cp: 30 }
  game.select(game.root.children[0].children[0].children[1])
  assert.equal(game.scores[3], null)
  assert.deepEqual(game.scores.map((s) => s), [null, null, null, null])
})

test("a long game's PGN never breaks a line between a move number and its move", () => {
  const game = new Game()
  const sans = "Nf3 Nf6 Ng1 Ng8 Nc3 Nc6 Nb1 Nb8 ".repeat(2).trim().split(" ")
  for (const san of [...sans, "e4", "e5", "d4", "d5", "c4", "c5", "b4", "b5", "a4", "a5", "h4", "h5", "g4", "g5"]) {
    game.play(findMove(game.legalMoves(), san, false))
  }
  const lines = gameToPgn(game, {}).split("\n\n")[1].trim().split("\n")
  assert.ok(lines.length > 1)
  for (const line of lines) {
    assert.ok(line.length <= 79, line)
    assert.doesNotMatch(line, /\d\.$/, `a line ends with a move number: ${line}`)
  }
})

test("a PGN that cannot be read or has an illegal move is refused with the reason", () => {
  const cases = [
    ["", /empty/],
    ["1. e4 e5 2. Ke3", /illegal move 2\. Ke3/],
    ["1. e4 (1... e5) *", /illegal move 1\. e5/],
    ["1. e4 xx9", /cannot be read at line 1/],
  ]
  for (const [text, reason] of cases) assert.throws(() => pgnToGame(text), reason, JSON.stringify(text))
})

test("a file of several games gives its first", () => {
  const { game, headers } = pgnToGame('[Event "a"]\n\n1. e4 e5 1-0\n\n[Event "b"]\n\n1. d4 d5 0-1\n')
  assert.equal(headers.Event, "a")
  assert.deepEqual(mainLine(game), ["e4", "e5"])
  assert.equal(game.result.result, "1-0")
})
