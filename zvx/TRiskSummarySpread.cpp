/*
 * Pools the risk summaries of several runs: each Add appends every measure column's values to that
 * measure's list, and Table then gives one row per measure with its count, median and bounds, in
 * the order measures were first met.
 */
#include "TRiskSummarySpread.h"

#include <cstddef>

#include "TEnsembleSummary.h"

void TRiskSummarySpread::Add(const TTable& summary) {
  const auto& columns = summary.GetColumns();
  // Column 0 is skipped; each later column is a measure whose rows are pooled.
  for (std::size_t c = 1; c < columns.size(); ++c) {
    std::vector<double>& values = values_[columns[c].name];
    if (values.empty()) order_.push_back(columns[c].name);
    for (std::size_t row = 0; row < summary.GetNumRows(); ++row) {
      // Integer columns are widened to doubles, so that every measure pools into one list.
      values.push_back(columns[c].type == TTable::Type::kInteger
                           ? static_cast<double>(summary.GetIntegers(c)[row])
                           : summary.GetDoubles(c)[row]);
    }
  }
}

TTable TRiskSummarySpread::Table() const {
  TTable table = SpreadColumns({{"measure", TTable::Type::kText}});
  for (const std::string& measure : order_) {
    const TSpread spread = TEnsembleSummary::Spread(values_.at(measure));
    table.AddRow(
        {measure, spread.n, spread.median, spread.lower, spread.upper});
  }
  return table;
}
