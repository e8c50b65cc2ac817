// The engine in its worker, spoken to in UCI. One search at a time: a new request stops the
// running search and starts once its "bestmove" has come back; a stopped request hears nothing
// more than its onStopped.

function parseInfo(line) {
  const t = line.split(/\s+/)
  if (t[0] !== "info") return null
  const info = {}
  for (let i = 1; i < t.length; i++) {
    const w = t[i]
    if (w === "string") return null
    if (w === "score") {
      const kind = t[i + 1]
      const value = Number(t[i + 2])
      i += 2
      if (kind === "mate") info.score = { mate: value }
      else info.score = { cp: value, bound: kind === "cp" ? undefined : kind }
      if (t[i + 1] === "lowerbound" || t[i + 1] === "upperbound") info.score.bound = t[++i]
    } else if (w === "pv") {
      info.pv = t.slice(i + 1).filter(Boolean)
      break
    } else if (["depth", "seldepth", "multipv", "nodes", "nps", "time", "hashfull"].includes(w)) {
      info[w] = Number(t[++i])
    } else if (w === "currmove" || w === "currmovenumber") {
      return null
    }
  }
  return info
}

// option name <name> type <type> [default x] [min a] [max b] [var v]*
function parseOption(line) {
  const m = /^option name (.+?) type (\w+)(.*)$/.exec(line)
  if (!m) return null
  const opt = { name: m[1], type: m[2] }
  const rest = m[3]
  const num = (k) => {
    const r = new RegExp(`\\b${k} (-?\\d+)`).exec(rest)
    return r ? Number(r[1]) : undefined
  }
  opt.min = num("min")
  opt.max = num("max")
  const d = /\bdefault (\S*)/.exec(rest)
  opt.default = d ? d[1] : undefined
  return opt
}

export class Engine {
  // base: the folder of the engine's files (vorn-client.js and the worker script `worker`).
  static async start(base, worker, { onError = () => {}, onLine = () => {}, onBusy = () => {} } = {}) {
    const { startEngine } = await import(`${base}/vorn-client.js`)
    const engine = new Engine(onError, onLine)
    engine.onBusy = onBusy
    engine.client = await startEngine({
      workerUrl: new URL(`${base}/${worker}`, document.baseURI).href,
      onLine: (line) => engine.receive(line),
      onError: (e) => engine.onError(`the engine stopped working: ${e?.message ?? e}`),
    })
    await engine.handshake()
    return engine
  }

  constructor(onError, onLine) {
    this.onError = onError
    this.onLine = onLine
    this.options = new Map()
    this.sent = new Map() // option values as last set
    this.waiters = [] // {word, resolve}
    this.current = null
    this.next = null
    this.name = "Vorn"
  }

  send(line) {
    this.client.send(line)
  }

  expect(word) {
    return new Promise((resolve) => this.waiters.push({ word, resolve }))
  }

  async handshake() {
    const ok = this.expect("uciok")
    this.send("uci")
    await ok
    const ready = this.expect("readyok")
    this.send("isready")
    await ready
  }

  receive(line) {
    this.onLine(line)
    if (line.startsWith("info string Error")) {
      this.onError(line.slice("info string ".length))
      // No legal moves: the search ends without a move.
      if (/No legal moves/.test(line) && this.current) this.finish(null)
      return
    }
    if (line.startsWith("id name ")) this.name = line.slice(8).trim()
    if (line.startsWith("option ")) {
      const opt = parseOption(line)
      if (opt) this.options.set(opt.name, opt)
    }
    const word = line.split(" ")[0]
    const i = this.waiters.findIndex((w) => w.word === word)
    if (i >= 0) this.waiters.splice(i, 1)[0].resolve(line)
    if (word === "info" && this.current && !this.current.stopped) {
      const info = parseInfo(line)
      if (info) this.current.onInfo?.(info)
    } else if (word === "bestmove") {
      if (this.current) this.finish(line.split(/\s+/)[1])
    }
  }

  finish(best) {
    const r = this.current
    this.current = null
    if (!r.stopped) r.onDone?.(best === "0000" || best === "(none)" ? null : best)
    this.pump()
    if (!this.current) this.onBusy?.(false)
  }

  has(name) {
    return this.options.has(name)
  }

  // A search request: {options: {name: value}, fen, moves, go: "movetime 1000", onInfo, onDone}.
  search(req) {
    if (this.next) this.drop(this.next)
    this.next = req
    if (this.current) {
      this.drop(this.current)
      this.send("stop")
    } else this.pump()
  }

  drop(req) {
    if (req.stopped) return
    req.stopped = true
    req.onStopped?.()
  }

  // Ends the running search (its result is dropped) and any waiting one.
  cancel() {
    if (this.next) this.drop(this.next)
    this.next = null
    if (this.current) {
      this.drop(this.current)
      this.send("stop")
    }
  }

  get busy() {
    return Boolean(this.current || this.next)
  }

  pump() {
    if (this.current || !this.next) return
    const r = this.next
    this.next = null
    this.current = r
    for (const [name, value] of Object.entries(r.options || {})) {
      if (!this.has(name) || this.sent.get(name) === String(value)) continue
      this.sent.set(name, String(value))
      this.send(`setoption name ${name} value ${value}`)
    }
    if (r.newGame) this.send("ucinewgame")
    const moves = r.moves && r.moves.length ? ` moves ${r.moves.join(" ")}` : ""
    this.send(`position fen ${r.fen}${moves}`)
    this.send(`go ${r.go}`)
    this.onBusy?.(true)
  }
}
