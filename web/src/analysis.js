// The analysis panel: the engine's best lines for the shown position, in SAN, with the score
// from White's side, the depth and the speed. A click on a move of a line plays the line up to it.
import { lineToSan, moveNumbers, sideToMove } from "./rules.js"

const SHOWN_PLIES = 12

// A score of the side to move, from White's side.
export function whiteScore(score, fen) {
  if (!score) return null
  const sign = sideToMove(fen) === "w" ? 1 : -1
  return score.mate !== undefined ? { mate: sign * score.mate } : { cp: sign * score.cp, bound: score.bound }
}

export function formatScore(s) {
  if (!s) return ""
  if (s.mate === 0) return s.winner === "w" ? "1-0" : "0-1"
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
  // onPick(moves, fen): the moves (from legalMoves) of a line up to the one clicked, from `fen`.
  constructor(element, { onPick = () => {} } = {}) {
    this.element = element
    this.onPick = onPick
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

  // The first move of each line, best first.
  firstMoves() {
    return [...this.lines.keys()].sort((a, b) => a - b).map((k) => this.lines.get(k).info.pv[0])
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
      sans.forEach((s, i) => {
        const { number, white } = numbers[i]
        const prefix = white ? `${number}. ` : i === 0 ? `${number}... ` : ""
        const move = document.createElement("button")
        move.type = "button"
        move.className = "pv-move"
        // Castling keeps its hyphens on one line.
        move.textContent = prefix + s.san.replace(/-/g, "\u2011")
        // The lines are redrawn with each report of the search: a press picks at once (a click
        // would be lost when its button is replaced between press and release); keys click.
        const pick = () => this.onPick(sans.slice(0, i + 1).map((x) => x.move), fen)
        move.addEventListener("pointerdown", (e) => {
          if (e.button === 0) {
            e.preventDefault()
            pick()
          }
        })
        move.addEventListener("click", (e) => {
          if (e.detail === 0) pick()
        })
        pv.append(move, " ")
      })
      if (info.pv.length > SHOWN_PLIES) pv.append("…")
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
