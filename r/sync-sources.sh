#!/usr/bin/env bash
# Copies into the R package what it shares with the rest of the project, so
# that the package folder alone installs (R CMD INSTALL r/zelvatrix, the
# tarball of R CMD build, or an install from the repository that fetches
# only that folder), yet nothing is kept by hand in two places:
#   - every header and source of src/ but the Zelvatrix driver, zvx's
#     design table reader (zvx/TDesign.*) and zvx's ensemble summaries and
#     what they are made of (zvx/TEnsembleValues.*, zvx/TCurveGrid.*,
#     zvx/TSpreadBuilder.*, zvx/TValuesSpread.*, zvx/TRateSpread.*,
#     zvx/TRiskSummarySpread.*, zvx/TRiskCurveSpread.*, zvx/TRedlistSpread.*,
#     zvx/TPartitionTable.*), into r/zelvatrix/src/;
#   - the bundled examples, examples/*.mp, into r/zelvatrix/inst/extdata/,
#     and the example ensemble, examples/ensemble/ (its MP files and its
#     design table), into r/zelvatrix/inst/extdata/ensemble/;
#   - the test fixtures the package's tests read, with their hand-worked
#     tables (the Red List's in redlist/), into
#     r/zelvatrix/tests/testthat/data/, so that the tests run
#     under R CMD check, away from the project.
# The copies are committed. Run the script after a change to any of them,
# or after files were added to src/: it picks up every file of the folders
# above by itself.
#
# Usage, from anywhere:  r/sync-sources.sh [--check]
#   --check  copy nothing; exit 1, naming each file, when a copy is missing,
#            differs from its source or has no source any more, or when the
#            package's version is not the project's.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/.."
package="$here/zelvatrix"

check=0
case "${1:-}" in
  "") ;;
  --check) check=1 ;;
  *)
    echo "usage: r/sync-sources.sh [--check]" >&2
    exit 2
    ;;
esac

stale=0
changed=0

