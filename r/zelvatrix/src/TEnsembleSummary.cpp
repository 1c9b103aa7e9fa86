/*
 * Summarises per series and year how values spread across an ensemble's files. Add files each
 * value under its series, kept in first-added order, and its year, kept ascending by the map. Rows
 * turns each year's values into a Spread of count, median and 2.5 % and 97.5 % quantiles, and
 * CompleteRows keeps only the years every file reached. ToTable lays rows out with an optional
 * series column.
 */
#include "TEnsembleSummary.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

double TEnsembleSummary::Quantile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return std::numeric_limits<double>::quiet_NaN();
  // R's quantile.default for type 7, step by step, so that R reads the very
  // same bits: a 1-based position, the value there, and an interpolation
  // only when the next value differs, which also keeps Inf - Inf out.
  const double n = static_cast<double>(sorted.size());
  // For {1, 2, 3, 4} and p = 0.5: index 2.5, lo 2, hi 3, h 0.5, giving 2.5; p = 1 gives index 4,
  // where lo equals hi and 4 is returned.
  const double index = 1.0 + (n - 1.0) * p;
  const double lo = std::floor(index);
  const double hi = std::ceil(index);
  const double at_lo = sorted[static_cast<std::size_t>(lo) - 1];
  const double at_hi = sorted[static_cast<std::size_t>(hi) - 1];
  // Without a fraction, or with equal neighbours, the value is returned unchanged; this keeps Inf
  // from being weighted against Inf.
  if (!(index > lo) || at_hi == at_lo) return at_lo;
  const double h = index - lo;
  return (1.0 - h) * at_lo + h * at_hi;
}

TSpread TEnsembleSummary::Spread(std::vector<double> values) {
  // NaN is removed before sorting, since it has no consistent order under std::sort and would also
  // be counted in n.
  values.erase(std::remove_if(values.begin(), values.end(),
                              [](double v) { return std::isnan(v); }),
               values.end());
  std::sort(values.begin(), values.end());
  TSpread spread;
  spread.n = static_cast<int64_t>(values.size());
  spread.median = Quantile(values, 0.5);
  spread.lower = Quantile(values, kLowerProbability);
  spread.upper = Quantile(values, kUpperProbability);
  return spread;
}

void TEnsembleSummary::Add(const std::string& series, int32_t year,
                           double value) {
  // A linear search keeps the series in the order they were first added.
  auto found = std::find_if(series_.begin(), series_.end(),
                            [&](const Series& s) { return s.name == series; });
  if (found == series_.end()) {
    series_.push_back({series, {}});
    found = series_.end() - 1;
  }
  found->years[year].push_back(value);
}

std::vector<TEnsembleSummary::Row> TEnsembleSummary::Rows() const {
  std::vector<Row> rows;
  for (const Series& series : series_) {
    for (const auto& year : series.years) {
      rows.push_back({series.name, year.first, Spread(year.second)});
    }
  }
  return rows;
}

std::vector<TEnsembleSummary::Row> TEnsembleSummary::CompleteRows(
    int64_t files) const {
  std::vector<Row> rows;
  // With no files, no row is complete, so none is returned.
  if (files <= 0) return rows;
  for (Row& row : Rows()) {
    if (row.spread.n == files) rows.push_back(std::move(row));
  }
  return rows;
}

TTable TEnsembleSummary::Table(const std::string& series_column) const {
  return ToTable(Rows(), series_column);
}

TTable TEnsembleSummary::ToTable(const std::vector<Row>& rows,
                                 const std::string& series_column) {
  using Type = TTable::Type;
  std::vector<TTable::Column> columns = {{"year", Type::kInteger}};
  if (!series_column.empty()) columns.push_back({series_column, Type::kText});
  columns.push_back({"n", Type::kInteger});
  for (const char* name : {"median", "lower", "upper"}) {
    columns.push_back({name, Type::kDouble});
  }
  TTable table(columns);
  for (const Row& row : rows) {
    const TSpread& s = row.spread;
    if (series_column.empty()) {
      // The cells follow the column order built above, with the series left out when no series
      // column was asked for.
      table.AddRow({row.year, s.n, s.median, s.lower, s.upper});
    } else {
      table.AddRow({row.year, row.series, s.n, s.median, s.lower, s.upper});
    }
  }
  return table;
}
