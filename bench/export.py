#!/usr/bin/env python3
"""Times `zvx export` of one MP file to a GeoPackage: every layer (patches
and populations, edges, edge members, hull, AOO cells) of every year,
placed in EPSG:3035, against the target of 2 s (the median of the wall
times of --runs runs). The real 263-patch file has no resolution line, so
it is given 1 km per map unit. Called by bench/run.sh, which builds zvx;
skipped when that zvx was built without GDAL.

Usage: export.py --zvx PATH --file MP --runs N

Exit status 0 whatever the figures are; 1 only when a run failed.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

TARGET_SECONDS = 2.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zvx", required=True)
    parser.add_argument("--file", required=True)
    parser.add_argument("--runs", type=int, required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        output = os.path.join(folder, "range.gpkg")
        command = [args.zvx, "export", "--resolution", "1", "--crs",
                   "EPSG:3035", "--origin", "4321000,3210000", "--quiet",
                   "--output", output, args.file]
        times = []
        for _ in range(args.runs):
            start = time.perf_counter()
            run = subprocess.run(command, capture_output=True, text=True)
            times.append(time.perf_counter() - start)
            if run.returncode == 2 and "built without GDAL" in run.stderr:
                print("zvx was built without GDAL; zvx export skipped")
                return 0
            if run.returncode != 0:
                sys.stderr.write(run.stderr)
                return 1
        size = os.path.getsize(output)
    median = statistics.median(times)
    verdict = "met" if median < TARGET_SECONDS else "NOT met"
    print(f"zvx export, all layers and years: median {median:.3f} s over "
          f"{args.runs} runs (min {min(times):.3f} s), {size / 1e6:.1f} MB; "
          f"target < {TARGET_SECONDS:.0f} s: {verdict}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
