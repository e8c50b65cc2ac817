#!/usr/bin/env python3
"""The SPRT's log-likelihood ratio of game pairs, from their pentanomial counts.

    tools/sprt_llr.py [--elo0 E0] [--elo1 E1] LL,LD,DD,WD,WW [...]

Each argument is the count of pairs that scored 0, 1/2, 1, 3/2 and 2 points for the first
engine, as fastchess prints them ("Ptnml(0-2)"). Several arguments are added together: this
is how a test that was stopped is continued to its bound, the new games' counts added to the
old ones'. The bounds are normalized Elo (default 0 and 10) and the LLR is the one fastchess
reports for the same counts: each hypothesis's distribution is the likeliest one whose
normalized Elo is that bound. Prints the total, the LLR and the decision at alpha = beta = 0.05.
"""
import argparse
import math

SCORES = (0.0, 0.25, 0.5, 0.75, 1.0)


def mean_sd(p):
    mu = sum(q * x for q, x in zip(p, SCORES))
    return mu, math.sqrt(sum(q * (x - mu) ** 2 for q, x in zip(p, SCORES)))


def bisect(f, lo, hi, steps=100):
    f_lo = f(lo)
    for _ in range(steps):
        mid = (lo + hi) / 2
        f_mid = f(mid)
        if (f_mid > 0) == (f_lo > 0):
            lo, f_lo = mid, f_mid
        else:
            hi = mid
    return (lo + hi) / 2


def likeliest(observed, t):
    """The distribution nearest the observed one (in likelihood) with (mean - 1/2) / sd = t."""
    p = observed[:]
    for _ in range(60):  # a fixed point: the constraint's gradient taken at the last estimate
        mu, sd = mean_sd(p)
        grad = [x - t * (x * x - 2 * mu * x) / (2 * sd) for x in SCORES]

        def spread(lam):
            floor = max(-lam * g for g, q in zip(grad, observed) if q > 0) + 1e-12
            nu = bisect(lambda n: sum(q / (n + lam * g) for q, g in zip(observed, grad)) - 1, floor, floor + 10)
            return [q / (nu + lam * g) for q, g in zip(observed, grad)]

        def off(lam):
            m, s = mean_sd(spread(lam))
            return m - 0.5 - t * s

        p = spread(bisect(off, -20, 20))
    return p


def llr(counts, elo0, elo1):
    n = sum(counts)
    observed = [c / n for c in counts]
    per_elo = math.log(10) / 800 * math.sqrt(2)  # normalized Elo to t, for pairs of games
    p0, p1 = likeliest(observed, elo0 * per_elo), likeliest(observed, elo1 * per_elo)
    return sum(c * math.log(a / b) for c, a, b in zip(counts, p1, p0) if c)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--elo0', type=float, default=0.0)
    ap.add_argument('--elo1', type=float, default=10.0)
    ap.add_argument('counts', nargs='+')
    args = ap.parse_args()
    total = [0] * 5
    for arg in args.counts:
        part = [int(x) for x in arg.split(',')]
        if len(part) != 5 or min(part) < 0:
            ap.error(f'{arg}: five counts, as LL,LD,DD,WD,WW')
        total = [a + b for a, b in zip(total, part)]
    if sum(total) == 0 or len([c for c in total if c]) < 2:
        ap.error('the counts need pairs of at least two different results')
    value = llr(total, args.elo0, args.elo1)
    bound = math.log(0.95 / 0.05)
    verdict = 'H1' if value >= bound else 'H0' if value <= -bound else 'no bound yet'
    print(f'pairs {",".join(map(str, total))} games {2 * sum(total)} LLR {value:.2f} '
          f'({-bound:.2f}, {bound:.2f}) [{args.elo0:.2f}, {args.elo1:.2f}] {verdict}')


if __name__ == '__main__':
    main()
