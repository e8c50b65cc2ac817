// Messages under the board: errors stay until cleared, notes go by themselves.
const KEPT = 3
const NOTE_MS = 6000

export class Messages {
  constructor(element) {
    this.element = element
  }

  // kind: "error" or "info" (a note that goes after a few seconds).
  say(text, kind = "error") {
    const p = document.createElement("p")
    p.className = kind
    p.textContent = text
    this.element.append(p)
    while (this.element.children.length > KEPT) this.element.firstElementChild.remove()
    if (kind === "info") setTimeout(() => p.remove(), NOTE_MS)
  }

  clear() {
    this.element.replaceChildren()
  }
}
