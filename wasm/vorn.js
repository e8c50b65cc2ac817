#!/usr/bin/env node
// Vorn under node: `node vorn.js` reads UCI or xboard commands on standard input and writes
// the answers to standard output, as the native engine does (`node vorn.js bench` too).
// The engine runs in a worker_thread (web/vorn-worker.js, the browser's worker script);
// this thread passes standard input to it through the shared buffer that engine-pre.js
// describes.
"use strict";
const path = require("path");
const { Worker } = require("worker_threads");

const RING_BYTES = 1 << 20;
const buffer = new SharedArrayBuffer(16 + RING_BYTES);
const header = new Int32Array(buffer, 0, 4);
const ring = new Uint8Array(buffer, 16);

const queue = [];  // input not yet in the ring (it was full)
let ended = false;
let retry = null;

// Moves queued input into the ring as far as it has room; true when all is in.
function flush() {
  while (queue.length > 0) {
    const bytes = queue[0];
    const written = Atomics.load(header, 0), read = Atomics.load(header, 1);
    const room = RING_BYTES - ((written - read) >>> 0);
    if (room === 0) break;
    const n = Math.min(room, bytes.length);
    const start = written & (RING_BYTES - 1), first = Math.min(n, RING_BYTES - start);
    ring.set(bytes.subarray(0, first), start);
    if (first < n) ring.set(bytes.subarray(first, n), 0);
    Atomics.store(header, 0, (written + n) | 0);
    Atomics.add(header, 3, 1);
    Atomics.notify(header, 3);
    if (n === bytes.length) queue.shift();
    else queue[0] = bytes.subarray(n);
  }
  if (queue.length === 0 && ended) {
    Atomics.store(header, 2, 1);
    Atomics.add(header, 3, 1);
    Atomics.notify(header, 3);
  }
  return queue.length === 0;
}

// The engine reads the ring as it goes: a full one is tried again shortly.
function pump() {
  if (flush()) {
    if (!ended) process.stdin.resume();
    return;
  }
  process.stdin.pause();
  if (!retry) {
    retry = setTimeout(() => {
      retry = null;
      pump();
    }, 1);
  }
}

const worker = new Worker(path.join(__dirname, "web", "vorn-worker.js"), {
  workerData: { input: buffer, args: process.argv.slice(2) },
});
worker.on("error", (error) => {
  process.stderr.write("vorn: " + (error && error.stack ? error.stack : error) + "\n");
  process.exit(1);
});
worker.on("exit", (status) => process.exit(status));

process.stdin.on("data", (chunk) => {
  queue.push(new Uint8Array(chunk));
  pump();
});
process.stdin.on("end", () => {
  ended = true;
  pump();
});
process.stdin.on("error", () => {
  ended = true;
  pump();
});
