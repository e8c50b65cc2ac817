// The one browser harness: a folder served on localhost (by web/serve.py, cross-origin isolated,
// or by Python's plain server), Debian's chromium through playwright-core, and the page's helpers.
// Used by the page's tests (web/tests), the engine client's (wasm/tests) and
// tools/browser_stop_latency.mjs.
import { spawn } from "node:child_process"
import fs from "node:fs"
import path from "node:path"
import { before, after } from "node:test"
import { fileURLToPath } from "node:url"
import { chromium } from "playwright-core"

const here = path.dirname(fileURLToPath(import.meta.url))
export const ROOT = path.resolve(here, "../..")
export const SITE = path.resolve(process.env.VORN_WEB_SITE || path.join(ROOT, "build-web"))
export const SHOTS = path.join(SITE, "screenshots")

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      const p = path.join(dir, name)
      if (fs.existsSync(p)) return p
    }
  }
  throw new Error("no chromium on PATH (set CHROMIUM to its path)")
}

// Serves dir on a free port of 127.0.0.1: {url, stop}. isolated: with the headers the engine's
// worker needs (web/serve.py), else Python's plain server, which sends none.
export async function serve(dir, { isolated = true } = {}) {
  const args = isolated ? [path.join(ROOT, "web", "serve.py"), dir, "0"]
    : ["-u", "-m", "http.server", "--bind", "127.0.0.1", "--directory", dir, "0"]
  // serve.py reports failures on its error output; the plain server reports every request.
  const server = spawn("python3", args, { stdio: ["ignore", "pipe", isolated ? "inherit" : "ignore"] })
  const url = await new Promise((resolve, reject) => {
    let text = ""
    server.stdout.on("data", (d) => {
      text += d
      const m = /http:\/\/[^\s/]+:(\d+)\//.exec(text)
      if (m) resolve(`http://127.0.0.1:${m[1]}/`)
    })
    server.on("exit", (code) => reject(new Error(`the server of ${dir} exited with ${code}`)))
  })
  return { url, stop: () => server.kill() }
}

// The built site (make web).
export function startServer() {
  return serve(SITE)
}

// A test file's site and browser, started before its first test and closed after its last;
// with ready, one page opened on the site too, handed to ready (a file's own before hooks may
// run before this one has finished). The record is filled in once the tests run.
export function siteForTests(ready) {
  const suite = {}
  before(async () => {
    suite.server = await startServer()
    suite.browser = await openBrowser()
    if (ready) ready(Object.assign(suite, await openPage(suite.browser, suite.server.url)))
  })
  after(async () => {
    await suite.browser?.close()
    suite.server?.stop()
  })
  return suite
}

export async function openBrowser({ executablePath = findChromium() } = {}) {
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"]
  if (process.getuid?.() === 0) args.push("--no-sandbox")
  return chromium.launch({ executablePath, args, timeout: 60000 })
}

// Opens the page in a fresh context, recording console errors and warnings and requests that
// leave localhost. init: a function run in the page before its own scripts; colorScheme: the
// system's "light" or "dark".
export async function openPage(browser, url, { width = 1200, height = 950, init, colorScheme } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, acceptDownloads: true, colorScheme })
  if (init) await context.addInitScript(init)
  const page = await context.newPage()
  const problems = { errors: [], warnings: [], foreign: [] }
  page.on("console", (m) => {
    if (m.type() === "error") problems.errors.push(m.text())
    if (m.type() === "warning") problems.warnings.push(m.text())
  })
  page.on("pageerror", (e) => problems.errors.push(String(e)))
  page.on("request", (r) => {
    const u = new URL(r.url())
    if (!["localhost", "127.0.0.1"].includes(u.hostname) && !["data:", "blob:"].includes(u.protocol)) {
      problems.foreign.push(r.url())
    }
  })
  const started = Date.now()
  await page.goto(url)
  await page.waitForSelector("body[data-engine=ready]", { timeout: 60000 })
  return { page, context, problems, readyMs: Date.now() - started }
}

// Waits until the board has drawn the position the page shows (its moves are animated) and has
// ended any turn.
async function settled(page) {
  await page.waitForFunction(() => document.body.dataset.board === document.body.dataset.shown &&
    document.getElementById("board").dataset.turning !== "true", null, { timeout: 10000 })
}

