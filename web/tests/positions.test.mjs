// Positions and games brought to the board: FENs the engine refuses, finished games and
// positions, empty input, replacing a live game, the promotion dialog and the messages.
import { test } from "node:test"
import assert from "node:assert/strict"
import { Chess } from "chess.js"
import {
  siteForTests, openPage, clickSquare, boardPieces, moveList, waitPlies, newGame, typeMove,
  statusText, errorsShown, setFen, loadPgn, lowestLevel, confirmed,
} from "./harness.mjs"

let page, problems
const suite = siteForTests((opened) => ({ page, problems } = opened))
const T = { timeout: 120000 }

// A live game against Vorn with two plies played.
async function liveGame() {
  await newGame(page, { color: "w", level: await lowestLevel(page), seconds: 0.5 })
  await waitPlies(page, 0)
  await typeMove(page, "e4")
  await waitPlies(page, 2)
}

test("FENs the engine refuses are refused with its reason, and change nothing", T, async () => {
  await liveGame()
  const pieces = await boardPieces(page)
  const cases = [
    ["4k3/8/8/8/8/8/4R3/4K3 w - - 0 1", "side not to move is in check"],
    ["4k3/pppppppp/p7/8/8/8/8/4K3 w - - 0 1", "too many pieces"],
    ["4k3/8/8/8/8/8/8/4KK2 w - - 0 1", "not one king of each colour"],
    ["4k2P/8/8/8/8/8/8/4K3 w - - 0 1", "pawn on the first or last rank"],
  ]
  for (const [fen, reason] of cases) {
    await setFen(page, fen)
    const shown = await errorsShown(page)
    assert.equal(shown.length, 1, `${fen}: one message`)
    assert.match(shown[0], /refused/, fen)
    assert.ok(shown[0].includes(reason), `${fen}: the engine's reason in ${shown[0]}`)
    assert.deepEqual(await boardPieces(page), pieces, `the board is unchanged after ${fen}`)
    assert.equal(await page.getAttribute("body", "data-plies"), "2")
  }
})

test("a message goes with the next success", T, async () => {
  await setFen(page, "hello")
  assert.equal((await errorsShown(page)).length, 1)
  await confirmed(page, () => loadPgn(page, "1. e4 e5 2. Qh5 *"))
  assert.equal((await errorsShown(page)).length, 0, "a game loaded clears the refusal")
  await typeMove(page, "Kh8")
  assert.equal((await errorsShown(page)).length, 1, "a move refused says so")
  await typeMove(page, "Nc3")
  assert.deepEqual(await errorsShown(page), [], "a move played clears it")
})

test("a loaded mate or stalemate is over, and says how", T, async () => {
  for (const [fen, result, reason] of [
    ["7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "1/2-1/2", "stalemate"],
    ["7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "1-0", "checkmate"],
  ]) {
    await setFen(page, fen)
    await page.waitForSelector(`body[data-result="${result}"]`, { timeout: 5000 })
    assert.match(await statusText(page), new RegExp(reason))
  }
})

test("a free board has no clock: times are shown in a game against Vorn only", T, async () => {
  const times = () => page.$$eval(".clock .time", (ts) => ts.map((t) => (t.checkVisibility() ? t.textContent : "")))
  await liveGame()
  for (const t of await times()) assert.match(t, /^\d+:\d\d/, "a game against Vorn shows its clocks")
  await confirmed(page, () => setFen(page, "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1"))
  assert.deepEqual(await times(), ["", ""], "no time shown on the free board of a FEN")
  await loadPgn(page, "1. e4 e5 2. Nf3 *")
  assert.deepEqual(await times(), ["", ""], "nor on a loaded game's")
  await typeMove(page, "Nc3")
  assert.deepEqual(await times(), ["", ""], "nor after a move there")
})

test("a finished game loaded can be explored: a move at an earlier ply starts a variation", T, async () => {
  const pgn = `[Event "T"]\n[Result "1-0"]\n\n1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0\n`
  await loadPgn(page, pgn)
  await page.keyboard.press("End")
  await page.keyboard.press("ArrowLeft")
  await page.keyboard.press("ArrowLeft")
  await typeMove(page, "g6")
  assert.deepEqual(await errorsShown(page), [], "the move is taken")
  await page.click("#pgn-copy")
  const text = await page.inputValue("#pgn-input")
  assert.match(text, /3\. Qh5 Nf6 \(3\.\.\. g6\) 4\. Qxf7# 1-0/)
  const main = new Chess()
  main.loadPgn(text.replace(/\([^()]*\)/g, ""))
  assert.deepEqual(main.history(), ["e4", "e5", "Bc4", "Nc6", "Qh5", "Nf6", "Qxf7#"], "the main line stays")
})

test("empty input is refused; replacing a live game asks first", T, async () => {
  await liveGame()
  const before = await moveList(page)
  await loadPgn(page, "   ")
  assert.equal((await errorsShown(page)).length, 1, "an empty PGN is refused")
  await setFen(page, "")
  assert.equal((await errorsShown(page)).length, 1, "an empty FEN is refused")
  assert.deepEqual(await moveList(page), before, "the game is still there")
  await setFen(page, "4k3/8/8/8/8/8/8/4K2R w K - 0 1")
  await page.waitForSelector("#confirm[open]", { timeout: 5000 })
  await page.click("#confirm button[value=no]")
  assert.deepEqual(await moveList(page), before, "kept when the person says no")
  assert.equal(await page.getAttribute("body", "data-plies"), "2")
  await setFen(page, "4k3/8/8/8/8/8/8/4K2R w K - 0 1")
  await page.waitForSelector("#confirm[open]", { timeout: 5000 })
  await page.click("#confirm button[value=yes]")
  await page.waitForSelector('body[data-plies="0"]')
  assert.equal((await boardPieces(page)).h1, "wr")
})

test("any new position closes the promotion dialog", T, async () => {
  for (const leave of [
    () => setFen(page, "4k3/8/8/8/8/8/8/4K3 w - - 0 1"),
    () => page.click("#new-game"),
  ]) {
    await setFen(page, "8/4P1k1/8/8/8/8/8/4K3 w - - 0 1")
    await clickSquare(page, "e7")
    await clickSquare(page, "e8")
    await page.waitForSelector('.promotion-dialog-button[data-piece="wq"]')
    await leave()
    await page.waitForSelector(".promotion-dialog-button", { state: "detached", timeout: 5000 })
  }
  await waitPlies(page, 0)
  await typeMove(page, "e4")
  await waitPlies(page, 2)
  assert.equal((await moveList(page))[0], "e4", "a typed move plays after the dialog closed")
})

test("no console error or warning and no request leaving localhost", () => {
  assert.deepEqual(problems.errors, [])
  assert.deepEqual(problems.warnings, [])
  assert.deepEqual(problems.foreign, [])
})
