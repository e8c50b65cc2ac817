#!/usr/bin/python3
"""Trains Vorn's network on the records of tools/datagen and writes it in the engine's format.

  /usr/bin/python3 tools/train_nnue.py --out net/vorn.nnue DATA.bin... [--epochs 30] [--seed 1]

PyTorch (Debian's python3-torch) on the CPU. The network is the engine's (src/eval/nnue.h):
768 piece-square inputs per side -> HIDDEN per side (shared weights) -> both halves, side to
move first, clipped to [0, 1] and squared -> 1. Its output y is a logit: the engine's score is
400 y centipawns. The loss is the squared error of sigmoid(y) against
  lambda * sigmoid(score / 400) + (1 - lambda) * result (for the side to move).
Weights are kept within what the integer inference allows (|w| <= 127/64 after each step),
then scaled: inputs by 255 (int16), outputs by 64 (int16), output bias by 255 * 64 (int32).
"""
import argparse
import hashlib
import math
import struct
import time

import numpy as np
import torch

RECORD = np.dtype([("piece", "<u2", 32), ("score", "<i2"), ("side", "u1"), ("result", "u1")])
INPUTS = 768
QA, QB, SCALE = 255, 64, 400
LIMIT = 127 / 64


def load(paths, max_score):
    data = np.concatenate([np.fromfile(p, dtype=RECORD) for p in paths])
    keep = np.abs(data["score"].astype(np.int32)) <= max_score
    data = data[keep]
    code = data["piece"].astype(np.int32)
    pad = code == 0xFFFF
    sq, typ, col = code & 63, (code >> 6) & 7, (code >> 9) & 1
    white = (col * 6 + typ) * 64 + sq
    black = ((1 - col) * 6 + typ) * 64 + (sq ^ 56)
    white[pad] = INPUTS
    black[pad] = INPUTS
    stm_black = data["side"].astype(bool)
    us = np.where(stm_black[:, None], black, white).astype(np.int16)
    them = np.where(stm_black[:, None], white, black).astype(np.int16)
    score = data["score"].astype(np.float32)
    result = data["result"].astype(np.float32) / 2
    result = np.where(stm_black, 1 - result, result).astype(np.float32)
    return us, them, score, result


class Net(torch.nn.Module):
    def __init__(self, hidden):
        super().__init__()
        self.ft = torch.nn.EmbeddingBag(INPUTS + 1, hidden, mode="sum", padding_idx=INPUTS)
        self.ft_bias = torch.nn.Parameter(torch.zeros(hidden))
        self.out = torch.nn.Linear(2 * hidden, 1)
        with torch.no_grad():
            self.ft.weight.uniform_(-0.1, 0.1)
            self.ft.weight[INPUTS].zero_()
            self.ft_bias.uniform_(0.0, 0.1)

    def forward(self, us, them):
        a = self.ft(us) + self.ft_bias
        b = self.ft(them) + self.ft_bias
        x = torch.clamp(torch.cat([a, b], dim=1), 0.0, 1.0) ** 2
        return self.out(x).squeeze(1)

    def clip(self):
        with torch.no_grad():
            self.ft.weight.clamp_(-LIMIT, LIMIT)
            self.ft_bias.clamp_(-LIMIT, LIMIT)
            self.out.weight.clamp_(-LIMIT, LIMIT)


def export(net, path, output_scale=1.0):
    hidden = net.ft_bias.shape[0]
    ft = np.round(net.ft.weight.detach().numpy()[:INPUTS] * QA).astype("<i2")
    fb = np.round(net.ft_bias.detach().numpy() * QA).astype("<i2")
    ow = np.clip(np.round(net.out.weight.detach().numpy()[0] * QB * output_scale), -127, 127).astype("<i2")
    ob = int(round(float(net.out.bias.detach().numpy()[0]) * QA * QB * output_scale))
    blob = b"VORNNNUE" + struct.pack("<III", 1, INPUTS, hidden) + ft.tobytes() + fb.tobytes() + ow.tobytes() + struct.pack("<i", ob)
    with open(path, "wb") as f:
        f.write(blob)
    return hashlib.sha256(blob).hexdigest(), len(blob)


