// The box that ends a game against Vorn: what happened, in words ("You won by checkmate",
// "Draw by repetition"), and what next: Rematch, New game, Analyse this game.
const DRAWS = {
  stalemate: "stalemate",
  "threefold repetition": "repetition",
  "fifty-move rule": "the fifty-move rule",
  "insufficient material": "insufficient material",
  "draw agreed": "agreement",
}

// The result of a game as its player `human` reads it.
export function resultText({ result, reason }, human) {
  if (result === "1/2-1/2") return DRAWS[reason] ? `Draw by ${DRAWS[reason]}` : `Draw: ${reason}`
  const won = (result === "1-0") === (human === "w")
  if (/resigned/.test(reason)) return won ? "Vorn resigned: you won" : "You resigned: Vorn won"
  const how = reason === "checkmate" ? " by checkmate" : /time/.test(reason) ? " on time" : reason ? ` (${reason})` : ""
  return won ? `You won${how}` : `Vorn won${how}`
}

export class ResultBox {
  // element: the <dialog>; on: {rematch, newGame, analyse} for its buttons.
  constructor({ match, element, on }) {
    this.element = element
    match.addEventListener("end", (e) => {
      element.querySelector(".result-text").textContent = resultText(e.detail, match.human)
      element.querySelector(".result-score").textContent = e.detail.result.replace("1/2", "½")
      element.show()
    })
    match.addEventListener("game", () => element.close())
    for (const [name, act] of Object.entries(on)) {
      element.querySelector(`[data-act=${name}]`).addEventListener("click", () => {
        element.close()
        act()
      })
    }
    element.querySelector("[data-act=close]").addEventListener("click", () => element.close())
  }
}
