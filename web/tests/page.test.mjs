// What a person does on the page, in a real browser against the real engine.
import { test } from "node:test"
import assert from "node:assert/strict"
import { Chess } from "chess.js"
import {
  siteForTests, openPage, clickSquare, dragSquare, boardPieces, chessPieces, moveList,
  clockMs, waitPlies, newGame, shot, confirmed,
} from "./harness.mjs"

let page, problems
const suite = siteForTests((opened) => ({ page, problems } = opened))
const T = { timeout: 120000 }

async function lowestLevel() {
  const values = await page.$$eval("#level option", (os) => os.map((o) => o.value))
  return values.length > 1 ? values[1] : values[0]
}

async function expectBoardMatches(chess, note) {
  assert.deepEqual(await boardPieces(page), chessPieces(chess), `board and move list differ ${note}`)
}

// A move the test plays: a capture where there is one, else the first quiet move, never a
// promotion (its dialog has its own test).
function pickMove(chess, i) {
  const moves = chess.moves({ verbose: true }).filter((m) => !m.promotion)
  const captures = moves.filter((m) => m.captured)
  return captures[0] || moves[(i * 7) % moves.length]
}

test("play eight moves as White at the lowest level by clicking squares", T, async () => {
  await shot(page, "first-load.png")
  await newGame(page, { color: "w", level: await lowestLevel(), seconds: 2 })
  await waitPlies(page, 0)
  const chess = new Chess()
  for (let i = 0; i < 8; i++) {
    const before = { w: await clockMs(page, "w"), b: await clockMs(page, "b") }
    const m = pickMove(chess, i)
    await clickSquare(page, m.from)
    await clickSquare(page, m.to)
    chess.move(m)
    if (chess.isGameOver()) break
    await waitPlies(page, chess.history().length + 1)
    const sans = await moveList(page)
    assert.deepEqual(sans.slice(0, -1), chess.history(), "the move list keeps the moves played")
    assert.ok(chess.move(sans.at(-1)), `Vorn's move ${sans.at(-1)} is legal`)
    await expectBoardMatches(chess, `after ${sans.at(-1)}`)
    assert.ok(await clockMs(page, "w") > before.w, "White's clock ran")
    assert.ok(await clockMs(page, "b") > before.b, "Black's clock ran")
    if (i === 5) await shot(page, "game.png")
    if (chess.isGameOver()) break
  }
})

test("play as Black: Vorn moves first, and a move can be typed", T, async () => {
  await newGame(page, { color: "b", level: "full", seconds: 1 })
  await waitPlies(page, 1)
  const a1 = await page.locator('#board rect[data-square="a1"]').boundingBox()
  const h8 = await page.locator('#board rect[data-square="h8"]').boundingBox()
  assert.ok(a1.y < h8.y, "the board is turned for Black")
  const chess = new Chess()
  const [first] = await moveList(page)
  assert.ok(chess.move(first), `Vorn's first move ${first} is legal`)
  const reply = chess.moves()[0]
  await page.fill("#move-input", reply)
  await page.press("#move-input", "Enter")
  chess.move(reply)
  await waitPlies(page, 3)
  const sans = await moveList(page)
  assert.deepEqual(sans.slice(0, 2), chess.history())
  assert.ok(chess.move(sans[2]))
  await expectBoardMatches(chess, "after Vorn's second move")
})

test("a game on a clock: the clocks start with each side's first move, then run down with the increment", T, async () => {
  await page.selectOption("#color", "w")
  await page.selectOption("#level", await lowestLevel())
  await page.selectOption("#time-mode", "clock")
  await page.fill("#minutes", "1")
  await page.dispatchEvent("#minutes", "change")
  await page.fill("#increment", "2")
  await page.dispatchEvent("#increment", "change")
  await page.click("#new-game")
  await waitPlies(page, 0)
  assert.equal(await clockMs(page, "b"), 60000)
  const runsDown = (color, below) => page.waitForFunction(([c, b]) =>
    Number(document.querySelector(`.clock[data-color="${c}"]`).dataset.ms) < b, [color, below], { timeout: 30000 })
  await page.waitForTimeout(1000)
  assert.equal(await clockMs(page, "w"), 60000, "White's clock waits for the first move")
  await page.fill("#move-input", "e4")
  await page.press("#move-input", "Enter")
  await waitPlies(page, 2)
  assert.equal(await clockMs(page, "b"), 60000, "Black's first move took no time")
  await runsDown("w", 60000)
  await page.fill("#move-input", "d4")
  await page.press("#move-input", "Enter")
  await waitPlies(page, 4)
  const w = await clockMs(page, "w")
  const b = await clockMs(page, "b")
  assert.ok(w > 60000 && w <= 62000, `White's clock got its increment: ${w}`)
  assert.ok(b < 62000, `Black's clock ran: ${b}`)
  await runsDown("w", w)
  assert.match(await page.locator(".clock[data-color=w] .time").textContent(), /^1:0\d$/)
})

