/*
 * Collects the values tables of several files into one TEnsembleSummary and counts them, so that
 * Table can keep only the years in which every added file has a value. With order_ set to year
 * then series, Table sorts the rows by year.
 */
#include "TValuesSpread.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "TEnsembleValues.h"

TValuesSpread::TValuesSpread(std::string series_column, bool complete_years,
                             Order order)
    : series_column_(std::move(series_column)),
      complete_years_(complete_years),
      order_(order) {}

void TValuesSpread::Add(const TTable& values) {
  TEnsembleValues::AddTo(values, &summary_);
  // Counted only after AddTo returns, so a table that throws is not counted.
  ++files_;
}

TTable TValuesSpread::Table() const {
  std::vector<TEnsembleSummary::Row> rows =
      complete_years_ ? summary_.CompleteRows(files_) : summary_.Rows();
  if (order_ == Order::kYearThenSeries) {
    // Stable: within a year the series keep the order they were added in.
    std::stable_sort(
        rows.begin(), rows.end(),
        [](const TEnsembleSummary::Row& a, const TEnsembleSummary::Row& b) {
          return a.year < b.year;
        });
  }
  return TEnsembleSummary::ToTable(rows, series_column_);
}