def heldout_losses(net, us, them, score, result, lam):
    """The losses on positions kept apart: against the training target, against the search's scores
    alone and the games' results alone, and the output scale that fits the search's scores best (the
    --output-scale that puts the network's centipawns on the search's)."""
    with torch.no_grad():
        y = net(us, them)
        searched = torch.sigmoid(score / SCALE)
        target = lam * searched + (1 - lam) * result
        p = torch.sigmoid(y)
        fits = [(float(((torch.sigmoid(s * y) - searched) ** 2).mean()), s) for s in np.arange(0.40, 1.301, 0.01)]
        best, scale = min(fits)
        return (f"target {float(((p - target) ** 2).mean()):.5f} score {float(((p - searched) ** 2).mean()):.5f} "
                f"result {float(((p - result) ** 2).mean()):.5f}; best scale {scale:.2f} (score {best:.5f})")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("data", nargs="+")
    ap.add_argument("--out", required=True)
    ap.add_argument("--hidden", type=int, default=128)
    ap.add_argument("--epochs", type=int, default=30)
    ap.add_argument("--batch", type=int, default=16384)
    ap.add_argument("--lr", type=float, default=2e-3)
    ap.add_argument("--lam", type=float, default=0.7, help="weight of the search score against the result")
    ap.add_argument("--max-score", type=int, default=3000, help="positions scored beyond this are left out")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--threads", type=int, default=4)
    ap.add_argument("--init", default=None, help="start from this checkpoint (.pt)")
    ap.add_argument("--heldout", action="append", default=[],
                    help="data kept apart from training (repeatable): its losses are printed after each epoch")
    ap.add_argument("--output-scale", type=float, default=1.0,
                    help="the output times this in the file: the results in the target stretch the trained "
                         "scores beyond the search's, and the search's margins are in the search's centipawns")
    args = ap.parse_args()
    torch.manual_seed(args.seed)
    torch.set_num_threads(args.threads)
    rng = np.random.default_rng(args.seed)
    t0 = time.time()
    us, them, score, result = load(args.data, args.max_score)
    n = len(score)
    target = (args.lam / (1 + np.exp(-score / SCALE)) + (1 - args.lam) * result).astype(np.float32)
    order = rng.permutation(n)
    n_val = max(1, n // 100)
    val, train = order[:n_val], order[n_val:]
    print(f"{n} positions ({len(train)} training, {n_val} validation), loaded in {time.time() - t0:.0f} s", flush=True)
    # Kept as int16 (a quarter of the memory), widened a batch at a time.
    us_t, them_t, target_t = torch.from_numpy(us), torch.from_numpy(them), torch.from_numpy(target)
    net = Net(args.hidden)
    if args.init:
        net.load_state_dict(torch.load(args.init))
    opt = torch.optim.Adam(net.parameters(), lr=args.lr)
    sched = torch.optim.lr_scheduler.CosineAnnealingLR(opt, T_max=args.epochs, eta_min=args.lr / 50)
    val_idx = torch.from_numpy(val)

    def val_loss():
        with torch.no_grad():
            y = net(us_t[val_idx].long(), them_t[val_idx].long())
            return float(((torch.sigmoid(y) - target_t[val_idx]) ** 2).mean())

    heldout = []
    for path in args.heldout:
        h_us, h_them, h_score, h_result = load([path], args.max_score)
        heldout.append((path, torch.from_numpy(h_us.astype(np.int64)), torch.from_numpy(h_them.astype(np.int64)),
                        torch.from_numpy(h_score), torch.from_numpy(h_result)))

    def report():
        for path, h_us, h_them, h_score, h_result in heldout:
            print("  " + path + ": " + heldout_losses(net, h_us, h_them, h_score, h_result, args.lam), flush=True)

    report()
    for epoch in range(args.epochs):
        te = time.time()
        perm = torch.from_numpy(train[rng.permutation(len(train))])
        total, batches = 0.0, 0
        for i in range(0, len(perm) - args.batch + 1, args.batch):
            idx = perm[i:i + args.batch]
            y = net(us_t[idx].long(), them_t[idx].long())
            loss = ((torch.sigmoid(y) - target_t[idx]) ** 2).mean()
            opt.zero_grad()
            loss.backward()
            opt.step()
            net.clip()
            total += float(loss)
            batches += 1
        sched.step()
        print(f"epoch {epoch + 1}/{args.epochs}: train {total / max(batches, 1):.5f} val {val_loss():.5f} "
              f"({time.time() - te:.0f} s)", flush=True)
        report()
        # Each epoch's network is kept, so that a run cut short still leaves one.
        torch.save(net.state_dict(), args.out + ".pt")
        export(net, args.out, args.output_scale)
    torch.save(net.state_dict(), args.out + ".pt")
    digest, size = export(net, args.out, args.output_scale)
    print(f"wrote {args.out}: {size} bytes, sha256 {digest}; {(time.time() - t0) / 60:.1f} min in all", flush=True)


if __name__ == "__main__":
    main()