test("analysis shows lines for the shown position and stops when switched off", T, async (t) => {
  await page.check("#analyse")
  const started = Date.now()
  await page.waitForSelector("#analysis .line", { timeout: 30000 })
  t.diagnostic(`first analysis line after ${Date.now() - started} ms`)
  await page.waitForFunction(() => document.querySelectorAll("#analysis .line").length >= 2, null, { timeout: 30000 })
  const text = await page.locator("#analysis .line").first().textContent()
  assert.match(text, /^[+-]?\d+\.\d\d|#-?\d+/, "a score from White's side")
  assert.ok(await page.locator("#board .arrow").count() > 0, "an arrow for the best move")
  // Stepping back restarts the search on the shown position.
  await page.click("#nav-first")
  await page.waitForFunction(() => {
    const pv = document.querySelector("#analysis .line .pv")
    return pv && pv.textContent.startsWith("1. ")
  }, null, { timeout: 30000 })
  await shot(page, "analysis.png")
  await page.uncheck("#analyse")
  await page.waitForSelector("body[data-searching=false]", { timeout: 30000 })
  assert.equal(await page.locator("#analysis .line").count(), 0)
})

test("a bad FEN is refused and changes nothing; a pasted PGN loads and steps", T, async () => {
  await page.click("#io summary")
  const pieces = await boardPieces(page)
  const plies = await page.getAttribute("body", "data-plies")
  for (const bad of ["rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0", "8/8/8/8/8/8/8/8 w - - 0 1", "hello"]) {
    await page.fill("#fen-input", bad)
    await page.click("#fen-form button")
    await page.waitForSelector("#messages p.error", { timeout: 5000 })
    assert.match(await page.locator("#messages p.error").last().textContent(), /refused/)
    assert.deepEqual(await boardPieces(page), pieces, `the board is unchanged after ${bad}`)
    assert.equal(await page.getAttribute("body", "data-plies"), plies)
  }
  const pgn = `[Event "Test"]\n[White "A"]\n[Black "B"]\n[Result "*"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 {Ruy} a6 4. Bxc6 dxc6 5. O-O f6 *\n`
  await page.fill("#pgn-input", pgn)
  // The game on the clock is still on: the page asks before replacing it.
  await confirmed(page, () => page.click("#pgn-load"))
  const chess = new Chess()
  chess.loadPgn(pgn)
  assert.deepEqual(await moveList(page), chess.history())
  const replay = new Chess()
  await page.locator("#board").click({ position: { x: 1, y: 1 } })
  await expectBoardMatches(replay, "at the start")
  for (const san of chess.history().slice(0, 7)) {
    await page.keyboard.press("ArrowRight")
    replay.move(san)
  }
  await expectBoardMatches(replay, "after seven steps forward")
  await page.keyboard.press("ArrowLeft")
  replay.undo()
  await expectBoardMatches(replay, "after a step back")
  await page.click('#move-list .move[data-ply="10"]')
  await expectBoardMatches(chess, "at the last move, picked in the list")
})

test("the exported PGN of a game parses back to the same moves", T, async () => {
  await newGame(page, { color: "w", level: await lowestLevel(), seconds: 1 })
  await waitPlies(page, 0)
  for (const [i, move] of ["e4", "Nf3", "Bc4"].entries()) {
    const chess = new Chess()
    for (const san of await moveList(page)) chess.move(san)
    const san = chess.moves().includes(move) ? move : chess.moves()[0]
    await page.fill("#move-input", san)
    await page.press("#move-input", "Enter")
    await waitPlies(page, 2 * i + 2)
  }
  await page.click("#pgn-copy")
  const text = await page.inputValue("#pgn-input")
  const back = new Chess()
  back.loadPgn(text)
  assert.deepEqual(back.history(), await moveList(page))
  const h = back.getHeaders()
  assert.equal(h.White, "You")
  assert.match(h.Black, /^Vorn/)
  assert.equal(h.Result, "*")
  assert.match(h.Date, /^\d{4}\.\d\d\.\d\d$/)
  assert.equal(h.TimeControl, "1/1")
  assert.match(h.Level, /^Elo \d+|full strength$/)
  const download = page.waitForEvent("download")
  await page.click("#pgn-download")
  assert.match((await download).suggestedFilename(), /\.pgn$/)
})

test("Chess960: castle by dragging the king onto its rook", T, async () => {
  await page.fill("#fen-input", "rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w HAha - 0 1")
  // The exported game is still on: the page asks before replacing it.
  await confirmed(page, () => page.click("#fen-form button"))
  await dragSquare(page, "b1", "h1")
  await page.waitForSelector('#move-list .move[data-ply="1"]')
  assert.deepEqual(await moveList(page), ["O-O"])
  const pieces = await boardPieces(page)
  assert.equal(pieces.g1, "wk")
  assert.equal(pieces.f1, "wr")
  assert.equal(pieces.b1, undefined)
  assert.equal(pieces.h1, undefined)
})

test("a promotion asks for the piece", T, async () => {
  await page.fill("#fen-input", "8/4P1k1/8/8/8/8/8/4K3 w - - 0 1")
  await page.click("#fen-form button")
  await clickSquare(page, "e7")
  await clickSquare(page, "e8")
  await page.waitForSelector('.promotion-dialog-button[data-piece="wn"]')
  await page.click('.promotion-dialog-button[data-piece="wn"]')
  await page.waitForSelector('#move-list .move[data-ply="1"]')
  assert.deepEqual(await moveList(page), ["e8=N+"])
  assert.equal((await boardPieces(page)).e8, "wn")
})

test("the page fits a phone's width", T, async () => {
  const phone = await openPage(suite.browser, suite.server.url, { width: 390, height: 844 })
  try {
    const overflow = await phone.page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth)
    assert.ok(overflow <= 0, `the page is ${overflow} px wider than the phone`)
    const box = await phone.page.locator("#board").boundingBox()
    assert.ok(box.width >= 300 && box.x >= 0 && box.x + box.width <= 390, "the whole board is on the screen")
    await shot(phone.page, "phone.png")
    problems.errors.push(...phone.problems.errors)
    problems.foreign.push(...phone.problems.foreign)
  } finally {
    await phone.context.close()
  }
})

test("no console error or warning and no request leaving localhost", () => {
  assert.deepEqual(problems.errors, [])
  assert.deepEqual(problems.warnings, [])
  assert.deepEqual(problems.foreign, [])
})
