#!/usr/bin/env python3
"""Reads the SVG of zvx plot as a program would: it must parse as XML, each
line must have one point per year with a value and a gap where the table
says NA, its points must sit where the axes put the values, and the band of
--ensemble must carry the numbers of the --ensemble tables. The page is
read as a printer would: its size in mm, type and lines in pt, north up.

Usage: zvx_plot_check.py ZVX SOURCE_DIR WORK_DIR
"""

import csv
import io
import json
import math
import os
import shutil
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET

ZVX, SOURCE, WORK = sys.argv[1:4]
SVG = "{http://www.w3.org/2000/svg}"
DATA = os.path.join(SOURCE, "tests", "data")
FIXTURES = [os.path.join(DATA, "ensemble_%s.mp" % k) for k in "abcd"]


def zvx(*args, resolution=("--resolution", "1")):
    # The fixtures have no resolution line; without one the area panel's km²
    # are unknown and nothing is drawn there. A plot that never ends fails
    # here instead of stalling the run.
    return subprocess.run([ZVX, *args, "-q", *resolution],
                          capture_output=True, text=True, timeout=60)


def table(*args, **kwargs):
    result = zvx(*args, **kwargs)
    assert result.returncode == 0, result.stderr
    return list(csv.DictReader(io.StringIO(result.stdout)))


def plot(name, *args, **kwargs):
    path = os.path.join(WORK, name)
    result = zvx("plot", "--output", path, *args, **kwargs)
    return result, ET.parse(path).getroot()


def metadata(root):
    return json.loads(root.find(SVG + "metadata").text)


def texts(root, kind):
    return [t.text for t in root.iter(SVG + "text") if t.get("class") == kind]


def segments(group):
    """The runs of a line or band: (years, element), in drawing order."""
    for element in group:
        years = [int(y) for y in element.get("data-years").split()]
        yield years, element


def points(element):
    if element.tag == SVG + "circle":
        return [(float(element.get("cx")), float(element.get("cy")))]
    return [tuple(map(float, p.split(","))) for p in element.get("points").split()]


class AffineCheck:
    """Pixel = a + b * value must hold for every point of a panel."""

    def __init__(self):
        self.pairs = []

    def add(self, value, pixel):
        self.pairs.append((value, pixel))

    def check(self, test):
        lo = min(self.pairs)
        hi = max(self.pairs)
        test.assertNotEqual(lo[0], hi[0])
        b = (hi[1] - lo[1]) / (hi[0] - lo[0])
        for value, pixel in self.pairs:
            test.assertAlmostEqual(pixel, lo[1] + b * (value - lo[0]), delta=0.011)


