// The person's choices, kept in the browser between visits.
const KEY = "vorn.settings"

export const DEFAULTS = {
  color: "w", // the person's side: "w", "b" or "random"
  level: "full", // "full" or a UCI_Elo value
  timeMode: "move", // "move" (seconds per move) or "clock"
  seconds: 5,
  minutes: 5,
  increment: 3,
  chess960: false,
}

export function loadSettings() {
  try {
    const stored = JSON.parse(localStorage.getItem(KEY) || "{}")
    return { ...DEFAULTS, ...stored }
  } catch {
    return { ...DEFAULTS }
  }
}

export function saveSettings(settings) {
  try {
    localStorage.setItem(KEY, JSON.stringify(settings))
  } catch {
    // Storage may be off (private windows): the settings then last for this visit only.
  }
}
