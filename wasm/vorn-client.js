// Vorn in a web page: starts the engine in a Web Worker and talks UCI with it.
//
//   import { startEngine } from "./vorn-client.js";
//   const engine = await startEngine({ workerUrl: "engine/vorn-worker.js", onLine: (l) => ... });
//   engine.send("uci");
//
// startEngine resolves once the engine is loaded and takes input. send(line) gives it one
// input line (no newline needed); onLine(line) hears each line it prints; terminate() ends
// it. Lines sent while it searches ("stop", "isready", ...) are read at its next poll.
// Optional: onExit(status) when the engine has ended (after "quit"), onError(error) when
// it fails after it has started, and args, the engine's command-line words (["bench"] runs
// the bench, its lines to onLine, then ends).
//
// The input goes through a SharedArrayBuffer (see engine-pre.js), which browsers give only
// to a cross-origin isolated page: one served with "Cross-Origin-Opener-Policy: same-origin"
// and "Cross-Origin-Embedder-Policy: require-corp".

import { createInputRing } from "./input-ring.mjs";

export async function startEngine({ workerUrl, onLine, onExit, onError, args = [] }) {
  if (typeof SharedArrayBuffer === "undefined" || !globalThis.crossOriginIsolated) {
    throw new Error(
      "Vorn needs a cross-origin isolated page for its input buffer (SharedArrayBuffer): serve it with " +
        "the headers Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy: require-corp",
    );
  }
  const input = createInputRing();
  const encoder = new TextEncoder();
  let retry = null;
  let ended = false;

  // A full ring is tried again shortly (the engine empties it as it reads).
  function flush() {
    if (!input.flush() && !retry) {
      retry = setTimeout(() => {
        retry = null;
        flush();
      }, 1);
    }
  }

  const worker = new Worker(workerUrl);
  return new Promise((resolve, reject) => {
    let started = false;
    worker.onmessage = (event) => {
      const message = event.data;
      if (message.type === "line") {
        if (onLine) onLine(message.text);
      } else if (message.type === "ready") {
        started = true;
        resolve({
          send(line) {
            if (ended) return;
            input.push(encoder.encode(String(line) + "\n"));
            flush();
          },
          terminate() {
            ended = true;
            worker.terminate();
          },
        });
      } else if (message.type === "error") {
        fail(new Error("Vorn's worker failed: " + message.message));
      } else if (message.type === "exit") {
        ended = true;
        worker.terminate();
        if (onExit) onExit(message.status);
      }
    };
    const fail = (error) => {
      if (ended) return;
      ended = true;
      worker.terminate();
      if (!started) reject(error);
      else if (onError) onError(error);
    };
    worker.onerror = (event) => {
      if (event.preventDefault) event.preventDefault();
      fail(new Error("Vorn's worker failed: " + (event.message || "cannot load " + workerUrl)));
    };
    worker.postMessage({ type: "init", input: input.buffer, args });
  });
}
