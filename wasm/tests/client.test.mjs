// The browser form (build-wasm/web/) in Debian's chromium, through playwright-core from web/
// (make web-deps): startEngine on a page served cross-origin isolated by web/serve.py, its
// refusals, commands read during a search, and the bench.
//   VORN_WASM_BUILD=build-wasm node --test wasm/tests/
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import { ROOT, serve, openBrowser } from "../../web/tests/harness.mjs";

const BUILD = path.resolve(process.env.VORN_WASM_BUILD || path.join(ROOT, "build-wasm"));

// engine/ holds the browser form; broken/ the same without its .wasm.
const PAGE = `<!doctype html><meta charset="utf-8"><link rel="icon" href="data:,"><title>client test</title>
<script type="module">
import { startEngine } from "./engine/vorn-client.js";
window.start = async (folder) => {
  const lines = [];
  const waiting = [];
  let exited = null;
  const engine = await startEngine({
    workerUrl: folder + "/vorn-worker.js",
    onLine: (line) => {
      lines.push(line);
      for (const w of waiting.splice(0)) if (!w(line)) waiting.push(w);
    },
    onExit: (status) => { exited = status; },
  });
  // The next line that matches pattern (a RegExp).
  const next = (pattern) => new Promise((resolve, reject) => {
    waiting.push((line) => pattern.test(line) && (resolve(line), true));
    setTimeout(() => reject(new Error("no " + pattern + "; last lines: " + lines.slice(-5).join(" | "))), 20000);
  });
  window.engine = { engine, lines, next, exited: () => exited };
  return true;
};
window.bench = (folder) => new Promise((resolve, reject) => {
  const lines = [];
  startEngine({ workerUrl: folder + "/vorn-worker.js", args: ["bench"], onLine: (line) => lines.push(line),
                onExit: (status) => resolve({ status, last: lines[lines.length - 1] }) }).catch(reject);
});
window.refusal = async (folder) => {
  try {
    await window.start(folder);
    return "started";
  } catch (e) {
    return e.message;
  }
};
</script>`;

let dir, isolated, plain, browser, page;

before(async () => {
  dir = mkdtempSync(path.join(os.tmpdir(), "vorn-client-"));
  cpSync(path.join(BUILD, "web"), path.join(dir, "engine"), { recursive: true });
  cpSync(path.join(BUILD, "web"), path.join(dir, "broken"), { recursive: true });
  rmSync(path.join(dir, "broken", "vorn-worker.wasm"));
  writeFileSync(path.join(dir, "index.html"), PAGE);
  isolated = await serve(dir);
  plain = await serve(dir, { isolated: false });
  browser = await openBrowser();
  page = await browser.newPage();
});

after(async () => {
  await browser?.close();
  isolated?.stop();
  plain?.stop();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

test("a page without cross-origin isolation is refused with an Error that names the headers", async () => {
  await page.goto(plain.url);
  const message = await page.evaluate(() => window.refusal("engine"));
  assert.match(message, /Cross-Origin-Opener-Policy: same-origin/);
  assert.match(message, /Cross-Origin-Embedder-Policy: require-corp/);
});

test("a module that cannot be loaded rejects startEngine", async () => {
  await page.goto(isolated.url);
  const message = await page.evaluate(() => window.refusal("broken"));
  assert.match(message, /Vorn's worker failed/);
});

test("a search reads isready and stop while it runs, and quit ends the engine", async () => {
  await page.goto(isolated.url);
  await page.evaluate(() => window.start("engine"));
  const result = await page.evaluate(async () => {
    const { engine, next, lines, exited } = window.engine;
    engine.send("uci");
    await next(/^uciok$/);
    engine.send("position startpos moves e2e4");
    engine.send("go infinite");
    await next(/ depth 5 /);
    engine.send("isready");
    await next(/^readyok$/);
    const answered = lines.some((l) => l.startsWith("bestmove"));
    engine.send("stop");
    const best = await next(/^bestmove /);
    engine.send("quit");
    for (let i = 0; i < 100 && exited() === null; i++) await new Promise((r) => setTimeout(r, 20));
    return { answered, best, exited: exited(), threads: lines.find((l) => l.includes("name Threads")) };
  });
  assert.equal(result.answered, false, "bestmove came before stop");
  assert.match(result.best, /^bestmove [a-h][1-8][a-h][1-8]/);
  assert.equal(result.exited, 0);
  assert.equal(result.threads, "option name Threads type spin default 1 min 1 max 1");
});

test("the bench in the browser's worker gives the bench signature", async () => {
  await page.goto(isolated.url);
  const { status, last } = await page.evaluate(() => window.bench("engine"));
  const signature = readFileSync(path.join(ROOT, "tests", "data", "bench.signature"), "utf8").split(/\s+/)[0];
  assert.equal(status, 0);
  assert.match(last, new RegExp("^" + signature + " nodes \\d+ nps$"));
});
