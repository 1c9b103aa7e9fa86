/*
 * Gathers, for each series named in the "edge" column and each measure in kMeasures, the values of
 * every rates table passed to Add, then reports their spread. Add appends values, and Table only
 * reads them, so tables can be added in any number before Table is called. index_ maps a series
 * text to its position in order_, which keeps series in the order they first appeared. Table walks
 * order_ and kMeasures and summarises each cell with TEnsembleSummary::Spread and SignShares.
 */
#include "TRateSpread.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "TEnsembleSummary.h"

namespace {

// The shares of `values` above and below 0, NaN entries left out; NaN
// when no value is left.
std::pair<double, double> SignShares(const std::vector<double>& values) {
  // A zero counts in n but in neither share, so the two shares can sum to less than 1; e.g. {2,
  // -1, 0, NaN} gives n = 3 and shares 1/3 and 1/3.
  std::size_t n = 0;
  std::size_t positive = 0;
  std::size_t negative = 0;
  for (double value : values) {
    if (std::isnan(value)) continue;
    ++n;
    positive += value > 0.0 ? 1 : 0;
    negative += value < 0.0 ? 1 : 0;
  }
  if (n == 0) {
    const double na = std::numeric_limits<double>::quiet_NaN();
    return {na, na};
  }
  return {static_cast<double>(positive) / static_cast<double>(n),
          static_cast<double>(negative) / static_cast<double>(n)};
}

// The measures whose spread is reported, as rates-table columns.
const char* const kMeasures[] = {"slope", "slope_km_decade",
                                 "theil_sen_km_decade", "displacement_km"};

}  // namespace

// The series column and each measure's column are looked up before the row loop. A series repeated
// within one table gets one value per row, not one per table.
void TRateSpread::Add(const TTable& rates) {
  const auto& series = rates.GetTexts(rates.ColumnOf("edge"));
  for (const char* measure : kMeasures) {
    const auto& values = rates.GetDoubles(rates.ColumnOf(measure));
    for (std::size_t row = 0; row < rates.GetNumRows(); ++row) {
      auto found = index_.find(series[row]);
      if (found == index_.end()) {
        // The index is taken from order_.size() before the push_back, so it points at the entry
        // pushed next.
        found = index_.emplace(series[row], order_.size()).first;
        order_.push_back({series[row], {}});
      }
      order_[found->second].second[measure].push_back(values[row]);
    }
  }
}

// Each row's values are passed in the order edge, measure, n, median, lower, upper, positive,
// negative, so they must match the column order built here.
TTable TRateSpread::Table() const {
  std::vector<TTable::Column> columns =
      SpreadColumns(
          {{"edge", TTable::Type::kText}, {"measure", TTable::Type::kText}})
          .GetColumns();
  columns.push_back({"positive", TTable::Type::kDouble});
  columns.push_back({"negative", TTable::Type::kDouble});
  TTable table(columns);
  for (const auto& [series, measures] : order_) {
    for (const char* measure : kMeasures) {
      const auto found = measures.find(measure);
      // A measure absent for a series is summarised as no values, which makes SignShares give NaN
      // for both shares.
      const std::vector<double> values =
          found == measures.end() ? std::vector<double>() : found->second;
      const TSpread spread = TEnsembleSummary::Spread(values);
      const auto [positive, negative] = SignShares(values);
      table.AddRow({series, measure, spread.n, spread.median, spread.lower,
                    spread.upper, positive, negative});
    }
  }
  return table;
}
