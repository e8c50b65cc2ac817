// The page's analysis board, move tree, review, hint, pace, sounds, themes, keyboard and offline
// use, as a person meets them, in a real browser against the real engine. Every page of these
// tests is watched for console errors and warnings and for requests that leave localhost.
import { test } from "node:test"
import assert from "node:assert/strict"
import fs from "node:fs"
import path from "node:path"
import { fileURLToPath } from "node:url"
import { Chess } from "chess.js"
import { siteForTests, openPage, moveList, waitPlies, newGame, shot, clickSquare } from "./harness.mjs"

const here = path.dirname(fileURLToPath(import.meta.url))
const GAME_40 = fs.readFileSync(path.join(here, "data/vorn-40.pgn"), "utf8")
const T = { timeout: 180000 }
const suite = siteForTests()
const pages = []

// A fresh page (its own storage), its warnings recorded with its errors. init: a script run
// before the page's own (a spy on the audio API).
async function open({ width = 1366, height = 768, init, hash = "", dark } = {}) {
  const opened = await openPage(suite.browser, suite.server.url + hash, { width, height, init, colorScheme: dark })
  pages.push(opened)
  return opened
}

async function typeMove(page, move) {
  await page.fill("#move-input", move)
  await page.press("#move-input", "Enter")
}

async function setFen(page, fen) {
  if (!(await page.locator("#io").evaluate((d) => d.open))) await page.click("#io summary")
  await page.fill("#fen-input", fen)
  await page.click("#fen-form button")
}

async function loadPgn(page, pgn) {
  if (!(await page.locator("#io").evaluate((d) => d.open))) await page.click("#io summary")
  await page.fill("#pgn-input", pgn)
  await page.click("#pgn-load")
}

async function analyse(page, on = true) {
  if (on) await page.check("#analyse")
  else await page.uncheck("#analyse")
}

async function lowestLevel(page) {
  const values = await page.$$eval("#level option", (os) => os.map((o) => o.value))
  return values.length > 1 ? values[1] : values[0]
}

// The audio API watched: every oscillator started, with its wave and frequency.
const AUDIO_SPY = () => {
  window.__tones = []
  const start = OscillatorNode.prototype.start
  OscillatorNode.prototype.start = function (...args) {
    window.__tones.push(`${this.type} ${this.frequency.value}`)
    return start.apply(this, args)
  }
}

test("sounds: a move, a capture, a check and the end each have their tones; muting lasts", T, async () => {
  const { page, context } = await open({ init: AUDIO_SPY })
  const tones = () => page.evaluate(() => window.__tones.splice(0))
  const cases = [
    ["move", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "Ra2", ["triangle 520"]],
    ["capture", "4k3/8/8/8/8/8/r7/R3K3 w - - 0 1", "Rxa2", ["square 300", "triangle 190"]],
    ["check", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "Ra8+", ["sine 880", "sine 660"]],
    ["the end (mate)", "k7/8/1K6/8/8/8/8/7R w - - 0 1", "Rh8#", ["sine 523", "sine 659", "sine 784"]],
  ]
  for (const [kind, fen, move, expected] of cases) {
    await setFen(page, fen)
    await tones()
    await typeMove(page, move)
    await page.waitForFunction((n) => window.__tones.length >= n, expected.length, { timeout: 5000 })
    assert.deepEqual(await tones(), expected, `${move}: ${kind}`)
  }
  // Low time: one warning as the person's clock passes ten seconds.
  await page.selectOption("#time-mode", "clock")
  await page.fill("#minutes", "0.5")
  await page.dispatchEvent("#minutes", "change")
  await page.fill("#increment", "0")
  await page.dispatchEvent("#increment", "change")
  await page.check("#instant")
  await page.click("#new-game")
  await typeMove(page, "e4")
  await waitPlies(page, 2)
  await tones()
  await page.waitForFunction(() => window.__tones.length >= 2, null, { timeout: 40000 })
  assert.deepEqual(await tones(), ["square 1000", "square 1000"], "low time")
  await page.click("#sound")
  assert.equal(await page.getAttribute("#sound", "aria-pressed"), "true")
  await setFen(page, "k7/8/1K6/8/8/8/8/7R w - - 0 1")
  await typeMove(page, "Rh2")
  await page.waitForSelector('#move-list .move[data-ply="1"]')
  assert.deepEqual(await tones(), [], "muted: no tone")
  const again = await context.newPage()
  await again.goto(suite.server.url)
  assert.equal(await again.getAttribute("#sound", "aria-pressed"), "true", "the switch is kept")
  await again.close()
})

