// Sounds for moves, captures, checks, the end of a game and low time, synthesised with Web Audio
// (no sound files). The mute switch is kept in the browser between visits.
const KEY = "vorn.muted"

// Each sound: notes of [frequency Hz, start s, length s, wave, peak gain].
const SOUNDS = {
  move: [[520, 0, 0.07, "triangle", 0.35]],
  capture: [[300, 0, 0.09, "square", 0.16], [190, 0.02, 0.12, "triangle", 0.3]],
  check: [[880, 0, 0.09, "sine", 0.3], [660, 0.1, 0.12, "sine", 0.3]],
  end: [[523, 0, 0.14, "sine", 0.28], [659, 0.14, 0.14, "sine", 0.28], [784, 0.28, 0.3, "sine", 0.28]],
  lowtime: [[1000, 0, 0.06, "square", 0.12], [1000, 0.12, 0.06, "square", 0.12]],
}

// The sound of a move from its SAN: a check (or mate) over a capture over a plain move.
export function moveSound(san) {
  if (/[+#]/.test(san)) return "check"
  if (san.includes("x")) return "capture"
  return "move"
}

export class Sounds {
  constructor(storage = globalThis.localStorage) {
    this.storage = storage
    this.context = null
    try {
      this.muted = storage?.getItem(KEY) === "1"
    } catch {
      this.muted = false
    }
  }

  setMuted(muted) {
    this.muted = muted
    try {
      this.storage?.setItem(KEY, muted ? "1" : "0")
    } catch {
      // Storage may be off: the switch then lasts for this visit.
    }
  }

  // Browsers let a page make sound only after the person has touched it: the context is made in
  // the first click or key press, and a sound asked for before then is skipped.
  unlock() {
    if (this.context) return
    const Context = globalThis.AudioContext || globalThis.webkitAudioContext
    if (Context) this.context = new Context()
  }

  play(kind) {
    const notes = SOUNDS[kind]
    const ctx = this.context
    if (this.muted || !notes || !ctx) return false
    if (ctx.state === "suspended") ctx.resume()
    const t0 = ctx.currentTime + 0.01
    for (const [freq, at, length, wave, peak] of notes) {
      const osc = ctx.createOscillator()
      const gain = ctx.createGain()
      osc.type = wave
      osc.frequency.value = freq
      gain.gain.setValueAtTime(0.0001, t0 + at)
      gain.gain.exponentialRampToValueAtTime(peak, t0 + at + 0.008)
      gain.gain.exponentialRampToValueAtTime(0.0001, t0 + at + length)
      osc.connect(gain).connect(ctx.destination)
      osc.start(t0 + at)
      osc.stop(t0 + at + length + 0.02)
    }
    return true
  }

  // A switch (a button) that shows and flips the muted state; the first touch of the page unlocks.
  mount(button, doc = document) {
    const draw = () => {
      button.setAttribute("aria-pressed", String(this.muted))
      button.textContent = this.muted ? "Sound off" : "Sound on"
      button.title = this.muted ? "Turn the sounds on" : "Mute the sounds"
    }
    button.addEventListener("click", () => {
      this.setMuted(!this.muted)
      draw()
    })
    for (const type of ["pointerdown", "keydown"]) doc.addEventListener(type, () => this.unlock(), { capture: true })
    draw()
  }
}