// Where a square is on the screen, once the board has drawn it (a turn of the board draws anew).
async function squareBox(page, square) {
  const rect = page.locator(`#board rect[data-square="${square}"]`)
  for (;;) {
    await rect.waitFor()
    const box = await rect.boundingBox()
    if (box) return box
  }
}

export async function clickSquare(page, square) {
  await settled(page)
  const box = await squareBox(page, square)
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2)
}

export async function dragSquare(page, from, to) {
  await settled(page)
  const a = await squareBox(page, from)
  const b = await squareBox(page, to)
  await page.mouse.move(a.x + a.width / 2, a.y + a.height / 2)
  await page.mouse.down()
  await page.mouse.move(b.x + b.width / 2, b.y + b.height / 2, { steps: 8 })
  await page.mouse.up()
}

// The pieces on the board as drawn, once it has drawn the position shown: {square: "wp", ...}.
export async function boardPieces(page) {
  await settled(page)
  return page.$$eval("#board g[data-piece][data-square]", (gs) =>
    Object.fromEntries(gs.map((g) => [g.getAttribute("data-square"), g.getAttribute("data-piece")])))
}

// The same from a chess.js position.
export function chessPieces(chess) {
  const out = {}
  for (const row of chess.board()) for (const p of row) if (p) out[p.square] = p.color + p.type
  return out
}

export async function moveList(page) {
  return page.$$eval("#move-list .move", (ms) => ms.map((m) => m.textContent))
}

// A clock's time in milliseconds (the page shows tenths; a quick reply may take less).
export async function clockMs(page, color) {
  return Number(await page.getAttribute(`.clock[data-color="${color}"]`, "data-ms"))
}

export async function waitPlies(page, n, timeout = 60000) {
  await page.waitForSelector(`body[data-plies="${n}"][data-thinking="false"]`, { timeout })
}

// A new game with the settings given: {seconds} a move, or a clock of {minutes, increment}.
export async function newGame(page, { color, level, seconds, minutes, increment = 0 }) {
  await page.selectOption("#color", color)
  await page.selectOption("#level", level)
  const fields = minutes === undefined ? { seconds } : { minutes, increment }
  await page.selectOption("#time-mode", minutes === undefined ? "move" : "clock")
  for (const [id, value] of Object.entries(fields)) {
    await page.fill(`#${id}`, String(value))
    await page.dispatchEvent(`#${id}`, "change")
  }
  if (await page.isChecked("#chess960")) await page.uncheck("#chess960")
  await page.click("#new-game")
}

export async function shot(page, name, { fullPage = true } = {}) {
  await settled(page)
  // The board's own animation of the last move ends a little after its position is set.
  await page.waitForTimeout(300)
  fs.mkdirSync(SHOTS, { recursive: true })
  const file = path.join(SHOTS, name)
  await page.screenshot({ path: file, fullPage })
  return file
}

// Types a move into the move box and plays it.
export async function typeMove(page, text) {
  await page.fill("#move-input", text)
  await page.press("#move-input", "Enter")
}

export async function statusText(page) {
  return page.locator("#game-status").textContent()
}

// The error messages shown under the board.
export async function errorsShown(page) {
  return page.$$eval("#messages p.error", (ps) => ps.map((p) => p.textContent))
}

async function openIo(page) {
  if (!(await page.$eval("#io", (d) => d.open))) await page.click("#io summary")
}

export async function setFen(page, fen) {
  await openIo(page)
  await page.fill("#fen-input", fen)
  await page.click("#fen-form button")
}

export async function loadPgn(page, text) {
  await openIo(page)
  await page.fill("#pgn-input", text)
  await page.click("#pgn-load")
}

// The game as PGN, as the page's Copy PGN gives it.
export async function exportedPgn(page) {
  await openIo(page)
  await page.click("#pgn-copy")
  return page.inputValue("#pgn-input")
}

// Does an action the page asks about first (replacing a live game, resigning), saying yes; returns
// once the page has acted on the answer.
export async function confirmed(page, action) {
  await action()
  await page.click("#confirm[open] button[value=yes]")
  await page.waitForSelector("#confirm:not([open])", { state: "attached" })
  await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 50)))
}

// The lowest level the page offers (full strength where it offers no other).
export async function lowestLevel(page) {
  const values = await page.$$eval("#level option", (os) => os.map((o) => o.value))
  return values.length > 1 ? values[1] : values[0]
}
