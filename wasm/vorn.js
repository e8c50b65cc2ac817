#!/usr/bin/env node
// Vorn under node: `node vorn.js` reads UCI or xboard commands on standard input and writes
// the answers to standard output, as the native engine does (`node vorn.js bench` too).
// The engine runs in a worker_thread (web/vorn-worker.js, the browser's worker script);
// this thread passes standard input to it through the shared buffer that engine-pre.js
// describes.
"use strict";
const path = require("path");
const { Worker } = require("worker_threads");
const { pathToFileURL } = require("url");

import(pathToFileURL(path.join(__dirname, "web", "input-ring.mjs")).href).then(({ createInputRing }) => {
  const input = createInputRing();
  let ended = false;
  let retry = null;

  // The engine reads the ring as it goes: a full one is tried again shortly, and standard
  // input waits meanwhile.
  function pump() {
    if (input.flush()) {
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
  const finish = () => {
    ended = true;
    input.end();
    pump();
  };

  const args = process.argv.slice(2);
  const worker = new Worker(path.join(__dirname, "web", "vorn-worker.js"), {
    workerData: { input: input.buffer, args },
  });
  worker.on("error", (error) => {
    process.stderr.write("vorn: " + (error && error.stack ? error.stack : error) + "\n");
    process.exit(1);
  });
  worker.on("exit", (status) => process.exit(status));

  // Started with a word (bench, --help, --version or an unknown one) the engine ends
  // without reading its input: standard input is then left unread, as the native engine
  // leaves it, for whatever reads it next.
  if (args.length > 0) {
    input.end();
    input.flush();
    return;
  }
  process.stdin.on("data", (chunk) => {
    input.push(new Uint8Array(chunk));
    pump();
  });
  process.stdin.on("end", finish);
  process.stdin.on("error", finish);
});
