// The analysis panel: the engine's best lines for the shown position, in SAN, with the score
// from White's side, the depth and the speed.
import { lineToSan, moveNumbers, sideToMove } from "./rules.js"

const SHOWN_PLIES = 12

// A score of the side to move, from White's side.
export function whiteScore(score, fen) {
  if (!score) return null
  const sign = sideToMove(fen) === "w" ? 1 : -1
  return score.mate !== undefined ? { mate: sign * score.mate } : { cp: sign * score.cp, bound: score.bound }
}

function formatScore(s) {
  if (!s) return ""
  if (s.mate !== undefined) return s.mate > 0 ? `#${s.mate}` : `#-${-s.mate}`
  const v = (s.cp / 100).toFixed(2)
  return s.cp > 0 ? `+${v}` : s.cp === 0 ? "0.00" : v
}

function formatSpeed(info) {
  const nps = info.nps || (info.time ? Math.round((info.nodes * 1000) / info.time) : 0)
  if (!nps) return ""
  return nps >= 1e6 ? `${(nps / 1e6).toFixed(1)} Mn/s` : `${Math.round(nps / 1000)} kn/s`
}

export class AnalysisPanel {
  constructor(element) {
    this.element = element
    this.clear()
  }

  clear(note = "") {
    this.lines = new Map()
    this.element.replaceChildren()
    if (note) {
      const p = document.createElement("p")
      p.className = "note"
      p.textContent = note
      this.element.append(p)
    }
  }

  // Takes one "info" of a search on `fen`; returns the best line's first move when it changed.
  add(info, fen, chess960) {
    if (!info.pv || !info.pv.length || !info.score) {
      if (info.nodes && this.lines.size) this.speed = formatSpeed(info) || this.speed
      return null
    }
    const k = info.multipv || 1
    this.lines.set(k, { info, fen, chess960 })
    this.speed = formatSpeed(info) || this.speed
    this.render()
    return k === 1 ? info.pv[0] : null
  }

  best() {
    const l = this.lines.get(1)
    return l ? l.info : null
  }

  render() {
    const rows = [...this.lines.keys()].sort((a, b) => a - b).map((k) => {
      const { info, fen, chess960 } = this.lines.get(k)
      const row = document.createElement("div")
      row.className = "line"
      row.dataset.multipv = String(k)
      const score = document.createElement("span")
      score.className = "score"
      score.textContent = formatScore(whiteScore(info.score, fen))
      const meta = document.createElement("span")
      meta.className = "meta"
      meta.textContent = `d${info.depth ?? "?"}`
      const pv = document.createElement("span")
      pv.className = "pv"
      const sans = lineToSan(fen, info.pv.slice(0, SHOWN_PLIES), chess960)
      const numbers = moveNumbers(fen, sans.length)
      pv.textContent = sans.map((s, i) => {
        const { number, white } = numbers[i]
        const prefix = white ? `${number}. ` : i === 0 ? `${number}... ` : ""
        // Castling keeps its hyphens on one line.
        return prefix + s.san.replace(/-/g, "\u2011")
      }).join(" ") + (info.pv.length > SHOWN_PLIES ? " …" : "")
      row.append(score, meta, pv)
      return row
    })
    const foot = document.createElement("p")
    foot.className = "note speed"
    const best = this.best()
    foot.textContent = best ? `depth ${best.depth ?? "?"} · ${this.speed || ""} · scores from White's side` : ""
    this.element.replaceChildren(...rows, foot)
  }
}
