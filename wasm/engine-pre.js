// The engine's side of its host, run before the engine starts (em++ --pre-js). The engine
// runs in a thread of its own: a Web Worker in a browser, a worker_thread under node
// (vorn.js). Its input arrives through a SharedArrayBuffer that the other side fills:
//
//   bytes 0..15   four Int32: bytes written, bytes read (both counted from the start, mod
//                 2^32), input ended (0 or 1), and a signal word that the writer changes
//                 (Atomics.add, then Atomics.notify) after each write and at the end;
//   bytes 16..    the ring of bytes, a power of two long.
//
// The engine blocks on the signal word (Atomics.wait) when it waits for a line, and only
// looks when it polls during a search, so that "stop" is seen within one poll interval.
// Its output goes straight to standard output under node, and as one message per line
// ({type: "line", text}) in a browser, which also hears {type: "ready"} once the engine
// reads input, {type: "exit", status} when it has ended and {type: "error", message} when
// it could not be loaded or has failed.

var vornInput = {
  header: null,
  ring: null,
  attach: function (buffer) {
    this.header = new Int32Array(buffer, 0, 4);
    this.ring = new Uint8Array(buffer, 16);
  },
  // Up to size bytes into heap at buffer: their count, 0 when nothing has come (without
  // wait), -1 once the input has ended and everything before the end has been read.
  read: function (heap, buffer, size, wait) {
    var h = this.header, ring = this.ring, mask = ring.length - 1;
    for (;;) {
      var signal = Atomics.load(h, 3);
      var written = Atomics.load(h, 0), read = Atomics.load(h, 1);
      var available = (written - read) >>> 0;
      if (available > 0) {
        var n = available < size ? available : size;
        var start = read & mask, first = Math.min(n, ring.length - start);
        heap.set(ring.subarray(start, start + first), buffer);
        if (first < n) heap.set(ring.subarray(0, n - first), buffer + first);
        Atomics.store(h, 1, (read + n) | 0);
        return n;
      }
      if (Atomics.load(h, 2)) return -1;
      if (!wait) return 0;
      Atomics.wait(h, 3, signal);
    }
  },
};

var vornOutput;
var vornInNodeWorker = typeof process == "object" && typeof require == "function" && !!require("worker_threads").workerData;

Module["noInitialRun"] = true;

if (vornInNodeWorker) {
  // Under node: the buffer and the command line come with the thread; the output is written
  // to the process's own descriptors, synchronously, as the native engine writes it.
  (function () {
    var fs = require("fs"), path = require("path");
    var data = require("worker_threads").workerData;
    var pause = new Int32Array(new SharedArrayBuffer(4));
    vornInput.attach(data.input);
    vornOutput = {
      write: function (fd, bytes) {
        var done = 0;
        while (done < bytes.length) {
          try {
            done += fs.writeSync(fd, bytes, done, bytes.length - done);
          } catch (e) {
            // A descriptor that node made non-blocking: wait for room.
            if (e.code !== "EAGAIN") throw e;
            Atomics.wait(pause, 0, 0, 1);
          }
        }
      },
    };
    // Node's global fetch does not take a file path: the module's bytes are read here.
    Module["wasmBinary"] = fs.readFileSync(path.join(__dirname, "vorn-worker.wasm"));
    Module["onRuntimeInitialized"] = function () {
      callMain(data.args);
    };
  })();
} else {
  (function () {
    var decoder = new TextDecoder();
    var pending = [[], []];  // per descriptor (1, 2): the pieces of an unfinished line
    var runtimeReady = false;
    var args = [];
    function emit(fd, text) {
      if (fd === 1) postMessage({ type: "line", text: text });
      else console.error(text);
    }
    vornOutput = {
      write: function (fd, bytes) {
        var parts = pending[fd === 1 ? 0 : 1];
        var from = 0;
        for (var i = 0; i < bytes.length; i++) {
          if (bytes[i] !== 10) continue;
          parts.push(bytes.slice(from, i));
          var total = 0, at = 0;
          for (var k = 0; k < parts.length; k++) total += parts[k].length;
          var line = new Uint8Array(total);
          for (var k = 0; k < parts.length; k++) {
            line.set(parts[k], at);
            at += parts[k].length;
          }
          parts.length = 0;
          emit(fd, decoder.decode(line));
          from = i + 1;
        }
        if (from < bytes.length) parts.push(bytes.slice(from));
      },
    };
    function start() {
      if (!runtimeReady || !vornInput.header) return;
      postMessage({ type: "ready" });
      callMain(args);
    }
    Module["onRuntimeInitialized"] = function () {
      runtimeReady = true;
      start();
    };
    Module["onExit"] = function (status) {
      postMessage({ type: "exit", status: status });
    };
    // A module that cannot be loaded (or a fault) ends here, not always in an error event.
    Module["onAbort"] = function (what) {
      postMessage({ type: "error", message: String(what) });
    };
    self.onmessage = function (event) {
      if (event.data && event.data.type === "init" && !vornInput.header) {
        vornInput.attach(event.data.input);
        if (Array.isArray(event.data.args)) args = event.data.args.map(String);
        start();
      }
    };
  })();
}
