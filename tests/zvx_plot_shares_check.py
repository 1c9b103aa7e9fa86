#!/usr/bin/env python3
"""The pictures of shares read back as a program would: zvx plot
--partition must draw, per edge and term, the very shares zvx partition
--over-years writes (each area's data-upper minus its data-lower, stacked
from 0 in the table's order, the residual last), and refuse the options
that do not shape it.

Usage: zvx_plot_shares_check.py ZVX WORK_DIR
"""

import csv
import io
import math
import os
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET

import mp_fixture

ZVX, WORK = sys.argv[1:3]
SVG = "{http://www.w3.org/2000/svg}"


def write_mp(name, patches, years):
    """An MP file of `patches`, (name, x, y, f(year) -> population)."""
    return mp_fixture.write_mp(WORK, name, "Shares fixture", patches, years)


def moving(dy, shift):
    """Patches on a 4 x 6 grid whose populations move north year by year."""
    return [("P%d_%d" % (i, j), 10.0 * i, dy * j,
             lambda k, i=i, j=j: max(0, 40 - abs(j * 3 - k * shift) * 4) + i)
            for i in range(4) for j in range(6)]


def partition_design():
    """2 scenarios x 2 climate models x 2 replicates: the scenario sets the
    speed, the climate model the spacing, the replicate a little of both."""
    rows = []
    for k in range(8):
        s, g, r = k % 2, (k // 2) % 2, k // 4
        path = write_mp("shares_%d.mp" % k,
                        moving(150.0 + 20 * g + 3 * r, 0.35 + 0.1 * s + 0.02 * r), 45)
        rows.append((path, "AB"[s], "g%d" % g, str(r)))
    path = os.path.join(WORK, "shares_design.csv")
    with open(path, "w") as f:
        f.write("file,scenario,gcm,replicate\n")
        f.writelines(",".join(row) + "\n" for row in rows)
    return path


def zvx(*args):
    return subprocess.run([ZVX, *args, "-q"], capture_output=True, text=True, timeout=120)


def stacks(root):
    """{(edge, term): {year: (lower, upper)}} and the terms per edge in
    drawing order."""
    drawn, order = {}, {}
    for panel in root.iter(SVG + "g"):
        edge = panel.get("data-panel")
        if edge is None:
            continue
        for band in panel.iter(SVG + "g"):
            if band.get("class") != "band":
                continue
            term = band.get("data-series")
            order.setdefault(edge, []).append(term)
            cells = drawn.setdefault((edge, term), {})
            for polygon in band:
                years = [int(y) for y in polygon.get("data-years").split()]
                lower = [float(v) for v in polygon.get("data-lower").split()]
                upper = [float(v) for v in polygon.get("data-upper").split()]
                cells.update(zip(years, zip(lower, upper)))
    return drawn, order


class PartitionPlot(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.makedirs(WORK, exist_ok=True)
        cls.design = partition_design()
        cls.common = ("--design", cls.design, "--by", "scenario,gcm",
                      "--start-year", "2030", "--resolution", "2")

    def check(self, name, *flags):
        result = zvx("partition", "--over-years", *self.common, *flags)
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = list(csv.DictReader(io.StringIO(result.stdout)))
        path = os.path.join(WORK, name)
        result = zvx("plot", "--partition", "--output", path, *self.common, *flags)
        self.assertEqual(result.returncode, 0, result.stderr)
        root = ET.parse(path).getroot()
        drawn, order = stacks(root)
        terms = []
        for r in rows:
            if r["source"] not in terms:
                terms.append(r["source"])
        self.assertEqual(terms[-1], "residual")
        below = {}
        finite = 0
        for r in rows:
            edge, year, term = r["edge"], int(r["year"]), r["source"]
            self.assertEqual(order[edge], terms, edge)
            cell = drawn[(edge, term)].get(year)
            if r["share"] == "NA":
                # No spread that year: a gap in every area of the stack.
                self.assertIsNone(cell, (edge, year, term))
                continue
            finite += 1
            share = float(r["share"])
            lower, upper = cell
            self.assertAlmostEqual(lower, below.get((edge, year), 0.0), delta=1e-12)
            self.assertAlmostEqual(upper - lower, share, delta=1e-12, msg=(edge, year, term))
            below[(edge, year)] = upper
        self.assertGreater(finite, 40)
        # Every stack reaches 1: the shares of a year sum to 1.
        for top in below.values():
            self.assertAlmostEqual(top, 1.0, delta=1e-9)
        # Each term a key row in the legend, the residual last and grey.
        legend = [t.text for t in root.iter(SVG + "text") if t.get("class") == "legend-text"]
        self.assertEqual(legend, terms)
        fills = {g.get("data-series"): g.get("fill") for g in root.iter(SVG + "g")
                 if g.get("class") == "band"}
        self.assertEqual(fills["residual"], "#BBBBBB")
        self.assertEqual(len(set(fills.values())), len(terms))
        # The value axis of every panel spans exactly 0 to 1.
        for panel in root.iter(SVG + "g"):
            if panel.get("data-panel"):
                ticks = [float(t.text) for t in panel.iter(SVG + "text")
                         if t.get("class") == "tick-label" and t.get("text-anchor") == "end"]
                self.assertEqual((min(ticks), max(ticks)), (0.0, 1.0), panel.get("data-panel"))
        return root

    def test_main_effects_in_km(self):
        root = self.check("partition_km.svg")
        meta = root.find(SVG + "metadata").text
        self.assertIn('"partition": true', meta)
        self.assertIn('"measure": "along_km"', meta)

    def test_interactions_in_map_units(self):
        self.check("partition_along.svg", "--interactions", "--measure", "along")

    def test_options_that_do_not_shape_it_are_refused(self):
        out = os.path.join(WORK, "refused.svg")
        cases = [
            (("--partition", *self.common, "--ensemble"), "'--ensemble' is not available with --partition"),
            (("--partition", *self.common, "--smooth", "sma:3"), "'--smooth' is not available"),
            (("--partition", "--design", self.design, "--by", "scenario,nope",
              "--resolution", "2"), "'nope' is not a factor column"),
            (("--design", self.design, "--by", "scenario"), "'--by' needs --partition"),
            (("--partition", "--design", self.design, "--by", "scenario", "--measure",
              "slope"), "expected along_km or along"),
        ]
        for args, message in cases:
            result = zvx("plot", "--output", out, *args)
            self.assertEqual(result.returncode, 2, (args, result.stderr))
            self.assertIn(message, result.stderr, args)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
