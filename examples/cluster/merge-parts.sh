#!/usr/bin/env bash
# Merges the tables of the parts of a design table (split-design.sh, then
# one zvx run per part writing DESIGN.part.K.csv.out with --no-header) into
# OUTPUT: the header once, then every part's rows in the parts' order, which
# is the design's row order, so that OUTPUT is the table one zvx run over the
# whole design writes, byte for byte. COMMAND and OPTIONS are those of the
# parts' runs; the header is that of the same command over
# DESIGN.first-row.csv.
#
# A part is taken only when its provenance record (.out.provenance, which
# zvx --output writes beside the table) proves that it comes from this split
# and this command line: the record is whole; the zvx version, the command
# and every option but where the run read and wrote (--design, --output,
# --no-header, --quiet, --jobs) are those of this zvx with COMMAND and
# OPTIONS; the run read this part of the design, as it is now; the table is
# the one the record describes (its size and SHA-256); and every MP file it
# read has the size and SHA-256 it had then. Run it from the folder the
# tasks ran in, as the records name the files from there.
#
# Usage: merge-parts.sh DESIGN.csv OUTPUT COMMAND [OPTIONS...]
#
# Exit status 0 when OUTPUT is written; 1 when a part has no table or a
# table that is stale (another run's), foreign (another command or other
# options) or incomplete (its task failed or was stopped, and must run
# again): every such part is named, and OUTPUT is left as it was.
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

# zvx writes --output only when its table is whole (exit status 0, or 1
# when some files failed), so the header comes from a table on disk too,
# and the record of that run says how this zvx writes the command line.
status=0
zvx "$@" -q --design "$stem.first-row.csv" --output "$stem.first-row.csv.out" || status=$?
if [ "$status" -gt 1 ]; then
  echo "merge-parts.sh: zvx $* failed on $stem.first-row.csv (status $status)" >&2
  exit 1
fi

# The lines of a record that every part must share with this command line.
shared() {
  grep -E '^(zvx-provenance|version|command|option) ' "$1" |
    grep -Ev '^option --(design|output|no-header|quiet|jobs)(=|$)' || true
}
# "SIZE SHA256" of a file as the records write it, "NA NA" when unreadable.
digest() {
  local sum
  if [ -f "$1" ] && [ -r "$1" ] && sum=$(sha256sum <"$1"); then
    echo "$(wc -c <"$1" | tr -d ' ') ${sum%% *}"
  else
    echo "NA NA"
  fi
}
expected=$(shared "$stem.first-row.csv.out.provenance")

refused=0
for part in "${parts[@]}"; do
  table=$part.out
  record=$table.provenance
  problem=
  if [ ! -e "$table" ]; then
    problem="no table (its task failed or was stopped)"
  elif [ ! -e "$record" ]; then
    problem="no provenance record $record (not written by zvx --output, or its run did not end)"
  elif [ "$(head -n 1 "$record")" != "zvx-provenance 1" ] ||
    [ "$(tail -n 1 "$record")" != end ]; then
    problem="its provenance record $record is incomplete"
  elif [ "$(shared "$record")" != "$expected" ]; then
    problem="made by another command line or zvx version:
$(diff <(echo "$expected") <(shared "$record") |
      sed -n 's/^</  this merge:/p; s/^>/  the part:  /p' || true)"
  elif ! grep -qx 'option --no-header' "$record"; then
    problem="written with its header (the parts are run with --no-header)"
  elif [ "$(grep -c '^design ' "$record")" -ne 1 ] ||
    [ "$(grep '^design ' "$record" | cut -d ' ' -f 2,3)" != "$(digest "$part")" ] ||
    [ "$(basename "$(grep '^design ' "$record" | cut -d ' ' -f 4-)")" != "$(basename "$part")" ]; then
    problem="not made from this split's $part as it is now (another split, or another design)"
  elif [ "$(grep '^table ' "$record" | cut -d ' ' -f 2,3)" != "$(digest "$table")" ]; then
    problem="not the table its provenance record describes (an earlier run's table, or one changed since)"
  else
    while IFS=' ' read -r _ size sum path; do
      path=$(printf '%b' "$path")
      if [ "$(digest "$path")" != "$size $sum" ]; then
        problem="its input $path is not the file it read (now $(digest "$path"), then $size $sum)"
        break
      fi
    done < <(grep '^input ' "$record")
  fi
  if [ -n "$problem" ]; then
    echo "merge-parts.sh: $table: $problem; run its task again" >&2
    refused=1
  fi
done
[ "$refused" -eq 0 ] || exit 1

temporary=$(mktemp "$output.XXXXXX")
trap 'rm -f "$temporary"' EXIT
{
  # The header record: its first lines up to an even number of quotes, as
  # a quoted field of zvx's (with its quotes doubled) may hold a line end.
  awk '{ print; quotes += gsub(/"/, "&"); if (quotes % 2 == 0) exit }' \
    "$stem.first-row.csv.out"
  cat "${parts[@]/%/.out}"
} >"$temporary"
# A new file's permissions, as zvx gives its --output (mktemp's are 0600).
chmod "$(umask -S | tr -d x)" "$temporary"
mv "$temporary" "$output"
trap - EXIT
# A record beside OUTPUT from an earlier zvx run would describe another
# table; the parts' records are the merged table's provenance.
rm -f -- "$output.provenance"
