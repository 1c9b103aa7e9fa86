#!/usr/bin/env bash
# Splits a design table into PARTS design tables for an array job, each the
# header and a run of consecutive rows, in order, the parts as even as
# possible: DESIGN.csv gives DESIGN.part.000.csv, DESIGN.part.001.csv, ...
# beside it, in the same folder, so that the relative paths of its column
# file name the same MP files and every part's table names them as the whole
# design's does. DESIGN.first-row.csv, the header and the first row, gives
# merge-parts.sh the header of the table. Parts and their tables (.out) of
# an earlier split of the same design are removed first.
#
# Usage: split-design.sh DESIGN.csv PARTS
#
# A row is a CSV record: a quoted field may hold a line end.
set -euo pipefail

if [ "$#" -ne 2 ] || ! [[ $2 =~ ^[0-9]+$ ]] || [ "$2" -lt 1 ] || [ "$2" -gt 1000 ]; then
  echo "usage: split-design.sh DESIGN.csv PARTS (PARTS from 1 to 1000)" >&2
  exit 2
fi
design=$1
parts=$((10#$2))
[ -f "$design" ] || { echo "split-design.sh: no design table '$design'" >&2; exit 2; }
stem=${design%.csv}

rm -f "$stem".part.[0-9][0-9][0-9].csv "$stem".part.[0-9][0-9][0-9].csv.out \
  "$stem".part.[0-9][0-9][0-9].csv.out.provenance "$stem".first-row.csv \
  "$stem".first-row.csv.out "$stem".first-row.csv.out.provenance

# One record per element, read as zvx reads the table: a line ends a
# record unless a quoted field is open; a quote opens a field only at its
# start, and two quotes inside one stand for one. Every byte is kept. Blank
# lines after the last row (LF or CRLF) are not rows, as zvx reads them.
awk -v stem="$stem" -v parts="$parts" -v design="$design" '
  {
    record = open ? record "\n" $0 : $0
    if (!open) started = 0
    for (i = 1; i <= length($0); i++) {
      c = substr($0, i, 1)
      if (open) {
        if (c == "\"") {
          if (substr($0, i + 1, 1) == "\"") i++
          else open = 0
        }
      } else if (c == "\"" && !started) {
        open = 1; started = 1
      } else if (c == ",") {
        started = 0
      } else {
        started = 1
      }
    }
    if (!open) { records[n++] = record; record = "" }
  }
  END {
    if (open) { print "split-design.sh: " design ": a quote is not closed" > "/dev/stderr"; exit 2 }
    while (n > 1 && (records[n - 1] == "" || records[n - 1] == "\r")) n--
    rows = n - 1
    if (rows < parts) {
      printf "split-design.sh: %s: %d rows cannot make %d parts\n", design, rows, parts > "/dev/stderr"
      exit 2
    }
    first = 1
    for (k = 0; k < parts; k++) {
      file = sprintf("%s.part.%03d.csv", stem, k)
      last = int(rows * (k + 1) / parts)
      print records[0] > file
      for (r = first; r <= last; r++) print records[r] > file
      close(file)
      first = last + 1
    }
    file = stem ".first-row.csv"
    print records[0] > file
    print records[1] > file
  }
' "$design"