class PerFilePlot(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # A file name that XML must escape.
        cls.odd = os.path.join(WORK, 'a&b <"c">.mp')
        shutil.copy(FIXTURES[3], cls.odd)
        cls.files = FIXTURES[:3] + [cls.odd]
        cls.result, cls.root = plot("files.svg", *cls.files)

    def test_every_line_matches_its_table_with_gaps_at_na(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)
        rows = table("edges", *self.files)
        areas = table("years", *self.files)
        seen = set()
        for panel in self.root.iter(SVG + "g"):
            if panel.get("class") != "panel":
                continue
            xs, ys = AffineCheck(), AffineCheck()
            for group in panel.iter(SVG + "g"):
                if group.get("class") != "line":
                    continue
                file, series = group.get("data-file"), group.get("data-series")
                seen.add((file, series))
                if series == "area":
                    expected = {int(r["year"]): r["area_km2"] for r in areas
                                if r["file"] == file}
                else:
                    expected = {int(r["year"]): r["y"] for r in rows
                                if r["file"] == file and r["edge"] == series}
                drawn = {}
                runs = list(segments(group))
                for years, element in runs:
                    values = element.get("data-values").split()
                    self.assertEqual(len(years), len(values))
                    self.assertEqual(len(points(element)), len(years))
                    # A run is consecutive years.
                    self.assertEqual(years, list(range(years[0], years[-1] + 1)))
                    for year, value, (x, y) in zip(years, values, points(element)):
                        drawn[year] = value
                        xs.add(year, x)
                        ys.add(float(value), y)
                # One point per year with a value, none for NA ...
                self.assertEqual(drawn, {y: v for y, v in expected.items() if v != "NA"},
                                 (file, series))
                # ... and the runs break exactly where a year is NA.
                for (before, _), (after, _) in zip(runs, runs[1:]):
                    gap = range(before[-1] + 1, after[0])
                    self.assertTrue(gap and all(expected[y] == "NA" for y in gap))
            xs.check(self)
            ys.check(self)
        self.assertEqual(seen, {(f, s) for f in self.files
                                for s in ("north", "south", "area")})

    def test_lone_year_between_gaps_is_a_dot(self):
        # ensemble_d: north 40, 1, NA, 40: a polyline for 1-2, a dot for 4.
        groups = [g for g in self.root.iter(SVG + "g")
                  if g.get("data-file") == self.odd and g.get("data-series") == "north"]
        self.assertEqual([(y, e.tag) for y, e in segments(groups[0])],
                         [([1, 2], SVG + "polyline"), ([4], SVG + "circle")])

    def test_options_are_metadata_not_a_title(self):
        meta = metadata(self.root)
        self.assertEqual({k: meta[k] for k in ("files", "failed", "axis", "share",
                                               "burn_in", "smoothing", "y_down",
                                               "resolution_km", "width_mm")},
                         {"files": 4, "failed": 0, "axis": "y", "share": 0.1,
                          "burn_in": 0, "smoothing": "none", "y_down": False,
                          "resolution_km": 1, "width_mm": 170})
        self.assertEqual(texts(self.root, "title"), [])
        self.assertEqual(texts(self.root, "panel-letter"), ["a", "b"])
        _, titled = plot("titled.svg", "--title", "Heath <skink>", FIXTURES[0])
        self.assertEqual(texts(titled, "title"), ["Heath <skink>"])


class EnsemblePlot(unittest.TestCase):
    def test_band_and_median_carry_the_ensemble_tables(self):
        result, root = plot("ensemble.svg", "--ensemble", *FIXTURES)
        self.assertEqual(result.returncode, 0, result.stderr)
        expected = {}
        for r in table("edges", "--ensemble", *FIXTURES):
            expected[(r["edge"], int(r["year"]))] = r
        # The area panel draws the area_km2 rows of the years summary.
        for r in table("years", "--ensemble", *FIXTURES):
            if r["measure"] == "area_km2":
                expected[("area", int(r["year"]))] = r
        drawn = {}
        for group in root.iter(SVG + "g"):
            kind, series = group.get("class"), group.get("data-series")
            if kind not in ("band", "line"):
                continue
            for years, element in segments(group):
                if kind == "band":
                    lows = element.get("data-lower").split()
                    ups = element.get("data-upper").split()
                    for year, low, up in zip(years, lows, ups):
                        drawn.setdefault((series, year), {}).update(lower=low, upper=up)
                else:
                    for year, median in zip(years, element.get("data-values").split()):
                        drawn.setdefault((series, year), {})["median"] = median
        want = {key: {k: r[k] for k in ("median", "lower", "upper")}
                for key, r in expected.items() if r["n"] != "0"}
        self.assertEqual(drawn, want)
        # Year 3 has no edge value in any file: a gap in both band and line.
        self.assertNotIn(("north", 3), drawn)
        legend = " ".join(t.text for t in root.iter(SVG + "text"))
        self.assertIn("n = 1 to 4 files per year", legend)


COORDINATES = ("x", "y", "x1", "y1", "x2", "y2", "cx", "cy", "r", "width",
               "height", "points", "viewBox")


def coordinates(root):
    """Every number of a coordinate attribute, as text."""
    for element in root.iter():
        for name in COORDINATES:
            value = element.get(name)
            if element.tag == SVG + "svg" and name in ("width", "height"):
                value = value[:-2]  # the page's size in mm
            if value is not None and value != "100%":
                yield from value.replace(",", " ").split()


class ExtremeValues(unittest.TestCase):
    """Values the axes could not hold: the picture must still be drawn, with
    finite coordinates, every point inside its panel, and at most a dozen
    distinct tick labels per axis."""

    def check_picture(self, root):
        for number in coordinates(root):
            self.assertTrue(math.isfinite(float(number)), number)
        for panel in root.iter(SVG + "g"):
            if panel.get("class") != "panel":
                continue
            frame = panel.find(SVG + "rect")
            top = float(frame.get("y"))
            bottom = top + float(frame.get("height"))
            for group in panel.iter(SVG + "g"):
                if group.get("class") not in ("line", "band"):
                    continue
                for _, element in segments(group):
                    for _, y in points(element):
                        # Coordinates are written to 0.01 pt.
                        self.assertTrue(top - 0.01 <= y <= bottom + 0.01, y)
            labels = [t.text for t in panel.iter(SVG + "text")
                      if t.get("text-anchor") == "end"]
            self.assertTrue(2 <= len(labels) <= 12, labels)
            self.assertEqual(len(set(labels)), len(labels), labels)

    def test_edge_centroids_an_ulp_apart(self):
        # 12.300000000000002 and 12.3: the tick loop never ended.
        result, root = plot("flat.svg", "--share", "1",
                            os.path.join(DATA, "flat_edge.mp"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.check_picture(root)

    def test_ordinates_at_the_ends_of_the_doubles(self):
        # -1.7e308 to 1.7e308: the span overflowed and the points were -nan.
        result, root = plot("huge.svg", os.path.join(DATA, "huge_ordinates.mp"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.check_picture(root)

    def test_infinite_ordinates_are_gaps_counted_in_the_legend(self):
        # Two patches at 1.7e308: their mean overflows to Inf in year 1.
        with open(os.path.join(DATA, "huge_ordinates.mp")) as f:
            text = f.read().replace("B,5,-1.7e308", "B,5,1.7e308")
        name = os.path.join(WORK, "infinite.mp")
        with open(name, "w") as f:
            f.write(text)
        rows = table("edges", "--share", "1", name)
        self.assertEqual([r["y"] for r in rows], ["Inf", "1.7e+308"] * 2)
        result, root = plot("infinite.svg", "--share", "1", name)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.check_picture(root)
        for group in root.iter(SVG + "g"):
            if group.get("class") == "line" and group.get("data-series") != "area":
                self.assertEqual([y for y, _ in segments(group)], [[2]])
        # The legend counts every infinite value of the two panels: the two
        # edges' in year 1, and any area too large for a double.
        areas = table("years", name)
        infinite = sum(r["y"] in ("Inf", "-Inf") for r in rows) + sum(
            r["area_km2"] in ("Inf", "-Inf") for r in areas)
        self.assertGreaterEqual(infinite, 2)
        legend = [t.text for t in root.iter(SVG + "text")]
        self.assertIn("%d infinite values not drawn" % infinite, legend)


class ControlCharactersInFileNames(unittest.TestCase):
    def test_data_file_keeps_tab_lf_and_cr(self):
        # Raw in an attribute, a parser would read each of them as a space.
        odd = os.path.join(WORK, "run\t1\n2\r\n3.mp")
        shutil.copy(FIXTURES[0], odd)
        result, root = plot("control.svg", odd, FIXTURES[1])
        self.assertEqual(result.returncode, 0, result.stderr)
        files = {g.get("data-file") for g in root.iter(SVG + "g")
                 if g.get("class") == "line"}
        self.assertEqual(files, {odd, FIXTURES[1]})


class FailedFile(unittest.TestCase):
    def test_plot_of_the_others_is_written_with_status_1(self):
        missing = os.path.join(WORK, "missing.mp")
        result, root = plot("failed.svg", FIXTURES[0], missing)
        self.assertEqual(result.returncode, 1)
        self.assertIn(missing + ": ", result.stderr)
        self.assertIn("zvx plot: 1 of 2 files failed", result.stderr)
        self.assertEqual((metadata(root)["files"], metadata(root)["failed"]), (1, 1))


def panel_values(root, name):
    """The values drawn in panel `name` and the values of its value axis'
    ticks."""
    for panel in root.iter(SVG + "g"):
        if panel.get("data-panel") != name:
            continue
        values = []
        for group in panel.iter(SVG + "g"):
            if group.get("class") == "line":
                for _, element in segments(group):
                    values += map(float, element.get("data-values").split())
        ticks = [float(t.text) for t in panel.iter(SVG + "text")
                 if t.get("text-anchor") == "end"]
        return values, ticks
    raise AssertionError("no panel " + name)


def shifted_triangle():
    """ensemble_a.mp moved 1000 map units north, with all three patches
    occupied in each of its three years: edges near 1000 and an area of 100
    every year, far from 0."""
    with open(FIXTURES[0]) as f:
        text = f.read()
    text = text.replace("L,0,0,", "L,0,1000,").replace(
        "R,10,1,", "R,10,1001,").replace("T,0,20,", "T,0,1020,")
    head, tail = text.split("Pop. ALL\n")
    occupied = "10 1.5 0 20\n" * 3
    text = (head + "Pop. ALL\n" + "30 0 0 0\n" * 3 + "".join(
        "Pop. %d\n" % k + occupied for k in (1, 2, 3)) + "Occupancy" +
        tail.split("Occupancy", 1)[1])
    path = os.path.join(WORK, "shifted.mp")
    with open(path, "w") as f:
        f.write(text)
    return path


class PrintReady(unittest.TestCase):
    """The page as a journal prints it."""

    def test_north_edge_above_south_edge_with_and_without_y_down(self):
        # ensemble_a: patches at y 0, 1 and 20. Y up, the north edge is the
        # patch at 20; y down (as on a GIS grid), the patch at 0.
        for flags, north_y, title in ((("--y-down",), "0", "northing (km)"),
                                      ((), "20", "northing (km)")):
            rows = table("edges", *flags, FIXTURES[0])
            self.assertEqual([r["y"] for r in rows if r["edge"] == "north"][0],
                             north_y)
            _, root = plot("north.svg", *flags, FIXTURES[0])
            first = {}
            for group in root.iter(SVG + "g"):
                if group.get("class") == "line" and group.get("data-series") != "area":
                    (years, element), *_ = segments(group)
                    first[group.get("data-series")] = points(element)[0][1]
            # Pixel y grows downwards: north has the smaller y.
            self.assertLess(first["north"], first["south"], flags)
            self.assertEqual(texts(root, "axis-title")[:1], [title])

    def test_axis_titles_carry_their_units(self):
        unknown = ()
        cases = [
            ((), ("--resolution", "1"), "northing (km)", "area (km\u00b2)"),
            (("--resolution", "2"), (), "northing (km)", "area (km\u00b2)"),
            (("--axis", "x"), ("--resolution", "1"), "easting (km)", "area (km\u00b2)"),
            ((), unknown, "y (map units)", "area (map units\u00b2)"),
            (("--y-down",), unknown, "northing (map units)", "area (map units\u00b2)"),
            (("--axis", "x"), unknown, "x (map units)", "area (map units\u00b2)"),
        ]
        for flags, resolution, edges, area in cases:
            result, root = plot("units.svg", *flags, FIXTURES[0], resolution=resolution)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(texts(root, "axis-title"), [edges, area, "year"], flags)
            self.assertEqual("so the picture is in map units" in result.stderr,
                             "--resolution" not in flags + resolution)
        # In km the points are the map units times the resolution, and with
        # --y-down the northing is -y.
        _, root = plot("km.svg", "--resolution", "2", "--y-down", FIXTURES[0],
                       resolution=())
        values, _ = panel_values(root, "edges")
        self.assertEqual(sorted(set(values)), [-40.0, -2.0, 0.0])

    def test_each_panel_spans_its_own_values(self):
        # Edges near 1000 and an area of 100: neither axis may reach 0.
        _, root = plot("own.svg", shifted_triangle())
        for name, low, high in (("edges", 1000, 1020), ("area", 100, 100)):
            values, ticks = panel_values(root, name)
            self.assertEqual((min(values), max(values)), (low, high))
            self.assertGreater(min(ticks), 0.5 * low, (name, ticks))
            self.assertLess(max(ticks), 1.5 * high, (name, ticks))

    def test_size_in_mm_type_and_lines_in_pt(self):
        pictures = [("--ensemble",), (), ("--risk",)]
        for width in ("85", "170"):
            for flags in pictures:
                files = [RISK] if flags == ("--risk",) else FIXTURES
                result, root = plot("size.svg", "--width-mm", width,
                                    "--height-mm", "100", *flags, *files)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual((root.get("width"), root.get("height")),
                                 (width + "mm", "100mm"))
                _, _, w, h = map(float, root.get("viewBox").split())
                pt = float(width) / 25.4 * 72 / w  # pt per user unit
                self.assertAlmostEqual(pt, 100 / 25.4 * 72 / h, places=4)
                for t in root.iter(SVG + "text"):
                    size = float(t.get("font-size")) * pt
                    kind = t.get("class")
                    low, high = {"tick-label": (7, 8), "axis-title": (8, 9)}.get(
                        kind, (7, 10))
                    self.assertTrue(low <= size <= high, (width, kind, size))
                    # That nothing runs off the page, measured in the fonts
                    # as drawn, is zvx_layout_check.py's test.
                for element in root.iter():
                    stroke = element.get("stroke-width")
                    if stroke is not None:
                        self.assertGreaterEqual(float(stroke) * pt, 0.5 - 1e-9)

    def test_sizes_out_of_range_are_refused(self):
        for args, message in (
                (("--width-mm", "20"), "--width-mm '20': expected a number of mm from 60 to 1000"),
                (("--height-mm", "1e9"), "--height-mm '1e9': expected a number of mm from 50 to 1000"),
                (("--width-mm", "wide"), "--width-mm 'wide'")):
            result = zvx("plot", "--output", os.path.join(WORK, "no.svg"), *args, FIXTURES[0])
            self.assertEqual(result.returncode, 2)
            self.assertIn(message, result.stderr)
        for option in (("--width-mm", "85"), ("--height-mm", "85"), ("--title", "T")):
            result = zvx("edges", *option, FIXTURES[0])
            self.assertEqual(result.returncode, 2)
            self.assertIn("option '%s' is not available for zvx edges" % option[0],
                          result.stderr)


def design(name, rows):
    """A design table of (file, scenario, gcm) rows in WORK."""
    path = os.path.join(WORK, name)
    with open(path, "w") as f:
        f.write("file,scenario,gcm\n")
        for row in rows:
            f.write(",".join(row) + "\n")
    return path


def drawn_medians(root):
    """{(group, series): {year: median}} of the median lines."""
    drawn = {}
    for group in root.iter(SVG + "g"):
        if group.get("class") != "line":
            continue
        key = (group.get("data-group"), group.get("data-series"))
        assert key not in drawn, key
        drawn[key] = {}
        for years, element in segments(group):
            drawn[key].update(zip(years, element.get("data-values").split()))
    return drawn


class GroupedPlot(unittest.TestCase):
    """--design D --group-by COL: groups in order of first appearance, each
    in its colour, the edges in their dashes."""

    @classmethod
    def setUpClass(cls):
        a, b, c, d = FIXTURES
        # Scenario B first: groups are ordered as the design first names them.
        cls.design = design("design.csv", [(c, "B", "g1"), (a, "A", "g1"),
                                           (d, "B", "g2"), (b, "A", "g2")])
        cls.groups = {"B": [c, d], "A": [a, b]}

    def expected_medians(self, files, *flags):
        want = {}
        for r in table("edges", "--ensemble", *flags, *files):
            if r["n"] != "0":
                want.setdefault(r["edge"], {})[int(r["year"])] = r["median"]
        for r in table("years", "--ensemble", *flags, *files):
            if r["measure"] == "area_km2" and r["n"] != "0":
                want.setdefault("area", {})[int(r["year"])] = r["median"]
        return want

    def test_one_median_and_band_per_group_and_edge(self):
        result, root = plot("groups.svg", "--design", self.design,
                            "--group-by", "scenario", "--ensemble")
        self.assertEqual(result.returncode, 0, result.stderr)
        drawn = drawn_medians(root)
        want = {}
        for group, files in self.groups.items():
            for series, years in self.expected_medians(files).items():
                want[(group, series)] = years
        self.assertEqual(drawn, want)
        bands = [(g.get("data-group"), g.get("data-series"))
                 for g in root.iter(SVG + "g") if g.get("class") == "band"]
        self.assertEqual(sorted(bands), sorted(want))
        # Colour by group, dash by edge.
        style = {(g.get("data-group"), g.get("data-series")):
                 (g.get("stroke"), g.get("stroke-dasharray"))
                 for g in root.iter(SVG + "g") if g.get("class") == "line"}
        self.assertNotEqual(style[("A", "north")][0], style[("B", "north")][0])
        self.assertEqual(style[("A", "north")][0], style[("A", "south")][0])
        self.assertNotEqual(style[("A", "north")][1], style[("A", "south")][1])
        legend = texts(root, "legend-text")
        self.assertEqual(legend[:4], ["B (n = 2)", "A (n = 2)", "north edge",
                                      "south edge"])
        self.assertEqual(texts(root, "legend-title"), ["scenario"])
        self.assertEqual(metadata(root)["group_by"], "scenario")
        self.assertEqual(metadata(root)["design"], self.design)

    def test_metadata_reads_back_any_design_name(self):
        odd = design('odd "design"\t\\\x01.csv', [(FIXTURES[0], "A", "g1")])
        result, root = plot("odd_design.svg", "--design", odd)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(metadata(root)["design"], odd)

    def test_complete_years_leave_out_years_a_file_lacks(self):
        # Scenario B's north edge: ensemble_c has values in year 1 only,
        # ensemble_d in years 1, 2 and 4 (north 40, 1, NA, 40).
        _, every = plot("groups_all.svg", "--design", self.design,
                        "--group-by", "scenario", "--ensemble")
        _, complete = plot("groups_complete.svg", "--design", self.design,
                           "--group-by", "scenario", "--ensemble",
                           "--complete-years")
        self.assertEqual(drawn_medians(every)[("B", "north")],
                         {1: "45", 2: "1", 4: "40"})
        self.assertEqual(drawn_medians(complete)[("B", "north")], {1: "45"})
        # Scenario A: both files have years 1 and 2, so nothing changes.
        self.assertEqual(drawn_medians(complete)[("A", "north")],
                         drawn_medians(every)[("A", "north")])

    def test_without_ensemble_one_line_per_file_in_its_groups_colour(self):
        result, root = plot("group_files.svg", "--design", self.design,
                            "--group-by", "gcm,scenario")
        self.assertEqual(result.returncode, 0, result.stderr)
        colour = {}
        for g in root.iter(SVG + "g"):
            if g.get("class") == "line":
                colour.setdefault(g.get("data-group"), set()).add(
                    (g.get("stroke"), g.get("data-file")))
        self.assertEqual(sorted(colour), ["g1, A", "g1, B", "g2, A", "g2, B"])
        strokes = {k: {s for s, _ in v} for k, v in colour.items()}
        self.assertTrue(all(len(s) == 1 for s in strokes.values()), strokes)
        self.assertEqual(len(set().union(*strokes.values())), 4)
        self.assertEqual(texts(root, "legend-text")[:4],
                         ["g1, B (n = 1)", "g1, A (n = 1)", "g2, B (n = 1)",
                          "g2, A (n = 1)"])

    def test_wrong_groupings_are_usage_errors(self):
        out = os.path.join(WORK, "no.svg")
        for args, message in (
                (("--group-by", "scenario", FIXTURES[0]),
                 "option '--group-by' needs --design: the groups are its columns"),
                (("--design", self.design, "--group-by", "scenario,rcp"),
                 "--group-by 'scenario,rcp': the design '%s' has no column 'rcp'"
                 % self.design),
                (("--design", self.design, "--group-by", "scenario,"),
                 "--group-by 'scenario,': expected column names separated by commas"),
                (("--design", self.design, "--complete-years"),
                 "option '--complete-years' needs --ensemble")):
            result = zvx("plot", "--output", out, *args)
            self.assertEqual(result.returncode, 2, args)
            self.assertIn(message, result.stderr)
            self.assertFalse(os.path.exists(out))


RISK = os.path.join(DATA, "zvx", "risk.mp")


def risk_copy(name, minima, threshold):
    """risk.mp with other replication minima (the first column of
    "Min.  Max.  Ter.") and another quasi-extinction threshold."""
    with open(RISK) as f:
        lines = f.read().split("\n")
    at = lines.index("Min.  Max.  Ter.")
    for k, low in enumerate(minima):
        fields = lines[at + 1 + k].split()
        lines[at + 1 + k] = " ".join([low] + fields[1:])
    # One management line after "1 (pop mgmnt)", then the threshold.
    quasi = lines.index("1 (pop mgmnt)") + 2
    assert lines[quasi] == "10.0", lines[quasi]
    lines[quasi] = threshold
    path = os.path.join(WORK, name)
    with open(path, "w") as f:
        f.write("\n".join(lines))
    return path


def drawn_steps(root):
    """Each step line of the risk panel: (file, abundances, probabilities,
    points), the numbers as the data attributes give them."""
    for group in root.iter(SVG + "g"):
        if group.get("class") != "line":
            continue
        for element in group:
            yield (group.get("data-file"),
                   [float(a) for a in element.get("data-at").split()],
                   [float(p) for p in element.get("data-values").split()],
                   points(element))


def markers(root):
    return [(float(m.get("data-at")), float(m.get("x1")))
            for m in root.iter(SVG + "line") if m.get("class") == "marker"]


def type7(values, p):
    """R's quantile(type = 7) of a short list."""
    values = sorted(values)
    h = (len(values) - 1) * p
    low = math.floor(h)
    high = min(low + 1, len(values) - 1)
    return values[low] + (h - low) * (values[high] - values[low])


class RiskPlot(unittest.TestCase):
    """zvx plot --risk: the interval-risk curves as step lines whose points
    are the rows of zvx risk --table curves, the thresholds as dashed
    vertical lines, the --ensemble band on the grid of zvx risk --ensemble."""

    @classmethod
    def setUpClass(cls):
        # Minima 3 7 15 40 (sorted, as the population model writes them),
        # threshold 25: the grid of the two files reaches 40.
        cls.other = risk_copy("risk_other.mp", ["3", "7", "15", "40"], "25.0")

    def check_steps(self, line, xs, ys):
        """A step line: each probability holds up to the next abundance,
        where the line rises vertically; pixels affine in the numbers."""
        _, at, values, drawn = line
        expected = []
        for i in range(len(at)):
            if i > 0:
                expected.append((at[i], values[i - 1]))
            expected.append((at[i], values[i]))
        self.assertEqual(len(drawn), len(expected))
        for (a, p), (x, y) in zip(expected, drawn):
            xs.add(a, x)
            ys.add(p, y)

    def test_step_points_are_the_curve_table(self):
        result, root = plot("risk.svg", "--risk", RISK, self.other)
        self.assertEqual(result.returncode, 0, result.stderr)
        want = {}
        for r in table("risk", "--table", "curves", RISK, self.other,
                       resolution=()):
            if r["curve"] == "interval":
                entry = want.setdefault(r["file"], ([], []))
                entry[0].append(float(r["abundance"]))
                entry[1].append(float(r["probability"]))
        self.assertEqual(want[RISK], ([0, 5, 12, 20], [0.25, 0.5, 0.75, 1]))
        lines = list(drawn_steps(root))
        self.assertEqual({f: (a, p) for f, a, p, _ in lines}, want)
        xs, ys = AffineCheck(), AffineCheck()
        for line in lines:
            self.check_steps(line, xs, ys)
        # One dashed line per distinct threshold, where the abscissa puts it.
        found = markers(root)
        self.assertEqual([a for a, _ in found], [10, 25])
        for a, x in found:
            xs.add(a, x)
        xs.check(self)
        ys.check(self)
        labels = texts(root, "marker-label")
        # Each threshold's value above the panel; the legend says what the
        # dashed lines are.
        self.assertEqual(labels, ["10", "25"])
        self.assertIn("quasi-extinction thresholds", texts(root, "legend-text"))
        self.assertEqual(metadata(root)["files"], 2)

    def test_one_file_axes_from_zero(self):
        result, root = plot("risk_one.svg", "--risk", RISK)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual([a for a, _ in markers(root)], [10])
        # The abscissa's ticks (under the panel) and the probability's.
        middle = [t.text for t in root.iter(SVG + "text")
                  if t.get("text-anchor") == "middle" and t.get("class") == "tick-label"]
        self.assertEqual(middle, ["0", "5", "10", "15", "20"])
        self.assertEqual(texts(root, "axis-title"),
                         ["P(minimum \u2264 abundance)", "abundance (individuals)"])
        end = [t.text for t in root.iter(SVG + "text")
               if t.get("text-anchor") == "end"]
        self.assertEqual(end, ["0.0", "0.2", "0.4", "0.6", "0.8", "1.0"])
        for number in coordinates(root):
            self.assertTrue(math.isfinite(float(number)), number)

    def test_ensemble_median_and_band_on_the_common_grid(self):
        result, root = plot("risk_ensemble.svg", "--risk", "--ensemble",
                            RISK, self.other)
        self.assertEqual(result.returncode, 0, result.stderr)
        minima = [[0, 5, 12, 20], [3, 7, 15, 40]]
        grid = [40.0 * k / 100 for k in range(101)]
        at_grid = [[sum(m <= a for m in ms) / 4 for ms in minima] for a in grid]
        band = [g for g in root.iter(SVG + "g") if g.get("class") == "band"]
        self.assertEqual(len(band), 1)
        (polygon,) = list(band[0])
        self.assertEqual([float(a) for a in polygon.get("data-at").split()], grid)
        lower = [float(v) for v in polygon.get("data-lower").split()]
        upper = [float(v) for v in polygon.get("data-upper").split()]
        ((_, at, median, _),) = list(drawn_steps(root))
        self.assertEqual(at, grid)
        for k, values in enumerate(at_grid):
            self.assertAlmostEqual(median[k], type7(values, 0.5), delta=1e-12)
            self.assertAlmostEqual(lower[k], type7(values, 0.025), delta=1e-12)
            self.assertAlmostEqual(upper[k], type7(values, 0.975), delta=1e-12)
        # At 12.8 the files stand at 3/4 (0 5 12) and 2/4 (3 7).
        self.assertEqual(grid[32], 12.8)
        self.assertAlmostEqual(median[32], 0.625, delta=1e-12)
        self.assertAlmostEqual(lower[32], 0.5 + 0.025 * 0.25, delta=1e-12)
        self.assertAlmostEqual(upper[32], 0.5 + 0.975 * 0.25, delta=1e-12)
        # The same numbers as the table of zvx risk --ensemble.
        rows = [r for r in table("risk", "--table", "curves", "--ensemble",
                                 RISK, self.other, resolution=())
                if r["curve"] == "interval"]
        self.assertEqual([float(r["median"]) for r in rows], median)
        self.assertEqual([float(r["lower"]) for r in rows], lower)
        self.assertEqual([float(r["upper"]) for r in rows], upper)
        self.assertEqual([a for a, _ in markers(root)], [10, 25])

    def test_file_without_results_fails_alone(self):
        result, root = plot("risk_failed.svg", "--risk", FIXTURES[0], RISK)
        self.assertEqual(result.returncode, 1)
        self.assertIn(FIXTURES[0] + ": ", result.stderr)
        self.assertIn("zvx plot: 1 of 2 files failed", result.stderr)
        self.assertEqual([f for f, _, _, _ in drawn_steps(root)], [RISK])
        self.assertEqual((metadata(root)["files"], metadata(root)["failed"]), (1, 1))


class LowerPanel(unittest.TestCase):
    """--panel: the lower panel draws, year by year, the column of zvx years
    it names, titled and marked with its unit; a landscape on one line gets
    the total population by default."""

    def test_each_panel_draws_its_years_column(self):
        years = {int(r["year"]): r for r in table("years", FIXTURES[0])}
        for panel, column, unit in (("area", "area_km2", "km\u00b2"),
                                    ("aoo", "aoo_km2", "km\u00b2"),
                                    ("eoo", "eoo_km2", "km\u00b2"),
                                    ("total", "total", "individuals"),
                                    ("occupied", "occupied", "patches")):
            result, root = plot("panel.svg", "--panel", panel, FIXTURES[0])
            self.assertEqual(result.returncode, 0, result.stderr)
            group = [g for g in root.iter(SVG + "g") if g.get("data-panel") == panel]
            self.assertEqual(len(group), 1, panel)
            self.assertEqual(group[0].get("data-unit"), unit)
            self.assertIn(unit, " ".join(texts(group[0], "axis-title")))
            for line in group[0].iter(SVG + "g"):
                if line.get("class") != "line":
                    continue
                for drawn, element in segments(line):
                    for year, value in zip(drawn, element.get("data-values").split()):
                        self.assertEqual(float(value), float(years[year][column]),
                                         (panel, year))
            self.assertEqual(metadata(root)["panel"], panel)
            self.assertEqual(metadata(root)["panel_reason"], "--panel")

    def test_one_line_landscape_draws_the_total_by_default(self):
        _, root = plot("flat.svg", os.path.join(DATA, "flat_edge.mp"))
        self.assertEqual([g.get("data-panel") for g in root.iter(SVG + "g")
                          if g.get("class") == "panel"], ["edges", "total"])
        self.assertEqual(metadata(root)["panel_reason"], "the patches lie on one line")
        _, root = plot("triangle.svg", FIXTURES[0])
        self.assertEqual(metadata(root)["panel"], "area")

    def test_wrong_panels_are_refused(self):
        for args, message in ((("--panel", "hull"), "--panel 'hull': expected area, aoo"),
                              (("--panel", "aoo", "--risk"),
                               "option '--panel' is not available with --risk")):
            result = zvx("plot", "--output", os.path.join(WORK, "no.svg"), *args, FIXTURES[0])
            self.assertEqual(result.returncode, 2)
            self.assertIn(message, result.stderr)


class GroupedRisk(unittest.TestCase):
    """plot --risk --group-by: per group the median and band of that
    group's files alone, in the group's colour; without --ensemble each
    file's curve in its group's colour."""

    def test_each_group_has_the_median_of_its_own_files(self):
        files = [risk_copy("g%d.mp" % k, minima, "10.0") for k, minima in enumerate(
            (["0", "5", "12", "20"], ["1", "6", "13", "21"],
             ["30", "40", "50", "60"], ["35", "45", "55", "65"]))]
        grouped = design("risk_design.csv", [(files[0], "low", "g"), (files[2], "high", "g"),
                                             (files[1], "low", "g"), (files[3], "high", "g")])
        result, root = plot("risk_groups.svg", "--risk", "--ensemble",
                            "--design", grouped, "--group-by", "scenario", resolution=())
        self.assertEqual(result.returncode, 0, result.stderr)
        medians = {g.get("data-group"): (g.get("stroke"), [e.get("data-values") for e in g])
                   for g in root.iter(SVG + "g") if g.get("class") == "line"}
        self.assertEqual(sorted(medians), ["high", "low"])
        # Groups in the design's order: low first, blue, then vermillion.
        self.assertEqual(medians["low"][0], "#0072B2")
        self.assertEqual(medians["high"][0], "#D55E00")
        for group, members in (("low", files[:2]), ("high", files[2:])):
            _, alone = plot("risk_alone.svg", "--risk", "--ensemble", *members,
                            resolution=())
            (only,) = [[e.get("data-values") for e in g] for g in alone.iter(SVG + "g")
                       if g.get("class") == "line"]
            self.assertEqual(medians[group][1], only, group)
        legend = texts(root, "legend-text")
        self.assertIn("low (n = 2)", legend)
        self.assertIn("high (n = 2)", legend)
        _, lines = plot("risk_group_lines.svg", "--risk", "--design", grouped,
                        "--group-by", "scenario", resolution=())
        colours = {(g.get("data-file"), g.get("stroke")) for g in lines.iter(SVG + "g")
                   if g.get("class") == "line"}
        self.assertEqual(colours, {(files[0], "#0072B2"), (files[1], "#0072B2"),
                                   (files[2], "#D55E00"), (files[3], "#D55E00")})


if __name__ == "__main__":
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=sys.argv[:1], verbosity=2)
