#!/usr/bin/env python3
"""Times `zvx rates --design` against the same files given as arguments: a
designed ensemble (bench/gen_design.py: 2 scenarios x 4 climate models x
125 replicates, 1,000 small synthetic MP files) read once through its
design table and once as FILE arguments in the design's order, with
`--jobs 2`. Reading the table, checking its rows and adding the factor
columns to every row must cost no more than the noise of the timings: the
medians of the wall and the CPU time of interleaved runs; and, for
reference, the instructions of one run of each with `--jobs 1` counted by
valgrind's callgrind (exact, where times move with the machine's load),
when valgrind is installed.
Called by bench/run.sh, which builds zvx.

Usage: design.py --zvx PATH --data FOLDER --runs N [--smoke]

Exit status 0 whatever the figures are; 1 only when a command failed.
"""

import argparse
import csv
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# (label, figure, target): the design's run may cost at most the noise of
# the times (some 10 % between medians on a shared machine). The
# instructions show what the design adds, exactly: reading the table, and
# copying each file's rows to add the factor columns; no target.
TARGETS = [
    ("time: --design / FILE arguments", "time", 1.10),
    ("CPU time: --design / FILE arguments", "cpu", 1.10),
    ("instructions: --design / FILE arguments", "instructions", None),
]


def run(argv):
    """Wall time and CPU time (user + system, of all threads) of one run."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    done = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if done.returncode != 0:
        sys.stderr.write("bench: %s failed (%d): %s\n" % (
            " ".join(argv[:3]), done.returncode,
            done.stderr.decode(errors="replace")[:500]))
        sys.exit(1)
    return elapsed, cpu


def instructions(argv):
    """Instructions of one run by callgrind; None without valgrind."""
    if shutil.which("valgrind") is None:
        return None
    with tempfile.TemporaryDirectory() as folder:
        done = subprocess.run(
            ["valgrind", "--tool=callgrind",
             "--callgrind-out-file=" + os.path.join(folder, "callgrind.out")] + argv,
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE)
    if done.returncode != 0:
        sys.stderr.write("bench: callgrind run of %s failed (%d)\n" % (
            " ".join(argv[:3]), done.returncode))
        sys.exit(1)
    for line in done.stderr.decode("utf-8", "replace").splitlines():
        if "Collected :" in line:
            return int(line.split(":")[-1])
    sys.stderr.write("bench: callgrind reported no instruction count\n")
    sys.exit(1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--zvx", required=True)
    parser.add_argument("--data", default="bench/data/design")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--smoke", action="store_true",
                        help="20 files: show the ratios, judge none")
    args = parser.parse_args()

    replicates = 5 if args.smoke else 125
    folder = os.path.join(args.data, "smoke" if args.smoke else "full")
    subprocess.run([sys.executable, os.path.join(HERE, "gen_design.py"), folder,
                    "--scenarios", "2", "--gcms", "2" if args.smoke else "4",
                    "--replicates", str(replicates)], check=True)
    design = os.path.join(folder, "design.csv")
    with open(design, newline="") as f:
        files = [os.path.join(folder, row["file"]) for row in csv.DictReader(f)]

    def command(name, jobs):
        inputs = ["--design", design] if name == "design" else files
        return [args.zvx, "rates", "-q", "--jobs", str(jobs)] + inputs

    commands = {name: command(name, 2) for name in ("design", "arguments")}
    names = list(commands)
    for name in names:
        run(commands[name])  # warm-up: page cache and binary
    times = {name: [] for name in names}
    # Interleaved, each round starting one command further on, so that a
    # change in the machine's load falls on both alike.
    for r in range(args.runs):
        for i in range(len(names)):
            name = names[(r + i) % len(names)]
            times[name].append(run(commands[name]))
    medians = {name: statistics.median(t for t, _ in times[name]) for name in names}
    # CPU time moves less than wall time with the load of a shared machine.
    cpu = {name: statistics.median(c for _, c in times[name]) for name in names}
    counts = {name: instructions(command(name, 1)) for name in names}

    size = sum(os.path.getsize(f) for f in files)
    print("Design: %d files of %s (%.1f MB in all), zvx rates; median of %d "
          "interleaved runs after one warm-up run, %d CPUs." % (
              len(files), folder, size / 1e6, args.runs, os.cpu_count() or 1))
    print()
    labels = {"design": "zvx rates --jobs 2 --design design.csv",
              "arguments": "zvx rates --jobs 2 FILE..."}
    print("%-40s %12s %12s %14s" % ("command", "median time", "median CPU",
                                     "instructions"))
    for name in names:
        count = counts[name]
        print("%-40s %9.1f ms %9.1f ms %14s" % (
            labels[name], medians[name] * 1000, cpu[name] * 1000,
            "-" if count is None else count))
    print("(instructions: one run with --jobs 1 under callgrind)")
    print()
    print("%-42s %8s %8s  %s" % ("ratio", "value", "target", "result"))
    for label, figure, target in TARGETS:
        figures = {"time": medians, "cpu": cpu, "instructions": counts}[figure]
        if figures["design"] is None:
            print("%-42s %8s %8s  %s" % (label, "-", "-", "skipped (no valgrind)"))
            continue
        value = figures["design"] / figures["arguments"]
        if target is None:
            print("%-42s %8.3f %8s  %s" % (label, value, "-", "for reference"))
            continue
        verdict = "PASS" if value <= target else "MISS"
        if args.smoke:
            verdict = "not judged (smoke)"
        print("%-42s %8.3f %8s  %s" % (label, value, "<= %g" % target, verdict))


if __name__ == "__main__":
    main()
