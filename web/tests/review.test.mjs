// The review's marks from the drop in the mover's winning chances, and the human pace's waits.
import { test } from "node:test"
import assert from "node:assert/strict"
import { markOf } from "../src/review.js"
import { whiteChance } from "../src/chances.js"
import { humanThinkMs } from "../src/pace.js"

// The centipawn score at which White's winning chances are p.
const cpAt = (p) => Math.round(-400 * Math.log10(1 / p - 1))

test("a move is marked by how much of the mover's winning chances it gave away", () => {
  const cases = [
    ["White keeps its chances", { cp: 50 }, { cp: 40 }, "w", null],
    ["just under an inaccuracy", { cp: 0 }, { cp: cpAt(0.41) }, "w", null],
    ["an inaccuracy", { cp: 0 }, { cp: cpAt(0.39) }, "w", "inaccuracy"],
    ["a mistake", { cp: 0 }, { cp: cpAt(0.29) }, "w", "mistake"],
    ["a blunder", { cp: 0 }, { cp: cpAt(0.19) }, "w", "blunder"],
    ["Black's blunder: White's chances rise", { cp: 0 }, { cp: cpAt(0.81) }, "b", "blunder"],
    ["Black gains: no mark", { cp: 0 }, { cp: -300 }, "b", null],
    ["a won game stays won", { cp: 900 }, { cp: 700 }, "w", null],
    ["a mate let slip into a small edge", { mate: 3 }, { cp: 100 }, "w", "blunder"],
    ["a mate walked into", { cp: 0 }, { mate: -2 }, "w", "blunder"],
    ["mated on the board after a blunder", { cp: 0 }, { mate: 0, winner: "b" }, "w", "blunder"],
    ["no score: no mark", null, { cp: 0 }, "w", null],
  ]
  for (const [name, before, after, mover, mark] of cases) assert.equal(markOf(before, after, mover), mark, name)
  assert.equal(whiteChance({ cp: 0 }), 0.5)
})

test("the human pace: varying, quicker in the opening, never over its share or what the clock allows", () => {
  const perMove = { mode: "move", seconds: 5 }
  const clock = { mode: "clock", minutes: 5, increment: 3 }
  for (let i = 0; i < 50; i++) {
    const random = i / 50
    const opening = humanThinkMs({ control: perMove, ply: 4, random })
    const middle = humanThinkMs({ control: perMove, ply: 30, random })
    assert.ok(opening >= 300 && opening <= middle && middle <= 5000, `per move: ${opening} ${middle}`)
    for (const leftMs of [300000, 20000, 2000, 200]) {
      const ms = humanThinkMs({ control: clock, leftMs, ply: 30, random })
      assert.ok(ms >= 0 && ms <= leftMs / 20 + 1500, `clock ${leftMs}: waits ${ms}`)
    }
  }
  const spread = new Set([0, 0.3, 0.6, 0.9].map((random) => humanThinkMs({ control: clock, leftMs: 300000, ply: 30, random })))
  assert.equal(spread.size, 4, "the wait varies")
})
