// Figures of the page in headless chromium: page load to engine ready, and Vorn's reply time at
// 5 s a move at the lowest level and at full strength (median over a game), and the size of the
// site. Usage (after make web): node web/tools/measure.mjs [MOVES]
import fs from "node:fs"
import path from "node:path"
import zlib from "node:zlib"
import { Chess } from "chess.js"
import { SITE, startServer, openBrowser, openPage, moveList, waitPlies, newGame } from "../tests/harness.mjs"

const MOVES = Number(process.argv[2] || 20)

function median(xs) {
  const s = [...xs].sort((a, b) => a - b)
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2
}

async function replies(page, level) {
  await newGame(page, { color: "w", level, seconds: 5 })
  await waitPlies(page, 0)
  const times = []
  for (let i = 0; i < MOVES; i++) {
    const chess = new Chess()
    for (const san of await moveList(page)) chess.move(san)
    if (chess.isGameOver()) break
    // The person plays quickly and plausibly: a capture when there is one, else a varied move.
    const moves = chess.moves({ verbose: true }).filter((m) => !m.promotion || m.promotion === "q")
    const m = moves.find((x) => x.captured) || moves[(i * 5) % moves.length]
    await page.fill("#move-input", m.san)
    await page.press("#move-input", "Enter")
    chess.move(m)
    if (chess.isGameOver()) break
    await waitPlies(page, chess.history().length + 1, 120000)
    times.push(Number(await page.getAttribute("body", "data-reply-ms")))
    if (await page.getAttribute("body", "data-result")) break
  }
  return times
}

function sizes(dir) {
  let raw = 0
  let gz = 0
  const files = {}
  for (const f of fs.readdirSync(dir, { recursive: true })) {
    const p = path.join(dir, f)
    if (!fs.statSync(p).isFile() || p.includes(`${path.sep}screenshots${path.sep}`)) continue
    const data = fs.readFileSync(p)
    const z = zlib.gzipSync(data, { level: 9 }).length
    raw += data.length
    gz += z
    files[f] = [data.length, z]
  }
  return { raw, gz, files }
}

const server = await startServer()
const browser = await openBrowser()
const loads = []
for (let i = 0; i < 5; i++) {
  const { page, context, readyMs } = await openPage(browser, server.url)
  loads.push([readyMs, Number(await page.getAttribute("body", "data-engine-load-ms"))])
  await context.close()
}
console.log(`page load to engine ready: median ${median(loads.map((l) => l[0]))} ms from navigation ` +
  `(engine start alone ${median(loads.map((l) => l[1]))} ms), runs ${loads.map((l) => l[0]).join(" ")}`)
const { page } = await openPage(browser, server.url)
const levels = await page.$$eval("#level option", (os) => os.map((o) => o.value))
for (const level of [levels.length > 1 ? levels[1] : null, "full"].filter(Boolean)) {
  const t = await replies(page, level)
  console.log(`reply at 5 s a move, level ${level}: median ${median(t)} ms, largest ${Math.max(...t)} ms, ` +
    `over ${t.length} moves`)
}
await browser.close()
server.stop()
const s = sizes(SITE)
console.log(`build-web: ${s.raw} bytes, ${s.gz} gzipped (files gzipped one by one)`)
for (const [f, [raw, gz]] of Object.entries(s.files).sort()) console.log(`  ${f}: ${raw} (${gz} gzipped)`)
