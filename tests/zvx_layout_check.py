#!/usr/bin/env python3
"""Every picture kind of zvx plot and zvx map at every printed width a
journal uses, read back as a reader sees it: each picture is written as a
PDF, poppler's pdftotext gives the box of every word drawn, and the test
fails when two words overlap, a word leaves the page or lies on a panel's
data area, or the page is not the size asked for (its height within the
limits). The legend must keep its key rows and count the groups it leaves
out exactly.

Usage: zvx_layout_check.py ZVX SOURCE_DIR WORK_DIR
"""

import concurrent.futures
import html
import json
import os
import re
import shutil
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET

import mp_fixture

ZVX, SOURCE, WORK = sys.argv[1:4]
os.makedirs(WORK, exist_ok=True)
SVG = "{http://www.w3.org/2000/svg}"
PT_PER_MM = 72 / 25.4
WIDTHS = (60, 85, 120, 170, 250)
# The tallest page zvx chooses by itself, and the tallest --height-mm takes.
DEFAULT_MAX_HEIGHT_MM = 225
MAX_HEIGHT_MM = 1000
# Boxes may touch; a shared strip thinner than this is rounding.
SLACK = 0.3
# 200 characters with every XML metacharacter.
LONG = ("<&>\"'" + "very long name of a scenario " * 8)[:200]


def write_mp(name, patches, years):
    """An MP file of `patches`, (name, x, y, f(year) -> population)."""
    return mp_fixture.write_mp(WORK, name, "Layout fixture", patches, years)


def moving(x_cells, y_cells, dx, dy, shift):
    """A grid of patches whose populations move north year by year."""
    return [("P%d_%d" % (i, j), dx * i, dy * j,
             lambda k, i=i, j=j: max(0, 40 - abs(j * 3 - k * shift) * 4) + i)
            for i in range(x_cells) for j in range(y_cells)]


def risk_file(name, threshold):
    """The hand-written viability fixture with another quasi-extinction
    threshold (its eighth line)."""
    with open(os.path.join(SOURCE, "tests", "data", "zvx", "risk.mp")) as f:
        lines = f.read().split("\n")
    lines[7] = threshold
    path = os.path.join(WORK, name)
    with open(path, "w") as f:
        f.write("\n".join(lines))
    return path


def design(name, rows):
    path = os.path.join(WORK, name)
    with open(path, "w") as f:
        f.write("file,scenario,gcm\n")
        for row in rows:
            f.write(",".join('"%s"' % c.replace('"', '""') for c in row) + "\n")
    return path


