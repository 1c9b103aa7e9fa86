#ifndef ZELVATRIX_ZVX_TVALUESSPREAD_H_
#define ZELVATRIX_ZVX_TVALUESSPREAD_H_

#include <cstdint>
#include <string>

#include "TEnsembleSummary.h"
#include "TSpreadBuilder.h"
#include "TTable.h"

// The per-year summary of the values of TEnsembleValues (the edges'
// ordinates or the years table's measures of each file), counting the
// files added so that the complete years are known. Not safe to change
// from several threads at once.
class TValuesSpread : public TSpreadBuilder {
 public:
  // The order of the table's rows.
  enum class Order {
    // Each series' years together, series in the order first added (the
    // edges: one band per edge).
    kSeriesThenYear,
    // Each year's series together, in the order first added (the years
    // table's measures, read year by year).
    kYearThenSeries,
  };
  // A builder whose table names its series in the column `series_column`
  // (none when empty), as TEnsembleSummary::Table does, rows in `order`;
  // with `complete_years`, only the years in which every file added has a
  // value are kept, judged per series.
  TValuesSpread(std::string series_column, bool complete_years,
                Order order = Order::kSeriesThenYear);
  // Adds one file's TEnsembleValues table; may throw TError.
  void Add(const TTable& values) override;
  // The summary of the files added, per series and year.
  TTable Table() const override;

 private:
  const std::string series_column_;
  const bool complete_years_;
  const Order order_;
  TEnsembleSummary summary_;
  int64_t files_ = 0;
};

#endif  // ZELVATRIX_ZVX_TVALUESSPREAD_H_
