// The score graph: the engine's score after each move, from White's side, in pawns, clipped to
// +-CLIP with mates drawn at the edge, and a review's marks as coloured dots on the moves marked.
// Clicking a point shows that position.
import uPlot from "uplot"

const CLIP = 6

function graphValue(score) {
  if (!score) return null
  if (score.mate !== undefined) return score.mate > 0 || score.winner === "w" ? CLIP : -CLIP
  return Math.max(-CLIP, Math.min(CLIP, score.cp / 100))
}

// The review's marks, each a series of dots only.
const MARK_SERIES = [["inaccuracy", "#d4a20a"], ["mistake", "#e67e22"], ["blunder", "#c0392b"]]
const noLine = () => null

export class ScoreGraph {
  constructor(element, { onPick }) {
    this.element = element
    this.onPick = onPick
    this.data = [[0], [null], [null], [null], [null]]
    this.plot = null
    this.build()
    new ResizeObserver(() => this.resize()).observe(element)
  }

  build() {
    const width = Math.max(200, this.element.clientWidth)
    this.plot = new uPlot({
      width,
      height: 120,
      legend: { show: false },
      cursor: { drag: { x: false, y: false }, points: { size: 7 } },
      scales: { x: { time: false }, y: { range: [-CLIP, CLIP] } },
      axes: [
        { show: false },
        // Mid-grey lines and labels read on the light and the dark theme alike.
        {
          size: 34,
          stroke: "#8a8a8a",
          grid: { stroke: "rgba(128,128,128,0.25)" },
          ticks: { stroke: "rgba(128,128,128,0.4)" },
          values: (u, ticks) => ticks.map((t) => (t > 0 ? "+" : "") + t),
          splits: () => [-CLIP, -3, 0, 3, CLIP],
        },
      ],
      series: [
        {},
        { stroke: "#3b6ea5", width: 2, fill: "rgba(59,110,165,0.15)", spanGaps: true, points: { size: 4 } },
        ...MARK_SERIES.map(([label, colour]) => ({
          label, stroke: colour, paths: noLine, points: { show: true, size: 9, fill: colour, stroke: colour },
        })),
      ],
    }, this.data, this.element)
    this.plot.over.addEventListener("click", () => {
      const i = this.plot.cursor.idx
      if (i !== null && i !== undefined) this.onPick(this.data[0][i])
    })
  }

  resize() {
    const width = Math.max(200, this.element.clientWidth)
    if (this.plot && Math.abs(this.plot.width - width) > 2) this.plot.setSize({ width, height: 120 })
  }

  // scores: one per position from the start (null where none is known); marks: the review's mark
  // of the move to each position (or null).
  update(scores, marks = []) {
    const xs = scores.map((_, i) => i)
    const ys = scores.map(graphValue)
    const dots = MARK_SERIES.map(([mark]) => ys.map((y, i) => (marks[i] === mark ? y : null)))
    this.data = [xs, ys, ...dots]
    this.element.dataset.marks = String(marks.filter(Boolean).length)
    this.plot.setData(this.data)
  }
}
