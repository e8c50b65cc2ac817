// The board on the page: cm-chessboard with drag and click-click moves, the promotion dialog,
// the last move marked and an arrow for the engine's best move.
import { Chessboard, COLOR, INPUT_EVENT_TYPE, BORDER_TYPE } from "cm-chessboard/src/Chessboard.js"
import { Markers, MARKER_TYPE } from "cm-chessboard/src/extensions/markers/Markers.js"
import { Arrows } from "cm-chessboard/src/extensions/arrows/Arrows.js"
import { PromotionDialog, PROMOTION_DIALOG_RESULT_TYPE } from "cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js"
import { Accessibility } from "cm-chessboard/src/extensions/accessibility/Accessibility.js"

// The engine's lines as arrows: the best line's strongest, the others fainter.
const LINE_ARROWS = [{ class: "arrow-pv1" }, { class: "arrow-pv2" }, { class: "arrow-pv3" }, { class: "arrow-pv4" }, { class: "arrow-pv5" }]
export const HINT_ARROW = { class: "arrow-hint" }

const ANIMATION_MS = 150
// The last move's squares and a king in check, drawn under the pieces (styled in style.css).
const LAST_MOVE = { class: "marker-last", slice: "markerSquare" }
const CHECK = { class: "marker-check", slice: "markerSquare" }

export class BoardView {
  // onMove(from, to, promotion) -> true when the move was taken; legal(from) -> moves from there.
  constructor(element, { onMove, legalFrom }) {
    this.element = element
    this.onMove = onMove
    this.legalFrom = legalFrom
    this.board = new Chessboard(element, {
      assetsUrl: "./assets/",
      style: { cssClass: "default", borderType: BORDER_TYPE.frame, pieces: { file: "pieces/standard.svg" }, animationDuration: ANIMATION_MS },
      extensions: [
        { class: Markers, props: { autoMarkers: MARKER_TYPE.frame } },
        { class: Arrows },
        { class: PromotionDialog, props: { language: "en" } },
        // Squares and pieces named for screen readers (a table of the board, out of sight), and
        // a keyboard cursor: the arrow keys move it, Enter picks up and drops.
        { class: Accessibility, props: { language: "en", keyboardMoveInput: true, movePieceForm: false, piecesAsList: false, brailleNotationInAlt: false } },
      ],
    })
    // cm-chessboard redraws all its pieces when the board changes size, even in the middle of an
    // animation, whose pieces are then gone (it warns of each one). The board changes size when the
    // evaluation bar comes or goes, which may be while it turns (a game from an analysed
    // position): a new size is taken between the animations.
    const view = this.board.view
    const resize = view.handleResize.bind(view)
    view.handleResize = () => this.board.positionAnimationsQueue.enqueue(async () => resize())
    // The keyboard cursor is for the keyboard: a board focused by a click or a touch gives the
    // focus back, so that the arrow keys go on stepping through the game.
    let pointer = false
    element.addEventListener("pointerdown", () => { pointer = true }, true)
    document.addEventListener("pointerup", () => { pointer = false }, true)
    element.addEventListener("focusin", (e) => {
      if (pointer && e.target instanceof SVGElement) e.target.blur()
    })
    // The promotion dialog's group stays in the board while closed: it is kept out of the
    // accessibility tree until it has buttons.
    const dialog = element.querySelector(".promotion-dialog-group")
    if (dialog) {
      const hide = () => {
        if (dialog.childElementCount) dialog.removeAttribute("aria-hidden")
        else dialog.setAttribute("aria-hidden", "true")
      }
      new MutationObserver(hide).observe(dialog, { childList: true })
      hide()
    }
  }

  // The board's colours: one of cm-chessboard's styles.
  setColours(cssClass) {
    this.board.props.style.cssClass = cssClass
    this.board.view.svg.setAttribute("class", `cm-chessboard border-type-${this.board.props.style.borderType} ${cssClass}`)
  }

