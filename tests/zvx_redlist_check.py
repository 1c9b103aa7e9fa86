#!/usr/bin/env python3
"""zvx redlist --table criteria on the real MP files with results, at two
generation lengths, against every criterion recomputed here from the
tables of zvx years, zvx risk --table time and zvx members --share 1 (the
largest patch) with plain code: the rules applied twice, independently.

Usage: zvx_redlist_check.py ZVX REAL_MP_FOLDER (exit 0 when the folder is
missing: the real files live beside the project and may be absent)."""

import csv
import io
import math
import os
import subprocess
import sys

FILES = ["mptools_example_263pops.mp", "dfo_Z20_1918_54pops.mp",
         "dfo_B10_16pops.mp", "snpl33_3pops.mp", "ferret_example_1pop.mp"]
# Generation lengths and the options beside them: the second run gives
# locations, a mature share and a later assessment year.
RUNS = [(1.0, []),
        (4.5, ["--locations", "4", "--mature-share", "0.6",
               "--assessment-year", "3"])]
RESOLUTION = "0.5"
ORDER = ["CR", "EN", "VU"]


def table(zvx, args):
    out = subprocess.run([zvx] + args, check=True, capture_output=True,
                         text=True).stdout
    return list(csv.DictReader(io.StringIO(out)))


def num(text):
    return float("nan") if text == "NA" else float(text)


def period(least, generations, g):
    return min(100, math.ceil(max(least, generations * g)))


def declines(years, values, a, b):
    if not values[b] < values[a]:
        return False
    xs = years[a:b + 1]
    mean = sum(xs) / len(xs)
    return sum((x - mean) * v for x, v in zip(xs, values[a:b + 1])) < 0


def fluctuates(values, a, b):
    window = values[a:b + 1]
    low, high = min(window), max(window)
    if not (high > 0 and high >= 10 * low):
        return False
    turns, direction = 0, 0
    for u, v in zip(window, window[1:]):
        now = (v > u) - (v < u)
        if now == 0:
            continue
        if direction and now != direction:
            turns += 1
        direction = now
    return turns >= 2


def against(value, thresholds, at_least):
    for name, t in zip(ORDER, thresholds):
        if (value >= t) if at_least else (value < t):
            return name
    return "none"


