// The person's choices for a new game, kept in the browser between visits, and the form that
// shows and edits them. The settings are the one holder of the chosen level: the form's select
// only shows it.
const KEY = "vorn.settings"
const LEVEL_STEP = 200

const DEFAULTS = {
  color: "w", // the person's side: "w", "b" or "random"
  level: "full", // "full" or a UCI_Elo value
  timeMode: "move", // "move" (seconds per move) or "clock"
  seconds: 5,
  minutes: 5,
  increment: 3,
  chess960: false,
  instant: false, // Vorn's replies at once, also at the rated levels (else at a human pace)
  boardColours: "default", // one of cm-chessboard's board styles
  lines: 3, // analysis lines (MultiPV), 1-5
}

function loadSettings() {
  try {
    const stored = JSON.parse(localStorage.getItem(KEY) || "{}")
    return { ...DEFAULTS, ...stored }
  } catch {
    return { ...DEFAULTS }
  }
}

function saveSettings(settings) {
  try {
    localStorage.setItem(KEY, JSON.stringify(settings))
  } catch {
    // Storage may be off (private windows): the settings then last for this visit only.
  }
}

export function levelLabel(level) {
  return level === "full" ? "full strength" : `Elo ${level}`
}

export function controlText(control) {
  return control.mode === "clock" ? `${control.minutes} min + ${control.increment} s` : `${control.seconds} s per move`
}

// The levels an engine offers: "full" and, where it can limit its strength, every LEVEL_STEP
// Elo from its lowest up to below its full strength.
function offeredLevels(engine) {
  const opt = engine?.options.get("UCI_Elo")
  // Full strength is played by the Strong search where the engine has one.
  const full = engine?.has("Mode") ? "Strong" : "Full strength"
  const levels = [{ value: "full", text: opt?.max ? `${full} (about ${opt.max})` : full }]
  if (opt && opt.min !== undefined && opt.max !== undefined && engine.has("UCI_LimitStrength")) {
    for (let elo = opt.min; elo < opt.max; elo += LEVEL_STEP) levels.push({ value: String(elo), text: `Elo ${elo}` })
  }
  return levels
}

export class SettingsForm {
  // root: the element holding the form's fields (found by their ids).
  constructor(root) {
    this.root = root
    this.values = loadSettings()
    this.levels = offeredLevels(null)
    this.write()
    this.fillLevels(null)
    for (const id of ["color", "level", "time-mode", "seconds", "minutes", "increment", "chess960", "instant",
      "board-colours", "lines"]) {
      this.field(id).addEventListener("change", () => {
        this.read()
        this.onChange?.(id)
      })
    }
  }

  // A field of the form, or one kept elsewhere on the page (the number of analysis lines).
  field(id) {
    return this.root.querySelector(`#${id}`) ?? document.getElementById(id)
  }

  // The level for a new game: the chosen one where the engine offers it, else full strength.
  get level() {
    const wanted = String(this.values.level)
    return this.levels.some((l) => l.value === wanted) ? wanted : "full"
  }

  // The side the person plays in a new game ("w" or "b"; a random choice is drawn here).
  color() {
    const c = this.values.color
    return c === "random" ? (Math.random() < 0.5 ? "w" : "b") : c
  }

  // The time control of a new game: {mode: "clock", minutes, increment} or {mode: "move", seconds}.
  control() {
    const v = this.values
    return v.timeMode === "clock" ? { mode: "clock", minutes: v.minutes, increment: v.increment }
      : { mode: "move", seconds: v.seconds }
  }

  // The Chess960 start number typed, or a random one.
  chess960Number() {
    const typed = this.field("chess960-number").value.trim()
    return typed === "" ? Math.floor(Math.random() * 960) : Math.max(0, Math.min(959, Math.floor(Number(typed))))
  }

  fillLevels(engine) {
    this.levels = offeredLevels(engine)
    const select = this.field("level")
    select.replaceChildren(...this.levels.map(({ value, text }) => {
      const o = document.createElement("option")
      o.value = value
      o.textContent = text
      return o
    }))
    select.value = this.level
  }

  read() {
    const v = this.values
    const f = (id) => this.field(id)
    v.color = f("color").value
    v.level = f("level").value
    v.timeMode = f("time-mode").value
    v.seconds = Math.max(0.1, Number(f("seconds").value) || 5)
    v.minutes = Math.max(0.5, Number(f("minutes").value) || 5)
    v.increment = Math.max(0, Number(f("increment").value) || 0)
    v.chess960 = f("chess960").checked
    v.instant = f("instant").checked
    v.boardColours = f("board-colours").value
    v.lines = Math.max(1, Math.min(5, Number(f("lines").value) || 3))
    this.showTimeFields()
    saveSettings(v)
  }

  write() {
    const v = this.values
    this.field("color").value = v.color
    this.field("time-mode").value = v.timeMode
    this.field("seconds").value = v.seconds
    this.field("minutes").value = v.minutes
    this.field("increment").value = v.increment
    this.field("chess960").checked = v.chess960
    this.field("instant").checked = v.instant
    this.field("board-colours").value = v.boardColours
    this.field("lines").value = String(v.lines)
    this.showTimeFields()
  }

  showTimeFields() {
    this.root.querySelector(".grid").classList.toggle("clock-mode", this.values.timeMode === "clock")
  }
}