# sync SOURCES DEST OWN: makes the folder DEST (relative to the package)
# hold a copy of each file of SOURCES (paths relative to the project) and
# no other file but those whose names match the pattern OWN (the
# package's own) or are not of the kinds in the pattern KINDS.
sync() {
  local dest=$1 own=$2 kinds=$3
  shift 3
  local file name
  local -a names=()
  mkdir -p "$package/$dest"
  for file in "$@"; do
    [[ -e $root/$file ]] || continue
    names+=("$(basename "$file")")
  done
  for file in "$package/$dest"/*; do
    [[ -f $file ]] || continue
    name="$(basename "$file")"
    # shellcheck disable=SC2254 # the patterns are meant to match
    case "$name" in $own) continue ;; esac
    # shellcheck disable=SC2254
    case "$name" in $kinds) ;; *) continue ;; esac
    local known=0 wanted
    for wanted in "${names[@]}"; do [[ $wanted == "$name" ]] && known=1; done
    ((known)) && continue
    if ((check)); then
      echo "r/zelvatrix/$dest/$name: stale copy, its source no longer exists" >&2
      stale=1
    else
      rm -f "$file"
      changed=1
    fi
  done
  for file in "$@"; do
    [[ -e $root/$file ]] || continue
    name="$(basename "$file")"
    if cmp -s "$root/$file" "$package/$dest/$name"; then continue; fi
    if ((check)); then
      if [[ -e $package/$dest/$name ]]; then
        echo "r/zelvatrix/$dest/$name: stale copy, differs from $file" >&2
      else
        echo "r/zelvatrix/$dest/$name: missing copy of $file" >&2
      fi
      stale=1
    else
      cp "$root/$file" "$package/$dest/$name"
      changed=1
    fi
  done
}

# The library: every header and source of src/ but the Zelvatrix driver,
# whose main and report the package does not need; zvx's reader of
# design tables, so that `design = "study.csv"` follows zvx's rules; and
# the builders of zvx's summaries across the files, so that the package's
# summaries and partitions are zvx's own.
library=()
for file in "$root"/src/*.h "$root"/src/*.cpp "$root"/zvx/TDesign.h \
  "$root"/zvx/TDesign.cpp "$root"/zvx/TEnsembleValues.h \
  "$root"/zvx/TEnsembleValues.cpp "$root"/zvx/TCurveGrid.h \
  "$root"/zvx/TCurveGrid.cpp "$root"/zvx/TSpreadBuilder.h \
  "$root"/zvx/TSpreadBuilder.cpp "$root"/zvx/TValuesSpread.h \
  "$root"/zvx/TValuesSpread.cpp "$root"/zvx/TRateSpread.h \
  "$root"/zvx/TRateSpread.cpp "$root"/zvx/TRiskSummarySpread.h \
  "$root"/zvx/TRiskSummarySpread.cpp "$root"/zvx/TRiskCurveSpread.h \
  "$root"/zvx/TRiskCurveSpread.cpp "$root"/zvx/TRedlistSpread.h \
  "$root"/zvx/TRedlistSpread.cpp "$root"/zvx/TPartitionTable.h \
  "$root"/zvx/TPartitionTable.cpp; do
  name="$(basename "$file")"
  case "$name" in Zelvatrix.h | Zelvatrix.cpp) continue ;; esac
  library+=("${file#"$root"/}")
done
# The package's own sources in src/ are named zelvatrix_*.
sync src 'zelvatrix_*' '*.h|*.cpp' "${library[@]}"

examples=()
for file in "$root"/examples/*.mp; do examples+=("${file#"$root"/}"); done
sync inst/extdata '' '*.mp' "${examples[@]}"

# The example ensemble, in a folder of its own as its design names its
# files relative to it.
ensemble=()
for file in "$root"/examples/ensemble/*.mp "$root"/examples/ensemble/*.csv; do
  ensemble+=("${file#"$root"/}")
done
sync inst/extdata/ensemble '' '*.mp|*.csv' "${ensemble[@]}"

fixtures=()
for name in risk.mp risk_summary.csv risk_curves.csv risk_time.csv \
  risk_occupancy.csv rates_noisy.mp drift.mp partition_a_g1.mp \
  partition_a_g2.mp partition_b_g1.mp partition_b_g2.mp \
  partition_design.csv partition_slope.csv band2.mp rates.mp \
  quantile.mp compare_design.csv compare_paired.csv; do
  fixtures+=("tests/data/zvx/$name")
done
sync tests/testthat/data 'band_1.mp' '*.mp|*.csv' "${fixtures[@]}"
# A comma is not among the characters of a portable file name in a
# package: the baseline of the paired compare, band,1.mp, goes in as
# band_1.mp, and the test puts the comma back.
if ! cmp -s "$root/tests/data/zvx/band,1.mp" "$package/tests/testthat/data/band_1.mp"; then
  if ((check)); then
    echo "r/zelvatrix/tests/testthat/data/band_1.mp: missing or stale copy of tests/data/zvx/band,1.mp" >&2
    stale=1
  else
    cp "$root/tests/data/zvx/band,1.mp" "$package/tests/testthat/data/band_1.mp"
    changed=1
  fi
fi

# The 2 x 2 x 2 study (scenario, climate model, replicate) with its
# hand-worked tables, in a folder of its own as its design names its files
# relative to it.
study=()
for file in "$root"/tests/data/zvx/design/*.mp "$root"/tests/data/zvx/design/*.csv; do
  study+=("${file#"$root"/}")
done
sync tests/testthat/data/design '' '*.mp|*.csv' "${study[@]}"

# The Red List fixtures (tests/data/zvx/redlist, its 2 x 2 x 2 design
# among them) with their hand-worked tables, in a folder of their own as
# the design names its files relative to it.
redlist=()
for file in "$root"/tests/data/zvx/redlist/*.mp "$root"/tests/data/zvx/redlist/*.csv; do
  redlist+=("${file#"$root"/}")
done
sync tests/testthat/data/redlist '' '*.mp|*.csv' "${redlist[@]}"

# R's build of the package does not know which objects include which
# header: after any change, drop the objects of an earlier in-place build,
# so that none compiled against an old header is linked.
if ((changed)); then
  rm -f "$package"/src/*.o "$package"/src/*.so
fi

if ((check)); then
  project="$(sed -n 's/^project(Zelvatrix VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
  version="$(sed -n 's/^Version: *//p' "$package/DESCRIPTION")"
  if [[ $project != "$version" ]]; then
    echo "r/zelvatrix/DESCRIPTION: Version $version, but the project is $project" >&2
    stale=1
  fi
  if ((stale)); then
    echo "r/sync-sources.sh: run it without --check to refresh the copies" >&2
    exit 1
  fi
  echo "r/sync-sources.sh: the package's copies match their sources"
fi
