#!/usr/bin/env bash
# The scripts of the cluster recipe (examples/cluster/), without a cluster:
# split-design.sh must cut a design table between records only, keeping
# every byte, so that the parts together name the design's files in its
# order with its factor values, and read blank lines after the last row as
# zvx does; merge-parts.sh must give the table of one zvx run over the
# whole design (a header holding a line end included), and refuse, naming
# the part and leaving OUTPUT as it was, a part that has no table or one
# that is stale, foreign or incomplete; zvx summarise and partition --from
# over the merged table must give what --ensemble and partition give over
# the files. The real Slurm array job and GNU parallel run are .ci/run's.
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

# Blank lines after the last row, LF or CRLF, are not rows, as zvx reads
# the design: 5 rows make 5 parts, each with one row, and never a 6th.
printf 'file,scenario\r\na.mp,s1\r\nb.mp,s2\r\nc.mp,s3\r\nd.mp,s4\r\ne.mp,s5\r\n\r\n\n' >blank.csv
"$recipe/split-design.sh" blank.csv 5 || fail "split-design.sh: 5 rows and blank lines in 5 parts"
[ "$(cat blank.part.004.csv)" = "$(printf 'file,scenario\r\ne.mp,s5\r')" ] ||
  fail "blank lines after the last row: last part $(od -c blank.part.004.csv)"
status=0
"$recipe/split-design.sh" blank.csv 6 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "blank lines after the last row counted as rows"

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
# status 1, its rows missing from both tables) merges like the others. A
# factor column's name holds quotes and a line end, so that the header is
# two lines; blank lines end the design.
mkdir -p study/runs
for i in 1 2 3 4 5 6 7; do
  if ((i % 2)); then cp "$examples/heath_skink.mp" "study/runs/r$i.mp"; else
    cp "$examples/transect.mp" "study/runs/r$i.mp"; fi
done
printf 'not an MP file\n' >study/runs/r4.mp
{
  printf 'scenario,file,"gcm ""x""\nmodel"\n'
  for i in 1 2 3 4 5 6 7; do echo "s$((i % 2)),runs/r$i.mp,\"g$((i % 3)),\"\"x\"\"\""; done
  printf '\n\n'
} >study/design.csv
# One part's run, as a task of the array job runs it.
run_part() {
  local k=$1
  shift
  SLURM_ARRAY_TASK_ID=$k "$recipe/zvx-array.sbatch" study/design.csv "$@" 2>/dev/null || true
}
status=0
zvx edges -q --start-year 2000 --design study/design.csv --output whole.csv 2>/dev/null || status=$?
[ "$status" -eq 1 ] || fail "whole run: status $status"
"$recipe/split-design.sh" study/design.csv 3
for k in 0 1 2; do run_part "$k" edges --start-year 2000; done
"$recipe/merge-parts.sh" study/design.csv merged.csv edges --start-year 2000
cmp whole.csv merged.csv || fail "merged parts differ from the whole run"
grep -q '^study/runs/r7.mp,s1,"g1,""x""",' merged.csv || fail "merged rows: no r7 with its factors"

# A task removes its part's table before it starts: one that fails (here
# on a wrong command line) leaves none, not the table of an earlier run.
run_part 1 edges --start-year 0
[ ! -e study/design.part.001.csv.out ] || fail "a failed task left its part's earlier table"

# Refused, naming the part, with OUTPUT as it was, whether there was one or
# not: a part without its table; a stale part from a run with other
# options; a part from another subcommand; a part whose table is not the
# one its record describes (an earlier run's table); a part without its
# record, or with an incomplete one; a part whose input has changed since.
cp study/design.part.000.csv.out table-000.keep
cp study/design.part.000.csv.out.provenance record-000.keep
refuse_case() {
  local name=$1 expected=$2
  for before in old none; do
    if [ "$before" = old ]; then echo old >merged.csv; else rm -f merged.csv; fi
    status=0
    "$recipe/merge-parts.sh" study/design.csv merged.csv edges --start-year 2000 2>err.txt || status=$?
    [ "$status" -eq 1 ] || fail "$name: status $status"
    grep -q "$expected" err.txt || fail "$name: $(cat err.txt)"
    if [ "$before" = old ]; then
      [ "$(cat merged.csv)" = old ] || fail "$name: OUTPUT changed"
    else
      [ ! -e merged.csv ] || fail "$name: OUTPUT written"
    fi
  done
}
refuse_case "a part missing" 'design.part.001.csv.out: no table'
run_part 1 edges --start-year 1990
refuse_case "a part with other options" 'design.part.001.csv.out: made by another command line'
run_part 1 years --start-year 2000
refuse_case "a part of another subcommand" 'design.part.001.csv.out: made by another command line'
run_part 1 edges --start-year 2000
cp study/design.part.002.csv.out study/design.part.001.csv.out
refuse_case "an earlier table" 'design.part.001.csv.out: not the table its provenance record describes'
run_part 1 edges --start-year 2000
rm study/design.part.000.csv.out.provenance
refuse_case "no record" 'design.part.000.csv.out: no provenance record'
head -n 3 record-000.keep >study/design.part.000.csv.out.provenance
refuse_case "an incomplete record" 'design.part.000.csv.out: its provenance record .* is incomplete'
cp record-000.keep study/design.part.000.csv.out.provenance
cp study/runs/r3.mp r3.keep
echo >>study/runs/r3.mp
refuse_case "a changed input" 'design.part.001.csv.out: its input study/runs/r3.mp is not the file it read'
cp r3.keep study/runs/r3.mp
touch study/runs/r3.mp
"$recipe/merge-parts.sh" study/design.csv merged.csv edges --start-year 2000 ||
  fail "the parts made again do not merge"
cmp whole.csv merged.csv || fail "merged parts made again differ from the whole run"

# The reduce step over the merged table: zvx summarise and partition
# --from give what --ensemble and partition give over the files. The
# files that failed are left out of the design, whose groups would
# otherwise be ordered by files the table does not hold.
grep -v 'r4.mp' study/design.csv >study/good.csv
"$recipe/split-design.sh" study/good.csv 2
for command in edges rates; do
  for k in 0 1; do
    SLURM_ARRAY_TASK_ID=$k "$recipe/zvx-array.sbatch" study/good.csv "$command" --resolution 2
  done
  "$recipe/merge-parts.sh" study/good.csv "$command.csv" "$command" --resolution 2
done
zvx edges -q --resolution 2 --ensemble --group-by scenario --design study/good.csv >expected.csv
zvx summarise edges.csv --group-by scenario >summary.csv
cmp expected.csv summary.csv || fail "summarise edges differs from edges --ensemble"
zvx rates -q --resolution 2 --ensemble --design study/good.csv >expected.csv
zvx summarise rates.csv >summary.csv
cmp expected.csv summary.csv || fail "summarise rates differs from rates --ensemble"
zvx partition -q --resolution 2 --design study/good.csv --by scenario >expected.csv 2>/dev/null
zvx partition --from rates.csv --by scenario >summary.csv 2>/dev/null
cmp expected.csv summary.csv || fail "partition --from differs from partition"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed" >&2
  exit 1
fi
echo "cluster recipe scripts: all checks passed"
