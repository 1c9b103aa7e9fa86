#!/usr/bin/env bash
# The scripts of the cluster recipe (examples/cluster/), without a cluster:
# split-design.sh must cut a design table between records only, keeping
# every byte, so that the parts together name the design's files in its
# order with its factor values; merge-parts.sh must give the table of one
# zvx run over the whole design, and refuse to merge when a part has no
# table. The real Slurm array job and GNU parallel run are .ci/run's.
#
# Usage: cluster_recipe_check.sh ZVX SOURCE_DIR
set -euo pipefail
zvx_dir="$(cd "$(dirname "$1")" && pwd)"
recipe="$(cd "$2/examples/cluster" && pwd)"
examples="$(cd "$2/examples" && pwd)"
PATH="$zvx_dir:$PATH"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Designs whose records a line-by-line split would cut or change: line ends
# inside quoted fields (LF and CRLF), doubled quotes, a quote inside an
# unquoted field (a letter, not the start of a quoted field), a byte-order
# mark, CRLF line ends, no line end after the last row.
printf 'file,scenario\na.mp,s1\nb.mp,s2\nc.mp,s3\nd.mp,s4\ne.mp,s5\n' >plain.csv
printf '\xef\xbb\xbffile,"sce\r\nnario"\r\na.mp,"x,""1\r\n"\r\nb.mp,"y\n,2"\r\nc.mp,z"3\r\nd.mp,"""w"""\r\ne.mp,v' >quoted.csv
for design in plain quoted; do
  header="$(head -n 1 "$design.csv")"
  for parts in 1 2 3 5; do
    "$recipe/split-design.sh" "$design.csv" "$parts"
    made=("$design".part.[0-9][0-9][0-9].csv)
    [ "${#made[@]}" -eq "$parts" ] || fail "$design in $parts: ${#made[@]} parts"
    # Each part is the header record (its first line, and a second one for
    # the quoted design's header) and whole rows; the rows of the parts
    # together are the design's rows, byte for byte.
    skip=1
    [ "$design" = quoted ] && skip=2
    for part in "${made[@]}"; do
      [ "$(head -n 1 "$part")" = "$header" ] || fail "$part: header"
      tail -n +$((skip + 1)) "$part"
    done >rows.txt
    tail -n +$((skip + 1)) "$design.csv" >expected.txt
    # The last row gains a line end in its part.
    [ -n "$(tail -c 1 expected.txt)" ] && echo >>expected.txt
    cmp -s rows.txt expected.txt || fail "$design in $parts: rows differ"
  done
done

# A part must differ from the next by at most one row: 5 rows in 3 parts
# are 1, 2 and 2 rows.
"$recipe/split-design.sh" plain.csv 3
for k in 0 1 2; do
  rows[k]=$(($(wc -l <"plain.part.00$k.csv") - 1))
done
[ "${rows[*]}" = "1 2 2" ] || fail "5 rows in 3 parts: ${rows[*]}"

# Refused, with exit status 2 and no part written: a quote never closed,
# more parts than rows, no parts, a missing design.
printf 'file,scenario\na.mp,"s1\n' >open.csv
for args in "open.csv 1" "plain.csv 6" "plain.csv 0" "missing.csv 2" "plain.csv x"; do
  rm -f ./*.part.[0-9][0-9][0-9].csv
  status=0
  # shellcheck disable=SC2086 # the arguments are meant to split
  "$recipe/split-design.sh" $args 2>err.txt || status=$?
  [ "$status" -eq 2 ] || fail "split-design.sh $args: status $status"
  [ -s err.txt ] || fail "split-design.sh $args: no message"
  [ -z "$(ls ./*.part.[0-9][0-9][0-9].csv 2>/dev/null)" ] || fail "split-design.sh $args: wrote parts"
done

# Split, one zvx per part, merged: the table of the whole design. Files of
# two sizes and a failing one, so that parts differ and a failed file (exit
# status 1, its rows missing from both tables) merges like the others.
mkdir -p study/runs
for i in 1 2 3 4 5 6 7; do
  if ((i % 2)); then cp "$examples/heath_skink.mp" "study/runs/r$i.mp"; else
    cp "$examples/transect.mp" "study/runs/r$i.mp"; fi
done
printf 'not an MP file\n' >study/runs/r4.mp
{
  echo 'scenario,file,"gcm ""model"""'
  for i in 1 2 3 4 5 6 7; do echo "s$((i % 2)),runs/r$i.mp,\"g$i,\"\"x\"\"\""; done
} >study/design.csv
status=0
zvx edges -q --start-year 2000 --design study/design.csv --output whole.csv 2>/dev/null || status=$?
[ "$status" -eq 1 ] || fail "whole run: status $status"
"$recipe/split-design.sh" study/design.csv 3
for k in 0 1 2; do
  zvx edges -q --start-year 2000 --no-header --design "study/design.part.00$k.csv" \
    --output "study/design.part.00$k.csv.out" 2>/dev/null || true
done
"$recipe/merge-parts.sh" study/design.csv merged.csv edges --start-year 2000
cmp whole.csv merged.csv || fail "merged parts differ from the whole run"
grep -q '^study/runs/r7.mp,s1,"g7,""x""",' merged.csv || fail "merged rows: no r7 with its factors"

# A part without its table: nothing merged, OUTPUT as it was, the part named.
echo old >merged.csv
rm study/design.part.001.csv.out
status=0
"$recipe/merge-parts.sh" study/design.csv merged.csv edges --start-year 2000 2>err.txt || status=$?
[ "$status" -eq 1 ] || fail "merge with a part missing: status $status"
grep -q 'design.part.001.csv' err.txt || fail "merge with a part missing: $(cat err.txt)"
[ "$(cat merged.csv)" = old ] || fail "merge with a part missing changed its output"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "cluster recipe scripts: all checks passed"
