// The page at a phone's, a laptop's and a large screen's size: what is on the screen without
// scrolling, the page holding still while a game is played, and the board's coordinates.
import { test } from "node:test"
import assert from "node:assert/strict"
import { Chess } from "chess.js"
import {
  siteForTests, openPage, clickSquare, moveList, waitPlies, newGame, typeMove, lowestLevel, shot,
} from "./harness.mjs"

const suite = siteForTests()
const problems = { errors: [], warnings: [], foreign: [] }
const T = { timeout: 120000 }

// The page at a size, its problems kept for the last test.
async function at(width, height, use) {
  const opened = await openPage(suite.browser, suite.server.url, { width, height })
  try {
    await use(opened.page)
  } finally {
    problems.errors.push(...opened.problems.errors)
    problems.warnings.push(...opened.problems.warnings)
    problems.foreign.push(...opened.problems.foreign)
    await opened.context.close()
  }
}

const box = (page, selector) => page.locator(selector).boundingBox()

test("on a phone the page holds still while a game is played", T, async () => {
  await at(390, 844, async (page) => {
    await newGame(page, { color: "w", level: await lowestLevel(page), seconds: 0.3 })
    await waitPlies(page, 0)
    // The settings the test filled in are further down.
    await page.evaluate(() => window.scrollTo(0, 0))
    const chess = new Chess()
    for (let i = 0; i < 4; i++) {
      const move = chess.moves({ verbose: true }).filter((m) => !m.promotion)[i]
      await clickSquare(page, move.from)
      await clickSquare(page, move.to)
      chess.move(move)
      await waitPlies(page, chess.history().length + 1)
      chess.move((await moveList(page)).at(-1))
      assert.equal(await page.evaluate(() => window.scrollY), 0, `the page did not scroll after reply ${i + 1}`)
    }
  })
})

test("the board sizes to the screen; the game's controls are on it without scrolling", T, async () => {
  const boards = {}
  for (const [width, height] of [[390, 844], [1366, 768], [1920, 1080]]) {
    await at(width, height, async (page) => {
      const board = await box(page, "#board")
      boards[width] = board.width
      assert.ok(board.x >= 0 && board.x + board.width <= width, `${width}x${height}: the board fits the width`)
      assert.ok(Math.abs(board.width - board.height) < 2, "the board is square")
      if (width < 600) return
      for (const id of ["clock-top", "board", "clock-bottom", "new-game", "take-back", "resign", "offer-draw", "move-input"]) {
        const b = await box(page, `#${id}`)
        assert.ok(b.y >= 0 && b.y + b.height <= height && b.x + b.width <= width,
          `${width}x${height}: #${id} is on the screen (${JSON.stringify(b)})`)
      }
    })
  }
  assert.ok(boards[390] >= 350, `the board takes a phone's width: ${boards[390]}`)
  assert.ok(boards[1366] >= 560, `the board at 1366x768: ${boards[1366]}`)
  assert.ok(boards[1920] >= 800, `the board is larger on a large screen: ${boards[1920]}`)
})

test("the board's file letters are whole: on the board, clear of the pieces", T, async () => {
  await at(1366, 768, async (page) => {
    await page.waitForFunction(() => document.body.dataset.board === document.body.dataset.shown)
    const { svg, letters, pieces } = await page.evaluate(() => {
      const rect = (e) => { const r = e.getBoundingClientRect(); return { top: r.top, bottom: r.bottom, left: r.left, right: r.right } }
      return {
        svg: rect(document.querySelector("#board svg")),
        letters: [...document.querySelectorAll("#board svg text")].filter((t) => /^[a-h]$/.test(t.textContent)).map(rect),
        pieces: [...document.querySelectorAll("#board g[data-piece]")].map(rect),
      }
    })
    assert.equal(letters.length, 8)
    const inside = (r, o) => r.top >= o.top - 0.5 && r.bottom <= o.bottom + 0.5 && r.left >= o.left - 0.5 && r.right <= o.right + 0.5
    const meet = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom
    for (const r of letters) {
      assert.ok(inside(r, svg), `a file letter is cut: ${JSON.stringify(r)} in ${JSON.stringify(svg)}`)
      assert.ok(!pieces.some((p) => meet(r, p)), `a piece covers a file letter at ${JSON.stringify(r)}`)
    }
  })
})

test("screenshots of a game and of analysis at three sizes", T, async () => {
  for (const [width, height] of [[390, 844], [1366, 768], [1920, 1080]]) {
    await at(width, height, async (page) => {
      await newGame(page, { color: "w", level: await lowestLevel(page), seconds: 0.3 })
      await waitPlies(page, 0)
      for (const [i, move] of ["e4", "Nf3", "Bc4"].entries()) {
        const chess = new Chess()
        for (const san of await moveList(page)) chess.move(san)
        await typeMove(page, chess.moves().includes(move) ? move : chess.moves()[0])
        await waitPlies(page, 2 * i + 2)
      }
      await page.evaluate(() => window.scrollTo(0, 0))
      await shot(page, `game-${width}x${height}.png`, { fullPage: false })
      await page.check("#analyse")
      await page.waitForFunction(() => document.querySelectorAll("#analysis .line").length >= 3, null, { timeout: 30000 })
      await page.evaluate(() => window.scrollTo(0, 0))
      await shot(page, `analysis-${width}x${height}.png`, { fullPage: false })
      await page.uncheck("#analyse")
    })
  }
})

test("no console error or warning and no request leaving localhost", () => {
  assert.deepEqual(problems.errors, [])
  assert.deepEqual(problems.warnings, [])
  assert.deepEqual(problems.foreign, [])
})