test("evaluation bar: White's share beside the board, a mate at the end", T, async () => {
  const { page } = await open()
  const cases = [
    ["White a knight up", "r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 70, 99],
    ["Black a knight up", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/R1BQKBNR w KQkq - 0 1", 1, 30],
    ["White mates", "k7/8/1K6/8/8/8/8/7R w - - 0 1", 100, 100],
    ["Black is mated", "k6R/8/1K6/8/8/8/8/8 b - - 0 1", 100, 100],
    ["Black mates", "7r/8/8/8/8/1k6/8/K7 b - - 0 1", 0, 0],
  ]
  await analyse(page)
  for (const [name, fen, lo, hi] of cases) {
    await setFen(page, fen)
    const within = ([a, b]) => {
      const bar = document.querySelector("#eval-bar")
      const share = Number(bar.dataset.share)
      return !bar.hidden && bar.querySelector(".label").textContent !== "" && share >= a && share <= b
    }
    await page.waitForFunction(within, [lo, hi], { timeout: 20000 }).catch(() => {})
    const share = Number(await page.getAttribute("#eval-bar", "data-share"))
    assert.ok(share >= lo && share <= hi, `${name}: White's share ${share}`)
  }
  assert.match(await page.locator("#eval-bar .label").textContent(), /^#-\d+$/)
  const bar = await page.locator("#eval-bar").boundingBox()
  const board = await page.locator("#board").boundingBox()
  assert.ok(bar.x + bar.width <= board.x && Math.abs(bar.height - board.height) < 2, "beside the board, as tall")
  // White's part is at White's side of the board: the bottom, or the top once the board is turned.
  const whiteAt = (end) => page.waitForFunction((end) => {
    const bar = document.querySelector("#eval-bar").getBoundingClientRect()
    const white = document.querySelector("#eval-bar .white").getBoundingClientRect()
    return Math.abs(white[end] - bar[end]) < 2
  }, end, { timeout: 5000 })
  await setFen(page, "r1bqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1")
  await page.waitForFunction(() => Number(document.querySelector("#eval-bar").dataset.share) > 60, null, { timeout: 20000 })
  await whiteAt("bottom")
  await page.click("#flip")
  await whiteAt("top")
  await page.click("#flip")
  await whiteAt("bottom")
  await analyse(page, false)
  assert.ok(await page.locator("#eval-bar").isHidden(), "gone when analysis stops")
})

test("analysis board: lines 1-5 with an arrow each, a line's moves played by a click", T, async () => {
  const { page } = await open()
  await setFen(page, "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3")
  await analyse(page)
  for (const lines of [5, 1, 3]) {
    await page.selectOption("#lines", String(lines))
    await page.waitForFunction((n) => document.querySelectorAll("#analysis .line").length === n &&
      document.querySelectorAll("#board .arrow").length === n, lines, { timeout: 30000 })
  }
  assert.equal(await page.locator("#board .arrow-pv1").count(), 1, "the best line's arrow is the strongest")
  // The third move of the best line: three moves into the game, and that position shown.
  await page.waitForFunction(() => document.querySelectorAll('#analysis .line[data-multipv="1"] .pv-move').length >= 3)
  // Read and pressed at once: the lines are redrawn as the search deepens.
  const texts = await page.evaluate(() => {
    const moves = [...document.querySelectorAll('#analysis .line[data-multipv="1"] .pv-move')]
    moves[2].dispatchEvent(new PointerEvent("pointerdown", { button: 0, bubbles: true, cancelable: true }))
    return moves.slice(0, 3).map((m) => m.textContent)
  })
  const sans = texts.map((t) => t.replace(/^\d+\.+\s*/, "").replace(/\u2011/g, "-"))
  await page.waitForFunction(() => document.body.dataset.plies === "3")
  assert.deepEqual(await moveList(page), sans)
  const chess = new Chess("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3")
  for (const san of sans) chess.move(san)
  assert.equal(await page.locator("#fen-text").textContent(), chess.fen(), "the FEN shown is the position's")
  // The FEN's Copy button puts it on the clipboard.
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"])
  await page.click("#fen-copy")
  assert.equal(await page.evaluate(() => navigator.clipboard.readText()), chess.fen())
  await shot(page, "analysis-1366x768.png")
})

test("the address holds the position and the game: a link opens it", T, async () => {
  const { page } = await open()
  await loadPgn(page, "1. e4 e5 2. Nf3 Nc6 3. Bb5 *")
  await page.click('#move-list .move[data-ply="4"]')
  const hash = await page.evaluate(() => location.hash)
  assert.match(hash, /moves=e2e4\+e7e5\+g1f3\+b8c6\+f1b5/)
  const other = await open({ hash })
  assert.deepEqual(await moveList(other.page), ["e4", "e5", "Nf3", "Nc6", "Bb5"])
  assert.equal(await other.page.locator("#move-list .move.current").textContent(), "Nc6")
  const fen = "8/8/8/8/8/5k2/8/4K2R w K - 0 1"
  const third = await open({ hash: `#fen=${encodeURIComponent(fen)}` })
  assert.equal(await third.page.locator("#fen-text").textContent(), fen)
  const bad = await open({ hash: "#fen=8/8/8/8/8/8/8/8+w+-+-+0+1" })
  await bad.page.waitForSelector("#messages p.error")
  assert.match(await bad.page.locator("#messages p.error").textContent(), /address was not opened/)
})

test("Play Vorn from here: a game from the position shown, the person to move", T, async () => {
  const { page } = await open()
  await loadPgn(page, "1. e4 e5 2. Nf3 *")
  await page.click('#move-list .move[data-ply="2"]')
  await page.click("#play-from-here")
  await page.waitForSelector("body[data-plies='0'][data-thinking='false']")
  assert.match(await page.locator("#game-status").textContent(), /Your move \(White\)/)
  assert.match(await page.locator("#clock-bottom .who").textContent(), /you/)
  await typeMove(page, "Nf3")
  await waitPlies(page, 2)
  await page.click("#pgn-copy")
  const pgn = await page.inputValue("#pgn-input")
  assert.match(pgn, /\[FEN "rnbqkbnr\/pppp1ppp\/8\/4p3\/4P3\/8\/PPPP1PPP\/RNBQKBNR w KQkq - 0 2"\]/)
  assert.doesNotThrow(() => new Chess().loadPgn(pgn))
})

test("move tree: variations, comments and NAGs shown, picked, and kept in the PGN", T, async () => {
  const { page } = await open()
  const text = "1. e4 $1 {King's pawn} 1... e5 (1... c5 2. Nf3 (2. c3) 2... d6) 2. Nf3 Nc6 *"
  await loadPgn(page, `[Event "T"]\n\n${text}\n`)
  assert.deepEqual(await moveList(page), ["e4!", "e5", "Nf3", "Nc6"])
  assert.equal(await page.locator("#move-list .comment").textContent(), "King's pawn")
  assert.deepEqual(await page.locator("#move-list .vmove").allTextContents(), ["1... c5", "2. Nf3", "2. c3", "2... d6"])
  await page.locator("#move-list .vmove", { hasText: "2. c3" }).click()
  assert.equal(await page.locator("#fen-text").textContent(), "rnbqkbnr/pp1ppppp/8/2p5/4P3/2P5/PP1P1PPP/RNBQKBNR b KQkq - 0 2")
  await page.keyboard.press("ArrowLeft")
  assert.equal(await page.locator("#move-list .current").textContent(), "1... c5", "the arrow keys follow the variation")
  // A move at an earlier position of the main line starts a new variation there.
  await page.click('#move-list .move[data-ply="3"]')
  await page.keyboard.press("ArrowLeft")
  await typeMove(page, "Bc4")
  assert.deepEqual(await moveList(page), ["e4!", "e5", "Nf3", "Nc6"], "the main line stays")
  await page.click("#pgn-copy")
  const movetext = (await page.inputValue("#pgn-input")).split("\n\n")[1].replace(/\s+/g, " ").trim()
  assert.equal(movetext, "1. e4 $1 {King's pawn} 1... e5 (1... c5 2. Nf3 (2. c3) 2... d6) 2. Nf3 (2. Bc4) 2... Nc6 *")
})

test("the opening's ECO code and name follow the moves shown", T, async () => {
  const { page } = await open()
  await page.waitForSelector("body[data-openings=ready]")
  await loadPgn(page, "1. e4 c5 2. Nf3 d6 3. d4 cxd4 4. Nxd4 Nf6 5. Nc3 a6 6. h3 *")
  const cases = [[0, ""], [1, /^B00 /], [2, /^B20 Sicilian/], [10, /^B90 Sicilian: Najdorf/], [11, /^B90 Sicilian: Najdorf/]]
  for (const [ply, name] of cases) {
    if (ply === 0) await page.click("#nav-first")
    else await page.click(`#move-list .move[data-ply="${ply}"]`)
    const text = await page.locator("#opening").textContent()
    if (typeof name === "string") assert.equal(text, name, `after ${ply} moves`)
    else assert.match(text, name, `after ${ply} moves`)
  }
})

test("game review of a 40-move game: progress, marks in the list and on the graph, counts", T, async (t) => {
  for (const [width, height] of [[1366, 768], [390, 844], [1920, 1080]]) {
    const { page } = await open({ width, height })
    await loadPgn(page, GAME_40)
    await page.click("#review")
    if (width === 1366) {
      await page.waitForFunction(() => Number(document.querySelector("#review-progress").value) > 0.2)
      await shot(page, "review-progress-1366x768.png")
    }
    await page.waitForSelector("body[data-review=done]", { timeout: 170000 })
    if (width === 1366) t.diagnostic(`review of the 81 positions at the default depth: ${await page.getAttribute("body", "data-review-ms")} ms`)
    assert.equal(await page.locator("#review-progress").evaluate((p) => p.value), 1)
    const counts = await page.$$eval("#review-counts tr[data-mark]", (rows) =>
      rows.map((r) => [r.dataset.mark, Number(r.cells[1].textContent), Number(r.cells[2].textContent)]))
    assert.deepEqual(counts.map((c) => c[0]), ["inaccuracy", "mistake", "blunder"])
    const total = counts.reduce((a, [, w, b]) => a + w + b, 0)
    assert.equal(await page.locator("#move-list .move .glyph").count(), total, "each mark in the move list")
    const marked = await page.$$eval("#move-list .move[class*=mark-]", (ms) => ms.map((m) => m.dataset.ply))
    assert.equal(marked.length, total)
    assert.equal(Number(await page.getAttribute("#graph", "data-marks")), total, "each mark on the graph")
    if (marked.length) await page.click(`#move-list .move[data-ply="${marked[0]}"]`)
    if (width === 1366) {
      // The marks go out in the PGN as NAGs, with a comment naming the move preferred.
      await page.click("#pgn-copy")
      const movetext = (await page.inputValue("#pgn-input")).split("\n\n")[1].replace(/\s+/g, " ")
      assert.equal((movetext.match(/ \$[246] \{(Inaccuracy|Mistake|Blunder)\b/g) || []).length, total)
    }
    await shot(page, `review-${width}x${height}.png`)
  }
})

// The page's UCI with its engine watched: each line sent (the client encodes it with its newline)
// and each line the engine's worker posts.
const UCI_SPY = () => {
  window.__uci = { sent: [], heard: [] }
  const encode = TextEncoder.prototype.encode
  TextEncoder.prototype.encode = function (text) {
    if (typeof text === "string" && text.endsWith("\n")) window.__uci.sent.push(text.trimEnd())
    return encode.call(this, text)
  }
  const Base = window.Worker
  window.Worker = class extends Base {
    constructor(...args) {
      super(...args)
      this.addEventListener("message", (e) => {
        if (e.data?.type === "line") window.__uci.heard.push(e.data.text)
      })
    }
  }
}

test("full strength is Strong: the levels read the engine's UCI_Elo range, a hint searches in Strong", T, async () => {
  const { page } = await open({ init: UCI_SPY })
  const elo = (await page.evaluate(() => window.__uci.heard)).find((l) => l.startsWith("option name UCI_Elo "))
  const [, min, max] = /\bmin (\d+) max (\d+)/.exec(elo).map(Number)
  const levels = await page.$$eval("#level option", (os) => os.map((o) => o.textContent))
  const rated = []
  for (let e = min; e < max; e += 200) rated.push(`Elo ${e}`)
  assert.deepEqual(levels, [`Strong (about ${max})`, ...rated], elo)
  // The hint, in a game at a rated level (whose own search the engine chooses), is a Strong search.
  await page.check("#instant")
  await newGame(page, { color: "w", level: await lowestLevel(page), seconds: 1 })
  await waitPlies(page, 0)
  await page.click("#hint")
  // Attached, not "visible": a straight-up arrow (e2e4) has an empty box for playwright.
  await page.waitForSelector("#board .arrow-hint", { state: "attached", timeout: 20000 })
  const sent = await page.evaluate(() => window.__uci.sent)
  const go = sent.lastIndexOf("go movetime 700")
  const mode = sent.slice(0, go).filter((l) => l.startsWith("setoption name Mode ")).at(-1)
  assert.equal(mode, "setoption name Mode value Strong", sent.join(" | "))
  await shot(page, "hint-1366x768.png")
  await typeMove(page, "e4")
  await waitPlies(page, 2)
  await page.click("#io summary")
  await page.click("#pgn-copy")
  assert.match(await page.inputValue("#pgn-input"), /1\. e4 \{Hint used\}/)
})

test("human pace at a rated level: a varying wait from its clock, none when instant", T, async () => {
  const { page } = await open()
  await page.uncheck("#instant")
  await newGame(page, { color: "w", level: await lowestLevel(page), seconds: 2 })
  await waitPlies(page, 0)
  const waits = []
  for (const [i, move] of ["e4", "d4", "Nf3"].entries()) {
    const chess = new Chess()
    for (const san of await moveList(page)) chess.move(san)
    await typeMove(page, chess.moves().includes(move) ? move : chess.moves()[0])
    await waitPlies(page, 2 * i + 2)
    waits.push(Number(await page.getAttribute("body", "data-pace-ms")))
  }
  assert.ok(waits.every((w) => w > 0 && w <= 2000), `waits within the 2 s a move: ${waits}`)
  assert.ok(new Set(waits).size > 1, `the waits vary: ${waits}`)
  await page.check("#instant")
  await newGame(page, { color: "w", level: await lowestLevel(page), seconds: 2 })
  await typeMove(page, "e4")
  await waitPlies(page, 2)
  assert.equal(await page.getAttribute("body", "data-pace-ms"), "0")
})

test("dark theme from the system, and a choice of board colours that lasts", T, async () => {
  const luminance = (page) => page.evaluate(() => {
    const [r, g, b] = getComputedStyle(document.body).backgroundColor.match(/\d+/g).map(Number)
    return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255
  })
  const dark = await open({ dark: "dark" })
  assert.ok(await luminance(dark.page) < 0.2, "dark")
  const light = await open({ dark: "light" })
  assert.ok(await luminance(light.page) > 0.8, "light")
  await light.page.selectOption("#board-colours", "green")
  const squareFill = (page) => page.$eval('#board rect[data-square="a1"]', (r) => getComputedStyle(r).fill)
  const green = await squareFill(light.page)
  assert.match(await light.page.getAttribute("#board svg.cm-chessboard", "class"), /\bgreen\b/)
  await light.page.reload()
  await light.page.waitForSelector("body[data-engine=ready]")
  assert.equal(await light.page.inputValue("#board-colours"), "green")
  assert.equal(await squareFill(light.page), green)
  await shot(dark.page, "dark-1366x768.png")
})

test("accessibility: named squares and buttons, a keyboard cursor, Vorn's moves and the result announced", T, async () => {
  const { page } = await open()
  // The promotion dialog is out of the accessibility tree until it opens, and again once closed.
  assert.equal(await page.getByRole("dialog").count(), 0, "no promotion dialog while it is closed")
  await setFen(page, "8/4P1k1/8/8/8/8/8/4K3 w - - 0 1")
  await clickSquare(page, "e7")
  await clickSquare(page, "e8")
  await page.waitForSelector('.promotion-dialog-button[data-piece="wq"]')
  assert.equal(await page.getByRole("dialog").count(), 1, "the open dialog")
  await page.click('.promotion-dialog-button[data-piece="wq"]')
  await page.waitForSelector('#move-list .move[data-ply="1"]')
  assert.equal(await page.getByRole("dialog").count(), 0, "closed again")
  // A game played from the keyboard.
  await page.check("#instant")
  await newGame(page, { color: "w", level: await lowestLevel(page), seconds: 1 })
  await waitPlies(page, 0)
  const cells = await page.$$eval(".cm-chessboard-accessibility table td", (tds) => tds.map((td) => td.textContent))
  assert.equal(cells.length, 64)
  assert.ok(cells.some((c) => /king white/i.test(c)), "the pieces are named")
  for (const name of ["First position", "Previous move", "Next move", "Last move"]) {
    assert.equal(await page.getByRole("button", { name, exact: true }).count(), 1, name)
  }
  // Tab onto the board, the cursor from a1 to e2, Enter, up two, Enter.
  await page.locator("#board svg.cm-chessboard").focus()
  for (const key of ["ArrowRight", "ArrowRight", "ArrowRight", "ArrowRight", "ArrowUp", "Enter", "ArrowUp", "ArrowUp", "Enter"]) {
    await page.keyboard.press(key)
  }
  await waitPlies(page, 2)
  assert.equal((await moveList(page))[0], "e4")
  assert.equal(await page.locator("#announce").textContent(), `Vorn plays ${(await moveList(page))[1]}`)
  assert.equal(await page.getAttribute("#announce", "aria-live"), "polite")
  // The result: a mate played in a game from a position, on a page of its own.
  const other = (await open()).page
  await setFen(other, "k7/8/1K6/8/8/8/8/7R w - - 0 1")
  await other.click("#play-from-here")
  await typeMove(other, "Rh8#")
  await other.waitForFunction(() => /Game over/.test(document.querySelector("#announce").textContent), null, { timeout: 5000 })
    .catch(() => {})
  assert.equal(await other.locator("#announce").textContent(), "Game over: 1-0, checkmate")
})

test("offline: the site is kept after the first visit and a reload works without the network", T, async () => {
  const { page, context } = await open()
  await page.evaluate(() => navigator.serviceWorker.ready)
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 })
  await context.setOffline(true)
  await page.reload()
  await page.waitForSelector("body[data-engine=ready]", { timeout: 30000 })
  await typeMove(page, "e4")
  assert.equal((await moveList(page))[0], "e4")
  await context.setOffline(false)
})

test("analysis with the evaluation bar at a phone's and a large screen's size", T, async () => {
  for (const [width, height] of [[390, 844], [1920, 1080]]) {
    const { page } = await open({ width, height })
    await setFen(page, "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3")
    await analyse(page)
    await page.waitForFunction(() => document.querySelectorAll("#analysis .line").length === 3)
    const bar = await page.locator("#eval-bar").boundingBox()
    assert.ok(bar && bar.width > 0 && bar.x >= 0, "the bar is on the screen")
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth)
    assert.ok(overflow <= 0, `no sideways scrolling (${overflow} px)`)
    await shot(page, `analysis-${width}x${height}.png`)
  }
})

test("no console error or warning and no request leaving localhost on any page", () => {
  for (const { problems } of pages) {
    assert.deepEqual(problems.errors, [])
    assert.deepEqual(problems.warnings ?? [], [])
    assert.deepEqual(problems.foreign, [])
  }
})
