#ifndef ZELVATRIX_ZVX_TPARTITIONPLOT_H_
#define ZELVATRIX_ZVX_TPARTITIONPLOT_H_

#include <string>

#include "TSvgPlot.h"
#include "TTable.h"

// The figure of zvx plot --partition: for each edge a panel of the shares
// of its partition over the years (TPartitionTable) stacked from 0 to 1
// against the year, one opaque area per term in the table's order (the
// factors, their interactions, the residual last and on top). Each area is
// a band whose data-lower and data-upper are the cumulative shares below
// and above it, so that upper minus lower is the term's share. Every term
// has a key row in the legend, never left out. All operations are static.
class TPartitionPlot {
 public:
  TPartitionPlot() = delete;

  // The colour of term `index` among the terms that are not the residual:
  // the Okabe-Ito colours without black, which would hide the areas'
  // borders, repeating after seven.
  static const char* TermColour(std::size_t index);
  // The residual's colour: a light grey, the variance no factor explains.
  static constexpr const char* kResidualColour = "#BBBBBB";

  // The figure of `partition`, a table edge, year, source, df, sum_sq,
  // share as TPartitionTable::Table gives it over the years, without
  // title, size or metadata. A year whose shares are NA
  // (every file had the same value) is a gap. A table without rows gives
  // one empty panel.
  static TSvgFigure Figure(const TTable& partition);
};

#endif  // ZELVATRIX_ZVX_TPARTITIONPLOT_H_