def fixtures():
    """The command lines of every picture kind, by name."""
    years45 = [write_mp("plot_%d.mp" % k, moving(4, 6, 10.0, 150.0 + 10 * k, 0.4 + 0.05 * k), 45)
               for k in range(4)]
    long_name = os.path.join(WORK, LONG.replace("/", "_") + ".mp")
    shutil.copy(years45[0], long_name)
    sixty = []
    for g in range(60):
        path = os.path.join(WORK, "group%02d.mp" % g)
        shutil.copy(years45[g % 4], path)
        sixty.append(path)
    d1 = design("d1.csv", [(p, "only", "g") for p in years45])
    d4 = design("d4.csv", [(p, "scenario %s" % "ABAB"[k], "gcm %d" % (k // 2))
                           for k, p in enumerate(years45)])
    d60 = design("d60.csv", [(p, "scenario %02d %s" % (g, "x" * (g % 7)), "g%d" % (g % 3))
                             for g, p in enumerate(sixty)])
    dlong = design("dlong.csv", [(long_name, LONG, "g1"), (years45[1], LONG + "2", "g2")])
    risks = [risk_file("risk_%s.mp" % t, t) for t in ("0", "10.0", "20", "150")]
    start = ("--start-year", "2030", "--resolution", "1")
    plot = {
        "one": (*start, years45[0]),
        "files": (*start, *years45),
        "ensemble": (*start, "--ensemble", *years45),
        "group1": (*start, "--ensemble", "--design", d1, "--group-by", "scenario"),
        "group4": (*start, "--ensemble", "--design", d4, "--group-by", "scenario,gcm"),
        "group4_lines": (*start, "--design", d4, "--group-by", "scenario,gcm"),
        "group60": (*start, "--ensemble", "--design", d60, "--group-by", "scenario"),
        "many_files": (*start, *sixty),
        "long_names": (*start, long_name, years45[1]),
        "long_groups": (*start, "--ensemble", "--design", dlong, "--group-by", "scenario"),
        "title": (*start, "--title", ("A title of three hundred characters <&> " * 8)[:300],
                  years45[0]),
        "risk": ("--risk", *risks),
        "risk_ensemble": ("--risk", "--ensemble", *risks),
    }
    for panel in ("area", "aoo", "eoo", "total", "occupied"):
        plot["panel_" + panel] = (*start, "--panel", panel, *years45[:2])
    line = write_mp("line.mp", [("L%d" % i, 5.0 * i, 0.0, lambda k, i=i: (i + k) % 7)
                                for i in range(10)], 30)
    plot["one_line"] = (*start, line)
    # 2 scenarios x 2 climate models x 2 replicates, partitioned per year.
    parts = [write_mp("part_%d.mp" % k, moving(4, 6, 10.0, 150.0 + 20 * ((k // 2) % 2) + 3 * (k // 4),
                                               0.35 + 0.1 * (k % 2) + 0.02 * (k // 4)), 45)
             for k in range(8)]
    dpart = design("dpart.csv", [(p, "scenario %s" % "AB"[k % 2], "gcm %d" % ((k // 2) % 2))
                                 for k, p in enumerate(parts)])
    plot["partition"] = (*start, "--partition", "--design", dpart, "--by", "scenario,gcm")
    plot["partition_interactions"] = (*start, "--partition", "--design", dpart, "--by",
                                      "gcm,scenario", "--interactions", "--measure", "along")
    plot["risk_grouped"] = ("--risk", "--ensemble", "--design",
                            design("drisk.csv", [(p, "s%d" % (k % 2), "g") for k, p in enumerate(risks)]),
                            "--group-by", "scenario")
    # The Red List shares, one bar per group, named left and counted right.
    redlist = ("--resolution", "1", "--redlist", "--generation-length", "3")
    plot["redlist"] = (*redlist, *years45)
    plot["redlist_group4"] = (*redlist, "--design", d4, "--group-by", "scenario,gcm")
    plot["redlist_group60"] = (*redlist, "--design", d60, "--group-by", "scenario,gcm")
    plot["redlist_long_groups"] = (*redlist, "--design", dlong, "--group-by", "scenario")
    plot["redlist_title"] = (*redlist, "--title",
                             ("A title of three hundred characters <&> " * 8)[:300], *years45)
    grid = write_mp("grid.mp", moving(6, 6, 10.0, 10.0, 0.25), 30)
    wide = write_mp("wide.mp", moving(12, 3, 40.0, 5.0, 0.1), 30)
    tall = write_mp("tall.mp", moving(3, 12, 5.0, 40.0, 0.4), 30)
    mstart = ("--start-year", "2030", "--resolution", "2")
    years = lambda n: ",".join(str(2030 + k) for k in range(n))
    maps = {
        "map1": (*mstart, "--year", years(1), grid),
        "map3": (*mstart, "--year", years(3), grid),
        "map8": (*mstart, "--year", years(8), grid),
        "map24": (*mstart, "--year", years(24), grid),
        "map_wide": (*mstart, "--year", years(3), wide),
        "map_tall": (*mstart, "--year", years(3), tall),
        "map_tall24": (*mstart, "--year", years(24), tall),
        "map_line": (*mstart, "--year", years(3), line),
        "map_north": (*mstart, "--north-arrow", "--year", years(3), grid),
        "map_units": ("--start-year", "2030", "--year", years(3), grid),
    }
    cases = []
    # The lowest and a tall page --height-mm allows.
    for height in ("50", "250"):
        for name in ("group4", "group60", "title", "risk_ensemble", "long_names",
                     "partition_interactions", "redlist_group60", "redlist_title"):
            cases.append(("plot", name + "_h" + height, 60 if height == "50" else 85,
                          ("--height-mm", height, *plot[name])))
    for name in ("map3", "map_tall"):
        cases.append(("map", name + "_h100", 85, ("--height-mm", "100", *maps[name])))
    for width in WIDTHS:
        for name, args in plot.items():
            cases.append(("plot", name, width, args))
        for name, args in maps.items():
            cases.append(("map", name, width, args))
    return cases


def words(pdf):
    """(text, xmin, ymin, xmax, ymax) of every word, and the page size."""
    out = subprocess.run(["pdftotext", "-bbox", pdf, "-"], capture_output=True,
                         text=True, check=True).stdout
    page = re.search(r'<page width="([\d.]+)" height="([\d.]+)"', out)
    found = []
    for m in re.finditer(r'<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" '
                         r'yMax="([-\d.]+)">(.*?)</word>', out):
        found.append((html.unescape(m.group(5)),) + tuple(float(m.group(k)) for k in range(1, 5)))
    return found, float(page.group(1)), float(page.group(2))


def frames(svg):
    """The data areas of the picture: the panels' frames, in pt."""
    root = ET.parse(svg).getroot()
    boxes = []
    for rect in root.iter(SVG + "rect"):
        if rect.get("class") in ("frame", "data-area"):
            x, y = float(rect.get("x")), float(rect.get("y"))
            boxes.append((x, y, x + float(rect.get("width")), y + float(rect.get("height"))))
    return root, boxes


def overlap(a, b):
    return (min(a[2], b[2]) - max(a[0], b[0]) > SLACK and
            min(a[3], b[3]) - max(a[1], b[1]) > SLACK)


def render(case):
    kind, name, width, args = case
    base = os.path.join(WORK, "%s_%s_%d" % (kind, name, width))
    problems = []
    for ext in ("pdf", "svg"):
        result = subprocess.run([ZVX, kind, "-q", "--width-mm", str(width), "--output",
                                 base + "." + ext, *args], capture_output=True, text=True,
                                timeout=120)
        if result.returncode != 0:
            return ["%s: zvx failed: %s" % (os.path.basename(base), result.stderr.strip()[-300:])]
    found, page_w, page_h = words(base + ".pdf")
    label = os.path.basename(base)
    if abs(page_w - width * PT_PER_MM) > 0.05:
        problems.append("%s: page %.1f pt wide, not %s mm" % (label, page_w, width))
    limit = DEFAULT_MAX_HEIGHT_MM if "--height-mm" not in args else MAX_HEIGHT_MM
    if page_h > limit * PT_PER_MM + 0.05:
        problems.append("%s: page %.0f mm high, above %d mm" % (label, page_h / PT_PER_MM, limit))
    for w in found:
        if w[1] < -SLACK or w[2] < -SLACK or w[3] > page_w + SLACK or w[4] > page_h + SLACK:
            problems.append("%s: %r leaves the page %s" % (label, w[0], w[1:]))
    for i in range(len(found)):
        for j in range(i + 1, len(found)):
            if overlap(found[i][1:], found[j][1:]):
                problems.append("%s: %r %s overlaps %r %s" % (label, found[i][0], found[i][1:],
                                                              found[j][0], found[j][1:]))
    root, boxes = frames(base + ".svg")
    # A word wholly off the page is not in pdftotext's words: the SVG's
    # texts must start on it.
    for t in root.iter(SVG + "text"):
        x, y = float(t.get("x")), float(t.get("y"))
        anchor = t.get("text-anchor", "start")
        if (anchor == "start" and x > page_w - 1) or (anchor == "end" and x < 1) or \
                y < 0 or y > page_h + SLACK:
            if t.get("transform") is None:
                problems.append("%s: %r starts off the page at (%s, %s)" % (label, t.text, x, y))
    for w in found:
        if w[0] in ("no", "values"):  # the note of an empty panel
            continue
        for box in boxes:
            inner = (box[0] + 0.5, box[1] + 0.5, box[2] - 0.5, box[3] - 0.5)
            if overlap(w[1:], inner):
                problems.append("%s: %r lies on a data area" % (label, w[0]))
    problems += legend_problems(label, kind, name, root)
    return problems


def legend_problems(label, kind, name, root):
    """Key rows kept; the rows left out counted exactly."""
    if kind != "plot":
        return []
    legend = [t.text or "" for t in root.iter(SVG + "text")
              if t.get("class") in ("legend-text", "legend-more")]
    joined = "\n".join(legend)
    problems = []
    meta = json.loads(root.find(SVG + "metadata").text)
    keys = []
    if meta.get("redlist"):
        # Every category, and each bar named with its count beside it.
        problems = ["%s: the legend lost the category %r" % (label, key)
                    for key in ("CR", "EN", "VU", "LC/NT", "NA") if key not in legend]
        bars = [g for g in root.iter(SVG + "g") if g.get("class") == "bar"]
        for bar in bars:
            kinds = [t.get("class") for t in bar.iter(SVG + "text")]
            if kinds and (sorted(set(kinds)) != ["bar-label", "group-label"] or
                          kinds.count("bar-label") != 1):
                problems.append("%s: the bar of %r has the texts %s"
                                % (label, bar.get("data-group"), kinds))
        if not bars or not any(bar.find(SVG + "text") is not None for bar in bars):
            problems.append("%s: no bar is named" % label)
        return problems
    if meta.get("partition"):
        # Every term of the model, never one left out.
        factors = meta["by"].split(",")
        keys = factors + ["residual"]
        if meta.get("interactions"):
            keys += [":".join(factors)]
        legend_set = set(legend)
        return ["%s: the legend lost the term %r" % (label, key)
                for key in keys if key not in legend_set]
    if meta.get("ensemble") and not meta.get("risk"):
        keys += ["line: median", "band: 2.5"]
    if not meta.get("risk") and name not in ("one_line",):
        keys += ["edge"]
    if meta.get("risk"):
        keys += ["threshold"]
    for key in keys:
        if key not in joined:
            problems.append("%s: the legend lost its key row %r" % (label, key))
    groups = {"group1": 1, "group4": 4, "group4_lines": 4, "group60": 60, "long_groups": 2}
    name = name.split("_h")[0]
    if name in groups:
        shown = sum(1 for t in legend if re.search(r"\(n = \d+\)$", t))
        more = 0
        for t in legend:
            m = re.match(r"(?:and |\+)?(\d+) more", t)
            if m:
                more += int(m.group(1))
        if shown + more != groups[name]:
            problems.append("%s: %d groups shown and %d counted as left out, of %d"
                            % (label, shown, more, groups[name]))
    return problems


class Layout(unittest.TestCase):
    def test_no_word_overlaps_leaves_the_page_or_lies_on_data(self):
        cases = fixtures()
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            problems = [p for found in pool.map(render, cases) for p in found]
        by_picture = {}
        for problem in problems:
            picture = problem.split(":")[0]
            by_picture[picture] = by_picture.get(picture, 0) + 1
        self.assertEqual(problems, [], "\n" + "\n".join(problems[:40]) +
                         "\nproblems per picture: " +
                         ", ".join("%s %d" % kv for kv in sorted(by_picture.items())) +
                         "\n(%d problems in %d of %d pictures)"
                         % (len(problems), len(by_picture), len(cases)))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
