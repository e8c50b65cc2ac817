// A human pace for Vorn at the rated levels: its reply is held back a plausible, varying time,
// taken from its own clock. Quick in the opening, longer in the middlegame, never more than its
// share of the time left and never so much that its clock could fall.

// How long, in ms, a reply should have taken in all. control: {mode: "move", seconds} or
// {mode: "clock", minutes, increment}; leftMs: the clock's time left when the search began (clock
// mode); ply: moves played before the reply; random: a number in [0, 1).
export function humanThinkMs({ control, leftMs = 0, ply, random = Math.random() }) {
  const opening = ply < 10
  if (control.mode === "move") {
    const budget = control.seconds * 1000
    const part = opening ? 0.15 + 0.25 * random : 0.3 + 0.6 * random
    return Math.min(budget, Math.max(300, budget * part))
  }
  const inc = control.increment * 1000
  const share = leftMs / 30 + inc * 0.8
  const part = opening ? 0.1 + 0.3 * random : 0.35 + 0.9 * random
  // Never more than a twentieth of what is left: the clock cannot run out this way.
  return Math.max(0, Math.min(share * part, share, leftMs / 20 + inc * 0.5, 20000))
}

// The wait still to add after a search that took `tookMs`.
export function humanWaitMs(options, tookMs) {
  return Math.max(0, Math.round(humanThinkMs(options) - tookMs))
}
