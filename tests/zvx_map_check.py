#!/usr/bin/env python3
"""Reads the picture of zvx map as a program would: it must parse as XML,
hold one circle per patch in every panel, fill exactly the patches that
zvx members lists for that year and edge, size the circles by the square
root of the population, state its size in millimetres, print no text below
7 pt, keep north up, and write only finite numbers. The formats .pdf and
.png are checked for their page and pixel sizes when zvx can draw them.

Usage: zvx_map_check.py ZVX SOURCE_DIR WORK_DIR
"""

import csv
import io
import json
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET
import zlib

ZVX, SOURCE, WORK = sys.argv[1:4]
os.makedirs(WORK, exist_ok=True)
SVG = "{http://www.w3.org/2000/svg}"
REAL = os.path.join(SOURCE, "..", "shared", "data", "real-mp",
                    "mptools_example_263pops.mp")
POINTS_PER_MM = 72 / 25.4
EDGE_COLOURS = {"north": "#0072B2", "south": "#D55E00",
                "east": "#0072B2", "west": "#D55E00"}
OTHER = "#999999"


def write_mp(name, patches):
    """An MP file of `patches`, (name, x, y, [population per year])."""
    years = len(patches[0][3])
    lines = ["Map fixture"]
    for i, (patch, x, y, _) in enumerate(patches):
        lines.append("%s,%r,%r,10,Ceiling,1.1,50,0,0,p%d.KCH,0,1," % (patch, x, y, i))
    lines += ["Migration", "TRUE", "0.1,10.0,1.0,50.0",
              "Simulation results 1/2/2026 09:00:00", "1000 replications",
              " Mean  StDev Min Max", "Pop. ALL"]
    lines += ["%s 0 0 0" % sum(p[3][k] for p in patches) for k in range(years)]
    for i, patch in enumerate(patches):
        lines.append("Pop. %d" % (i + 1))
        lines += ["%s 0 0 0" % n for n in patch[3]]
    lines += ["Occupancy", "-End of file-"]
    path = os.path.join(WORK, name)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    return path


# A landscape whose north is known: a grid of 4 x 3 patches, y growing north,
# the populations moving north over three years, one patch empty in year 2
# and the whole landscape empty in year 3.
GRID = [("P%d%d" % (i, j), 10.0 * i, 5.0 * j,
         [(i + 1) * (j + 1), (i + 1) * (j + 2) * (i != 1 or j != 1), 0])
        for i in range(4) for j in range(3)]


def run(*args):
    # A map that never ends fails here instead of stalling the run.
    return subprocess.run([ZVX, *args, "-q"], capture_output=True, timeout=120)


def table(*args):
    result = run(*args)
    assert result.returncode == 0, result.stderr
    return list(csv.DictReader(io.StringIO(result.stdout.decode())))


def draw(name, *args):
    path = os.path.join(WORK, name)
    if os.path.exists(path):
        os.remove(path)
    result = run("map", "--output", path, *args)
    assert result.returncode == 0, result.stderr.decode()
    return ET.parse(path).getroot()


def panels(root):
    return [g for g in root.iter(SVG + "g") if g.get("class") == "panel"]


def patch_circles(panel):
    return [c for c in panel.iter(SVG + "circle") if c.get("class") == "patch"]


GEOMETRY = {"x", "y", "x1", "y1", "x2", "y2", "cx", "cy", "r", "width", "height",
            "points", "d", "transform", "viewBox", "font-size", "stroke-width",
            "data-x", "data-y", "data-at", "data-points", "data-length",
            "data-population"}
NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")


def numbers_in(root):
    """Every number in an attribute that places or sizes something, and
    whether the attribute names a non-number."""
    for element in root.iter():
        for key, value in element.attrib.items():
            if key not in GEOMETRY:
                continue
            yield element.tag, key, "nan" if re.search("nan|inf", value, re.I) else "0"
            for token in NUMBER.findall(value):
                yield element.tag, key, token


