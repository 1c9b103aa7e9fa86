/*
 * Each Add folds one file's table into the shared summary and counts the file; Table keeps only
 * the rows complete across all files_ files when complete years are asked for, otherwise the whole
 * summary.
 */
#include "TValuesSpread.h"

#include <utility>

#include "TEnsembleValues.h"

TValuesSpread::TValuesSpread(std::string series_column, bool complete_years)
    : series_column_(std::move(series_column)),
      complete_years_(complete_years) {}

void TValuesSpread::Add(const TTable& values) {
  TEnsembleValues::AddTo(values, &summary_);
  ++files_;
}

TTable TValuesSpread::Table() const {
  return complete_years_ ? TEnsembleSummary::ToTable(
                               summary_.CompleteRows(files_), series_column_)
                         : summary_.Table(series_column_);
}
