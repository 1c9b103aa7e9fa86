#!/usr/bin/env python3
"""zvx risk --table summary on the real MP files with results, against the
figures computed here from the sections read with plain line splitting:
the results are read twice, independently.

Usage: zvx_risk_check.py ZVX REAL_MP_FOLDER (exit 0 when the folder is
missing: the real files live beside the project and may be absent)."""

import csv
import io
import math
import os
import statistics
import subprocess
import sys

FILES = ["mptools_example_263pops.mp", "dfo_Z20_1918_54pops.mp",
         "dfo_B10_16pops.mp", "snpl33_3pops.mp", "ferret_example_1pop.mp"]


def sections(path):
    lines = open(path, "rb").read().decode("latin-1").splitlines()
    lines = [line.rstrip("\r") for line in lines]
    mgmt = next(i for i, l in enumerate(lines) if "(pop mgmnt)" in l)
    actions = int(lines[mgmt].split()[0])
    quasi, explosion, step = (lines[mgmt + actions + 1 + k] for k in range(3))
    reps_line = next(l for l in lines if l.endswith("replications"))
    start = lines.index("Min.  Max.  Ter.")
    reps = int(reps_line.split()[0])
    rows = [list(map(float, l.split()[:3])) for l in lines[start + 1:start + 1 + reps]]
    cross_at = lines.index("Time to cross")
    all_at = lines.index("Pop. ALL")
    duration = next(i for i in range(all_at + 1, len(lines))
                    if lines[i].startswith("Pop.")) - all_at - 1
    step = int(float(step))
    intervals = -(-duration // step)
    cross = [list(map(float, l.split()[:2]))
             for l in lines[cross_at + 1:cross_at + 1 + intervals]]
    return float(quasi), float(explosion), step, reps, duration, rows, cross


def expected(path, start_year):
    quasi, explosion, step, reps, duration, rows, cross = sections(path)
    minimum = [r[0] for r in rows]
    terminal = [r[2] for r in rows]
    ema = math.fsum(minimum) / reps
    sdma = statistics.stdev(minimum) if reps > 1 else float("nan")
    fallen = 0.0
    median_year = float("nan")
    for k, (q, _) in enumerate(cross):
        fallen += q
        if math.isnan(median_year) and fallen / reps >= 0.5:
            median_year = start_year + min((k + 1) * step, duration) - 1
    return {
        "replications": reps, "duration": duration, "ema": ema, "sdma": sdma,
        "ema_se": sdma / math.sqrt(reps),
        "extinction_risk": minimum.count(0.0) / reps,
        "quasi_threshold": quasi,
        "quasi_extinction_risk": sum(c[0] for c in cross) / reps,
        "explosion_threshold": explosion,
        # The model writes 0 for an explosion threshold it was not given.
        "explosion_risk": (sum(c[1] for c in cross) / reps if explosion != 0
                           else float("nan")),
        "terminal_mean": math.fsum(terminal) / reps,
        "terminal_median": statistics.median(terminal),
        "terminal_extinction_risk": terminal.count(0.0) / reps,
        "median_quasi_extinction_year": median_year,
    }


def close(a, b):
    if math.isnan(a) or math.isnan(b):
        return math.isnan(a) and math.isnan(b)
    return abs(a - b) <= 1e-12 * max(1.0, abs(b))


def main():
    zvx, folder = sys.argv[1], sys.argv[2]
    if not os.path.isdir(folder):
        print("real MP files not found; skipped")
        return 0
    paths = [os.path.join(folder, name) for name in FILES]
    out = subprocess.run([zvx, "risk", "-q", "--start-year", "1951", *paths],
                         capture_output=True, text=True, check=True).stdout
    rows = list(csv.DictReader(io.StringIO(out)))
    assert [r["file"] for r in rows] == paths, rows
    failures = 0
    for row in rows:
        want = expected(row["file"], 1951)
        for column, value in want.items():
            got = float("nan") if row[column] == "NA" else float(row[column])
            if not close(got, float(value)):
                failures += 1
                print("%s %s: zvx %r, here %r" % (os.path.basename(row["file"]),
                                                   column, got, value))
    print("%d files, %d figures differ" % (len(rows), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