def expected(years_rows, time_rows, largest, g, options):
    years = [int(r["year"]) for r in years_rows]
    total = [float(r["total"]) for r in years_rows]
    occupied = [float(r["occupied"]) for r in years_rows]
    aoo = [0.0 if o == 0 else num(r["aoo_km2"])
           for r, o in zip(years_rows, occupied)]
    eoo = [0.0 if o == 0 else num(r["eoo_km2"])
           for r, o in zip(years_rows, occupied)]
    share = float(options.get("--mature-share", 1))
    locations = int(options.get("--locations", 0))
    y = int(options.get("--assessment-year", years[0]))
    at = years.index(y)
    L = period(10, 3, g)

    def idx(year):
        return years.index(year) if years[0] <= year <= years[-1] else None

    def reduction(a, b):
        if idx(a) is None or idx(b) is None or not total[idx(a)] > 0:
            return float("nan")
        return (total[idx(a)] - total[idx(b)]) / total[idx(a)]

    rows = {}
    for name, (a, b) in {"A2": (y - L, y), "A3": (y, y + L)}.items():
        r = reduction(a, b)
        rows[name] = (r * 100, "NA" if math.isnan(r) else
                      against(r, [0.8, 0.5, 0.3], True))
    starts = range(max(years[0], y - L + 1), min(y - 1, min(y + 100, years[-1]) - L) + 1)
    reds = [reduction(s, s + L) for s in starts]
    reds = [r for r in reds if not math.isnan(r)]
    best = max(reds) if reds else float("nan")
    rows["A4"] = (best * 100, "NA" if math.isnan(best) else
                  against(best, [0.8, 0.5, 0.3], True))
    covered = idx(y + L) is not None
    end = idx(y + L) if covered else at
    for name, areas, limits in (("B1", eoo, [100, 5000, 20000]),
                                ("B2", aoo, [10, 500, 2000])):
        b = covered and any(declines(years, s, at, end)
                            for s in (eoo, aoo, occupied, total))
        c = covered and any(fluctuates(s, at, end)
                            for s in (eoo, aoo, occupied, total))
        category = "none"
        for k, limit in enumerate(limits):
            a = 0 < locations <= [1, 5, 10][k]
            if areas[at] < limit and a + b + c >= 2:
                category = ORDER[k]
                break
        if category == "none" and not covered and areas[at] < limits[2]:
            category = "NA"
        rows[name] = (areas[at], category)
    n = total[at] * share
    category, value, unknown = "none", None, False
    for k in range(3):
        p = period([3, 5, 10][k], [1, 2, 3][k], g)
        r = reduction(y, y + p)
        if k == 2 and value is None:
            value = r * 100
        if not n < [250, 2500, 10000][k]:
            continue
        if math.isnan(r):
            unknown = True
        elif r >= [0.25, 0.2, 0.1][k]:
            category, value = ORDER[k], r * 100
            break
    if category == "none" and unknown:
        category = "NA"
    rows["C1"] = (value, category)
    decline = covered and declines(years, total, at, end)
    swing = covered and fluctuates(total, at, end)
    category = "none"
    for k in range(3):
        each = largest[y] * share <= [50, 250, 1000][k]
        one = total[at] > 0 and largest[y] / total[at] >= [0.9, 0.95, 1][k]
        if n < [250, 2500, 10000][k] and decline and (each or one or swing):
            category = ORDER[k]
            break
    if category == "none" and not covered and n < 10000:
        category = "NA"
    rows["C2"] = (n, category)
    rows["D"] = (n, against(n, [50, 250, 1000], False))
    d2 = aoo[at] < 20 or 0 < locations <= 5
    rows["D2"] = (aoo[at], "VU" if d2 else "none")
    if y != years[0]:
        rows["E"] = (float("nan"), "NA")
    else:
        simulated = int(time_rows[-1]["year_to"]) - years[0] + 1
        category, unknown, shown = "none", False, None
        for k, (least, gens, risk) in enumerate(((10, 3, .5), (20, 5, .2),
                                                 (100, 0, .1))):
            h = period(least, gens, g)
            within = [float(r["quasi_extinction_cumulative"])
                      for r in time_rows
                      if int(r["year_to"]) - years[0] + 1 <= h]
            p = within[-1] if within else 0.0
            bound = h > simulated or not within
            if k == 2 and shown is None:
                shown = p * 100
            if p >= risk:
                category, shown = ORDER[k], p * 100
                break
            if bound:
                unknown = True
        if category == "none" and unknown:
            category = "NA"
        rows["E"] = (shown, category)
    return rows


def same(a, b):
    if math.isnan(a) or math.isnan(b):
        return math.isnan(a) and math.isnan(b)
    return abs(a - b) <= 1e-9 * max(1.0, abs(b))


def main():
    zvx, folder = sys.argv[1], sys.argv[2]
    if not os.path.isdir(folder):
        print("real MP files not found; skipped")
        return 0
    failures = 0
    for name in FILES:
        path = os.path.join(folder, name)
        years_rows = table(zvx, ["years", "-q", "--resolution", RESOLUTION,
                                 path])
        time_rows = table(zvx, ["risk", "-q", "--table", "time", path])
        largest = {}
        for r in table(zvx, ["members", "-q", "--share", "1", path]):
            year = int(r["year"])
            largest[year] = max(largest.get(year, 0.0), float(r["population"]))
        for g, extra in RUNS:
            options = dict(zip(extra[::2], extra[1::2]))
            want = expected(years_rows, time_rows, largest, g, options)
            got = table(zvx, ["redlist", "-q", "--table", "criteria",
                              "--resolution", RESOLUTION,
                              "--generation-length", str(g)] + extra + [path])
            for row in got:
                value, category = want[row["criterion"]]
                if not same(num(row["value"]), value) or \
                        row["category"] != category:
                    failures += 1
                    print(f"{name} G={g} {row['criterion']}: zvx "
                          f"{row['value']} {row['category']}, expected "
                          f"{value} {category}")
    print("failures:", failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
