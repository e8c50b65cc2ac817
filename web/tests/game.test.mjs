// A game against Vorn: analysis during the game leaves the game alone, a finished game stays
// finished, and an earlier position on the person's turn says what can be done there.
import { test } from "node:test"
import assert from "node:assert/strict"
import { Chess } from "chess.js"
import {
  siteForTests, openPage, dragSquare, boardPieces, chessPieces, moveList, waitPlies, newGame, typeMove,
  statusText, errorsShown, lowestLevel, confirmed, exportedPgn, clockMs, loadPgn,
} from "./harness.mjs"

let page, problems
const suite = siteForTests((opened) => ({ page, problems } = opened))
const T = { timeout: 120000 }

// A new game as White at the lowest level with `plies` moves played (the person plays the first
// legal move of chess.js's list each time).
async function gameWith(plies, control = { seconds: 0.5 }) {
  await newGame(page, { color: "w", level: await lowestLevel(page), ...control })
  await waitPlies(page, 0)
  const chess = new Chess()
  while (chess.history().length < plies) {
    const move = chess.moves()[0]
    await typeMove(page, move)
    chess.move(move)
    await waitPlies(page, chess.history().length + 1)
    chess.move((await moveList(page)).at(-1))
  }
  return chess
}

test("analysis during a game analyses a copy: leaving it returns to the game", T, async () => {
  const chess = await gameWith(2)
  await page.check("#analyse")
  await page.waitForSelector("#analysis .line", { timeout: 30000 })
  const copy = new Chess()
  for (const move of chess.history()) copy.move(move)
  for (let i = 0; i < 2; i++) {
    const move = copy.moves()[0]
    await typeMove(page, move)
    copy.move(move)
  }
  assert.deepEqual(await errorsShown(page), [], "both sides move in the copy")
  assert.deepEqual(await moveList(page), copy.history(), "the copy's moves are shown while analysing")
  await page.uncheck("#analyse")
  assert.deepEqual(await moveList(page), chess.history(), "the game's moves are back")
  assert.deepEqual(await boardPieces(page), chessPieces(chess), "the game's position is back")
  assert.match(await statusText(page), /^Your move/)
  const back = new Chess()
  back.loadPgn(await exportedPgn(page))
  assert.deepEqual(back.history(), chess.history(), "the PGN has the game's moves only")
  const move = chess.moves()[0]
  await typeMove(page, move)
  await waitPlies(page, 4)
  assert.equal((await moveList(page))[2], move, "the game goes on")
})

test("an earlier position on the person's turn says how to get back to play", T, async () => {
  await gameWith(2)
  await page.click("#nav-first")
  assert.match(await statusText(page), /last move/)
  await typeMove(page, "d4")
  assert.match((await errorsShown(page)).join(" "), /last move/)
  await page.click("#nav-last")
  assert.match(await statusText(page), /^Your move/)
})

test("a finished game is finished: take back is off after resigning and after a flag fall (warned of first)", T, async () => {
  const ends = [
    ["resigned", async () => {
      await gameWith(2)
      await confirmed(page, () => page.click("#resign"))
    }],
    ["lost on time", async () => {
      await gameWith(2, { minutes: 0.5 })
      // The clock warns in its last ten seconds.
      await page.waitForSelector(".clock[data-color=w].low", { timeout: 30000 })
      assert.ok(await clockMs(page, "w") < 10000)
      await page.waitForSelector("body[data-result='0-1']", { timeout: 45000 })
    }],
  ]
  for (const [reason, end] of ends) {
    await end()
    await page.waitForSelector("body[data-result='0-1']")
    assert.match(await statusText(page), new RegExp(reason))
    assert.ok(await page.isDisabled("#take-back"), `take back is off once the person has ${reason}`)
    assert.equal((await moveList(page)).length, 2, "the moves stay")
  }
})

test("as Black, New game and Flip pressed in quick succession turn the board without a warning", T, async () => {
  await newGame(page, { color: "b", level: await lowestLevel(page), seconds: 0.5 })
  await page.click("#new-game")
  await page.click("#flip")
  await page.click("#flip")
  await page.click("#new-game")
  await waitPlies(page, 1)
  const a1 = await page.locator('#board rect[data-square="a1"]').boundingBox()
  const h8 = await page.locator('#board rect[data-square="h8"]').boundingBox()
  assert.ok(a1.y < h8.y, "the board is turned for Black")
  const chess = new Chess()
  chess.move((await moveList(page))[0])
  await dragSquare(page, chess.moves({ verbose: true })[0].from, chess.moves({ verbose: true })[0].to)
  await waitPlies(page, 3)
  assert.deepEqual(problems.warnings, [])
})

test("the evaluation bar coming or going while the board moves leaves no warning: a capture, a turn for a game from the analysis", T, async () => {
  const chess = new Chess()
  for (const move of ["e4", "d5", "exd5"]) chess.move(move)
  // The game of the test before is on: the page asks before replacing it.
  await confirmed(page, () => loadPgn(page, "1. e4 d5 2. exd5 *"))
  // The board shows White's side until the game starts.
  if ((await page.getAttribute("#clock-bottom", "data-color")) === "b") await page.click("#flip")
  await page.waitForSelector('#clock-bottom[data-color="w"]')
  const seen = problems.warnings.length
  await page.click('#move-list .move[data-ply="2"]')
  await boardPieces(page)
  await page.click('#move-list .move[data-ply="3"]')
  await page.check("#analyse")
  await page.waitForSelector("#analysis .line", { timeout: 30000 })
  assert.deepEqual(await boardPieces(page), chessPieces(chess), "the capture is drawn")
  // Black to move: the analysis goes off and the board turns.
  await page.click("#play-from-here")
  assert.deepEqual(await boardPieces(page), chessPieces(chess), "the position is kept")
  const a1 = await page.locator('#board rect[data-square="a1"]').boundingBox()
  const h8 = await page.locator('#board rect[data-square="h8"]').boundingBox()
  assert.ok(a1.y < h8.y, "the board is turned for Black")
  assert.equal(await page.isChecked("#analyse"), false)
  assert.match(await statusText(page), /^Your move \(Black\)/)
  assert.deepEqual(problems.warnings.slice(seen), [])
})

test("no console error or warning and no request leaving localhost", () => {
  assert.deepEqual(problems.errors, [])
  assert.deepEqual(problems.warnings, [])
  assert.deepEqual(problems.foreign, [])
})
