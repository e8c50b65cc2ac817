// The writing side of the engine's input ring (its layout is described in engine-pre.js), for
// both hosts: the page's client and node's launcher. push() queues bytes, flush() moves them
// into the ring as far as it has room, end() marks the end of input once all is in.
export const RING_BYTES = 1 << 20;

export function createInputRing() {
  const buffer = new SharedArrayBuffer(16 + RING_BYTES);
  const header = new Int32Array(buffer, 0, 4);
  const ring = new Uint8Array(buffer, 16);
  const queue = [];  // input not yet in the ring (it was full)
  let ended = false;

  const signal = () => {
    Atomics.add(header, 3, 1);
    Atomics.notify(header, 3);
  };

  // True when all queued input is in the ring; the engine empties it as it reads, so a
  // caller with input left tries again shortly.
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
      signal();
      if (n === bytes.length) queue.shift();
      else queue[0] = bytes.subarray(n);
    }
    if (queue.length === 0 && ended) {
      Atomics.store(header, 2, 1);
      signal();
    }
    return queue.length === 0;
  }

  return {
    buffer,
    push(bytes) {
      queue.push(bytes);
    },
    end() {
      ended = true;
    },
    flush,
  };
}