  // A new position closes a promotion dialog still open: its move belonged to the old one.
  setPosition(fen, lastMove, checked = null) {
    if (this.promotion && this.promotion.fen !== fen) {
      this.promotion = null
      if (this.board.isPromotionDialogShown()) this.board.getExtension(PromotionDialog).setDisplayState("hidden")
    }
    this.fen = fen
    this.board.removeLegalMovesMarkers()
    this.board.removeMarkers(LAST_MOVE)
    this.board.removeMarkers(CHECK)
    if (lastMove) {
      this.board.addMarker(LAST_MOVE, lastMove.from)
      this.board.addMarker(LAST_MOVE, lastMove.castle ? lastMove.rook : lastMove.to)
    }
    if (checked) this.board.addMarker(CHECK, checked)
    // A position set while the last one is still being animated is drawn at once: the board's
    // animations overlapping would leave it removing pieces that are gone.
    const now = performance.now()
    const animate = now - (this.lastSet ?? -Infinity) > ANIMATION_MS + 50
    this.lastSet = now
    return this.board.setPosition(fen.split(" ")[0], animate)
  }

  // Lets the person move the pieces of `color` ("w" or "b"), or nobody when null.
  enableInput(color) {
    this.inputColor = color
    this.board.disableMoveInput()
    if (!color) return
    this.board.enableMoveInput((event) => this.input(event), color === "w" ? COLOR.white : COLOR.black)
  }

  input(event) {
    switch (event.type) {
      case INPUT_EVENT_TYPE.moveInputStarted: {
        const moves = this.legalFrom(event.squareFrom)
        this.board.addLegalMovesMarkers(moves.map((m) => ({ ...m, to: m.castle ? m.rook : m.to })))
        return moves.length > 0
      }
      case INPUT_EVENT_TYPE.validateMoveInput: {
        this.board.removeLegalMovesMarkers()
        const moves = this.legalFrom(event.squareFrom)
        const to = event.squareTo
        const promos = moves.filter((m) => m.to === to && m.promotion)
        if (promos.length) {
          const color = this.board.getPiece(event.squareFrom)[0]
          const promotion = (this.promotion = { fen: this.fen })
          this.board.showPromotionDialog(to, color, (result) => {
            if (this.promotion !== promotion) return
            this.promotion = null
            if (result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected) {
              this.onMove(event.squareFrom, to, result.piece[1])
            } else this.onMove(null)
          })
          // The pawn stays until a piece is chosen: a move the board drew itself would still be
          // finishing when a new position closes the dialog.
          return false
        }
        // cm-chessboard draws the move itself; castling and en passant need the real position.
        return this.onMove(event.squareFrom, to)
      }
      case INPUT_EVENT_TYPE.moveInputCanceled:
        this.board.removeLegalMovesMarkers()
        return true
      default:
        return true
    }
  }

  showArrow(uci) {
    this.showArrows(uci ? [uci] : [])
  }

  // One arrow per UCI move, the first the strongest; a hint has its own colour.
  showArrows(ucis, { hint = false } = {}) {
    this.board.removeArrows()
    ucis.forEach((uci, i) => {
      if (uci) this.board.addArrow(hint ? HINT_ARROW : LINE_ARROWS[Math.min(i, 4)], uci.slice(0, 2), uci.slice(2, 4))
    })
  }

  flip() {
    return this.turn(this.orientation === COLOR.white ? COLOR.black : COLOR.white)
  }

  setOrientation(color) {
    return this.turn(color === "b" ? COLOR.black : COLOR.white)
  }

  // cm-chessboard takes one turn of the board at a time: the turns wait for each other, and the
  // side wanted counts at once.
  turn(side) {
    this.wanted = side
    this.turns = (this.turns ?? 0) + 1
    this.element.dataset.turning = "true"
    const go = async () => {
      if (this.board.getOrientation() !== side) {
        await this.board.setOrientation(side, false)
        // The turned board takes moves as the untouched one did.
        this.enableInput(this.inputColor)
      }
      if (--this.turns === 0) {
        this.element.dataset.turning = "false"
        this.turning = null
      }
    }
    // At once when no turn is under way, so that the board turns before the next position is drawn.
    this.turning = this.turning ? this.turning.then(go) : go()
    return this.turning
  }

  get orientation() {
    return this.wanted ?? this.board.getOrientation()
  }
}
