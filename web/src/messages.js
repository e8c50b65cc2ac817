// Messages under the board. An error belongs to the action that caused it: it stays until the
// next error takes its place or an action succeeds. Notes go by themselves.
const NOTE_MS = 6000

export class Messages {
  constructor(element) {
    this.element = element
  }

  // kind: "error" or "info" (a note that goes after a few seconds).
  say(text, kind = "error") {
    if (kind === "error") this.succeeded()
    const p = document.createElement("p")
    p.className = kind
    p.textContent = text
    this.element.append(p)
    if (kind === "info") setTimeout(() => p.remove(), NOTE_MS)
  }

  // An action went well: the errors of earlier ones go.
  succeeded() {
    for (const p of this.element.querySelectorAll("p.error")) p.remove()
  }
}
