// The two clocks. With a clock time control they count down (plus the increment after each move)
// and a flag falls at zero; with a fixed time per move they count up each side's thinking time.
export class Clocks {
  constructor({ onFlag, onTick }) {
    this.timer = null
    this.reset({ mode: "move", seconds: 5 })
    this.onFlag = onFlag
    this.onTick = onTick
  }

  // control: {mode: "move", seconds} or {mode: "clock", minutes, increment}
  reset(control) {
    this.stop()
    this.control = control
    const start = control.mode === "clock" ? control.minutes * 60000 : 0
    this.ms = { w: start, b: start }
    this.running = null
    this.since = 0
    this.onTick?.()
  }

  // The times of a game brought back: {w, b} in milliseconds, no clock running.
  set(ms) {
    this.stop()
    this.ms = { w: ms.w, b: ms.b }
    this.onTick?.()
  }

  get countdown() {
    return this.control.mode === "clock"
  }

  // Milliseconds shown for a side now.
  value(color) {
    let v = this.ms[color]
    if (this.running === color) v += (this.countdown ? -1 : 1) * (performance.now() - this.since)
    return this.countdown ? Math.max(0, v) : v
  }

  settle() {
    if (!this.running) return
    this.ms[this.running] = this.value(this.running)
    this.since = performance.now()
  }

  // Starts the clock of `color` (the side to move); the other side gets its increment.
  start(color, { increment = true } = {}) {
    this.settle()
    if (this.running && this.running !== color && this.countdown && increment) {
      this.ms[this.running] += this.control.increment * 1000
    }
    this.running = color
    this.since = performance.now()
    if (!this.timer) this.timer = setInterval(() => this.tick(), 100)
    this.onTick?.()
  }

  stop() {
    this.settle()
    this.running = null
    clearInterval(this.timer)
    this.timer = null
    this.onTick?.()
  }

  tick() {
    this.onTick?.()
    if (this.countdown && this.running && this.value(this.running) <= 0) {
      const flagged = this.running
      this.stop()
      this.onFlag?.(flagged)
    }
  }

  // The "go" arguments for the engine's move.
  goArgs() {
    if (!this.countdown) return `movetime ${Math.round(this.control.seconds * 1000)}`
    const inc = Math.round(this.control.increment * 1000)
    return `wtime ${Math.round(this.value("w"))} btime ${Math.round(this.value("b"))} winc ${inc} binc ${inc}`
  }
}

export function formatClock(ms) {
  const tenths = Math.floor(ms / 100)
  const s = Math.floor(tenths / 10)
  const m = Math.floor(s / 60)
  const h = Math.floor(m / 60)
  const pad = (n) => String(n).padStart(2, "0")
  if (h) return `${h}:${pad(m % 60)}:${pad(s % 60)}`
  if (ms < 20000) return `${m}:${pad(s % 60)}.${tenths % 10}`
  return `${m}:${pad(s % 60)}`
}
