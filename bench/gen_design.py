#!/usr/bin/env python3
"""Writes a designed ensemble: small synthetic MP files (bench/gen_mp.py), one
per combination of scenario, climate model and replicate, and the design
table that names them.

FOLDER/design.csv has the header scenario,gcm,replicate,file and one row per
file in the order scenario, then gcm, then replicate; its paths are relative
to FOLDER (runs/rcp45_g1_r001.mp). Every file has its own seed, so that no
two files of the ensemble are equal. A file that is already there and newer
than the generators is kept, so that a second run writes only the table.
The same arguments always give the same bytes.

Usage: gen_design.py FOLDER [--scenarios N] [--gcms N] [--replicates N]
                            [--patches N] [--years N]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_mp  # noqa: E402  (beside this script)

SCENARIOS = ["rcp26", "rcp45", "rcp60", "rcp85"]


def main():
    parser = argparse.ArgumentParser(
        description="Write a designed ensemble of synthetic MP files and its "
                    "design table.")
    parser.add_argument("folder", help="folder of design.csv and runs/")
    parser.add_argument("--scenarios", type=int, default=2,
                        help="number of scenarios, 1 to 4 (default 2)")
    parser.add_argument("--gcms", type=int, default=4,
                        help="number of climate models (default 4)")
    parser.add_argument("--replicates", type=int, default=25,
                        help="replicates per scenario and model (default 25)")
    parser.add_argument("--patches", type=int, default=40,
                        help="habitat patches per file (default 40)")
    parser.add_argument("--years", type=int, default=30,
                        help="simulated years per file (default 30)")
    args = parser.parse_args()
    if not 1 <= args.scenarios <= len(SCENARIOS):
        parser.error("--scenarios must be 1 to %d" % len(SCENARIOS))
    if args.gcms < 1 or args.replicates < 1 or args.patches < 1 or args.years < 1:
        parser.error("--gcms, --replicates, --patches and --years must be at "
                     "least 1")

    runs = os.path.join(args.folder, "runs")
    os.makedirs(runs, exist_ok=True)
    generators = max(os.path.getmtime(gen_mp.__file__),
                     os.path.getmtime(os.path.abspath(__file__)))
    rows = ["scenario,gcm,replicate,file"]
    seed = 0
    for scenario in SCENARIOS[:args.scenarios]:
        for g in range(1, args.gcms + 1):
            for r in range(1, args.replicates + 1):
                seed += 1
                name = "runs/%s_g%d_r%03d.mp" % (scenario, g, r)
                path = os.path.join(args.folder, name)
                if not os.path.exists(path) or os.path.getmtime(path) < generators:
                    gen_mp.generate(args.patches, args.years, seed, path)
                rows.append("%s,g%d,%d,%s" % (scenario, g, r, name))
    with open(os.path.join(args.folder, "design.csv"), "w", newline="") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
