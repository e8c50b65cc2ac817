#!/usr/bin/env node
// How fast the WebAssembly engine in a browser's Web Worker answers "stop": the time from
// send("stop") on the page (after "go infinite") to the "bestmove" line reaching the page's
// onLine. Each search runs on the next bench position for a random 5..300 ms first, and an
// "isready" sent during every search must be answered before the "bestmove". The page is
// served by web/serve.py (cross-origin isolated) and driven in Debian's chromium through
// playwright-core (npm ci in web/ first). It also checks that a page served without the
// isolation headers has startEngine refuse with an Error, and runs the bench in the worker
// once (its last line: the signature and the speed in this browser).
//
//   node tools/browser_stop_latency.mjs [--build build-wasm] [--searches 40] [--chromium PATH]
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { ROOT, serve, openBrowser } from "../web/tests/harness.mjs";

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i > 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const build = path.resolve(option("--build", path.join(ROOT, "build-wasm")));
const searches = Number(option("--searches", "40"));
const chromiumPath = option("--chromium", undefined);

// The bench positions (a quoted FEN a line) with standard castling fields, as
// tools/stop_latency.py takes them.
function benchPositions() {
  const text = readFileSync(path.join(ROOT, "src", "frontend", "bench_positions.inc"), "utf8");
  return text.split("\n").filter((line) => line.startsWith('"')).map((line) => line.trim().replace(/",?$/, "").slice(1))
    .filter((f) => /^[KQkq-]+$/.test(f.split(" ")[2]));
}

// The page: the engine's files in engine/, and a module that gives the test the client.
const PAGE = `<!doctype html><meta charset="utf-8"><link rel="icon" href="data:,"><title>Vorn stop latency</title>
<script type="module">
import { startEngine } from "./engine/vorn-client.js";
window.vornStart = async () => {
  const lines = [];
  const waiters = [];
  const engine = await startEngine({
    workerUrl: "engine/vorn-worker.js",
    onLine: (line) => {
      const at = performance.now();
      lines.push(line);
      for (const w of waiters.slice()) if (w.test(line)) { waiters.splice(waiters.indexOf(w), 1); w.resolve({ line, at }); }
    },
  });
  const next = (prefix, ms = 20000) => new Promise((resolve, reject) => {
    const w = { test: (l) => l.startsWith(prefix), resolve };
    waiters.push(w);
    setTimeout(() => reject(new Error("no " + prefix + " within " + ms + " ms")), ms);
  });
  window.vorn = { engine, next, lines };
  return true;
};
window.vornSearch = async (fen, runMs) => {
  const { engine, next } = window.vorn;
  engine.send("position fen " + fen);
  engine.send("isready");
  await next("readyok");
  const best = next("bestmove ");
  engine.send("go infinite");
  await new Promise((r) => setTimeout(r, runMs / 2));
  // "isready" during the search is answered by the search itself.
  const ready = next("readyok");
  engine.send("isready");
  const readyAt = (await ready).at;
  await new Promise((r) => setTimeout(r, runMs / 2));
  const sent = performance.now();
  engine.send("stop");
  const { line, at } = await best;
  return { ms: at - sent, line, readyBeforeBest: readyAt < at };
};
window.vornBench = () => new Promise((resolve, reject) => {
  let last = "";
  startEngine({ workerUrl: "engine/vorn-worker.js", args: ["bench"], onLine: (line) => { last = line; },
                onExit: () => resolve(last) }).catch(reject);
});
window.vornIsolation = async () => {
  try {
    await startEngine({ workerUrl: "engine/vorn-worker.js", onLine: () => {} });
    return "started";
  } catch (e) {
    return "refused: " + e.message;
  }
};
</script>`;

function summary(values) {
  const v = [...values].sort((a, b) => a - b);
  const median = v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
  return `median ${median.toFixed(1)} ms, mean ${(v.reduce((a, b) => a + b, 0) / v.length).toFixed(1)} ms, ` +
         `best ${v[0].toFixed(1)} ms, worst ${v[v.length - 1].toFixed(1)} ms over ${v.length} searches`;
}

async function main() {
  const dir = mkdtempSync(path.join(os.tmpdir(), "vorn-latency-"));
  cpSync(path.join(build, "web"), path.join(dir, "engine"), { recursive: true });
  writeFileSync(path.join(dir, "index.html"), PAGE);
  const isolated = await serve(dir);
  const plain = await serve(dir, { isolated: false });
  const browser = await openBrowser(chromiumPath ? { executablePath: chromiumPath } : {});
  let failed = false;
  try {
    const page = await browser.newPage();
    page.on("pageerror", (e) => console.error("page error:", e.message));
    await page.goto(plain.url);
    console.log("without the isolation headers: " + (await page.evaluate(() => window.vornIsolation())));

    await page.goto(isolated.url);
    console.log("bench in the worker: " + (await page.evaluate(() => window.vornBench())));
    const loadStart = Date.now();
    await page.evaluate(() => window.vornStart());
    console.log(`engine loaded in ${Date.now() - loadStart} ms`);
    await page.evaluate(async () => {
      window.vorn.engine.send("uci");
      await window.vorn.next("uciok");
    });
    const fens = benchPositions();
    const times = [];
    for (let i = 0; i < searches; i++) {
      const fen = fens[i % fens.length];
      const runMs = 5 + Math.floor(Math.random() * 296);
      const r = await page.evaluate(([f, ms]) => window.vornSearch(f, ms), [fen, runMs]);
      times.push(r.ms);
      if (!r.readyBeforeBest) failed = true;
      console.log(`search ${String(i + 1).padStart(2)}: ran ${String(runMs).padStart(3)} ms, stop answered in ` +
                  `${r.ms.toFixed(1)} ms (${r.line}${r.readyBeforeBest ? "" : "; isready answered late"})`);
    }
    console.log("stop latency: " + summary(times));
  } finally {
    await browser.close();
    isolated.stop();
    plain.stop();
    rmSync(dir, { recursive: true, force: true });
  }
  if (failed) process.exitCode = 1;
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