class Landscape(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.grid = write_mp("grid.mp", GRID)
        cls.names = {p[0] for p in GRID}

    def check_members(self, root, options, years, names):
        """The filled circles are exactly zvx members' rows of that year."""
        rows = table("members", *options)
        drawn_panels = panels(root)
        self.assertEqual([int(p.get("data-year")) for p in drawn_panels], years)
        scale = []
        for panel in drawn_panels:
            year = int(panel.get("data-year"))
            circles = patch_circles(panel)
            # One circle per patch, each named once.
            self.assertEqual(sorted(c.get("data-patch") for c in circles), sorted(names))
            expected = {}
            for r in rows:
                if int(r["year"]) == year:
                    expected.setdefault(r["patch"], []).append(r["edge"])
            drawn = {c.get("data-patch"): c.get("data-member").split()
                     for c in circles if c.get("data-member")}
            self.assertEqual(drawn, expected, (options, year))
            for c in circles:
                population = float(c.get("data-population"))
                member = c.get("data-member")
                if population > 0:
                    colour = EDGE_COLOURS[member.split()[0]] if member else OTHER
                    self.assertEqual(c.get("fill"), colour)
                    scale.append(float(c.get("r")) / math.sqrt(population))
                else:
                    self.assertEqual(c.get("fill"), "none")
        # Area proportional to population: one ratio r / sqrt(p) throughout.
        if scale:
            for ratio in scale:
                self.assertAlmostEqual(ratio, scale[0], delta=scale[0] * 1e-3)

    def test_members_and_sizes_under_the_edge_options(self):
        cases = [
            [],
            ["--share", "0.3"],
            ["--share", "0.3", "--weighted"],
            ["--axis", "x", "--share", "0.25"],
            ["--edge-rule", "quantile", "--share", "0.2"],
            ["--y-down", "--share", "0.3"],
            ["--occupied-above", "3"],
            # Every occupied patch in both edges: filled in the first.
            ["--share", "1"],
        ]
        for options in cases:
            with self.subTest(options=options):
                root = draw("members.svg", "--year", "2,1,3", *options, self.grid)
                self.check_members(root, options + [self.grid], [2, 1, 3], self.names)

    def test_real_file_in_three_years(self):
        if not os.path.exists(REAL):
            self.skipTest("the shared real MP files are not there")
        root = draw("real.svg", "--year", "1,50,100", REAL)
        names = {r["patch"] for r in table("members", "--share", "1", REAL)}
        circles = patch_circles(panels(root)[0])
        self.assertEqual(len(circles), 263)
        self.assertTrue(names <= {c.get("data-patch") for c in circles})
        self.check_members(root, [REAL], [1, 50, 100],
                           [c.get("data-patch") for c in circles])

    def test_size_in_mm_and_print_sizes(self):
        for width, height in [("170", None), ("85", None), ("120", "150")]:
            with self.subTest(width=width, height=height):
                args = ["--width-mm", width] + (["--height-mm", height] if height else [])
                root = draw("size.svg", "--year", "1,2,3", *args, self.grid)
                self.assertEqual(root.get("width"), "%.2fmm" % float(width))
                if height:
                    self.assertEqual(root.get("height"), "%.2fmm" % float(height))
                box = [float(v) for v in root.get("viewBox").split()]
                mm_w = float(root.get("width")[:-2])
                mm_h = float(root.get("height")[:-2])
                # One user unit is one point, on both axes.
                points = box[2] / (mm_w * POINTS_PER_MM)
                self.assertAlmostEqual(points, 1.0, delta=1e-3)
                self.assertAlmostEqual(box[3] / (mm_h * POINTS_PER_MM), 1.0, delta=1e-3)
                sizes = [float(t.get("font-size")) for t in root.iter(SVG + "text")]
                self.assertTrue(sizes)
                self.assertGreaterEqual(min(sizes), 7.0)
                widths = [float(e.get("stroke-width")) for e in root.iter()
                          if e.get("stroke-width")]
                widths += [float(g.get("stroke-width")) for g in root.iter(SVG + "g")
                           if g.get("stroke-width")]
                self.assertGreaterEqual(min(widths), 0.5)

    def test_north_up_and_equal_scales(self):
        for options, north_is_large_y in [([], True), (["--y-down"], False)]:
            with self.subTest(options=options):
                root = draw("north.svg", "--year", "1", *options, self.grid)
                centroids = {p.get("data-series"): p for p in root.iter(SVG + "polygon")
                             if p.get("class") == "centroid"}
                self.assertEqual(set(centroids), {"north", "south"})

                def page_y(polygon):
                    return sum(float(pt.split(",")[1])
                               for pt in polygon.get("points").split()) / 4

                # On the page y grows downwards: north is the smaller y.
                self.assertLess(page_y(centroids["north"]), page_y(centroids["south"]))
                file_y = {c: float(centroids[c].get("data-y")) for c in centroids}
                self.assertEqual(file_y["north"] > file_y["south"], north_is_large_y)
                # Equal scales: a map unit is as long across as up.
                at = {c.get("data-patch"): (float(c.get("cx")), float(c.get("cy")))
                      for c in patch_circles(panels(root)[0])}
                dx = (at["P30"][0] - at["P00"][0]) / 30.0
                dy = (at["P02"][1] - at["P00"][1]) / 10.0
                self.assertAlmostEqual(abs(dx), abs(dy), delta=0.01)
                self.assertGreater(dx, 0)
                self.assertEqual(dy < 0, north_is_large_y)

    def test_degenerate_landscapes_draw_finite_pictures(self):
        cases = {
            "one_patch.mp": [("A", 3.0, 4.0, [5, 0])],
            "one_point.mp": [("A", 7.0, 7.0, [5, 1]), ("B", 7.0, 7.0, [2, 0]),
                             ("C", 7.0, 7.0, [0, 0])],
            "empty.mp": [("A", 0.0, 0.0, [0, 0]), ("B", 1.0, 2.0, [0, 0])],
            "huge.mp": [("A", -1.7e308, 1.7e308, [5, 5]), ("B", 1.7e308, -1.7e308, [1, 2]),
                        ("C", 0.0, 0.0, [3, 0])],
            "tiny.mp": [("A", 1e-300, 0.0, [5, 5]), ("B", 2e-300, 1e-300, [1, 2])],
            "line.mp": [("A", 0.0, 0.0, [5, 5]), ("B", 0.0, 10.0, [1, 2]),
                        ("C", 0.0, 20.0, [1, 2])],
        }
        for name, patches in cases.items():
            with self.subTest(name=name):
                path = write_mp(name, patches)
                root = draw(name + ".svg", "--year", "1,2", "--resolution", "2", path)
                for tag, key, token in numbers_in(root):
                    self.assertTrue(math.isfinite(float(token)), (name, tag, key, token))
                for panel in panels(root):
                    self.assertEqual(len(patch_circles(panel)), len(patches))
                labels = [t.text for t in root.iter(SVG + "text")
                          if t.get("class") == "tick-label"]
                self.assertTrue(labels)
                self.assertFalse([l for l in labels if "nan" in l.lower() or "inf" in l.lower()])
                bar = [g for g in root.iter(SVG + "g") if g.get("class") == "scale-bar"]
                self.assertEqual(len(bar), 1)
                # Kilometres beyond the doubles are told in map units.
                self.assertEqual(bar[0].get("data-unit"),
                                 "map units" if name == "huge.mp" else "km")

    def test_scale_bar_length_matches_the_map(self):
        for options, unit, km in [([], "map units", 1.0),
                                  (["--resolution", "0.5"], "km", 0.5)]:
            with self.subTest(options=options):
                root = draw("bar.svg", "--year", "1", *options, self.grid)
                bar = [g for g in root.iter(SVG + "g") if g.get("class") == "scale-bar"][0]
                self.assertEqual(bar.get("data-unit"), unit)
                at = {c.get("data-patch"): float(c.get("cx"))
                      for c in patch_circles(panels(root)[0])}
                points_per_unit = (at["P30"] - at["P00"]) / 30.0
                length = float(bar.get("data-length")) / km
                self.assertAlmostEqual(float(bar.get("data-points")),
                                       length * points_per_unit, delta=0.01)

    def test_axes_titled_and_ticked_in_the_scale_bars_unit(self):
        # GRID spans x 0 to 30 and y 0 to 10 map units; at 0.5 km each the
        # ticks read 0 to 15 km east and 0 to 5 km north.
        for options, titles, x_span, y_span in [
                ([], ["x (map units)", "y (map units)"], 30, 10),
                (["--resolution", "0.5"], ["easting (km)", "northing (km)"], 15, 5),
                (["--y-down"], ["x (map units)", "northing, \u2212y (map units)"], 30, 10)]:
            with self.subTest(options=options):
                root = draw("axes.svg", "--year", "1,2", *options, self.grid)
                got = [t.text for t in root.iter(SVG + "text") if t.get("class") == "axis-title"]
                self.assertEqual(got, titles)
                bar = [g for g in root.iter(SVG + "g") if g.get("class") == "scale-bar"][0]
                self.assertIn(bar.get("data-unit"), got[0])
                x_ticks, y_ticks = [], []
                for t in panels(root)[0].iter(SVG + "text"):
                    if t.get("class") == "tick-label":
                        (y_ticks if t.get("transform") else x_ticks).append(float(t.text))
                self.assertTrue(min(x_ticks) >= 0 and max(x_ticks) <= x_span, x_ticks)
                if "--y-down" in options:
                    self.assertTrue(min(y_ticks) >= -y_span and max(y_ticks) <= 0, y_ticks)
                else:
                    self.assertTrue(min(y_ticks) >= 0 and max(y_ticks) <= y_span, y_ticks)

    def test_north_arrow_only_when_asked_for(self):
        for options, count in (([], 0), (["--north-arrow"], 1)):
            root = draw("north.svg", "--year", "1", *options, self.grid)
            self.assertEqual(len([g for g in root.iter(SVG + "g")
                                  if g.get("class") == "north-arrow"]), count)

    def test_wrong_command_lines_and_files(self):
        bad = write_mp("bad.mp", [("A", 0.0, 0.0, [1, 1]), ("B", 1.0, 1.0, [1, 1])])
        with open(bad) as f:
            text = f.read()
        infinite = os.path.join(WORK, "infinite.mp")
        with open(infinite, "w") as f:
            f.write(text.replace("B,1.0,1.0", "B,1e999,1.0"))
        out = os.path.join(WORK, "refused.svg")
        cases = [
            (["--year", "3", bad], 2, "--year 3: %s holds the years 1 to 2" % bad),
            (["--year", "0", bad], 2, "--year '0'"),
            (["--year", "", bad], 2, "--year ''"),
            (["--year", "1,,2", bad], 2, "--year '1,,2'"),
            (["--year", "1,", bad], 2, "--year '1,'"),
            (["--year", "1,x", bad], 2, "'x' is not a whole calendar year"),
            (["--year", "1,2,1", bad], 2, "the year 1 is named twice"),
            ([bad], 2, "--year Y[,Y...] is required"),
            (["--year", "1", bad, bad], 2, "zvx map draws one FILE; 2 were given"),
            (["--year", "1", "--width-mm", "20", bad], 2, "--width-mm '20'"),
            (["--year", "1", "--height-mm", "40", "--width-mm", "40", bad], 2,
             "--height-mm 40: too low"),
            (["--year", "1", "--dpi", "300", bad], 2, "option '--dpi' sets the resolution"),
            (["--year", "1", infinite], 1, "patch 'B' has a coordinate that is not"),
        ]
        for args, status, message in cases:
            with self.subTest(args=args):
                if os.path.exists(out):
                    os.remove(out)
                result = run("map", "--output", out, *args)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertIn(message, result.stderr.decode())
                self.assertFalse(os.path.exists(out))
        # The format follows the extension, for map and for plot.
        for command, extra in [("map", ["--year", "1"]), ("plot", [])]:
            for name, message in [("picture.txt", "the extension '.txt' is not a picture"),
                                  ("picture", "the name has no extension")]:
                with self.subTest(command=command, name=name):
                    path = os.path.join(WORK, name)
                    if os.path.exists(path):
                        os.remove(path)
                    result = run(command, "--output", path, *extra, bad)
                    self.assertEqual(result.returncode, 2)
                    self.assertIn(message, result.stderr.decode())
                    self.assertFalse(os.path.exists(path))
        # The options of map belong to map.
        for option in (["--year", "1"], ["--width-mm", "85"]):
            result = run("edges", *option, bad)
            self.assertEqual(result.returncode, 2)


def can_render():
    # A zvx built without librsvg and cairo refuses .png by name.
    probe = os.path.join(WORK, "probe.png")
    result = run("plot", "--output", probe,
                 os.path.join(SOURCE, "tests", "data", "ensemble_a.mp"))
    return b"built without librsvg" not in result.stderr


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n"
    return struct.unpack(">II", head[16:24])


def pdf_page(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data.startswith(b"%PDF")
    box = re.search(rb"/MediaBox\s*\[\s*([-0-9. ]+)\]", data)
    return [float(v) for v in box.group(1).split()]


@unittest.skipUnless(can_render(), "zvx was built without librsvg and cairo")
class Formats(unittest.TestCase):
    def test_pdf_page_and_png_pixels_are_the_requested_size(self):
        grid = write_mp("grid.mp", GRID)
        for width, height, dpi in [("170", "100", None), ("85", "110", "150"),
                                   ("120", "80", "600")]:
            with self.subTest(width=width, dpi=dpi):
                size = ["--width-mm", width, "--height-mm", height]
                pdf = os.path.join(WORK, "map.pdf")
                self.assertEqual(run("map", "--year", "1,2", *size, "--output", pdf,
                                     grid).returncode, 0)
                box = pdf_page(pdf)
                self.assertAlmostEqual(box[2] - box[0], float(width) * POINTS_PER_MM, delta=0.01)
                self.assertAlmostEqual(box[3] - box[1], float(height) * POINTS_PER_MM, delta=0.01)
                png = os.path.join(WORK, "map.PNG")
                dots = ["--dpi", dpi] if dpi else []
                self.assertEqual(run("map", "--year", "1,2", *size, *dots, "--output", png,
                                     grid).returncode, 0)
                d = float(dpi or 300)
                self.assertEqual(png_size(png), (round(float(width) / 25.4 * d),
                                                 round(float(height) / 25.4 * d)))

    def test_plot_writes_png_and_pdf(self):
        fixture = os.path.join(SOURCE, "tests", "data", "ensemble_a.mp")
        png = os.path.join(WORK, "plot.png")
        self.assertEqual(run("plot", "--dpi", "100", "--output", png, fixture).returncode, 0)
        self.assertGreater(min(png_size(png)), 100)
        pdf = os.path.join(WORK, "plot.pdf")
        self.assertEqual(run("plot", "--risk", "--output", pdf,
                             os.path.join(SOURCE, "tests", "data", "zvx", "risk.mp")).returncode, 0)
        self.assertGreater(pdf_page(pdf)[2], 0)

    def test_pdf_information_and_png_text_hold_the_options(self):
        # The options the SVG's metadata holds, in the same words, in the
        # PDF's document information and in the PNG's text chunks.
        fixture = os.path.join(SOURCE, "tests", "data", "ensemble_a.mp")
        args = ["--title", "Skinks <&> \u00e9", "--width-mm", "85", "--resolution", "1",
                "--ensemble", fixture]
        svg = os.path.join(WORK, "provenance.svg")
        self.assertEqual(run("plot", "--output", svg, *args).returncode, 0)
        options = json.loads(ET.parse(svg).getroot().find(SVG + "metadata").text)
        self.assertEqual((options["width_mm"], options["ensemble"]), (85, True))
        pdf = os.path.join(WORK, "provenance.pdf")
        self.assertEqual(run("plot", "--output", pdf, *args).returncode, 0)
        info = subprocess.run(["pdfinfo", "-enc", "UTF-8", pdf], capture_output=True,
                              text=True).stdout if shutil.which("pdfinfo") else None
        if info is not None:
            fields = dict(re.findall(r"^(Title|Subject|Creator):\s*(.*)$", info, re.M))
            self.assertEqual(fields["Title"], "Skinks <&> \u00e9")
            self.assertTrue(fields["Creator"].startswith("zvx "), fields)
            keywords = re.search(r"^Keywords:\s*(.*?)^\S+:", info, re.M | re.S).group(1)
            self.assertEqual(json.loads(keywords), options)
        png = os.path.join(WORK, "provenance.png")
        self.assertEqual(run("plot", "--dpi", "40", "--output", png, *args).returncode, 0)
        with open(png, "rb") as f:
            data = f.read()
        text, at = {}, 8
        while at < len(data):
            length, kind = struct.unpack(">I4s", data[at:at + 8])
            body = data[at + 8:at + 8 + length]
            crc = struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0]
            self.assertEqual(zlib.crc32(data[at + 4:at + 8 + length]), crc, kind)
            if kind == b"iTXt":
                keyword, rest = body.split(b"\0", 1)
                # No compression, no language, no translated keyword.
                self.assertEqual(rest[:4], b"\0\0\0\0")
                text[keyword.decode()] = rest[4:].decode("utf-8")
            at += 12 + length
        self.assertEqual(json.loads(text["Comment"]), options)
        self.assertEqual(text["Title"], "Skinks <&> \u00e9")
        self.assertTrue(text["Software"].startswith("zvx "))
        # A title of any bytes: those that are not UTF-8 are U+FFFD in the
        # PDF's information and the PNG's text, as in the SVG.
        for out in ("invalid.pdf", "invalid.png"):
            path = os.path.join(WORK, out)
            done = subprocess.run([ZVX, "plot", "-q", "--title", b"a\xffb", "--output", path,
                                   fixture])
            self.assertEqual(done.returncode, 0, out)
            with open(path, "rb") as f:
                data = f.read()
            self.assertNotIn(b"a\xffb", data)
            if out.endswith(".png"):
                self.assertIn("a\ufffdb".encode(), data)
        # A map's file says which file, years and options it shows.
        map_png = os.path.join(WORK, "provenance_map.png")
        self.assertEqual(run("map", "--year", "1", "--dpi", "40", "--output", map_png,
                             write_mp("prov.mp", GRID)).returncode, 0)
        with open(map_png, "rb") as f:
            self.assertIn(b"zvx map of " + os.path.join(WORK, "prov.mp").encode(), f.read())

    def test_too_many_pixels_is_refused_by_name(self):
        path = os.path.join(WORK, "big.png")
        result = run("map", "--year", "1", "--width-mm", "1000", "--dpi", "2400",
                     "--output", path, write_mp("big.mp", [("A", 0.0, 0.0, [1])]))
        self.assertEqual(result.returncode, 2)
        self.assertIn("--dpi 2400", result.stderr.decode())
        self.assertFalse(os.path.exists(path))


@unittest.skipIf(can_render(), "zvx was built with librsvg and cairo")
class NoRenderer(unittest.TestCase):
    def test_pdf_and_png_are_refused_naming_the_libraries(self):
        grid = write_mp("grid.mp", GRID)
        for name in ("map.pdf", "map.png"):
            path = os.path.join(WORK, name)
            result = run("map", "--year", "1", "--output", path, grid)
            self.assertEqual(result.returncode, 2)
            self.assertIn("built without librsvg and cairo", result.stderr.decode())
            self.assertFalse(os.path.exists(path))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
