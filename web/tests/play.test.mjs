// Playing Vorn: the board marks the last move and a king in check, the material ahead is shown
// by each player, a game ends in a result box, and a game survives a reload and stays in the list
// of last games.
import { test } from "node:test"
import assert from "node:assert/strict"
import {
  siteForTests, openPage, moveList, waitPlies, newGame, typeMove, statusText, setFen,
  lowestLevel, confirmed, clockMs, shot, exportedPgn,
} from "./harness.mjs"

let page, problems
const suite = siteForTests((opened) => ({ page, problems } = opened))
const T = { timeout: 120000 }

// Whether the centre of a marker lies on a square.
async function markedSquares(page, cls) {
  return page.evaluate((c) => {
    const squares = [...document.querySelectorAll("#board rect[data-square]")].map((r) => [r.dataset.square, r.getBoundingClientRect()])
    return [...document.querySelectorAll(`#board .marker.${c}`)].map((m) => {
      const b = m.getBoundingClientRect()
      const x = b.left + b.width / 2
      const y = b.top + b.height / 2
      return squares.find(([, r]) => x > r.left && x < r.right && y > r.top && y < r.bottom)?.[0]
    }).sort()
  }, cls)
}

test("the last move and a king in check are marked on the board", T, async () => {
  await setFen(page, "4k3/8/8/8/8/8/4r3/4K3 w - - 0 1")
  await page.waitForSelector("#board .marker.marker-check")
  assert.deepEqual(await markedSquares(page, "marker-check"), ["e1"])
  await typeMove(page, "Kxe2")
  await page.waitForSelector("#board .marker.marker-check", { state: "detached" })
  assert.deepEqual(await markedSquares(page, "marker-last"), ["e1", "e2"])
})

test("the material ahead is shown beside the player who has it", T, async () => {
  const cases = [
    ["4k3/8/8/8/8/8/8/3NK3 w - - 0 1", { w: "+3", b: "" }],
    ["4k3/pp6/8/8/8/8/8/3RK3 b - - 0 1", { w: "+3", b: "" }],
    ["3qk3/8/8/8/8/8/8/3RK3 w - - 0 1", { w: "", b: "+4" }],
  ]
  for (const [fen, want] of cases) {
    await setFen(page, fen)
    for (const color of ["w", "b"]) {
      const text = await page.locator(`.clock[data-color=${color}] .material`).textContent()
      assert.ok(want[color] ? text.endsWith(want[color]) : text === "", `${fen} ${color}: ${text}`)
    }
  }
})

test("a game ends in a result box: resign asks first, Rematch swaps the colours, Analyse this game", T, async () => {
  await newGame(page, { color: "w", level: await lowestLevel(page), seconds: 0.3 })
  await waitPlies(page, 0)
  await typeMove(page, "e4")
  await waitPlies(page, 2)
  await page.click("#resign")
  await page.click("#confirm[open] button[value=no]")
  assert.equal(await page.getAttribute("body", "data-result"), "", "a resignation taken back in the dialog")
  await confirmed(page, () => page.click("#resign"))
  await page.waitForSelector("#result-box[open]")
  assert.equal(await page.locator("#result-box .result-text").textContent(), "You resigned: Vorn won")
  await page.click("#result-box [data-act=rematch]")
  await waitPlies(page, 1)
  assert.match(await page.locator("#clock-bottom .who").textContent(), /Black \(you\)/)
  assert.equal(await page.isVisible("#result-box"), false)
  const played = await moveList(page)
  await confirmed(page, () => page.click("#resign"))
  await page.waitForSelector("#result-box[open]")
  await page.click("#result-box [data-act=analyse]")
  await page.waitForSelector("#analysis .line", { timeout: 30000 })
  assert.ok(await page.isChecked("#analyse"))
  assert.deepEqual(await moveList(page), played, "the game's moves stay")
  await page.uncheck("#analyse")
})

test("a game survives a reload, paused with its clocks; a replaced game stays in the last games", T, async () => {
  await newGame(page, { color: "w", level: await lowestLevel(page), minutes: 1, increment: 0 })
  await waitPlies(page, 0)
  for (const [i, move] of ["e4", "d4"].entries()) {
    await typeMove(page, move)
    await waitPlies(page, 2 * i + 2)
  }
  const moves = await moveList(page)
  await page.reload()
  await page.waitForSelector("body[data-engine=ready]")
  assert.deepEqual(await moveList(page), moves, "the moves came back")
  assert.match(await statusText(page), /paused/)
  const w = await clockMs(page, "w")
  assert.ok(w < 60000 && w > 50000, `White's clock came back: ${w}`)
  await page.waitForTimeout(800)
  assert.equal(await clockMs(page, "w"), w, "the clocks wait")
  await typeMove(page, "Nf3")
  await waitPlies(page, 6)
  const game = await moveList(page)
  await page.click("#new-game")
  await waitPlies(page, 0)
  await page.click("#last-games summary")
  const entry = page.locator("#last-games-list button").first()
  assert.match(await entry.textContent(), /unfinished/)
  await entry.click()
  await waitPlies(page, 6)
  assert.deepEqual(await moveList(page), game, "the replaced game came back from the list")
  assert.match(await statusText(page), /paused/)
})

test("a finished game brought back says how it ended: after a reload (its address) and from the last games", T, async () => {
  await newGame(page, { color: "w", level: await lowestLevel(page), seconds: 0.3 })
  await waitPlies(page, 0)
  await typeMove(page, "e4")
  await waitPlies(page, 2)
  await confirmed(page, () => page.click("#resign"))
  await page.waitForSelector("#result-box[open]")
  const ended = "0-1 — White resigned"
  assert.equal(await statusText(page), ended)
  const players = async () => [await page.locator("#clock-top .who").textContent(), await page.locator("#clock-bottom .who").textContent()]
  const tags = async () => (await exportedPgn(page)).split("\n").filter((l) => l.startsWith("["))
  const before = { players: await players(), tags: await tags() }
  assert.ok(before.tags.includes('[Termination "normal"]') && before.tags.includes('[Result "0-1"]'), before.tags.join(" "))
  // A finished game is in the page's address, which a reload opens.
  assert.match(await page.evaluate(() => location.hash), /result=0-1&reason=White\+resigned/)
  await page.reload()
  await page.waitForSelector("body[data-engine=ready]")
  assert.equal(await statusText(page), ended)
  assert.equal(await page.getAttribute("body", "data-result"), "0-1")
  assert.equal(await page.isEnabled("#review"), true, "it can be reviewed once the engine is up")
  assert.deepEqual(await players(), before.players, "the same players, Vorn at the same level")
  assert.deepEqual(await tags(), before.tags, "the PGN has the same headers")
  await shot(page, "finished-game.png")
  await page.click("#last-games summary")
  await page.locator("#last-games-list button").first().click()
  await page.waitForFunction(() => /Vorn/.test(document.querySelector("#clock-top .who").textContent))
  assert.equal(await statusText(page), ended)
  assert.doesNotMatch(await page.locator("#announce").textContent(), /Game over/, "no end announced again")
})

test("no console error or warning and no request leaving localhost", () => {
  assert.deepEqual(problems.errors, [])
  assert.deepEqual(problems.warnings, [])
  assert.deepEqual(problems.foreign, [])
})
