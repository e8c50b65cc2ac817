// The evaluation bar beside the board: White's share of the winning chances, White's part at
// White's side of the board; a mate fills it to the winner's end.
import { whiteChance } from "./chances.js"
import { formatScore } from "./analysis.js"

export class EvalBar {
  constructor(element) {
    this.element = element
    element.classList.add("eval-bar")
    element.setAttribute("role", "meter")
    element.setAttribute("aria-label", "Evaluation, White's share")
    element.setAttribute("aria-valuemin", "0")
    element.setAttribute("aria-valuemax", "100")
    this.fill = document.createElement("div")
    this.fill.className = "white"
    this.label = document.createElement("span")
    this.label.className = "label"
    element.append(this.fill, this.label)
    this.set(null)
    this.show(false)
  }

  show(on) {
    this.element.hidden = !on
  }

  // orientation: the colour at the bottom of the board.
  setOrientation(color) {
    this.element.dataset.bottom = color
  }

  // score: from White's side ({cp} or {mate}), or null while none is known.
  set(score) {
    const share = Math.round(whiteChance(score) * 1000) / 10
    this.fill.style.height = `${share}%`
    this.element.dataset.share = String(share)
    this.element.setAttribute("aria-valuenow", String(share))
    const text = score ? formatScore(score) : ""
    this.label.textContent = text
    this.element.setAttribute("aria-valuetext", text || "no score yet")
    this.element.dataset.leader = share >= 50 ? "w" : "b"
  }
}
