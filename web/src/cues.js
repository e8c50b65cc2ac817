// What a game says aloud: its sounds, the low-time warning, and Vorn's moves and the result
// announced to screen readers through a live region.
import { moveSound } from "./sound.js"

export class GameCues {
  constructor({ match, sounds, announce, board }) {
    this.ended = null // the result last seen
    this.sounded = null // the result whose sound was played with the move that made it
    this.vornMated = false // the result came with Vorn's move (announced together)
    this.lowWarned = null // the game warned of low time
    match.addEventListener("move", (e) => {
      const r = match.game.result
      if (!match.analysing) board.showArrow(null) // a hint's arrow goes with the move
      sounds.play(r ? "end" : moveSound(e.detail.move.san))
      this.sounded = r
      this.vornMated = Boolean(r) && e.detail.byVorn
      if (e.detail.byVorn) announce.textContent = `Vorn plays ${e.detail.move.san}`
    })
    // A game put on the board that has ended already (opened again) ends in silence.
    match.addEventListener("game", () => {
      this.ended = match.game.result
    })
    match.addEventListener("change", () => {
      const r = match.game.result
      if (r && r !== this.ended && match.opponent) {
        if (r !== this.sounded) sounds.play("end")
        const mover = r === this.sounded && this.vornMated ? `${announce.textContent}. ` : ""
        announce.textContent = `${mover}Game over: ${r.result}${r.reason ? `, ${r.reason}` : ""}`
      }
      this.ended = r
    })
    // One warning sound in a game when the person's clock passes ten seconds.
    match.addEventListener("tick", () => {
      const { clocks, human, opponent, game } = match
      if (opponent && clocks.countdown && clocks.running === human && clocks.value(human) < 10000 &&
          this.lowWarned !== game) {
        sounds.play("lowtime")
        this.lowWarned = game
      }
    })
  }
}
