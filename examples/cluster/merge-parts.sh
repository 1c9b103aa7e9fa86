#!/usr/bin/env bash
# Merges the tables of the parts of a design table (split-design.sh, then
# one zvx run per part writing DESIGN.part.K.csv.out with --no-header) into
# OUTPUT: the header once, then every part's rows in the parts' order, which
# is the design's row order, so that OUTPUT is the table one zvx run over the
# whole design writes. COMMAND and OPTIONS are those of the parts' runs; the
# header is that of the same command over DESIGN.first-row.csv.
#
# Usage: merge-parts.sh DESIGN.csv OUTPUT COMMAND [OPTIONS...]
#
# Exit status 0 when OUTPUT is written; 1 when a part has no table (its task
# failed or was stopped and must run again), and OUTPUT is left as it was.
set -euo pipefail

if [ "$#" -lt 3 ]; then
  echo "usage: merge-parts.sh DESIGN.csv OUTPUT COMMAND [OPTIONS...]" >&2
  exit 2
fi
design=$1
output=$2
shift 2
stem=${design%.csv}

parts=("$stem".part.[0-9][0-9][0-9].csv)
if [ ! -e "${parts[0]}" ]; then
  echo "merge-parts.sh: no parts $stem.part.NNN.csv: run split-design.sh first" >&2
  exit 2
fi
missing=0
for part in "${parts[@]}"; do
  if [ ! -e "$part.out" ]; then
    echo "merge-parts.sh: $part has no table $part.out: run its task again" >&2
    missing=1
  fi
done
[ "$missing" -eq 0 ] || exit 1

# zvx writes --output only when its table is whole (exit status 0, or 1
# when some files failed), so the header comes from a table on disk too.
status=0
zvx "$@" -q --design "$stem.first-row.csv" --output "$stem.first-row.csv.out" || status=$?
if [ "$status" -gt 1 ]; then
  echo "merge-parts.sh: zvx $* failed on $stem.first-row.csv (status $status)" >&2
  exit 1
fi
temporary=$(mktemp "$output.XXXXXX")
trap 'rm -f "$temporary"' EXIT
{
  head -n 1 "$stem.first-row.csv.out"
  cat "${parts[@]/%/.out}"
} >"$temporary"
# A new file's permissions, as zvx gives its --output (mktemp's are 0600).
chmod "$(umask -S | tr -d x)" "$temporary"
mv "$temporary" "$output"
trap - EXIT
