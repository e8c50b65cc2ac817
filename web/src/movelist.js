// The move list: the main line in numbered rows, and under a move its comment and the other
// choices there (variations, nested in parentheses), every move clickable. NAGs show as their
// glyphs, a review's marks as theirs.
import { fullMoveNumber, sideToMove } from "./rules.js"
import { markGlyph } from "./review.js"

const GLYPHS = { 1: "!", 2: "?", 3: "!!", 4: "??", 5: "!?", 6: "?!" }

const fenBefore = (game, n) => (n.parent.move ? n.parent.move.after : game.startFen)

function moveSpan(game, n, className, text, onPick) {
  const span = document.createElement("span")
  span.className = className
  span.textContent = text
  if (n.mark) {
    span.classList.add(`mark-${n.mark}`)
    span.title = n.better ? `${n.mark}: ${n.better} was better` : n.mark
    const glyph = document.createElement("sup")
    glyph.className = "glyph"
    glyph.textContent = markGlyph(n.mark)
    span.append(glyph)
  }
  if (n === game.shownNode) span.classList.add("current")
  span.addEventListener("click", () => onPick(n))
  return span
}

const sanText = (n) => n.move.san + n.nags.map((k) => GLYPHS[k] ?? "").join("")

function commentSpan(text) {
  const c = document.createElement("span")
  c.className = "comment"
  c.textContent = text
  return c
}

// A variation from its first move `first`, inline: "(3... c5 4. Nf3 {comment} (4. c3) d6)".
function variation(game, first, onPick) {
  const box = document.createElement("span")
  box.className = "variation"
  box.append("(")
  let force = true
  for (let n = first; n; n = n.children[0]) {
    const fen = fenBefore(game, n)
    const white = sideToMove(fen) === "w"
    const prefix = white ? `${fullMoveNumber(fen)}. ` : force ? `${fullMoveNumber(fen)}... ` : ""
    box.append(moveSpan(game, n, "vmove", prefix + sanText(n), onPick))
    force = false
    if (n.comment) {
      box.append(commentSpan(n.comment))
      force = true
    }
    if (n.parent.children[0] === n) {
      for (const alt of n.parent.children.slice(1)) {
        box.append(variation(game, alt, onPick))
        force = true
      }
    }
  }
  box.append(")")
  return box
}

export function renderMoves(list, game, { onPick }) {
  const rows = []
  let row = null
  if (game.root.comment) {
    const aside = document.createElement("li")
    aside.className = "aside"
    aside.append(commentSpan(game.root.comment))
    rows.push(aside)
  }
  let ply = 0
  for (let n = game.root.children[0]; n; n = n.children[0]) {
    ply++
    const fen = fenBefore(game, n)
    const white = sideToMove(fen) === "w"
    if (white || !row) {
      row = document.createElement("li")
      const num = document.createElement("span")
      num.className = "num"
      num.textContent = `${fullMoveNumber(fen)}.`
      row.append(num)
      if (!white) row.append(document.createElement("span"))
      rows.push(row)
    }
    const span = moveSpan(game, n, "move", sanText(n), onPick)
    span.dataset.ply = String(ply)
    row.append(span)
    if (!white) row = null
    const alternatives = n.parent.children.slice(1)
    if (n.comment || alternatives.length) {
      const aside = document.createElement("li")
      aside.className = "aside"
      if (n.comment) aside.append(commentSpan(n.comment))
      for (const alt of alternatives) aside.append(variation(game, alt, onPick))
      rows.push(aside)
      row = null
    }
  }
  list.replaceChildren(...rows)
  // Only the list scrolls to the move shown, never the page.
  const current = list.querySelector(".current")
  if (current) {
    const top = current.offsetTop // the list is positioned: offsets are within it
    if (top < list.scrollTop) list.scrollTop = top
    else if (top + current.offsetHeight > list.scrollTop + list.clientHeight) {
      list.scrollTop = top + current.offsetHeight - list.clientHeight
    }
  }
}
