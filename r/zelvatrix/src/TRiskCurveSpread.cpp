/*
 * Passes each file's curves table to grid_, then writes one row per curve name and grid abundance
 * with the n, median, lower and upper that grid_ gives there.
 */
#include "TRiskCurveSpread.h"

#include <cstddef>
#include <string>
#include <vector>

#include "TEnsembleSummary.h"

void TRiskCurveSpread::Add(const TTable& curves) { grid_.Add(curves); }

TTable TRiskCurveSpread::Table() const {
  TTable table = SpreadColumns(
      {{"curve", TTable::Type::kText}, {"abundance", TTable::Type::kDouble}});
  for (const std::string& name : grid_.Names()) {
    const std::vector<double> grid = grid_.Grid(name);
    const std::vector<TSpread> spreads = grid_.Spreads(name);
    // Indexes spreads by grid position k, so Spreads(name) must hold at least as many entries as
    // Grid(name).
    for (std::size_t k = 0; k < grid.size(); ++k) {
      table.AddRow({name, grid[k], spreads[k].n, spreads[k].median,
                    spreads[k].lower, spreads[k].upper});
    }
  }
  return table;
}
